#include "app/Inicio.h"

#include "app/Atualizacao.h"
#include "app/TfrmLocalIni.h"
#include "app/TfrmSplash.h"
#include "collaboration/TfrmPesquisaSatisfacaoOrvalen.h"
#include "common/Aleatorio.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QApplication>

#include <cstdlib>

int IniciaPrograma()
{
    // Seeded once per run, so that the survey's answer names vary from run to run.
    IniciaGeradorAleatorio();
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
    // Every orderly close of the main window ends with the satisfaction survey.
    TfrmClassePrincipal::aoSair = [](int usuario) { MostraPesquisaSatisfacao(usuario, frmMenuPrincipal->IBVeltra); };
    frmLocalIni = new TfrmLocalIni();
    dmLookUp = new TdmLookUp(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    dmPadrao = new TdmPadrao(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    frmSplash->hide();
    frmMenuPrincipal->show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
