#include "app/Inicio.h"

#include "app/Atualizacao.h"
#include "app/TfrmLocalIni.h"
#include "app/TfrmSplash.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QApplication>

#include <cstdlib>

int IniciaPrograma()
{
    // Started again by an updater that could not replace the program.
    LeArgumentosAtualizacao(QCoreApplication::arguments().mid(1));
    // A failed main connection ends the start-up: not a normal end.
    TfrmClassePrincipal::encerraPrograma = [] { std::exit(1); };
    frmSplash = new TfrmSplash();
    frmSplash->exec();
    if (frmSplash->encerrar)
        return frmSplash->codigoSaida; // ended from the login window: no main window, no logoff
    if (frmSplash->result() != QDialog::Accepted)
        return 1;
    frmMenuPrincipal = new TfrmMenuPrincipal();
    frmLocalIni = new TfrmLocalIni();
    dmLookUp = new TdmLookUp(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    dmPadrao = new TdmPadrao(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    frmSplash->hide();
    frmMenuPrincipal->show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
