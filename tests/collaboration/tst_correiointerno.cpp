// Internal mail on real databases: the rules of the shown message, the reading
// stamp, the races with another workstation, a message kept while the user is
// on another screen, and the printed message.
#include "support/JanelaDeTeste.h"

#include "collaboration/TfrmCorreioInterno.h"
#include "collaboration/TfrmRelCorreioInterno.h"
#include "common/Relogio.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;

namespace {

// Expected text when a save or delete is refused because the message was stamped as read elsewhere
// in the meantime; it is compared against the whole list of recorded messages, so the wording must
// match exactly.
const QString JaLida = "Esta mensagem já foi lida pelo destinatário e não pode mais ser alterada.";
// The fixed time that DefineRelogio returns for the whole run. It is one day after the write date
// that mensagem() stores, so a reading stamp taken from this clock can never be confused with a
// pre-read stamp.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(9, 26, 53));

} // namespace

// init empties the message table before each test, and cleanup drops unsaved changes and closes
// every subwindow after it. No test sees another's rows or open screen. The two users are inserted
// only once, in initTestCase.
class TestCorreioInterno : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what the warning window showed

    // outra is how the tests act as the other workstation. texto and conta read values back the
    // same way, so their assertions check what is stored rather than what the screen shows.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }
    // The value comes back as qint64 from toInteger, which is why the counts it is compared with
    // are wrapped in qint64.
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }

    // A message written yesterday at 08:00, unread unless `lida`.
    void mensagem(int id, int de, int para, const QString& assunto, const QString& conteudo, bool lida = false)
    {
        // Dates are written in dd.mm.yyyy form, while texto reads them back as dd/mm/yyyy, as the
        // assertions show. Without lida, both DT_RECEB and HO_RECEB are null, which is the unread
        // state most tests start from. Ids are inserted as bare numbers, and subject and content
        // go through quoted.
        outra(QString("insert into SIS_COMUNICACAO (ID_COMUNICACAO, DT_COMUNICACAO, HO_COMUNICACAO, ID_REMETENTE, ID_DESTINATARIO,"
                      " DS_ASSUNTO, DS_COMUNICACAO, DT_RECEB, HO_RECEB) values (%1, '13.03.2026', '08:00:00', %2, %3, %4, %5, %6, %7)")
                  .arg(id)
                  .arg(de)
                  .arg(para)
                  .arg(platform::db::quoted(assunto), platform::db::quoted(conteudo), lida ? QString("'13.03.2026'") : QString("null"),
                       lida ? QString("'10:15:00'") : QString("null")));
    }
    // The session user is set before the menu runs because what the screen enables depends on who
    // is viewing. processEvents lets the subwindow become active. The result is null if no
    // subwindow is active or the active one is not the mail screen. When the screen is already
    // open, the same instance comes back.
    TfrmCorreioInterno* abre(int usuario)
    {
        sessao.codusuario = usuario;
        w->ExecutaMenu("miCorreioInternoClick");
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<TfrmCorreioInterno*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    DataSet* ds() { return dm->IBQ_CorreioInterno; }
    // Reads the delete button's state by its name through BotaoHabilitado.
    bool excluirHabilitado() { return w->BotaoHabilitado("bttExcluir"); }
    // Fails the test rather than clicking a disabled button, since such a click would silently do
    // nothing. processEvents then lets the click's effects settle before the assertions run.
    void clica(QPushButton* b)
    {
        QVERIFY(b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1100, 750));
        // Each warning window is shown, its text is kept in avisos, and it is closed at once. This
        // lets validation errors be asserted without a modal window blocking the run.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText();
            f.close();
        };
        DefineRelogio([] { return Relogio; });
        outra("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO) values (1, -1, 'Ana Souza', 'ANA')");
        outra("insert into SIS_USUARIO (ID_USUARIO, ID_GR_USUARIO, NM_USUARIO, NM_ACESSO) values (2, -1, 'Bruno Lima', 'BRUNO')");
        liberaBotoes("miCorreioInternoClick", "frmCorreioInterno");
    }
    void init()
    {
        avisos.clear();
        // Only messages are cleared; the users inserted in initTestCase stay for every test.
        outra("delete from SIS_COMUNICACAO");
    }
    void cleanup()
    {
        // What a test left unsaved is dropped, so the screen closes without asking.
        if (ds()->isEditing())
            ds()->cancel();
        if (ds()->isActive())
            ds()->cancelUpdates();
        // With every subwindow closed, the next abre opens a fresh screen instead of reusing one
        // left by the previous test.
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        // The hooks are cleared so nothing calls the lambda that captured this test object after
        // the run ends.
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ the shown message

    void mensagemParaSiMesmo()
    {
        // Sender and recipient are the same user, and the message is unread. The viewer, as
        // sender, sees the content and may delete it, and as recipient may read it. Print stays
        // off because there is no reading stamp yet.
        mensagem(1, 1, 1, "Lembrete", "Conferir o inventário");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        QCOMPARE(ds()->recordCount(), 1);
        // The sender sees the content, and as recipient may still read it.
        QCOMPARE(t->dbmMensagem->toPlainText(), QString("Conferir o inventário"));
        QVERIFY(t->btnLerMensagem->isEnabled());
        QVERIFY(!t->btnImprimir->isEnabled());
        QVERIFY(excluirHabilitado());
        QCOMPARE(t->dbeRemetente->text(), QString("Ana Souza"));
        QCOMPARE(t->cbDestinatario->currentText(), QString("Ana Souza"));
        // The stored 08:00:00 is shown as hours and minutes only.
        QCOMPARE(t->dbeHora->text(), QString("08:00"));
        QVERIFY(msgs.isEmpty());
    }

    void leituraCarimbaAMensagem()
    {
        // Written by user 2 to user 1 and opened as user 1, so the viewer is only the recipient.
        mensagem(1, 2, 1, "Reunião", "Às 14h na sala 3");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        // The recipient sees the subject; the content box is unbound, the field untouched.
        QCOMPARE(t->dbeAssunto->text(), QString("Reunião"));
        QVERIFY(t->dbmMensagem->toPlainText().isEmpty());
        // Hiding the content is done on the widget side: the memo has no field bound, while the
        // dataset field still holds the full text.
        QVERIFY(t->dbmMensagem->dataField().isEmpty());
        QCOMPARE(ds()->fieldByName("DS_COMUNICACAO").asString(), QString("Às 14h na sala 3"));
        QVERIFY(!excluirHabilitado());
        QVERIFY(!t->btnImprimir->isEnabled());

        // Reading stamps DT_RECEB and HO_RECEB from the fixed clock. The stored time keeps its
        // seconds, while the screen shows hours and minutes. The unchanged subject proves that
        // only the reading columns are written.
        clica(t->btnLerMensagem);
        QVERIFY(msgs.isEmpty());
        QCOMPARE(texto("select DT_RECEB from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("14/03/2026"));
        QCOMPARE(texto("select HO_RECEB from SIS_COMUNICACAO where ID_COMUNICACAO = 1").left(8), QString("09:26:53"));
        QCOMPARE(texto("select DS_ASSUNTO from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("Reunião"));
        QCOMPARE(t->dbmMensagem->toPlainText(), QString("Às 14h na sala 3"));
        QCOMPARE(t->dbeDataLeitura->text(), QString("14/03/2026"));
        QCOMPARE(t->dbeHoraLeitura->text(), QString("09:26"));
        QVERIFY(!t->btnLerMensagem->isEnabled());
        QVERIFY(t->btnImprimir->isEnabled());
        QCOMPARE(ds()->state(), DataSetState::Browse);

        // The unread list, opened again, no longer has it; the received list has.
        clica(t->btnMensagemRecebida);
        // Reloading the unread list through btnMensagemRecebida drops the read message; BitBtn4
        // lists it again.
        QCOMPARE(ds()->recordCount(), 0);
        clica(t->BitBtn4);
        QCOMPARE(ds()->recordCount(), 1);

        // The recipient's typing into the subject is cancelled at once.
        t->dbeAssunto->setFocus();
        // A keystroke from the recipient must leave the dataset in Browse with nothing pending,
        // and the text on screen must stay the stored subject.
        QTest::keyClicks(t->dbeAssunto, "X");
        QCoreApplication::processEvents();
        QCOMPARE(ds()->state(), DataSetState::Browse);
        QCOMPARE(t->dbeAssunto->text(), QString("Reunião"));
        QVERIFY(!ds()->updatesPending());
        QVERIFY(msgs.isEmpty());
    }

    void remetenteNaoExcluiMensagemLida()
    {
        // Opened as the sender (user 2) with one read and one unread message; BitBtn5 lists both.
        mensagem(1, 2, 1, "Lida", "conteúdo", true);
        mensagem(2, 2, 1, "Não lida", "conteúdo");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(2);
        QVERIFY(t);
        clica(t->BitBtn5);
        QCOMPARE(ds()->recordCount(), 2);
        QVERIFY(ds()->locate("ID_COMUNICACAO", {1}));
        // processEvents after locate lets the screen recompute its buttons for the new current
        // record. A read message allows printing but not deleting.
        QCoreApplication::processEvents();
        QVERIFY(!excluirHabilitado());
        QVERIFY(t->btnImprimir->isEnabled());
        QVERIFY(ds()->locate("ID_COMUNICACAO", {2}));
        QCoreApplication::processEvents();
        QVERIFY(excluirHabilitado());
        // The sender's own unread message is open to change.
        QTest::keyClicks(t->dbeAssunto, "!");
        QCOMPARE(ds()->state(), DataSetState::Edit);
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(texto("select DS_ASSUNTO from SIS_COMUNICACAO where ID_COMUNICACAO = 2"), QString("Não lida!"));
    }

    // The message's rules never turn on a button the group has no right to.
    void direitoDoGrupoPrevalece()
    {
        mensagem(1, 2, 1, "Aviso", "texto");
        const QString componente = "(select c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
                                   " where f.NM_FORM = 'frmCorreioInterno' and c.NM_COMPONENTE = 'btnLerMensagem')";
        // The subquery finds the btnLerMensagem component of the mail form. Deleting its
        // authorization row takes the right away from the group before the screen opens.
        outra("delete from SIS_EVENTO_AUTORIZADO where ID_COMPONENTE = " + componente);
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        QCOMPARE(ds()->recordCount(), 1);
        // The message is unread and the viewer is its recipient, yet the button stays off, both on
        // opening and after relisting with BitBtn4.
        QVERIFY(!t->btnLerMensagem->isEnabled());
        clica(t->BitBtn4);
        QVERIFY(!t->btnLerMensagem->isEnabled());
        // Restores the authorization for the rest of the run. The new row's id is the negated
        // component id, and the subquery string is reused as a value.
        outra(QString("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE) select -ID_COMPONENTE, %1,"
                      " ID_COMPONENTE from SIS_COMPONENTE where ID_COMPONENTE = %2")
                  .arg(sessao.grupousuario)
                  .arg(componente));
    }

    // ------------------------------------------------------------ races with another workstation

    void alteracaoDepoisDaLeituraERecusada()
    {
        // The sender starts editing the subject, and only then is the message stamped as read
        // elsewhere, before the save.
        mensagem(1, 2, 1, "Pedido 12", "Separar hoje");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(2);
        QVERIFY(t);
        clica(t->BitBtn5);
        QTest::keyClicks(t->dbeAssunto, " urgente");
        QCOMPARE(ds()->state(), DataSetState::Edit);
        // Meanwhile the recipient reads it at another workstation.
        outra("update SIS_COMUNICACAO set DT_RECEB = '14.03.2026', HO_RECEB = '09:00:00' where ID_COMUNICACAO = 1");
        // The save is refused with exactly one message. The stored subject and the read stamp
        // written elsewhere both survive, and the dataset goes back to Browse showing the stored
        // row with no pending updates.
        QVERIFY(!w->SalvaRegistro());
        QCOMPARE(msgs.texts(), QStringList{JaLida});
        QCOMPARE(texto("select DS_ASSUNTO from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("Pedido 12"));
        QCOMPARE(texto("select DT_RECEB from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("14/03/2026"));
        // The row is shown as stored: read, no longer the sender's to change.
        QCOMPARE(ds()->state(), DataSetState::Browse);
        QCOMPARE(t->dbeAssunto->text(), QString("Pedido 12"));
        QCOMPARE(t->dbeDataLeitura->text(), QString("14/03/2026"));
        QVERIFY(!excluirHabilitado());
        QVERIFY(!ds()->updatesPending());
    }

    void exclusaoDepoisDaLeituraERecusada()
    {
        mensagem(1, 2, 1, "Pedido 13", "Separar amanhã");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(2);
        QVERIFY(t);
        clica(t->BitBtn5);
        QVERIFY(excluirHabilitado());
        outra("update SIS_COMUNICACAO set DT_RECEB = '14.03.2026', HO_RECEB = '09:00:00' where ID_COMUNICACAO = 1");
        // The reply to the confirmation question is set before the delete runs, so the refusal
        // comes after the user has said yes.
        msgs.answer(platform::widgets::Messages::Answer::Yes);
        w->Executa([this] { w->bttExcluirClick(); });
        // The row stays both in the table and in the list. The refusal goes through the message
        // box, not the warning window, so avisos stays empty.
        QCOMPARE(msgs.texts(), QStringList({"Excluir este registro ?", JaLida}));
        QCOMPARE(conta("select count(*) from SIS_COMUNICACAO"), qint64(1));
        QCOMPARE(ds()->recordCount(), 1);
        QCOMPARE(t->dbeDataLeitura->text(), QString("14/03/2026"));
        QVERIFY(avisos.isEmpty());
    }

    void leituraNaoDesfazAlteracaoDoRemetente()
    {
        // Opened as the recipient. The subject on screen is the old one, and the other workstation
        // then changes subject and content before the reading.
        mensagem(1, 2, 1, "Inventário", "Sábado");
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        QCOMPARE(t->dbeAssunto->text(), QString("Inventário"));
        // The sender corrects the message at another workstation before it is read.
        outra("update SIS_COMUNICACAO set DS_ASSUNTO = 'Inventário adiado', DS_COMUNICACAO = 'Domingo' where ID_COMUNICACAO = 1");
        // Reading does not write back the subject it had loaded: the stored correction survives,
        // and the screen shows the stored values afterwards.
        clica(t->btnLerMensagem);
        QVERIFY(msgs.isEmpty());
        QCOMPARE(texto("select DS_ASSUNTO from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("Inventário adiado"));
        QCOMPARE(texto("select DS_COMUNICACAO from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("Domingo"));
        QCOMPARE(texto("select DT_RECEB from SIS_COMUNICACAO where ID_COMUNICACAO = 1"), QString("14/03/2026"));
        // What is read is what is stored.
        QCOMPARE(t->dbmMensagem->toPlainText(), QString("Domingo"));
        QCOMPARE(t->dbeAssunto->text(), QString("Inventário adiado"));
    }

    // ------------------------------------------------------------ writing a message

    void mensagemNovaSobreviveATrocaDeTela()
    {
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        // A new record takes the session user as sender and the clock's date as its date.
        w->Executa([this] { w->bttIncluirClick(); });
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(ds()->fieldByName("ID_REMETENTE").asInteger(), qint64(1));
        QCOMPARE(ds()->fieldByName("DT_COMUNICACAO").asDate(), Relogio.date());
        // The content waits for a subject.
        QVERIFY(t->dbmMensagem->dataField().isEmpty());
        // The recipient is picked by key. The content box gets bound to DS_COMUNICACAO only once
        // the subject has text.
        t->cbDestinatario->setKeyValue(2);
        QTest::keyClicks(t->dbeAssunto, "Ferias");
        QCOMPARE(t->dbmMensagem->dataField(), QString("DS_COMUNICACAO"));
        QTest::keyClicks(t->dbmMensagem, "De 1 a 15 de abril");

        // Another screen, then back to the mail.
        w->ExecutaMenu("TiposdeEstoque1Click");
        QCoreApplication::processEvents();
        QVERIFY(abre(1) == t);
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeAssunto->text(), QString("Ferias"));
        QCOMPARE(t->dbmMensagem->toPlainText(), QString("De 1 a 15 de abril"));

        // The saved row is unread (DT_RECEB null) and carries the clock's date.
        QVERIFY(w->SalvaRegistro());
        QCOMPARE(conta("select count(*) from SIS_COMUNICACAO where ID_REMETENTE = 1 and ID_DESTINATARIO = 2 and DS_ASSUNTO = 'Ferias'"
                       " and DT_RECEB is null and DT_COMUNICACAO = '14.03.2026'"),
                 qint64(1));
        QCOMPARE(texto("select DS_COMUNICACAO from SIS_COMUNICACAO"), QString("De 1 a 15 de abril"));
        QVERIFY(msgs.isEmpty());
    }

    // One row has no recipient, and the other has a subject made only of blanks. In each case the
    // warning must name that field's label, so blanks count as empty.
    void camposObrigatorios_data()
    {
        QTest::addColumn<bool>("comDestinatario");
        QTest::addColumn<QString>("assunto");
        QTest::addColumn<QString>("rotulo");
        QTest::newRow("no recipient") << false << "Sem destino" << "Destinatário";
        QTest::newRow("a subject of blanks") << true << "   " << "Assunto";
    }
    void camposObrigatorios()
    {
        QFETCH(bool, comDestinatario);
        QFETCH(QString, assunto);
        QFETCH(QString, rotulo);
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        w->Executa([this] { w->bttIncluirClick(); });
        if (comDestinatario)
            t->cbDestinatario->setKeyValue(2);
        QTest::keyClicks(t->dbeAssunto, assunto);
        // The save fails with a single warning, nothing is inserted, and the screen keeps Insert
        // along with what was typed.
        QVERIFY(!w->SalvaRegistro());
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains(QString("O campo %1 é obrigatório.").arg(rotulo)), qPrintable(avisos.first()));
        QCOMPARE(conta("select count(*) from SIS_COMUNICACAO"), qint64(0));
        // Nothing typed is lost.
        QCOMPARE(ds()->state(), DataSetState::Insert);
        QCOMPARE(t->dbeAssunto->text(), assunto);
    }

    void assuntoDeCinquentaCaracteres()
    {
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        w->Executa([this] { w->bttIncluirClick(); });
        // 60 keystrokes leave 50 characters in the subject; the extra 10 are dropped.
        QTest::keyClicks(t->dbeAssunto, QString(60, QChar('a')));
        QCOMPARE(t->dbeAssunto->text().size(), 50);
    }

    // ------------------------------------------------------------ the printed message

    void mensagemImpressa()
    {
        // 120 lines, enough that the content overflows the first printed page.
        QStringList linhas;
        for (int i = 1; i <= 120; ++i)
            linhas << QString("Linha %1 do conteúdo").arg(i);
        // Stored as already read at 10:15:00, so print is enabled and the reading line appears as
        // 10:15.
        mensagem(1, 2, 1, "Relatório mensal", linhas.join('\n'), true);
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        clica(t->BitBtn4);
        Document doc;
        int previas = 0;
        // The hook takes the place of showing the preview: it keeps the document and counts the
        // calls. It is reset right after the click so no later code calls a lambda holding these
        // locals.
        PreviewDialog::run = [&](PreviewDialog& d) {
            doc = d.document();
            ++previas;
        };
        clica(t->btnImprimir);
        PreviewDialog::run = nullptr;
        QCOMPARE(previas, 1);
        QVERIFY(msgs.isEmpty());
        // No report form is left alive once printing ends.
        QVERIFY(!frmRelCorreioInterno);
        QVERIFY(doc.pageCount() >= 2); // the content goes on over the next page
        const QStringList textos = doc.texts();
        for (const char* s : {"Correio Interno", "Mensagem criada em", "13/03/2026", "às", "08:00", "Assunto:", "Relatório mensal",
                              "Remetente:", "Bruno Lima", "Destinatário:", "Ana Souza", "Conteúdo da Mensagem:", "Mensagem Lida em:",
                              "10:15", "Página"})
            QVERIFY2(textos.contains(QString::fromUtf8(s)), s);
        QStringList conteudo;
        // The content is split over items on several pages. Joining their lines must give back the
        // 120 lines in order, with none lost or repeated.
        for (const auto* i : doc.findAll("qrmMensagem"))
            conteudo += i->text.split('\n');
        QCOMPARE(conteudo, linhas);
        // The reading line comes after the content, on the last page.
        QVERIFY(doc.pages.back().hasText("Mensagem Lida em:"));
        QVERIFY(!doc.pages.front().hasText("Mensagem Lida em:"));
        // The starting value of 1000 exceeds any left edge, so after the loop it holds the
        // leftmost edge of all items on all pages, which must be 8.0.
        double esquerda = 1000;
        for (const auto& p : doc.pages)
            for (const auto& i : p.items)
                esquerda = std::min(esquerda, i.rect.left());
        QCOMPARE(esquerda, 8.0);
    }

    void fecharReabilitaOMenu()
    {
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        QAction* entrada = w->findChild<QAction*>("miCorreioInterno");
        QVERIFY(entrada);
        // The menu entry is disabled by hand, so the test can show that closing through BitBtn2
        // enables it again and leaves no subwindow.
        entrada->setEnabled(false);
        QTest::mouseClick(t->BitBtn2, Qt::LeftButton);
        QCoreApplication::processEvents();
        QVERIFY(w->mdi->subWindowList().isEmpty());
        QVERIFY(entrada->isEnabled());
    }

    void semMensagemParaImprimir()
    {
        RecordingMessages msgs;
        TfrmCorreioInterno* t = abre(1);
        QVERIFY(t);
        QCOMPARE(ds()->recordCount(), 0);
        QVERIFY(!t->btnImprimir->isEnabled());
        int previas = 0;
        PreviewDialog::run = [&](PreviewDialog&) { ++previas; };
        // The button is disabled for an empty list, so the slot is called directly. It must show
        // the no-data message and open no preview.
        t->btnImprimirClick();
        PreviewDialog::run = nullptr;
        QCOMPARE(msgs.texts(), QStringList{"Não existem dados para serem impressos !"});
        QCOMPARE(previas, 0);
    }
};

QTEST_MAIN(TestCorreioInterno)
#include "tst_correiointerno.moc"
