#pragma once

#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The main window of a screen test: a fresh database, a session of the administrators'
// group, the program's layout INI in a temporary folder, the shared data modules and the
// main window attached to the database and shown. A screen test class derives from it.
struct JanelaDeTeste {
    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<TfrmMenuPrincipal> w;
    std::unique_ptr<TdmLookUp> lk;
    std::unique_ptr<TdmPadrao> dm;
    SessaoUsuario sessao;
    QTemporaryDir dir;

    void montaJanela(QSize tamanho)
    {
        fx = std::make_unique<TestDatabase>();
        DefineExecutavel(dir.filePath(QStringLiteral("orvalenArmazenagem"))); // the layout INI goes to the temporary folder
        sessao.grupousuario = -1;
        sessao.codusuario = 1;
        sessao.erroconexao = 10; // the test attaches the connection itself
        DefineSessao(&sessao);
        abreJanela(tamanho);
    }
    // A main window on the database (again, after the last one closed).
    void abreJanela(QSize tamanho)
    {
        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();
        lk = std::make_unique<TdmLookUp>(w->IBTransaction);
        dmLookUp = lk.get();
        dm = std::make_unique<TdmPadrao>(w->IBTransaction);
        dmPadrao = dm.get();
        w->resize(tamanho);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void fechaJanela()
    {
        dmPadrao = nullptr;
        dm.reset();
        dmLookUp = nullptr;
        lk.reset();
        w.reset();
    }
    void desmontaJanela()
    {
        fechaJanela();
        DefineSessao(nullptr);
        DefineExecutavel(QString());
        fx.reset();
    }
};
