/*
 * Runs the volume-label screen end to end against a test database. initTestCase seeds storage
 * locations and presentations over the fixture's second connection. It points the
 * "Etiquetas"/"porta" setting of the program's ini file at a file in a temporary directory, then
 * opens the main window on that database with the shared data modules installed as globals. Each
 * test opens the screen through the menu, picks entries with the keyboard and checks one of three
 * things: the recorded warnings, the bytes written to the port file, or the job caught by the
 * replaced preview hook. init empties the port file and arms a preview hook that fails the test;
 * cleanup closes every MDI subwindow.
 */
#include "support/TestDatabase.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "printing/Etiquetas.h"
#include "printing/TfrmVisualizaEtiqueta.h"
#include "shell/TfrmClassePrincipal.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::db;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

// "Imprimir Etiqueta do Volume" opened from the menu on a real database.
class TestEtiquetaVolume : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Main window; it owns the IBVeltra connection and the IBTransaction that both data modules
    // are built on.
    std::unique_ptr<TfrmMenuPrincipal> w;
    // Also published through the global dmPadrao, which must be cleared before this object is
    // freed, as cleanupTestCase does.
    std::unique_ptr<TdmPadrao> dm;
    std::unique_ptr<TdmLookUp> lookup;
    // Registered by address with DefineSessao, so it has to stay alive until DefineSessao(nullptr)
    // runs in cleanupTestCase.
    SessaoUsuario sessao;
    // Holds both the executable path given to DefineExecutavel and the port file; the directory
    // goes away with the test object.
    QTemporaryDir dir;
    QString porta; // a file standing in for the printer port

    // The SQL goes through the fixture's other connection, so the screen sees the change only when
    // it reads its data again, as presetByACallerAndPreviewed shows with FormActivate.
    void outra(const QString& sql)
    {
        fx->execElsewhere(sql);
    }
    QByteArray recebido() const
    {
        // An unreadable port yields "<no port>" instead of an empty array, so a missing file can
        // never pass a comparison with QByteArray().
        QFile f(porta);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<no port>");
    }
    TfrmParImprimirEtiquetaVolume* abreTela()
    {
        // Runs the menu handler by its name; qobject_cast yields null if the active subwindow
        // holds another form, and the callers check for that with QVERIFY.
        w->ExecutaMenu("ImprimirEtiquedadoVolume1Click");
        return qobject_cast<TfrmParImprimirEtiquetaVolume*>(w->mdi->activeSubWindow()->widget());
    }
    // The user picks the n-th row of a lookup with the arrow keys (row 0 is "<Nenhum>").
    static void escolhe(platform::widgets::DBLookupComboBox* c, int linhas)
    {
        c->setFocus();
        // Home first puts the lookup on row 0 whatever was chosen before; linhas 2 then gives
        // Home, Down, Down and lands on the second real entry.
        QTest::keyClick(c, Qt::Key_Home);
        for (int i = 0; i < linhas; ++i)
            QTest::keyClick(c, Qt::Key_Down);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        // Parameter row 1 supplies the installation's word for the presentation; "Embalagem" is
        // the text openedFromTheMenu expects on the label and refusals expects in the warning.
        outra("update TAB_PARAMETRO set NM_LOCAL_ARM = 'Rua', NM_DIVISAO_ARM = null, NM_SUB_DIVISAO_ARM = 'Nível',"
              " DS_APRESENTACAO = 'Embalagem' where ID_PARAMETRO = 1");
        // Location 1 is the one presetByACallerAndPreviewed selects by id.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL,"
              " CD_DIVISAO, CD_SUB_DIVISAO, ID_RESPONSAVEL) values (1, 'A01', 'Corredor A', 1, 'A', '01', '1', 1)");
        // Location 2, with a lower-case code and a null CD_SUB_DIVISAO, is the one
        // printsTheChosenVolume prints against its fixture file.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL,"
              " CD_DIVISAO, CD_SUB_DIVISAO, ID_RESPONSAVEL) values (2, 'b02', 'Corredor B', 1, 'B', '02', null, 1)");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        // The second presentation has a non-ASCII name, which openedFromTheMenu reads back as
        // itemText(2).
        outra("insert into TAB_APRES_PRODUTO values (2, 'pc', 'Peça')");

        // The ini path written on the next lines is derived from this executable path, so the
        // setting lands inside the temporary directory.
        DefineExecutavel(dir.filePath("orvalenArmazenagem"));
        porta = dir.filePath("porta-lpt");
        // The printed label is written to this file, and recebido reads it back.
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", porta);
        sessao.grupousuario = -1;
        sessao.codusuario = 1;
        sessao.erroconexao = 10; // the test attaches the connection itself
        DefineSessao(&sessao);
        w = std::make_unique<TfrmMenuPrincipal>();
        w->IBVeltra.setDatabaseName(fx->path());
        w->IBVeltra.open();
        dm = std::make_unique<TdmPadrao>(w->IBTransaction);
        // Code that reaches the data module through the global dmPadrao finds this instance;
        // dmLookUp below works the same way.
        dmPadrao = dm.get();
        lookup = std::make_unique<TdmLookUp>(w->IBTransaction);
        dmLookUp = lookup.get();
        w->resize(1000, 700);
        w->show();
        // Key and mouse events sent by QTest reach the widgets only once the window is exposed.
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    void init()
    {
        QFile f(porta);
        // Truncating on every test makes recebido return an empty array, not "<no port>", when
        // nothing was printed.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.close();
        // The hook is reset before each test, so a preview is a failure unless the test installs
        // its own capture, as presetByACallerAndPreviewed does.
        printing::TfrmVisualizaEtiqueta::executa = [](printing::TfrmVisualizaEtiqueta&) { QFAIL("no preview expected"); };
    }
    void cleanup()
    {
        // Closing every subwindow makes the next abreTela build a fresh screen, so a selection
        // from one test cannot carry over into the next.
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        // Lets the close and deletion events run before the next test starts.
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        // Each global pointer is cleared before the object it points to is freed, so no global is
        // left dangling.
        w.reset();
        dmLookUp = nullptr;
        lookup.reset();
        dmPadrao = nullptr;
        dm.reset();
        DefineSessao(nullptr);
        DefineExecutavel(QString());
        fx.reset();
    }

    void openedFromTheMenu()
    {
        // Looks the action up by object name under mnuTabelas and then triggers it the way a click
        // on the menu would.
        QAction* entrada = w->mnuTabelas->findChild<QAction*>("ImprimirEtiquedadoVolume1");
        QVERIFY(entrada);
        QCOMPARE(entrada->text(), QString("Imprimir Etiqueda do Volume"));
        entrada->trigger();
        auto* tela = qobject_cast<TfrmParImprimirEtiquetaVolume*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), QString("frmParImprimirEtiquetaVolume"));
        QCOMPARE(tela->windowTitle(), QString("Imprimir Etiqueta do Volume"));
        QCOMPARE(tela->btnConfirmar->text(), QString("&Imprimir"));
        QCOMPARE(tela->btnFechar->text(), QString("&Fechar"));
        QCOMPARE(tela->lblLocal->text(), QString("Local"));
        QCOMPARE(tela->lblApresentacao->text(), QString("Embalagem")); // the installation's word
        QCOMPARE(tela->lkLocal->emptyText(), QString("<Nenhum>"));
        QCOMPARE(tela->lkApresentacao->emptyText(), QString("<Nenhum>"));
        // The "<Nenhum>" row plus the two seeded locations.
        QCOMPARE(tela->lkLocal->count(), 3);
        QCOMPARE(tela->lkApresentacao->itemText(2), QString::fromUtf8("Peça"));
        QVERIFY(!w->gbpainelcontrole->isVisible());
        // Chosen again, the same screen comes forward.
        entrada->trigger();
        // A second trigger brings the existing screen forward instead of opening another
        // subwindow.
        QCOMPARE(w->mdi->subWindowList().size(), 1);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("apresentacao");
        QTest::addColumn<QString>("mensagem");
        // 0 leaves the lookup on "<Nenhum>"; 1 picks its first real entry.
        QTest::newRow("no location") << 0 << 1 << "Informe o Local";
        QTest::newRow("no presentation") << 1 << 0 << "Informe o(a) Embalagem";
    }
    void refusals()
    {
        QFETCH(int, local);
        QFETCH(int, apresentacao);
        QFETCH(QString, mensagem);
        TfrmParImprimirEtiquetaVolume* tela = abreTela();
        QVERIFY(tela);
        escolhe(tela->lkLocal, local);
        escolhe(tela->lkApresentacao, apresentacao);
        RecordingMessages msgs;
        QTest::mouseClick(tela->btnConfirmar, Qt::LeftButton);
        // Exactly one message, with the expected text.
        QCOMPARE(msgs.texts(), QStringList{mensagem});
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        // A refused print writes nothing to the port and creates no etiqueta.txt in the temporary
        // directory.
        QCOMPARE(recebido(), QByteArray());
        QVERIFY(!QFile::exists(dir.filePath("etiqueta.txt")));
    }

    void printsTheChosenVolume()
    {
        TfrmParImprimirEtiquetaVolume* tela = abreTela();
        QVERIFY(tela);
        // Two Down presses past "<Nenhum>" select location 2, whose code is 'b02'.
        escolhe(tela->lkLocal, 2);
        escolhe(tela->lkApresentacao, 2);
        QCOMPARE(tela->lkLocal->displayValue(), QString("b02"));
        QCOMPARE(tela->lkApresentacao->displayValue(), QString::fromUtf8("Peça"));
        RecordingMessages msgs;
        QTest::mouseClick(tela->btnConfirmar, Qt::LeftButton);
        // The only message is the printer notice from printing::AvisoImpressora.
        QCOMPARE(msgs.texts(), QStringList{printing::AvisoImpressora()});
        QFile esperado(QStringLiteral(ETIQUETAS_FIXTURES "/volume_legenda_vazia.txt"));
        QVERIFY(esperado.open(QIODevice::ReadOnly));
        // The port content must match the fixture file byte for byte.
        QCOMPARE(recebido(), esperado.readAll());
        QVERIFY(!QFile::exists(dir.filePath("etiqueta.txt")));
    }

    void presetByACallerAndPreviewed()
    {
        TfrmParImprimirEtiquetaVolume* tela = abreTela();
        QVERIFY(tela);
        // Sets the fields the way a calling screen would; CarregaCampos then selects the matching
        // rows in both lookups.
        tela->idLocal = 1;
        tela->sgApresentacao = "CX";
        tela->CarregaCampos();
        QCOMPARE(tela->lkLocal->displayValue(), QString("A01"));
        QCOMPARE(tela->lkApresentacao->displayValue(), QString("Caixa"));
        // A location registered meanwhile shows up at the next activation; the choice stays.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
              " ID_RESPONSAVEL) values (3, 'C03', 'Corredor C', 1, 1)");
        // Still 3, because the lookup has not re-read its data since the insert made on the other
        // connection.
        QCOMPARE(tela->lkLocal->count(), 3);
        tela->FormActivate();
        QCOMPARE(tela->lkLocal->count(), 4);
        QCOMPARE(tela->lkLocal->displayValue(), QString("A01"));

        RecordingMessages msgs;
        QByteArray mostrado;
        // Replaces the failing hook so the label job is captured instead of shown.
        printing::TfrmVisualizaEtiqueta::executa = [&](printing::TfrmVisualizaEtiqueta& d) { mostrado = d.trabalho(); };
        QTest::mouseClick(tela->btnVisualizar, Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{printing::AvisoImpressora()});
        // Checks two lines of the captured job; the selected location code and presentation code
        // appear in the first.
        QVERIFY(mostrado.contains("\r\n1A0010002600050A01.CX\r\n"));
        QVERIFY(mostrado.contains("\r\n192200300590010Embalagem\r\n"));
        QCOMPARE(recebido(), QByteArray()); // only shown
        // Removes location 3 again so the fixture keeps its two locations.
        outra("delete from TAB_LOCAL_ARMAZENA where ID_LOCAL_ARMAZENA = 3");
    }
};

// Creates the application and runs the private slots in declaration order, each test between init
// and cleanup.
QTEST_MAIN(TestEtiquetaVolume)
#include "tst_etiquetavolume.moc"
