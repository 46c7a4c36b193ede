#pragma once

#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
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
    // A screen's own buttons granted to the test's group: the registration user
    // registers them as it opens the screen (which is closed again), then the group
    // gets each of them.
    void liberaBotoes(const QString& comando, const QString& form)
    {
        const int usuario = sessao.codusuario;
        sessao.codusuario = -2;
        w->ExecutaMenu(comando);
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        QCoreApplication::processEvents();
        sessao.codusuario = usuario;
        fx->execElsewhere(QStringLiteral("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
                                         " select -c.ID_COMPONENTE, %1, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f"
                                         " on f.ID_FORM = c.ID_FORM where f.NM_FORM = '%2'")
                              .arg(sessao.grupousuario)
                              .arg(form));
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
