/*
 * Exercises the report, processing and plain parameter base forms and the progress window inside a
 * real main window. initTestCase points the executable path at a temporary directory, so the INI
 * that ini() names lives there. It also registers a session and opens the main window on a test
 * database; cleanupTestCase undoes this in reverse order. Each screen is opened through abre,
 * which fixes its design size, and is then checked for position, size, toolbar state and what
 * closing writes to the INI.
 */
#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "forms/TfrmParametros.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmPadrao.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using platform::IniFile;

// The report, processing and plain base forms and the progress window.
class TestParametros : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<TfrmMenuPrincipal> w;
    SessaoUsuario sessao;
    QTemporaryDir dir;

    QString ini() const { return platform::os::programIniPath(dir.filePath("orvalenArmazenagem")); }

    // The factory sets the design size before AbreTela applies any stored layout; the static_cast
    // relies on AbreTela returning the widget the factory built.
    template <typename T> T* abre(const QString& nome, QSize projeto)
    {
        return static_cast<T*>(w->AbreTela(nome, [projeto] {
            auto* f = new T();
            f->resize(projeto);
            return f;
        }));
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        // DefineExecutavel and ini() use the same path, so the test reads the INI the screens
        // write.
        DefineExecutavel(dir.filePath("orvalenArmazenagem"));
        sessao.grupousuario = -1;
        sessao.erroconexao = 10;
        DefineSessao(&sessao);
        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();
        w->resize(1200, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void cleanupTestCase()
    {
        // The window is destroyed first, while the session it was built with is still set.
        w.reset();
        DefineSessao(nullptr);
        DefineExecutavel(QString());
        fx.reset();
    }

    void reportScreensNeverShrinkBelowTheirDesign()
    {
        // Height 50 and width 60 are below the 400x300 design, so only the position, 20,10, is
        // expected to survive.
        IniFile(ini()).writeString("frmParRelTeste", "Ficha", "10,20,50,60");
        auto* f = abre<TfrmParametroRelatorio>("frmParRelTeste", QSize(400, 300));
        QCOMPARE(f->btnConfirmar->text(), QString("&Imprimir"));
        QCOMPARE(f->btnFechar->text(), QString("&Fechar"));
        QVERIFY(f->width() >= 400);
        QVERIFY(f->height() >= 300);
        QCOMPARE(f->parentWidget()->pos(), QPoint(20, 10));
        // Report screens leave the toolbar alone; closing writes the layout.
        f->parentWidget()->resize(700, 500);
        QTest::keyClick(f->mskNomeRelatorio, Qt::Key_Escape); // from any of its controls, even an edit
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        // The stored layout ends with height then width, so after a 700x500 resize it ends with
        // ",500,700".
        QVERIFY(IniFile(ini()).readString("frmParRelTeste", "Ficha").endsWith(",500,700"));
    }

    void processingScreensHideTheRecordButtons()
    {
        w->MostraBotoesRegistro(true);
        auto* f = abre<TfrmParametroProcessamento>("frmProcTeste", QSize(300, 200));
        // Pending events run before the toolbar is checked.
        QCoreApplication::processEvents();
        QCOMPARE(f->btnConfirmar->text(), QString("&Processar"));
        QVERIFY(!w->bttIncluir->isVisibleTo(w.get()));
        QVERIFY(!w->bttExcel->isVisibleTo(w.get()));
        f->btnFechar->click();
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        // Closing the processing screen brings the control panel back.
        QVERIFY(w->gbpainelcontrole->isVisibleTo(w.get()));
    }

    void plainScreensKeepTheirSize()
    {
        // A plain screen takes top and left from Ficha (30,40 gives position 40,30) but ignores
        // the stored 50x60 size.
        IniFile(ini()).writeString("frmSobreTeste", "Ficha", "30,40,50,60");
        auto* f = abre<TfrmFormPadrao>("frmSobreTeste", QSize(320, 240));
        QCOMPARE(f->parentWidget()->pos(), QPoint(40, 30));
        QCOMPARE(f->size(), QSize(320, 240));
        f->parentWidget()->close();
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        // On close a plain screen writes FichaTabela as "0".
        QCOMPARE(IniFile(ini()).readString("frmSobreTeste", "FichaTabela"), QString("0"));
    }

    void progressWindowIsSingleAndForgottenOnClose()
    {
        auto* p = new TfrmProgresso();
        // Constructing the window sets the global frmProgresso to it; closing clears it, which
        // QTRY_VERIFY waits for.
        QCOMPARE(frmProgresso, p);
        p->setWindowTitle("Recalculando");
        p->ggProgresso->setRange(0, 3);
        // Each Avanca moves the bar one step, so starting from the range minimum 0, two calls give
        // 2.
        p->Avanca();
        p->Avanca();
        QCOMPARE(p->ggProgresso->value(), 2);
        p->show();
        p->close();
        QTRY_VERIFY(frmProgresso == nullptr);
    }
};

QTEST_MAIN(TestParametros)
#include "tst_parametros.moc"
