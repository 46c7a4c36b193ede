#include "app/Inicio.h"

#include "app/TfrmLocalIni.h"
#include "app/TfrmSplash.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QApplication>

int IniciaPrograma()
{
    frmSplash = new TfrmSplash();
    frmSplash->exec();
    if (frmSplash->encerrar || frmSplash->result() != QDialog::Accepted)
        return 0; // ended from the login window: no main window, no logoff
    frmMenuPrincipal = new TfrmMenuPrincipal();
    frmLocalIni = new TfrmLocalIni();
    dmLookUp = new TdmLookUp(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    dmPadrao = new TdmPadrao(frmMenuPrincipal->IBTransaction, frmMenuPrincipal);
    frmSplash->hide();
    frmMenuPrincipal->show();
    QApplication::setQuitOnLastWindowClosed(true);
    return QApplication::exec();
}
