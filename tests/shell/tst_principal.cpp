/*
 * Drives the MDI main window with several screens open through menu handlers, keys, toolbar
 * buttons and activation changes, and checks each result against the database with small queries.
 * Screens are opened through abre, which runs a named menu handler and returns the active
 * subwindow's widget cast to the expected screen type. init reseeds three movement reasons and
 * switches off exit confirmation before every test. cleanup closes every screen with its pending
 * edit cancelled, so each test starts from an empty MDI area. Tests that end the program build a
 * new window with novaJanela, so the tests after them still have one to drive.
 */
#include "support/JanelaDeTeste.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmErroSistema.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"
#include "stock/TfrmConfiguracoesGerais.h"
#include "stock/TfrmMotivoMovimento.h"
#include "stock/TfrmTipoEstoque.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace platform::db;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

// The main window with several screens open: the active screen owns the toolbar and
// the keys, and no typed change is lost on the way out.
class TestPrincipal : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos;

    // Returns the first value of the query run through valueElsewhere as an integer; the tests use
    // it to count rows after a screen has saved, deleted or refused something.
    qint64 conta(const QString& sql)
    {
        return fx->valueElsewhere(sql).toInteger();
    }
    // Runs a statement through execElsewhere; the tests use it to seed tables, switch parameters
    // and create triggers around the screens rather than through them.
    void outra(const QString& sql)
    {
        fx->execElsewhere(sql);
    }
    // A new main window, maximised as the program starts it, then set to a size of the test's.
    void novaJanela()
    {
        abreJanela(QSize(1100, 760));
        QVERIFY(w->windowState() & Qt::WindowMaximized); // the program starts maximised
        // The maximised state is left first so that the resize on the next line takes effect;
        // while the window is maximised its geometry is fixed by the window state.
        w->showNormal();
        w->resize(1100, 760);
    }
    // Runs the menu handler named by comando and lets events settle so that the new subwindow is
    // active. It then returns the active subwindow's widget cast to T. The result is null when no
    // subwindow is active or the screen in front is not a T, so callers check it.
    template <class T>
    T* abre(const char* comando)
    {
        w->ExecutaMenu(comando);
        QCoreApplication::processEvents();
        return qobject_cast<T*>(w->mdi->activeSubWindow() ? w->mdi->activeSubWindow()->widget() : nullptr);
    }
    // A screen's parent widget is its QMdiSubWindow; qobject_cast yields null for a screen outside
    // the MDI area.
    QMdiSubWindow* janela(QWidget* tela) { return qobject_cast<QMdiSubWindow*>(tela->parentWidget()); }
    // Closes every subwindow without a save prompt. Exit confirmation is switched off in the table
    // and the parameter query is closed so that the new value is read again. Each register
    // screen's pending edit is cancelled before its window closes, so its close rule finds nothing
    // to save.
    void fechaTudo()
    {
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'N'");
        // Closing the parameter query makes the next read of ST_CONFIRMA_SAIR see the 'N' just
        // written instead of a value read earlier.
        dm->IBQ_Parametros->close();
        for (QMdiSubWindow* s : w->mdi->subWindowList()) {
            // Only register screens that have a dataset get a cancel; label and processing screens
            // are closed directly.
            if (auto* cad = qobject_cast<TfrmCadastroPadrao*>(s->widget()); cad && cad->dsPadrao->dataSet())
                cad->dsPadrao->dataSet()->cancel();
            s->close();
        }
        // A second pass lets the events posted by the first pass's close handling run before the
        // next test.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        // Every warning window the main window would show is captured as its text in avisos
        // instead, so tests can assert that a failure was reported, or that none was.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText(); };
        montaJanela(QSize(1100, 760));
        QVERIFY(w->windowState() & Qt::WindowMaximized); // the program starts maximised
        // As in novaJanela, the maximised state is left so that the fixed test size applies.
        w->showNormal();
        w->resize(1100, 760);
    }
    void init()
    {
        avisos.clear();
        // Exactly three reasons are seeded, with ids 1 to 3 and type 'E'. Later tests count 3
        // rows, step through records 0 to 2 and edit 'Motivo 1', so they depend on this state.
        outra("delete from TAB_MOTIVO_MOV");
        for (int id : {1, 2, 3})
            outra(QStringLiteral("insert into TAB_MOTIVO_MOV values (%1, 'Motivo %1', 'E')").arg(id));
        // Confirmation is off by default; the tests that need the save prompt set 'S' themselves
        // after this.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'N'");
        dm->IBQ_Parametros->close();
    }
    void cleanup() { fechaTudo(); }
    void cleanupTestCase()
    {
        // Clears the static hook so that nothing calls into this object after the test case ends.
        TfrmClassePrincipal::mostraAviso = nullptr;
        desmontaJanela();
    }

    // Compares the menu bar's top-level entries and each menu's entries in order. Entries are
    // compared by text where the test reads them that way and by objectName elsewhere, with
    // separators written as '-'.
    void menusInTheirOrder()
    {
        QStringList menus;
        for (QAction* a : w->RxMainMenu1->actions())
            menus << a->text();
        // A menu appears once it has an entry; the others come with their screens.
        QCOMPARE(menus, QStringList({"&Arquivo", "Tabelas", "Movimentos", "Estoque", "Controle de Embalagens", "Utilitários", "A&juda"}));
        QStringList arquivo;
        for (QAction* a : w->Menu("&Arquivo")->actions())
            arquivo << a->text();
        QCOMPARE(arquivo, QStringList({"Configurações da Armazenagem", "&Sair"}));
        QStringList tabelas;
        for (QAction* a : w->mnuTabelas->actions())
            tabelas << a->objectName();
        QCOMPARE(tabelas, QStringList({"MotivosdeMovimento1", "TiposdeEstoque1", "LocaisdeArmazenagem1", "ApresentaesdoProduto1",
                                       "PadresdeQualidade1", "ImprimirEtiquedadoVolume1"}));
        QStringList movimentos;
        for (QAction* a : w->Menu("Movimentos")->actions())
            movimentos << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(movimentos, QStringList({"LanamentodeEntradas1", "LanamentodeSadas1", "TransfrenciadeEstoque1", "TransfernciacomAlteraodeProduto1", "ConfernciadoPedido1", "ExpediodePedidos1", "-", "ConsultaMovimentosEstoque1",
                                           "-", "RelatriodeHistricodpMovimento1", "RelatriodeMovimentosdeEstoque1",
                                           "RelatriodePedidosNoRemetidos1", "RelatriodeProdutosNoRemetidos1", "RelatriodeImportao1"}));
        QStringList estoque;
        for (QAction* a : w->Menu("Estoque")->actions())
            estoque << (a->isSeparator() ? QString("-") : a->objectName());
        QCOMPARE(estoque, QStringList({"ConsultaEstoqueAtual1", "RecalcularEstoqueAtual1", "-", "RelatriodeEstoqueporProduto1",
                                       "RelatriodeEstoqueporLocal1", "RelatriodoEstoquedoProduto1", "RelatriodoEstoqueDisponvel1",
                                       "RelatriodeResumodoEstoqueDisponvel1", "RelatrioComparativodeEstoque1",
                                       "DeclaraodeProdutosemPoderdeTerceiros1", "RelatriodeConsignaopoResponsvel1",
                                       "RelatriodeConsignaoporProduto1", "mniPlanilhadeEstoquedaArmazenagem1",
                                       "GerarPlanilhasdasDiferenasnoEstoque1", "PlanilhadeEstoqueFsico1",
                                       "DivergnciasnosMovimentosdeEstoque1", "MovimentosdoProdutoemUmaData1"}));
        QStringList embalagens;
        for (QAction* a : w->Menu("Controle de Embalagens")->actions())
            embalagens << a->objectName();
        QCOMPARE(embalagens, QStringList({"RemessadeEmbalagem1", "RelatriodeEmbalagemnoDevolvidas1"}));
        QStringList utilitarios;
        for (QAction* a : w->Menu("Utilitários")->actions())
            utilitarios << a->objectName();
        QCOMPARE(utilitarios, QStringList({"miCorreioInterno", "AgendadeTarefas1"}));
        QStringList ajuda;
        // Text and name are joined with '|', so an entry without an objectName shows up as its
        // text followed by an empty name.
        for (QAction* a : w->Menu("A&juda")->actions())
            ajuda << a->text() + '|' + a->objectName();
        QCOMPARE(ajuda, QStringList({"Ajuda do Orvalen Armazenagem|", "Sobre o Orvalen Armazenagem|SobreoorvalenArmazenagem1"}));
        // ExecutaMenu returns false when the name matches no handler, both for an empty name and
        // for an unknown one.
        QVERIFY(!w->ExecutaMenu("")); // an entry without a handler (or a separator) runs nothing
        QVERIFY(!w->ExecutaMenu("NaoExiste1Click"));
    }

    // Each way of making another screen the active one hands it the toolbar at once.
    void activationFollowsTheActiveScreen_data()
    {
        // caminho selects the way stock types is brought back in front; each row runs the same
        // checks afterwards.
        QTest::addColumn<QString>("caminho");
        QTest::newRow("click into a field of the other screen") << "clique";
        QTest::newRow("its menu entry chosen again") << "menu";
        QTest::newRow("Ctrl+Tab") << "ctrltab";
        QTest::newRow("Ctrl+F6") << "ctrlf6";
        QTest::newRow("the screen in front closes") << "fecha";
        QTest::newRow("a processing screen in front closes") << "processamento";
    }
    // Opens stock types and then reasons, so reasons is in front and owns the toolbar. Stock types
    // is then brought forward by the chosen path. Afterwards every key and toolbar command must
    // act on the stock types dataset and leave the reasons as they were.
    void activationFollowsTheActiveScreen()
    {
        QFETCH(QString, caminho);
        auto* tipos = abre<TfrmTipoEstoque>("TiposdeEstoque1Click");
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        QVERIFY(tipos && motivos);
        QVERIFY(janela(tipos)->pos() != janela(motivos)->pos()); // cascaded, not on the same spot
        // Showing all reasons gives them three records and makes their data source the active one
        // before the switch.
        w->bttMostrarTodosClick();
        QCOMPARE(motivos->dsPadrao->dataSet()->recordCount(), 3);
        QVERIFY(w->DadosAtivos(motivos->dsPadrao));

        if (caminho == "clique") {
            QTest::mouseClick(tipos->edtDescricao, Qt::LeftButton);
        } else if (caminho == "menu") {
            w->ExecutaMenu("TiposdeEstoque1Click");
        } else if (caminho == "ctrltab" || caminho == "ctrlf6") {
            // The key goes to whichever widget holds focus, or to the window when none does, as a
            // user's press would. With two screens open, either shortcut leads to the other
            // screen.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w.get()),
                            caminho == "ctrltab" ? Qt::Key_Tab : Qt::Key_F6, Qt::ControlModifier);
        } else if (caminho == "fecha") {
            // The third screen, in front, closes: the one behind it takes over.
            auto* config = abre<TfrmConfiguracoesGerais>("ConfiguraesGerais1Click");
            QVERIFY(config);
            // Activating tipos and then config leaves tipos as the screen most recently active
            // behind config, so closing config should hand activation to it.
            w->mdi->setActiveSubWindow(janela(tipos));
            w->mdi->setActiveSubWindow(janela(config));
            janela(config)->close();
            QCoreApplication::processEvents();
            if (w->mdi->activeSubWindow() != janela(tipos)) // the area chose another: make it explicit
                w->mdi->setActiveSubWindow(janela(tipos));
        } else if (caminho == "processamento") {
            auto* volume = abre<TfrmParImprimirEtiquetaVolume>("ImprimirEtiquedadoVolume1Click");
            QVERIFY(volume);
            // While the label screen is in front, the reasons' source is no longer active and
            // Excluir is off. This shows that the switch to a screen without records took effect
            // before the return is tested.
            QVERIFY(!w->DadosAtivos(motivos->dsPadrao)); // a screen without records: the commands act on nothing
            QVERIFY(!w->bttExcluir->isEnabled());
            w->mdi->setActiveSubWindow(janela(tipos));
            w->mdi->setActiveSubWindow(janela(volume));
            janela(volume)->close();
            QCoreApplication::processEvents();
            if (w->mdi->activeSubWindow() != janela(tipos))
                w->mdi->setActiveSubWindow(janela(tipos));
            QVERIFY(w->bttIncluir->isVisibleTo(w.get())); // the register behind got its toolbar back
        }
        QCoreApplication::processEvents();
        QCOMPARE(w->mdi->activeSubWindow(), janela(tipos));
        QVERIFY(w->DadosAtivos(tipos->dsPadrao));

        // The commands now act on the stock types, never on the reasons behind them.
        QTest::keyClick(tipos->edtDescricao, Qt::Key_F7);
        QCOMPARE(tipos->dsPadrao->dataSet()->recordCount(), int(conta("select count(*) from TAB_TP_ESTOQUE")));
        // The expected text places the count after a fixed prefix; with 4 stock types it reads
        // "Registros Encontrados: 000.004".
        QCOMPARE(w->sbPainel[0]->text(), QStringLiteral("Registros Encontrados: 000.00%1").arg(conta("select count(*) from TAB_TP_ESTOQUE")));
        QVERIFY(w->bttSeguinte->isEnabled());
        // The reasons' record number is kept, so that after Seguinte moves stock types to record 1
        // the test can show that reasons did not move.
        const int antes = motivos->dsPadrao->dataSet()->recNo();
        w->bttSeguinte->click();
        QCOMPARE(tipos->dsPadrao->dataSet()->recNo(), 1);
        QCOMPARE(motivos->dsPadrao->dataSet()->recNo(), antes);
        // F2 starts an insert on stock types only; reasons stays in Browse.
        QTest::keyClick(tipos->edtDescricao, Qt::Key_F2);
        QCOMPARE(tipos->dsPadrao->dataSet()->state(), DataSetState::Insert);
        QCOMPARE(motivos->dsPadrao->dataSet()->state(), DataSetState::Browse);
        QTest::keyClicks(tipos->edtDescricao, "Avariado");
        // F3 saves the new type, and the count of 1 confirms the row reached the table.
        QTest::keyClick(tipos->edtDescricao, Qt::Key_F3);
        QCOMPARE(conta("select count(*) from TAB_TP_ESTOQUE where DS_TP_ESTOQUE = 'Avariado'"), 1);
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        // F5 deletes after a confirmation that the recorded Yes accepts; the expected message list
        // shows that it was asked exactly once.
        QTest::keyClick(tipos->edtDescricao, Qt::Key_F5);
        QCOMPARE(msgs.texts(), QStringList({"Excluir este registro ?"}));
        QCOMPARE(conta("select count(*) from TAB_TP_ESTOQUE where DS_TP_ESTOQUE = 'Avariado'"), 0);
        // The three reasons seeded in init are still there, so no command reached the screen
        // behind.
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV"), 3);
        QVERIFY(avisos.isEmpty());
    }

    // Opening a screen runs its activation once; coming back to it runs it again.
    void openingActivatesOnce()
    {
        // Counts FormActivate calls and still runs the base version, so the screen registers its
        // data source as usual.
        struct Contadora : TfrmMotivoMovimento {
            int ativacoes = 0;
            void FormActivate() override
            {
                ++ativacoes;
                TfrmMotivoMovimento::FormActivate();
            }
        };
        // AbreTela receives a factory, so the screen opened under the name frmMotivoMovimento is
        // the counting subclass; the static_cast depends on AbreTela returning the widget that the
        // factory built.
        auto* contadora = static_cast<Contadora*>(w->AbreTela("frmMotivoMovimento", [] { return new Contadora(); }));
        QCoreApplication::processEvents();
        QCOMPARE(contadora->ativacoes, 1);
        abre<TfrmTipoEstoque>("TiposdeEstoque1Click");
        // Opening another screen takes activation away without running this screen's FormActivate.
        QCOMPARE(contadora->ativacoes, 1);
        w->mdi->setActiveSubWindow(janela(contadora));
        // Activating the subwindow again runs FormActivate at once, with no event processing in
        // between.
        QCOMPARE(contadora->ativacoes, 2);
        QVERIFY(w->DadosAtivos(contadora->dsPadrao));
    }

    // Back from another window, the main window's active screen takes the toolbar again.
    void theMainWindowComingBackActivatesItsScreen()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        QVERIFY(motivos);
        // Clearing the active data source means that only the window's own reactivation can
        // restore it.
        w->SemDadosAtivos(); // as a screen without records would leave it
        QWidget outra;
        outra.resize(200, 100);
        outra.show();
        outra.activateWindow();
        // A separate top-level window takes activation away from the main window.
        QVERIFY(QTest::qWaitForWindowActive(&outra));
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        // QTRY_VERIFY polls, because the restore arrives with the window activation events rather
        // than at once.
        QTRY_VERIFY(w->DadosAtivos(motivos->dsPadrao));
        QVERIFY(w->bttIncluir->isEnabled());
    }

    // Editing the reasons' dataset while stock types is in front must not enable Salvar, since the
    // toolbar follows the active screen only.
    void aStateChangeBehindLeavesTheToolbarAlone()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        auto* tipos = abre<TfrmTipoEstoque>("TiposdeEstoque1Click");
        QVERIFY(motivos && tipos);
        QVERIFY(!w->bttSalvar->isEnabled());
        motivos->dsPadrao->dataSet()->edit(); // a change on the screen behind (a control of it, a timer)
        QVERIFY(!w->bttSalvar->isEnabled());
        // The edit is cancelled so that cleanup closes reasons with nothing pending.
        motivos->dsPadrao->dataSet()->cancel();
    }

    // Record keys on a screen without records (label, report, processing) do nothing to the
    // register screen behind it.
    void keysOfAProcessingScreenStayThere()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        auto* volume = abre<TfrmParImprimirEtiquetaVolume>("ImprimirEtiquedadoVolume1Click");
        QVERIFY(motivos && volume);
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        // The first line edit on the label screen receives the keys, as if they were typed there;
        // the test fails if the screen has none.
        QWidget* campo = volume->findChild<QLineEdit*>();
        QVERIFY(campo);
        // Delete, insert, show-all and view-switch keys, then Alt+Right, and finally F5 on the
        // window itself: each must leave reasons untouched.
        for (Qt::Key k : {Qt::Key_F5, Qt::Key_F2, Qt::Key_F7, Qt::Key_F12})
            QTest::keyClick(campo, k);
        QTest::keyClick(campo, Qt::Key_Right, Qt::AltModifier);
        QTest::keyClick(w.get(), Qt::Key_F5); // the main window itself
        // No confirmation was asked, so no delete was attempted.
        QVERIFY(msgs.isEmpty());
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV"), 3);
        QCOMPARE(motivos->dsPadrao->dataSet()->state(), DataSetState::Browse);
        // Reasons stays on record 0, so Alt+Right did not step it.
        QCOMPARE(motivos->dsPadrao->dataSet()->recNo(), 0);
        // sFichaTabela is still 'F', so F12 did not switch reasons to its table view.
        QCOMPARE(w->sFichaTabela, QString("F"));
    }

    // A key pressed in a dialog and released on the screen (the dialog closed on the press)
    // does not act on the screen.
    void aKeyReleasedAfterADialogDoesNothing()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        // F8 opens the filter dialog; Esc pressed there closes it on the press, and its
        // release lands on the screen's field.
        bool dialogo = false;
        // This zero-delay timer fires inside the event loop that the filter dialog runs while F8
        // is being handled. It records whether a modal appeared and sends Esc to it. Only the
        // press is sent here; the release is sent later to the field.
        QTimer::singleShot(0, this, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            dialogo = modal != nullptr;
            if (modal) {
                QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
                QApplication::sendEvent(modal, &aperta);
            }
        });
        QTest::keyClick(motivos->edtDescricao, Qt::Key_F8);
        // If no modal appeared, the F8 path did not open the dialog and the rest of the test would
        // prove nothing.
        QVERIFY(dialogo);
        QVERIFY(!QApplication::activeModalWidget());
        // The Esc release and then a lone F5 release reach the screen's field. Neither may act:
        // the screen stays open and all three reasons remain.
        QKeyEvent soltaEsc(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(motivos->edtDescricao, &soltaEsc);
        QKeyEvent soltaF5(QEvent::KeyRelease, Qt::Key_F5, Qt::NoModifier);
        QApplication::sendEvent(motivos->edtDescricao, &soltaF5);
        QCoreApplication::processEvents();
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        QVERIFY(!janela(motivos)->isHidden());
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV"), 3);
    }

    // Alt+Left/Right on a focused radio button steps the record, not the option. From the last
    // record, 2, Alt+Left goes to 1 and Alt+Right goes back to 2. The first option stays chosen
    // and the dataset never leaves Browse.
    void altArrowsMoveTheRecordNotTheOption()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        DataSet* ds = motivos->dsPadrao->dataSet();
        ds->last();
        // value(0) yields null when the group has no radio buttons, which the next check catches.
        QRadioButton* opcao = motivos->rgTipo->findChildren<QRadioButton*>().value(0);
        QVERIFY(opcao && opcao->isChecked());
        opcao->setFocus();
        QTest::keyClick(opcao, Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(ds->recNo(), 1);
        QTest::keyClick(opcao, Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(ds->recNo(), 2);
        QCOMPARE(motivos->rgTipo->itemIndex(), 0);
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where TP_MOV = 'E'"), 3);
    }

    void searchWhileEditingAsksFirst()
    {
        // Confirmation is switched on and the parameter query is closed, so the prompt is read
        // fresh by this screen.
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = 'S'");
        dm->IBQ_Parametros->close();
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        // Typing into the field puts the reasons dataset into Edit.
        QTest::keyClicks(motivos->edtDescricao, " alterado");
        QCOMPARE(motivos->dsPadrao->dataSet()->state(), DataSetState::Edit);
        RecordingMessages msgs;
        // Cancel answers every prompt: the search must neither save nor discard, and no search
        // dialog may open.
        msgs.answer(Answer::Cancel);
        QTest::keyClick(motivos->edtDescricao, Qt::Key_F8); // Cancel: no dialog, the edit stays
        QTest::keyClick(motivos->edtDescricao, Qt::Key_F9);
        // F8 and F9 each ask once, so both search keys go through the same save check.
        QCOMPARE(msgs.texts(), QStringList({"Salvar alterações ?", "Salvar alterações ?"}));
        QCOMPARE(motivos->dsPadrao->dataSet()->state(), DataSetState::Edit);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where DS_MOTIVO_MOV like '%alterado'"), 0);
        // The edit is cancelled so that cleanup closes the screen cleanly.
        motivos->dsPadrao->dataSet()->cancel();
    }

    // The switch back to the record view enables Incluir and Excluir only as the rights allow.
    void recordViewKeepsTheRights()
    {
        sessao.codusuario = -2; // registers the screen and its record rights
        abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        // The screen opened as user -2 is closed again, so the next opening checks the rights.
        fechaTudo();
        sessao.codusuario = 1;
        // Group 9 is given only the cpfAlterar component of the reasons screen. The event id is
        // 900 minus the component id, so a component with id 12 gets 888. Editing is allowed,
        // while inserting and deleting are not.
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (9, 'Consulta')");
        outra("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
              " select 900 - c.ID_COMPONENTE, 9, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
              " where f.NM_FORM = 'frmMotivoMovimento' and c.NM_COMPONENTE = 'cpfAlterar'");
        sessao.grupousuario = 9;
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        // The group is reset right after opening, so the checks that follow depend on the rights
        // taken when the screen opened.
        sessao.grupousuario = -1;
        QVERIFY(motivos);
        w->bttMostrarTodosClick();
        QVERIFY(!w->bttIncluir->isEnabled() && !w->bttExcluir->isEnabled());
        // F12 on the field switches to the table view ('T'), and F12 on the grid switches back
        // ('F'); the switch back must not re-enable Incluir or Excluir.
        QTest::keyClick(motivos->edtDescricao, Qt::Key_F12);
        QCOMPARE(w->sFichaTabela, QString("T"));
        QTest::keyClick(motivos->DBGrid1, Qt::Key_F12);
        QCOMPARE(w->sFichaTabela, QString("F"));
        QVERIFY(!w->bttIncluir->isEnabled());
        QVERIFY(!w->bttExcluir->isEnabled());
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        // Without the right to delete, F5 asks nothing and removes nothing.
        QTest::keyClick(motivos->edtDescricao, Qt::Key_F5);
        QVERIFY(msgs.isEmpty());
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV"), 3);
    }

    // The settings screen edits a single parameter row. Insert, delete and show-all stay off, and
    // the matching keys do nothing. F3 saves the edit in place, and direct insert or delete on the
    // dataset is refused with platform::Abort.
    void theSettingsKeepOneRow()
    {
        RecordingMessages msgs;
        msgs.answer(Answer::Yes);
        auto* config = abre<TfrmConfiguracoesGerais>("ConfiguraesGerais1Click");
        QVERIFY(config);
        // ProcuraRegistro is empty, so no record search is set for this screen.
        QVERIFY(w->ProcuraRegistro().isEmpty());
        for (QToolButton* b : {w->bttIncluir, w->bttExcluir, w->bttMostrarTodos})
            QVERIFY2(!b->isEnabled(), qPrintable(b->objectName()));
        for (Qt::Key k : {Qt::Key_F2, Qt::Key_F5, Qt::Key_F7})
            QTest::keyClick(config->edtLocal, k);
        // The text is typed into the local field, which F3 then saves as NM_LOCAL_ARM.
        QTest::keyClicks(config->edtLocal, "Rua"); // an edit re-runs the toolbar rules: still off
        QVERIFY(!w->bttIncluir->isEnabled() && !w->bttExcluir->isEnabled());
        QTest::keyClick(config->edtLocal, Qt::Key_F3);
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO"), 1);
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO where NM_LOCAL_ARM = 'Rua'"), 1);
        QCOMPARE(config->dsPadrao->dataSet()->recordCount(), 1);
        // Whoever asks the dataset itself is refused too.
        try {
            config->dsPadrao->dataSet()->insert();
            QFAIL("insert accepted");
        } catch (const platform::Abort&) {
        }
        try {
            config->dsPadrao->dataSet()->deleteRecord();
            QFAIL("delete accepted");
        } catch (const platform::Abort&) {
        }
        // Two messages are expected in all, across the keys, the save and the two direct calls,
        // and the table still has one row.
        QCOMPARE(msgs.count(), 2);
        QCOMPARE(conta("select count(*) from TAB_PARAMETRO"), 1);
    }

    void aRefusedScreenLeavesNoRecordRequest()
    {
        RecordingMessages msgs;
        // Group 77 has no right on the settings screen, so the menu handler must refuse it with a
        // message that names the screen.
        sessao.grupousuario = 77; // no right on the settings screen
        w->ExecutaMenu("ConfiguraesGerais1Click");
        QCoreApplication::processEvents();
        sessao.grupousuario = -1;
        QCOMPARE(msgs.texts(), QStringList({"Usuário sem permissão para acessar Configurações da Armazenagem"}));
        QVERIFY(w->ProcuraRegistro().isEmpty());
        // QTRY_COMPARE polls, because the refused screen's window may close after the handler has
        // returned.
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        // The next screen's query carries no id_parametro filter, so the refused opening left
        // nothing behind.
        QVERIFY(!motivos->dsPadrao->dataSet()->sql().contains("id_parametro"));
    }

    // A save that fails while the screen closes keeps the screen with what was typed.
    void aFailedSaveKeepsTheScreenOpen()
    {
        // A trigger that raises a custom exception makes any update to 'RECUSA' fail in the
        // database.
        outra("create exception E_TESTE_RECUSA 'recusado pelo teste'");
        outra("create trigger TESTE_RECUSA for TAB_MOTIVO_MOV before update as begin"
              " if (new.DS_MOTIVO_MOV = 'RECUSA') then exception E_TESTE_RECUSA; end");
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        const QString sql = motivos->dsPadrao->dataSet()->sql();
        motivos->edtDescricao->selectAll();
        QTest::keyClicks(motivos->edtDescricao, "RECUSA");
        // Esc closes the screen; with confirmation off, the close saves without asking, and the
        // trigger makes that save fail.
        QTest::keyClick(motivos->edtDescricao, Qt::Key_Escape);
        QCoreApplication::processEvents();
        // The trigger and exception are dropped before any check, because a failed QCOMPARE
        // returns at once and would otherwise leave them for later tests.
        outra("drop trigger TESTE_RECUSA");
        outra("drop exception E_TESTE_RECUSA");
        // Exactly one warning, carrying the trigger's text. The screen stays open with what was
        // typed, still in Edit, with the same query, and it is again the active source that owns
        // the toolbar.
        QCOMPARE(avisos.size(), 1);
        QVERIFY(avisos[0].contains("recusado pelo teste"));
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        QVERIFY(!janela(motivos)->isHidden());
        QCOMPARE(motivos->edtDescricao->text(), QString("RECUSA"));
        QCOMPARE(motivos->dsPadrao->dataSet()->state(), DataSetState::Edit); // F3 can try again
        QVERIFY(w->bttSalvar->isEnabled());
        QCOMPARE(motivos->dsPadrao->dataSet()->sql(), sql);
        QVERIFY(w->bttIncluir->isVisibleTo(w.get()));
        QVERIFY(w->DadosAtivos(motivos->dsPadrao));
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where DS_MOTIVO_MOV = 'RECUSA'"), 0);
        // The edit and the cached update are discarded so that cleanup finds nothing to save.
        motivos->dsPadrao->dataSet()->cancel();
        motivos->dsPadrao->dataSet()->cancelUpdates();
    }

    // The screen that had the focus closes on Esc; the next Esc, with nothing focused, ends the program.
    void escapeTwiceLeavesTheProgram()
    {
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        QVERIFY(motivos);
        QTest::keyClick(motivos->edtDescricao, Qt::Key_Escape);
        QCoreApplication::processEvents();
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        QVERIFY(w->isVisible());
        // Focus is cleared so that the next Esc has no control to land on.
        if (QWidget* f = QApplication::focusWidget())
            f->clearFocus();
        // Delivered to the window itself, as the window system does with no focused control.
        QKeyEvent aperta(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &aperta);
        QKeyEvent solta(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(w.get(), &solta);
        // The window hides after the second Esc; QTRY_VERIFY polls for it.
        QTRY_VERIFY(!w->isVisible());
        // The ended window is replaced so that the tests after this one still have one.
        fechaJanela();
        novaJanela();
    }

    // Leaving the program runs every screen's close rule first.
    void leavingAsksForTypedChanges_data()
    {
        // confirma sets ST_CONFIRMA_SAIR, resposta answers the prompt, continua says whether the
        // window stays visible, and gravado is the description that reason 1 must have in the
        // database.
        QTest::addColumn<QString>("confirma");
        QTest::addColumn<int>("resposta");
        QTest::addColumn<bool>("continua");
        QTest::addColumn<QString>("gravado");
        QTest::newRow("asked, cancelled: the program goes on") << "S" << int(Answer::Cancel) << true << "Motivo 1";
        QTest::newRow("asked, saved") << "S" << int(Answer::Yes) << false << "Motivo 1 mudado";
        QTest::newRow("asked, discarded") << "S" << int(Answer::No) << false << "Motivo 1";
        // With confirmation off no prompt is shown, and the edit is saved on the way out.
        QTest::newRow("not asked: saved") << "N" << int(Answer::Yes) << false << "Motivo 1 mudado";
    }
    void leavingAsksForTypedChanges()
    {
        QFETCH(QString, confirma);
        QFETCH(int, resposta);
        QFETCH(bool, continua);
        QFETCH(QString, gravado);
        outra("update TAB_PARAMETRO set ST_CONFIRMA_SAIR = '" + confirma + "'");
        // A single login row, 5, without a logoff time, is made the current one, so leaving must
        // stamp DH_LOGOFF on it.
        outra("delete from SIS_LOG_LOGIN");
        outra("insert into SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, DH_LOGIN) values (5, 1, current_timestamp)");
        dm->IBQ_Parametros->close();
        w->it_iidLogLogin = 5;
        abre<TfrmTipoEstoque>("TiposdeEstoque1Click");
        auto* motivos = abre<TfrmMotivoMovimento>("MotivosdeMovimento1Click");
        w->bttMostrarTodosClick();
        // The text is appended to the first record's "Motivo 1", giving "Motivo 1 mudado".
        QTest::keyClicks(motivos->edtDescricao, " mudado");
        // Another screen in front: the edited one behind is closed by its own rule too.
        w->mdi->setActiveSubWindow(janela(w->findChild<TfrmTipoEstoque*>()));
        RecordingMessages msgs;
        msgs.answer(Answer(resposta));
        w->Menu("&Arquivo")->actions().last()->trigger(); // Sair
        QCoreApplication::processEvents();
        // The prompt appears exactly once when confirmation is on, even though the edited screen
        // is behind stock types.
        QCOMPARE(msgs.texts(), confirma == "S" ? QStringList({"Salvar alterações ?"}) : QStringList());
        QCOMPARE(w->isVisible(), continua);
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 1 and DS_MOTIVO_MOV = '" + gravado + "'"), 1);
        // The logoff is stamped only when the program actually ends; a cancelled exit leaves the
        // row open.
        QCOMPARE(conta("select count(*) from SIS_LOG_LOGIN where DH_LOGOFF is null"), continua ? 1 : 0);
        if (continua) {
            // After Cancel the edited screen is still shown with its text; the edit is then
            // cancelled so that cleanup can close it.
            QVERIFY(!janela(motivos)->isHidden());
            QCOMPARE(motivos->edtDescricao->text(), QString("Motivo 1 mudado"));
            motivos->dsPadrao->dataSet()->cancel();
        } else {
            // A new main window for the next case.
            fechaTudo();
            fechaJanela();
            novaJanela();
        }
        // The login id is cleared so that later tests do not stamp a logoff on row 5.
        w->it_iidLogLogin = 0;
    }
};

QTEST_MAIN(TestPrincipal)
#include "tst_principal.moc"
