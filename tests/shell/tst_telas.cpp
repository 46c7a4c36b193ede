/*
 * Drives the main MDI window `w` from `JanelaDeTeste` the way a user would: by menu handler names,
 * function keys, toolbar clicks and typing into the register screens. It then checks the rows
 * those screens wrote, read back through `fx`. QTest runs the private slots in declaration order,
 * and they share one window, one database and one session. The reasons inserted by the first slot,
 * the components registered by `codusuario` -2 and the groups 5 and 8 stay in place for the slots
 * after them. The last slot closes the program, so it must stay last.
 */
#include "support/JanelaDeTeste.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "platform/Abort.h"
#include "forms/TfrmCadastroPadrao.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmClassePrincipal.h"
#include "stock/TdmPadrao.h"
#include "stock/TfrmMotivoMovimento.h"
#include "stock/TfrmTipoEstoque.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

using namespace platform::db;
using platform::data::DataSet;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

// The first register screens on the framework: opened from the menu, driven by the toolbar.
class TestTelas : public QObject, public JanelaDeTeste {
    Q_OBJECT


    qint64 conta(const QString& sql)
    {
        // Reads one value through the fixture's `valueElsewhere` path and turns it into an
        // integer; the slots use it to count the rows a screen has written.
        return fx->valueElsewhere(sql).toInteger();
    }
    void outra(const QString& sql)
    {
        fx->execElsewhere(sql);
    }

private slots:
    // The fixed size gives the toolbar room, so its visibility and enabled checks do not depend on
    // the screen.
    void initTestCase() { montaJanela(QSize(1000, 700)); }
    void cleanupTestCase() { desmontaJanela(); }

    void reasonsFromTheMenu()
    {
        // Ids 1 and 2 are taken here, so the reason saved later through F3 must get id 3.
        outra("insert into TAB_MOTIVO_MOV values (1, 'Compra', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        RecordingMessages msgs;
        // The menu entry is reached by its click-handler name, and the screen it opens becomes the
        // active MDI sub-window.
        w->ExecutaMenu("MotivosdeMovimento1Click");
        auto* tela = qobject_cast<TfrmMotivoMovimento*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCoreApplication::processEvents(); // the toolbar lays out the buttons it shows
        QVERIFY(!w->gbpainelcontrole->isVisible());
        QVERIFY(w->bttIncluir->isVisibleTo(w.get()));
        // Opening the screen sets the shared ordering on the main window.
        QCOMPARE(w->myorderby, QString("order by ds_motivo_mov"));
        // Opens empty ("where 0=1") until the user asks for the rows.
        QCOMPARE(tela->dsPadrao->dataSet()->recordCount(), 0);
        QVERIFY(tela->dsPadrao->dataSet()->sql().contains(" 0=1 "));
        // Loading every row orders them by `ds_motivo_mov`, so 'Compra' comes before 'Venda' and
        // is the current record.
        w->bttMostrarTodosClick();
        QCOMPARE(tela->dsPadrao->dataSet()->recordCount(), 2);
        QCOMPARE(tela->dsPadrao->dataSet()->fieldByName("DS_MOTIVO_MOV").asString(), QString("Compra"));
        QVERIFY(w->bttPrimeiro->isEnabled());
        // Save stays disabled while the data set only browses.
        QVERIFY(!w->bttSalvar->isEnabled());

        // A new reason starts as an entry reason; F3 saves it with the next key.
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier);
        QVERIFY(w->bttSalvar->isEnabled());
        // Index 0 of the radio group is the type the comment above calls entry, the 'E' the
        // database row must carry.
        QCOMPARE(tela->rgTipo->itemIndex(), 0);
        QTest::keyClicks(tela->edtDescricao, "Ajuste de Estoque");
        w->ExecutaTecla(Qt::Key_F3, Qt::NoModifier);
        // Three rows now exist: 1 and 2 from the seed, and 3 from the save.
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 3 and TP_MOV = 'E' and DS_MOTIVO_MOV = 'Ajuste de Estoque'"), 1);
        QVERIFY(!w->bttSalvar->isEnabled());
        QVERIFY(msgs.isEmpty());

        // Choosing the entry again brings the same screen forward and changes nothing.
        w->myorderby = "order by id_motivo_mov";
        w->ExecutaMenu("MotivosdeMovimento1Click");
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        QCOMPARE(w->myorderby, QString("order by id_motivo_mov"));
        QVERIFY(w->VerificaFormAtivo("FRMMOTIVOMOVIMENTO"));

        // The keys as the user presses them on the screen.
        DataSet* ds = tela->dsPadrao->dataSet();
        // Every key goes to the description edit, where the focus sits while the user works on the
        // record.
        auto tecla = [tela](int k, Qt::KeyboardModifiers m = Qt::NoModifier) { QTest::keyClick(tela->edtDescricao, Qt::Key(k), m); };
        tecla(Qt::Key_Home, Qt::AltModifier);
        // `recNo` counts from 0 here, so three rows run from 0 to 2, and the first record disables
        // First and Previous.
        QCOMPARE(ds->recNo(), 0);
        QVERIFY(!w->bttPrimeiro->isEnabled() && !w->bttAnterior->isEnabled() && w->bttUltimo->isEnabled());
        tecla(Qt::Key_End, Qt::AltModifier);
        QCOMPARE(ds->recNo(), 2);
        QVERIFY(w->bttPrimeiro->isEnabled() && !w->bttSeguinte->isEnabled() && !w->bttUltimo->isEnabled());
        tecla(Qt::Key_Left, Qt::AltModifier);
        QCOMPARE(ds->recNo(), 1);
        // With Shift added, Alt+Right leaves the record where it was.
        tecla(Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier); // Alt alone moves
        QCOMPARE(ds->recNo(), 1);
        tecla(Qt::Key_Right, Qt::AltModifier);
        QCOMPARE(ds->recNo(), 2);

        // F5 asks, then deletes the reason just saved.
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {3}));
        msgs.answer(Answer::Yes);
        tecla(Qt::Key_F5);
        QCOMPARE(msgs.texts(), QStringList({"Excluir este registro ?"}));
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 3"), 0);
        // The data set dropped the deleted row as well: three rows less one leaves 2.
        QCOMPARE(ds->recordCount(), 2);
        msgs.clear();

        // F12 to the table and back.
        tecla(Qt::Key_F12);
        // "T" marks the table view, which is page 1 of `pc`, and the grid's own F12 goes back to
        // "F" and page 0.
        QCOMPARE(w->sFichaTabela, QString("T"));
        QCOMPARE(tela->pc->currentIndex(), 1);
        QTest::keyClick(tela->DBGrid1, Qt::Key_F12);
        QCOMPARE(w->sFichaTabela, QString("F"));
        QCOMPARE(tela->pc->currentIndex(), 0);

        // A pending change when Esc closes the screen: "Salvar alterações ?" (ST_CONFIRMA_SAIR is 'S').
        QVERIFY(ds->locate("ID_MOTIVO_MOV", {2}));
        // Typing into the description puts the record in edit, which is what makes Esc ask about
        // saving.
        QTest::keyClicks(tela->edtDescricao, " a Prazo");
        msgs.answer(Answer::Yes);
        tecla(Qt::Key_Escape);
        QCOMPARE(msgs.texts(), QStringList({"Salvar alterações ?"}));
        QCOMPARE(conta("select count(*) from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 2 and DS_MOTIVO_MOV = 'Venda a Prazo'"), 1);

        // Closing the last screen hides the record buttons and shows the control panel.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        QCOMPARE(w->mdi->subWindowList().size(), 0);
        QVERIFY(!w->bttIncluir->isVisibleTo(w.get()));
        QVERIFY(w->gbpainelcontrole->isVisibleTo(w.get()));
        // The shared statement got its original text back.
        QCOMPARE(dm->IBQ_MotivoMovimento->sql(), QString("select * from tab_motivo_mov"));
    }

    void recordAndTableViews()
    {
        // This opening reuses the ini file in the fixture's directory, where the earlier slot's
        // first opening wrote the layouts.
        w->ExecutaMenu("MotivosdeMovimento1Click");
        auto* tela = qobject_cast<TfrmMotivoMovimento*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        // The first opening wrote both layouts of the screen.
        const QString ini = dir.filePath("orvalenArmazenagem.ini");
        QVERIFY(!platform::IniFile(ini).readString("frmMotivoMovimento", "Ficha").isEmpty());
        QVERIFY(!platform::IniFile(ini).readString("frmMotivoMovimento", "Tabela").isEmpty());
        // The record view has a fixed frame without maximise; the table view may be maximised.
        QMdiSubWindow* janela = w->mdi->activeSubWindow();
        QVERIFY(!(janela->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(janela->windowFlags() & Qt::WindowMinimizeButtonHint);
        w->bttMostrarTodosClick();
        // Rows are loaded before F12, and the table view then allows maximising.
        w->ExecutaTecla(Qt::Key_F12, Qt::NoModifier);
        QVERIFY(janela->windowFlags() & Qt::WindowMaximizeButtonHint);
        QCOMPARE(w->sFichaTabela, QString("T"));
        QCOMPARE(tela->pc->currentIndex(), 1);
        QCOMPARE(w->bttFicha->text(), QString("Ficha"));
        QCOMPARE(w->bttFicha->toolTip(), QString("Mostra os Dados no Formato de Ficha (F12)"));
        // Insert is disabled while the table is shown and comes back with the record view.
        QVERIFY(!w->bttIncluir->isEnabled());
        QCOMPARE(platform::IniFile(ini).readString("frmMotivoMovimento", "FichaTabela"), QString("0")); // saved from the record view
        // `bttFicha`'s caption always names the view it switches to: "Ficha" while the table
        // shows, "Tabela" while the record shows.
        w->bttFichaClick();
        QCOMPARE(w->sFichaTabela, QString("F"));
        QCOMPARE(tela->pc->currentIndex(), 0);
        QCOMPARE(w->bttFicha->text(), QString("Tabela"));
        QVERIFY(w->bttIncluir->isEnabled());
        QVERIFY(!(janela->windowFlags() & Qt::WindowMaximizeButtonHint));
        // Esc pressed while the focus is on the main window itself closes the screen, not the program.
        QTest::keyClick(w.get(), Qt::Key_Escape);
        QCoreApplication::processEvents();
        // QTRY_COMPARE waits, because the sub-window goes away only after queued events run.
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0);
        QVERIFY(w->isVisible());
    }

    void aGroupWithSomeRights()
    {
        // The registration user registers the screen, its buttons and record rights.
        sessao.codusuario = -2;
        w->ExecutaMenu("MotivosdeMovimento1Click");
        // Only the registration made on opening matters here, so the screen is closed at once.
        w->mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();
        QVERIFY(conta("select count(*) from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
                      " where f.NM_FORM = 'frmMotivoMovimento' and c.NM_COMPONENTE = 'cpfIncluir' and c.ID_COMPONENTE < 0") == 1);
        // Group 5 gets everything on the screen except inserting.
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (5, 'Conferentes')");
        // Every component of the screen except `cpfIncluir` is granted to group 5, and each
        // right's key is the negated component id.
        outra("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
              " select -c.ID_COMPONENTE, 5, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
              " where f.NM_FORM = 'frmMotivoMovimento' and c.NM_COMPONENTE <> 'cpfIncluir'");
        // From here on an ordinary user in group 5 opens the screen, so the rights just granted
        // apply.
        sessao.codusuario = 1;
        sessao.grupousuario = 5;
        RecordingMessages msgs;
        w->ExecutaMenu("MotivosdeMovimento1Click");
        auto* tela = qobject_cast<TfrmMotivoMovimento*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QVERIFY(msgs.isEmpty());
        // The screen's `incluir` and `alterar` flags follow the group's rights and set the
        // toolbar's enabled buttons.
        QVERIFY(!tela->incluir);
        QVERIFY(tela->alterar);
        QVERIFY(!w->bttIncluir->isEnabled());
        QVERIFY(w->bttExcluir->isEnabled());
        w->ExecutaTecla(Qt::Key_F2, Qt::NoModifier); // disabled: nothing happens
        QCOMPARE(tela->dsPadrao->dataSet()->state(), platform::data::DataSetState::Browse);
        // The refused insert ends in `platform::Abort` after its message, so the catch keeps the
        // test going to check that message.
        try {
            tela->dsPadrao->dataSet()->insert(); // as a control would, bypassing the toolbar
        } catch (const platform::Abort&) {
        }
        QCOMPARE(msgs.texts(), QStringList({"Usuário sem permissão para Inserir !"}));
        QCOMPARE(tela->dsPadrao->dataSet()->state(), platform::data::DataSetState::Browse);
        w->mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();

        // A group granted a single right on the screen may open it, and do only that.
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (8, 'Consulta')");
        // The +1000 keeps group 8's keys apart from the keys already given to group 5.
        outra("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
              " select -c.ID_COMPONENTE + 1000, 8, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
              " where f.NM_FORM = 'frmMotivoMovimento' and c.NM_COMPONENTE = 'cpfAlterar'");
        sessao.grupousuario = 8;
        w->ExecutaMenu("MotivosdeMovimento1Click");
        QCoreApplication::processEvents();
        // The one message is still the permission message from group 5, so opening with only
        // `cpfAlterar` showed nothing.
        QCOMPARE(msgs.count(), 1); // nothing new
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        tela = qobject_cast<TfrmMotivoMovimento*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela && tela->alterar && !tela->incluir && !tela->excluir);
        QVERIFY(!w->bttIncluir->isEnabled());
        QVERIFY(!w->bttExcluir->isEnabled());
        // Group -1 is restored before closing, so later slots do not run with group 8's rights.
        sessao.grupousuario = -1;
        w->mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();
    }

    void aGroupWithoutTheRightIsRefused()
    {
        RecordingMessages msgs;
        // Group 6 has no row in `SIS_EVENTO_AUTORIZADO`.
        sessao.grupousuario = 6; // a group with no right on the screen
        w->ExecutaMenu("MotivosdeMovimento1Click");
        QCoreApplication::processEvents();
        // The group is reset before the checks, so a failing check still leaves group -1 for the
        // next slots.
        sessao.grupousuario = -1;
        QCOMPARE(msgs.texts(), QStringList({"Usuário sem permissão para acessar Motivos de Movimento"}));
        // The refused screen closes itself through the event loop, so the test waits for it with
        // QTRY.
        QTRY_COMPARE(w->mdi->subWindowList().size(), 0); // the screen closed itself
        QVERIFY(w->gbpainelcontrole->isVisibleTo(w.get()));
    }

    void numericFieldsTakeTheMaskOfTheirTag()
    {
        // Tag 1 takes the value mask, tag 2 the quantity mask, for display and editing;
        // untagged numbers and integers keep their own format.
        DataSet ds(w->IBTransaction,
                   "select cast(1234.5 as numeric(15,2)) as VALOR, cast(2.5 as numeric(15,3)) as QTDE,"
                   " cast(7.25 as numeric(15,2)) as OUTRO, cast(3 as integer) as INTEIRO from rdb$database where 1=1");
        ds.declareField("VALOR").setTag(1);
        ds.declareField("QTDE").setTag(2);
        // `INTEIRO` is tagged too, yet it keeps no mask because it is an integer field.
        ds.declareField("INTEIRO").setTag(1);
        w->sMascaraValor = "#,##0.00";
        w->sMascaraQuantidade = "#,##0.0000";
        // The factory builds the generic register form on the local `ds`; the form is closed
        // before the slot returns, so it never outlives `ds`.
        auto* tela = static_cast<TfrmCadastroPadrao*>(w->AbreTela("frmMascaras", [&ds] {
            auto* f = new TfrmCadastroPadrao();
            f->setWindowTitle("Máscaras");
            f->NomeDataSet = &ds;
            return f;
        }));
        w->bttMostrarTodosClick();
        QCOMPARE(ds.recordCount(), 1);
        QCOMPARE(ds.fieldByName("VALOR").displayFormat(), QString("#,##0.00"));
        QCOMPARE(ds.fieldByName("VALOR").editFormat(), QString("#,##0.00"));
        QCOMPARE(ds.fieldByName("QTDE").displayFormat(), QString("#,##0.0000"));
        QCOMPARE(ds.fieldByName("QTDE").editFormat(), QString("#,##0.0000"));
        // 1234.5 under "#,##0.00" shows with a dot for thousands and a comma for decimals:
        // "1.234,50".
        QCOMPARE(ds.fieldByName("VALOR").displayText(), QString("1.234,50"));
        // 2.5 under the four-decimal quantity mask shows as "2,5000".
        QCOMPARE(ds.fieldByName("QTDE").displayText(), QString("2,5000"));
        QVERIFY(ds.fieldByName("OUTRO").displayFormat().isEmpty());
        QVERIFY(ds.fieldByName("INTEIRO").displayFormat().isEmpty());
        tela->parentWidget()->close();
        QCoreApplication::processEvents();
        // The masks are cleared so the screens opened later keep their own formats.
        w->sMascaraValor.clear();
        w->sMascaraQuantidade.clear();
    }

    void stockTypesFollowTheCaptions()
    {
        RecordingMessages msgs;
        // The blank lot caption exercises the default: the captions fall back to "Lote".
        outra("update TAB_PARAMETRO set DS_APRESENTACAO = 'Embalagem', NM_LOTE_PRODUTO = '   '");
        w->ExecutaMenu("TiposdeEstoque1Click");
        auto* tela = qobject_cast<TfrmTipoEstoque*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCOMPARE(tela->ckbMultiApres->text(), QString("Um Local pode ter diversos(as) Embalagem"));
        QCOMPARE(tela->ckbMultiLote->text(), QString("Um(a) Embalagem pode ter Lote diferentes do mesmo Produto")); // blank → default
        QCOMPARE(tela->DBGrid1->model()->headerData(1, Qt::Horizontal).toString(), QString("Diversos(as) Embalagem"));
        QCOMPARE(tela->DBGrid1->model()->headerData(3, Qt::Horizontal).toString(), QString("Diversos(as) Lote"));
        w->bttIncluirClick();
        for (auto* c : {tela->ckbMultiApres, tela->ckbMultiProduto, tela->ckbMultiLote, tela->ckbMultiLocal, tela->ckbDisponivelVenda})
            QVERIFY(!c->isChecked());
        QTest::keyClicks(tela->edtDescricao, "Quarentena");
        // The click lands 4 pixels from the left edge, on the check box's indicator, and checks
        // only "Disponível Venda".
        QTest::mouseClick(tela->ckbDisponivelVenda, Qt::LeftButton, {}, QPoint(4, tela->ckbDisponivelVenda->height() / 2));
        w->bttSalvarClick();
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join("; ")));
        // Unchecked boxes are stored as 'N' and checked ones as 'S'.
        QCOMPARE(conta("select count(*) from TAB_TP_ESTOQUE where ID_TP_ESTOQUE = 7 and DS_TP_ESTOQUE = 'Quarentena'"
                       " and ST_MULTI_APRES = 'N' and ST_DISPONIVEL_VENDA = 'S'"), 1);
        w->mdi->activeSubWindow()->close();
        QCoreApplication::processEvents();
    }

    void escapeWithoutScreensClosesTheProgram()
    {
        // The last case: Esc on the main window with no screen open ends the session.
        w->activateWindow();
        // Esc goes to the widget that holds the focus, or to the window itself when nothing does,
        // with no MDI screen open.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : static_cast<QWidget*>(w.get()), Qt::Key_Escape);
        // QTRY waits until the window has hidden itself, which ends the session.
        QTRY_VERIFY(!w->isVisible());
    }
};

QTEST_MAIN(TestTelas)
#include "tst_telas.moc"
