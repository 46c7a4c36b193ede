/*
 * These tests drive the main window's menus, function keys and toolbar as a user would, then check
 * the rows that reached the database and the messages that were shown. initTestCase builds the
 * window once, sends the error window's text into avisos, seeds people and option rows, and grants
 * the location screen's components to group -1. Each test opens a screen through ExecutaMenu,
 * finds it with ativa, types into its editors, saves with F3 or cancels with F6, and ends with
 * fecha so the next test starts with no subwindows. Captions written to TAB_PARAMETRO are set back
 * to null before a test ends, since later tests read the same row.
 */
#include "support/JanelaDeTeste.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "platform/os/System.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmErroSistema.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"
#include "stock/TelasSimples.h"
#include "stock/TfrmConfiguracoesGerais.h"
#include "stock/TfrmLocalArmazenagem.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace platform::db;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Decimal;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

// The lookup registers, the settings screen and the storage locations, driven as a user would.
class TestCadastros : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what the warning window showed

    // Reads one value through fx and returns it as an integer; the tests use it to check what was
    // actually stored rather than what the open screen holds.
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    // Events are processed first so that a subwindow opened by the menu is active before it is
    // looked up. The result is null when no subwindow is active or its widget is not a T, which is
    // why callers QVERIFY the pointer.
    template <typename T> T* ativa()
    {
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<T*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    // Every subwindow is asked to close, so a screen still in insert or edit state may ask its own
    // question. Two passes of processEvents let events posted during the first pass also be
    // handled before the next test step.
    void fecha()
    {
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Calls click() directly, so no mouse event or pointer position is involved.
    static void clica(QPushButton* b) { b->click(); }

private slots:
    void initTestCase()
    {
        // One window size is used for the whole run, since the window is built here once and
        // removed only in cleanupTestCase.
        montaJanela(QSize(1100, 750));
        // Errors reach the warning window: its text is read and the window closed.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText();
            f.close();
            w->activateWindow(); // as when a modal window returns
            QVERIFY(QTest::qWaitForWindowActive(w.get()));
        };
        // Person 2's search name 'BRUNO LIMA' is what the location grid shows in
        // aNewLocationThenItsDuplicate; person 1 is the responsible person of the location printed
        // in locationsTakeTheConfiguredCaptions.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, '1', 'Ana Souza', 'ANA SOUZA')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, '2', 'Bruno Lima', 'BRUNO LIMA')");
        // Two options of list 60 with codes A and B; aNewLocationThenItsDuplicate picks B through
        // lkClasseABC and later finds it stored in CD_CLASSE_ABC.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (60, 60, 'A', 'Giro alto')");
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (61, 60, 'B', 'Giro médio')");
        // The location screen's own buttons follow the group's rights: the registration user
        // registers them, and the administrators' group is granted them.
        sessao.codusuario = -2;
        // The screen is opened and closed at once, only so that user -2 registers its components
        // before they are granted below.
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        fecha();
        sessao.codusuario = 1;
        // One grant row per component of frmLocalArmazenagem, each keyed by the negated component
        // id, for group -1.
        outra("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
              " select -c.ID_COMPONENTE, -1, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
              " where f.NM_FORM = 'frmLocalArmazenagem'");
    }
    // Cleared before every test, so each test compares only the warnings it caused itself.
    void init() { avisos.clear(); }
    void cleanupTestCase()
    {
        // The hook holds a lambda that captures this; it is emptied before the window goes, so
        // nothing calls into the finished test object.
        TfrmClassePrincipal::mostraAviso = nullptr;
        desmontaJanela();
    }

    // Blanks and null both fall back to the default, text with content comes back untrimmed, the
    // segment column NM_CT_OUTROS_9 defaults to 'Segmento 8', and a column without a default gives
    // an empty string.
    void aBlankCaptionGivesTheDefault_data()
    {
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("guardado");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("blanks") << "NM_DIVISAO_ARM" << "'   '" << "Divisão";
        QTest::newRow("null") << "NM_LOTE_PRODUTO" << "null" << "Lote";
        QTest::newRow("stored as stored") << "DS_APRESENTACAO" << "' Caixa '" << " Caixa ";
        QTest::newRow("segment") << "NM_CT_OUTROS_9" << "''" << "Segmento 8";
        QTest::newRow("no default") << "NM_SISTEMA" << "''" << "";
    }
    void aBlankCaptionGivesTheDefault()
    {
        QFETCH(QString, coluna);
        QFETCH(QString, guardado);
        QFETCH(QString, esperado);
        // guardado is pasted into the SQL as a literal, which is why the data rows carry their own
        // quotes and the word null.
        outra(QStringLiteral("update TAB_PARAMETRO set %1 = %2").arg(coluna, guardado));
        QCOMPARE(BuscaLegendaParametro(coluna), esperado);
        // Reset after every row, so the next row and later tests start from a null caption.
        outra(QStringLiteral("update TAB_PARAMETRO set %1 = null").arg(coluna));
    }

    void presentationsFromTheMenu()
    {
        RecordingMessages msgs;
        w->ExecutaMenu("ApresentaesdoProduto1Click");
        auto* tela = ativa<TfrmApresentacaoProduto>();
        QVERIFY(tela);
        // Opening the screen from the menu sets the main window's order clause.
        QCOMPARE(w->myorderby, QString("order by ds_apres_produto"));
        // F2 starts a new record; the keys are passed to ExecutaTecla and not sent as key events.
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QTest::keyClicks(tela->edtSigla, "cxa9");
        // Typed 'cxa9' arrives as 'CXA': the lower-case letters are raised and the fourth
        // character is dropped.
        QCOMPARE(tela->edtSigla->text(), QString("CXA")); // upper case, three characters
        QTest::keyClicks(tela->edtDescricao, "Caixa");
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // On failure the message lists every box text and warning, which shows why the save did
        // not go through.
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        // The first record saved is expected to take ID 1, so the table must be empty when this
        // test begins.
        QCOMPARE(conta("select count(*) from TAB_APRES_PRODUTO where ID_APRES_PRODUTO = 1 and SG_APRES_PRODUTO = 'CXA' and DS_APRES_PRODUTO = 'Caixa'"), 1);
        // Without a description the data layer refuses, naming the field.
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QTest::keyClicks(tela->edtSigla, "UN");
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // The refusal arrives through the error window hook into avisos, not as a message box in
        // msgs.
        QCOMPARE(avisos, QStringList({"O campo Descrição é obrigatório."}));
        QCOMPARE(conta("select count(*) from TAB_APRES_PRODUTO"), 1);
        // F6 cancels the refused insert, so the screen is back in browse state before the view
        // changes.
        w->ExecutaTecla(Qt::Key_F6, Qt::NoModifier);
        // A double click on the table shows the record again.
        w->bttFichaClick();
        QCOMPARE(tela->pc->currentIndex(), 1);
        emit tela->DBGrid1->doubleClicked();
        QCOMPARE(tela->pc->currentIndex(), 0);
        fecha();
    }

    // Each refused row expects exactly one message box text; the texts are compared exactly, so
    // 'Obrigatório' with a capital O in one and a lower-case 'obrigatório' elsewhere both matter.
    void qualityStandardRefusals_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("descricao");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no code") << "" << "Primeira" << "O Campo Sigla é obrigatório.";
        QTest::newRow("no description") << "P1" << "" << "O Campo Descrição é Obrigatório.";
        QTest::newRow("code taken") << "EXP" << "Nova" << "Sigla já cadastrada";
        QTest::newRow("description taken") << "NOV" << "Exportação" << "Descrição já cadastrada";
        QTest::newRow("accepted") << "NOV" << "Nova" << "";
    }
    void qualityStandardRefusals()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, descricao);
        QFETCH(QString, mensagem);
        // Lists 51 and 52 are rebuilt for every data row, so a standard accepted by an earlier row
        // cannot count as a duplicate in a later one.
        outra("delete from TAB_OPCAO_TABELA where ID_TABELA in (51, 52)");
        // The one existing standard of list 51, against which the 'code taken' and 'description
        // taken' rows collide.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (5, 51, 'EXP', 'Exportação')");
        // The same words in another list are no duplicate.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (6, 52, 'NOV', 'Nova')");
        RecordingMessages msgs;
        w->ExecutaMenu("PadresdeQualidade1Click");
        auto* tela = ativa<TfrmPadraoQualidade>();
        QVERIFY(tela);
        // The menu restricts the screen to list 51, which is why the row in list 52 is not seen as
        // a duplicate.
        QCOMPARE(w->mywhere, QString("where id_tabela = 51"));
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QTest::keyClicks(tela->edtSigla, sigla);
        if (descricao == "Exportação") // typing only covers ASCII
            tela->dsPadrao->dataSet()->fieldByName("DS_OPCAO_TABELA").setValue(descricao);
        else
            QTest::keyClicks(tela->edtDescricao, descricao);
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        if (mensagem.isEmpty()) {
            QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
            QCOMPARE(conta("select count(*) from TAB_OPCAO_TABELA where ID_TABELA = 51 and CD_OPCAO_TABELA = 'NOV' and DS_OPCAO_TABELA = 'Nova'"), 1);
        } else {
            QCOMPARE(msgs.texts(), QStringList({mensagem}));
            QCOMPARE(tela->dsPadrao->dataSet()->state(), DataSetState::Insert); // nothing lost: the user corrects it
            // Only the seeded standard is in list 51, so the refused record was not written.
            QCOMPARE(conta("select count(*) from TAB_OPCAO_TABELA where ID_TABELA = 51"), 1);
            // The refused record is cancelled so that fecha closes the screen without a question.
            w->ExecutaTecla(Qt::Key_F6, Qt::NoModifier);
        }
        fecha();
    }

    void editingAStandardIsNoDuplicateOfItself()
    {
        outra("delete from TAB_OPCAO_TABELA where ID_TABELA in (51, 52)");
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (5, 51, 'EXP', 'Exportação')");
        RecordingMessages msgs;
        w->ExecutaMenu("PadresdeQualidade1Click");
        auto* tela = ativa<TfrmPadraoQualidade>();
        // Showing all loads the single seeded standard, which becomes the current record.
        w->bttMostrarTodosClick();
        QCOMPARE(tela->dsPadrao->dataSet()->recordCount(), 1);
        // The text is appended to the existing description, so the record goes to edit state with
        // its own code EXP still set.
        QTest::keyClicks(tela->edtDescricao, " Especial");
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // A save without any message shows the duplicate check did not match the record being
        // edited.
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        QCOMPARE(conta("select count(*) from TAB_OPCAO_TABELA where ID_OPCAO_TABELA = 5 and CD_OPCAO_TABELA = 'EXP'"
                       " and DS_OPCAO_TABELA = 'Exportação Especial'"),
                 1);
        // A quote in a code is compared, never run.
        QCOMPARE(dm->ContaOpcaoRepetida(0, "CD_OPCAO_TABELA", "X' or '1'='1"), 0);
        fecha();
    }

    void settingsScreenEditsTheSingleRow()
    {
        // With ST_CONFIRMA_SAIR set to 'S', closing the screen with a pending change asks whether
        // to save, as checked below.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'S', NM_LOCAL_ARM = null");
        RecordingMessages msgs;
        w->ExecutaMenu("ConfiguraesGerais1Click");
        auto* tela = ativa<TfrmConfiguracoesGerais>();
        QVERIFY(tela);
        DataSet* ds = tela->dsPadrao->dataSet();
        // The settings screen holds exactly the one parameter row, ID 1.
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->fieldByName("ID_PARAMETRO").asInteger(), 1);
        // Only the view switch and Excel stay on the toolbar.
        for (QToolButton* b : w->botoesRegistro())
            QCOMPARE(b->isVisibleTo(w.get()), b == w->bttFicha || b == w->bttExcel);
        // Before any typing, save is allowed only if the data set is not simply browsing.
        QVERIFY(w->bttSalvar->isEnabled() || ds->state() == DataSetState::Browse);
        QTest::keyClicks(tela->edtLocal, "Corredor");
        // Typing puts the row in edit state and turns save on.
        QVERIFY(w->bttSalvar->isEnabled());
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier); // F3 works with the button hidden
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO where NM_LOCAL_ARM = 'Corredor'"), 1);
        for (QToolButton* b : w->botoesRegistro())
            QCOMPARE(b->isVisibleTo(w.get()), b == w->bttFicha || b == w->bttExcel);
        // A pending change when the screen closes: the question, then the row saved.
        QTest::keyClicks(tela->edtDivisao, "Prateleira");
        // The answer is queued before Escape, since the question comes up while the screen closes.
        msgs.answer(Answer::Yes);
        QTest::keyClick(tela->edtDivisao, Qt::Key_Escape);
        QCOMPARE(msgs.texts(), QStringList({"Salvar alterações ?"}));
        // Lets the close finish before the subwindow list is counted.
        QCoreApplication::processEvents();
        QCOMPARE(w->mdi->subWindowList().size(), 0);
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO where NM_DIVISAO_ARM = 'Prateleira'"), 1);
        // Saving on close updates the single row; no second row is inserted.
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO"), 1);
        outra("update TAB_PARAMETRO set NM_LOCAL_ARM = null, NM_DIVISAO_ARM = null");
    }

    void theSettingsScreenWritesOnlyWhatItChanged()
    {
        // 'N' here means closing after the save asks nothing, and fecha can close the screen
        // plainly.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'N', NM_LOCAL_ARM = null, NM_LOTE_PRODUTO = null");
        w->ExecutaMenu("ConfiguraesGerais1Click");
        auto* tela = ativa<TfrmConfiguracoesGerais>();
        QVERIFY(tela);
        // Another workstation changes another caption after this screen read the row.
        outra("update TAB_PARAMETRO set NM_LOTE_PRODUTO = 'Safra'");
        QTest::keyClicks(tela->edtLocal, "Rua");
        // The save must not put back the null NM_LOTE_PRODUTO that the screen read before the
        // change above.
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        QVERIFY(avisos.isEmpty());
        // Both values present means the update wrote NM_LOCAL_ARM alone and left the other caption
        // as the other workstation set it.
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO where NM_LOCAL_ARM = 'Rua' and NM_LOTE_PRODUTO = 'Safra'"), 1);
        fecha();
        outra("update TAB_PARAMETRO set NM_LOCAL_ARM = null, NM_LOTE_PRODUTO = null");
    }

    void aClearedCaptionGivesTheDefaultBackAtOnce()
    {
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'N', NM_LOCAL_ARM = 'Corredor'");
        // The guard closes every subwindow even when a QVERIFY or QCOMPARE leaves the test early.
        auto fechaTudo = qScopeGuard([this] { fecha(); });
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        auto* locais = ativa<TfrmLocalArmazenagem>();
        QVERIFY(locais);
        // Kept so that the locations screen can be made active again after the settings screen has
        // been used.
        QMdiSubWindow* subLocais = w->mdi->activeSubWindow();
        // The configured caption 'Corredor' replaces the screen's own label text.
        QCOMPARE(locais->lblCodigoLocal->text(), QString("Corredor"));
        // The caption is cleared in the settings screen while the locations stay open.
        w->ExecutaMenu("ConfiguraesGerais1Click");
        auto* config = ativa<TfrmConfiguracoesGerais>();
        QVERIFY(config);
        QCOMPARE(config->edtLocal->text(), QString("Corredor"));
        // Select all then Backspace empties the editor by keyboard, as a user would.
        config->edtLocal->setFocus();
        config->edtLocal->selectAll();
        QTest::keyClick(config->edtLocal, Qt::Key_Backspace);
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // An emptied caption is stored as null, not as an empty string.
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO where NM_LOCAL_ARM is null"), 1);
        // The open locations screen shows the default at once: label, grid title and field.
        QCoreApplication::processEvents();
        w->mdi->setActiveSubWindow(subLocais);
        QVERIFY(ativa<TfrmLocalArmazenagem>() == locais);
        QCOMPARE(locais->lblCodigoLocal->text(), QString("Código do Local"));
        // Column 3 of the grid is the CD_LOCAL column, whose title follows the same caption.
        QCOMPARE(locais->DBGrid1->columnTitle(3), QString("Código do Local"));
        QCOMPARE(locais->dsPadrao->dataSet()->fieldByName("CD_LOCAL").displayLabel(), QString("Código do Local"));
        fecha();
        // And on a screen opened afresh.
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        locais = ativa<TfrmLocalArmazenagem>();
        QVERIFY(locais);
        QCOMPARE(locais->lblCodigoLocal->text(), QString("Código do Local"));
        QCOMPARE(locais->dsPadrao->dataSet()->fieldByName("CD_LOCAL").displayLabel(), QString("Código do Local"));
        fecha();
    }

    void locationsTakeTheConfiguredCaptions()
    {
        // 'Corredor' should be used, the blanks and the null should both leave the screen's own
        // captions.
        outra("update TAB_PARAMETRO set NM_LOCAL_ARM = 'Corredor', NM_DIVISAO_ARM = '  ', NM_SUB_DIVISAO_ARM = null");
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        auto* tela = ativa<TfrmLocalArmazenagem>();
        QVERIFY(tela);
        QCOMPARE(w->myorderby, QString("order by ds_local_armazena"));
        QCOMPARE(tela->lblCodigoLocal->text(), QString("Corredor"));
        QCOMPARE(tela->lblCodigoDivisao->text(), QString("Código da Divisão")); // an empty caption keeps the screen's own
        QCOMPARE(tela->DBGrid1->columnTitle(3), QString("Corredor"));
        QCOMPARE(tela->dsPadrao->dataSet()->fieldByName("CD_LOCAL").displayLabel(), QString("Corredor"));
        // The printed label carries the screen's captions, cleaned.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL,"
              " CD_DIVISAO, ID_RESPONSAVEL) values (90, 'a01', 'Doca', 1, 'R1', 'P2', 1)");
        // The label job is written to this file in dir, whose path is given to the ini entry read
        // as the printer port.
        const QString porta = dir.filePath("porta-lpt");
        // Creates the file empty, so whatever it holds afterwards was written by the print.
        QFile(porta).open(QIODevice::WriteOnly);
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", porta);
        w->bttMostrarTodosClick();
        // Record 90 must be current, since the label is printed from the selected location.
        QVERIFY(tela->dsPadrao->dataSet()->locate("ID_LOCAL_ARMAZENA", {90}));
        RecordingMessages msgs;
        tela->btnImprimirEtiqueta->click();
        // The first message box is the printer notice shown before the label is written.
        QCOMPARE(msgs.texts().value(0), QString("Esta rotina necessita de uma impressora Argox OS214 Plus instalada na porta LPT1 deste computador."));
        QFile f(porta);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray trabalho = f.readAll();
        QVERIFY2(trabalho.contains("1A0010002600100A01\r\n"), trabalho.constData());
        QVERIFY(trabalho.contains("192200302000010Corredor\r\n"));
        // The divisão caption, blank in the settings, comes from the screen's own label, with its
        // accents removed on the label.
        QVERIFY(trabalho.contains("192200301500010Codigo da Divisao\r\n"));
        QVERIFY(trabalho.contains("192200300500010Classe:\r\n"));
        QVERIFY(trabalho.contains("192200300020130a01\r\n"));
        // The port entry is emptied again so later runs do not write labels to this file.
        platform::IniFile(platform::os::programIniPath(CaminhoExecutavel())).writeString("Etiquetas", "porta", "");
        outra("delete from TAB_LOCAL_ARMAZENA");
        fecha();
        outra("update TAB_PARAMETRO set NM_LOCAL_ARM = null, NM_DIVISAO_ARM = null");
    }

    void aNewLocationThenItsDuplicate_data()
    {
        QTest::addColumn<QString>("sigla");
        QTest::addColumn<QString>("sub");
        QTest::addColumn<QString>("siglaNova");
        QTest::addColumn<QString>("subNova");
        // Duplicating advances the last character of the code by one: '9' becomes ':' and 'Z'
        // becomes '[', the next characters after them, while '1' becomes '2' and a blank third
        // level stays blank.
        QTest::newRow("ends in 09, blank third level") << "A09" << "" << "A0:" << "";
        QTest::newRow("third level advanced") << "B1" << "0Z" << "B2" << "0[";
    }
    void aNewLocationThenItsDuplicate()
    {
        QFETCH(QString, sigla);
        QFETCH(QString, sub);
        QFETCH(QString, siglaNova);
        QFETCH(QString, subNova);
        // Starts from no locations, so the first save is the only record and the duplicate is made
        // from it.
        outra("delete from TAB_LOCAL_ARMAZENA");
        RecordingMessages msgs;
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        auto* tela = ativa<TfrmLocalArmazenagem>();
        QVERIFY(tela);
        DataSet* ds = tela->dsPadrao->dataSet();
        clica(tela->btnDuplicar); // nothing saved yet: nothing happens
        QCOMPARE(ds->state(), DataSetState::Browse);
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QTest::keyClicks(tela->edtSigla, sigla);
        QTest::keyClicks(tela->edtDescricao, "Rua " + sigla);
        // Keys set through the lookups: person 2, stock type 1 and class option B.
        tela->lkResponsavel->setKeyValue(2);
        tela->lkTipoEstoque->setKeyValue(1);
        tela->lkClasseABC->setKeyValue(QString("B"));
        // Typed as 'r1' and stored as 'R1', as the count below requires.
        QTest::keyClicks(tela->edtCodigoLocal, "r1");
        QTest::keyClicks(tela->edtCodigoDivisao, "P2");
        QTest::keyClicks(tela->edtSubDivisao, sub);
        // The volume follows the three dimensions, and only when all are above zero.
        QTest::keyClicks(tela->edtComprimento, "120");
        // With only the length set the volume stays null; it is recalculated after every
        // dimension.
        tela->CalculaVolume();
        // The comma is the decimal separator expected by these editors, so '80,5' is 80.5.
        QTest::keyClicks(tela->edtLargura, "80,5");
        tela->CalculaVolume();
        QVERIFY(ds->fieldByName("VL_VOLUME_MAX").isNull());
        QTest::keyClicks(tela->edtAltura, "2,5");
        tela->CalculaVolume();
        QCOMPARE(ds->fieldByName("VL_VOLUME_MAX").asDecimal(), Decimal(241500, 1)); // 120 × 80.5 × 2.5 = 24150.0
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        QVERIFY2(msgs.isEmpty() && avisos.isEmpty(), qPrintable((msgs.texts() + avisos).join("; ")));
        QCOMPARE(conta(QStringLiteral("select count(*) from TAB_LOCAL_ARMAZENA where SG_LOCAL_ARMAZENA = '%1' and CD_LOCAL = 'R1'"
                                      " and ID_RESPONSAVEL = 2 and CD_CLASSE_ABC = 'B' and VL_VOLUME_MAX = 24150")
                           .arg(sigla)),
                 1);
        // Changing the height to zero leaves the volume as it was.
        tela->edtAltura->selectAll();
        QTest::keyClicks(tela->edtAltura, "0");
        tela->CalculaVolume();
        QCOMPARE(ds->fieldByName("VL_VOLUME_MAX").asDecimal(), Decimal(241500, 1));
        // F6 discards the zero height, so the saved record with volume 24150 is the one
        // duplicated.
        w->ExecutaTecla(Qt::Key_F6, Qt::NoModifier);

        // The duplicate copies the current record into a new insert, changing the code and the
        // third level as in the data rows.
        clica(tela->btnDuplicar);
        QCOMPARE(ds->state(), DataSetState::Insert);
        QCOMPARE(ds->fieldByName("SG_LOCAL_ARMAZENA").asString(), siglaNova);
        QCOMPARE(ds->fieldByName("DS_LOCAL_ARMAZENA").asString(), "Rua " + siglaNova);
        QCOMPARE(ds->fieldByName("CD_SUB_DIVISAO").asString(), subNova);
        QCOMPARE(ds->fieldByName("CD_LOCAL").asString(), QString("R1"));
        QCOMPARE(ds->fieldByName("ID_RESPONSAVEL").asInteger(), 2);
        QCOMPARE(ds->fieldByName("CD_CLASSE_ABC").asString(), QString("B"));
        QCOMPARE(ds->fieldByName("VL_VOLUME_MAX").asDecimal(), Decimal(241500, 1));
        QCOMPARE(conta("select count(*) from TAB_LOCAL_ARMAZENA"), 1); // left unsaved for the user to check
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // Exactly one record now carries the new code, besides the original.
        QCOMPARE(conta(QStringLiteral("select count(*) from TAB_LOCAL_ARMAZENA where SG_LOCAL_ARMAZENA = '%1'").arg(siglaNova)), 1);
        // The grid shows the stock type and the responsible person's search name.
        w->bttFichaClick();
        // Column 6 shows person 2's search name, not NM_PESSOA.
        QCOMPARE(tela->DBGrid1->cellText(0, 6), QString("BRUNO LIMA"));
        QVERIFY(!tela->DBGrid1->cellText(0, 2).isEmpty());
        // Switches back to the record view before the screen closes.
        w->bttFichaClick();
        fecha();
    }

    void aLocationWithoutResponsibleIsRefused()
    {
        RecordingMessages msgs;
        w->ExecutaMenu("LocaisdeArmazenagem1Click");
        auto* tela = ativa<TfrmLocalArmazenagem>();
        // Before any new record the responsible lookup has no selection and shows its placeholder.
        QCOMPARE(tela->lkResponsavel->currentIndex(), -1);
        QCOMPARE(tela->lkResponsavel->placeholderText(), QString("<Não Informado>"));
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QCOMPARE(tela->lkClasseABC->currentText(), QString("<Inativo>")); // the empty choice of the list
        QTest::keyClicks(tela->edtSigla, "Z1");
        QTest::keyClicks(tela->edtDescricao, "Sem dono");
        // Everything required except the responsible person is filled, so the refusal below can
        // only come from that field.
        tela->lkTipoEstoque->setKeyValue(1);
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // The refusal reaches the error window, so it appears in avisos and not in msgs.
        QCOMPARE(avisos, QStringList({"O campo Responsável é obrigatório."}));
        QCOMPARE(conta("select count(*) from TAB_LOCAL_ARMAZENA where SG_LOCAL_ARMAZENA = 'Z1'"), 0);
        // The refused insert is cancelled so that fecha closes the screen without a question.
        w->ExecutaTecla(Qt::Key_F6, Qt::NoModifier);
        fecha();
    }
};

// QTEST_MAIN creates the application object and runs the private slots in order: initTestCase,
// then init before each test, then cleanupTestCase.
QTEST_MAIN(TestCadastros)
#include "tst_cadastros.moc"
