// Shipment batches on a real database: the new-batch dialog, scanning volumes
// into and out of a batch (also against another workstation), cancelling,
// the printing checks, the completion of the orders with their log rows and
// the receipt.
#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"
#include "shipping/ExpedicaoPedido.h"
#include "shipping/TfrmExpedicaoPedido.h"
#include "shipping/TfrmIncluirExpedicao.h"
#include "shipping/TfrmRelatorioExpedicaoPedido.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <optional>

using platform::db::Value;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// Message texts the screen and dialog raise; RecordingMessages compares them exactly, accents
// included.
const QString JaNesta = "Este Código de Rastreamento ja está incluído nesta expedição.";
const QString Cancelado = "Este Código de Rastreamento está CANCELADO.";
const QString NaoEncontrado = "Código de Rastreamento não encontrado.";
const QString EmOutra = "Este Código de Rastreamento já esta incluído em outra expedição.";
const QString NaoNesta = "Este Código de Rastreamento não esta incluído nesta expedição.";
const QString InformeCodigo = "Informe o Código de Rastreamento.";
const QString CPFIncorreto = "Número do CPF incorreto !";
const QString LogCompleto = "Mudança de Fase de: Em Expedição para : Despacho Completo";
// Installed with DefineRelogio, so the dialog's "now" is fixed: it shows this time to the minute
// and saves it without the seconds.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(16, 45, 27));

// Codes of the fixture's volumes.
const QString Livre = "SS000000011BR";      // order 10, volume 1, in no batch
const QString Livre2 = "SS000000022BR";     // order 10, volume 2, in no batch
// Inserted with ST_CANCELADA 'S'; the scan refuses it, and neither the missing-volume check nor
// the receipt counts it.
const QString Substituido = "SS000000033BR"; // order 10, cancelled by a later labelling
// Placed in batch 2 only where a test passes 2; escaneamento does, while cancelarExpedicao and
// recibo attach it to other batches or orders.
const QString DaOutra = "SS000000044BR";    // order 11, in batch 2

} // namespace

// w, fx and sessao come from the JanelaDeTeste base.
class TestExpedicao : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what the warning window showed
    // cleanup drops the MOV_EXPEDICAO_TESTE trigger only when this is set, because only
    // cancelamentoRecusadoNaoLiberaVolumes creates it.
    bool exclusaoRecusada = false; // a test made the server refuse deleting batch 99

    // These helpers use the fixture's other connection; conta reads the single value as an integer
    // and texto reads it as a string.
    void outra(const QString& sql) { fx->execElsewhere(sql); }
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }

    void pedido(int id, int numero, int fase = -5, int situacao = 3, const QString& valor = "100.00")
    {
        // The third placeholder fills ID_ST_NF from situacao and the fourth fills
        // ID_SITUACAO_ORCAMENTO from fase. The default fase -5 is the phase that printing moves to
        // -6, and the default situacao 3 passes the printing checks.
        outra(QString("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_ST_NF, ID_SITUACAO_ORCAMENTO,"
                      " ID_EMPRESA, ID_DESTINATARIO_REMETENTE, ID_END_ENTREGA, VL_TOTAL_NF) values (%1, 'PV', %2, %3, %4, 1, 2, 1, %5)")
                  .arg(id)
                  .arg(numero)
                  .arg(situacao)
                  .arg(fase)
                  .arg(valor));
    }
    // Reset to 1 by init. Each volume uses it for both ID_NF_EXPEDICAO and NO_VOLUME, so the
    // second volume of a test shows 2 in the grid's Volume column.
    int proximoVolume = 1;
    void volume(int pedido, const QString& codigo, int expedicao = 0, bool cancelado = false, int modalidade = 1)
    {
        // An expedicao of 0 stores a null ID_EXPEDICAO, meaning the volume is in no batch;
        // DS_NUMERO_NF becomes "NF-" followed by the order id, so order 10 gives "NF-10".
        outra(QString("insert into MOV_NF_EXPEDICAO (ID_NF_EXPEDICAO, ID_NF_COMERCIO, CD_RASTREAMENTO, NO_VOLUME, ID_MODALIDADE_TRANSPORTE,"
                      " ST_AR, QT_VOLUME, DS_NUMERO_NF, DT_IMPRESSAO, ST_CANCELADA, ID_EXPEDICAO)"
                      " values (%1, %2, '%3', %1, %4, 'S', 3, 'NF-%2', '13.03.2026', '%5', %6)")
                  .arg(proximoVolume++)
                  .arg(pedido)
                  .arg(codigo)
                  .arg(modalidade)
                  .arg(cancelado ? "S" : "N")
                  .arg(expedicao ? QString::number(expedicao) : QString("null")));
    }
    void expedicao(int id, const QString& dataHora = "14.03.2026 16:45:00", const QString& nome = "JOÃO DA SILVA",
                   const QString& cpf = "52998224725")
    {
        // The default CPF is one that validaCPF accepts.
        outra(QString("insert into MOV_EXPEDICAO (ID_EXPEDICAO, DH_EXPEDICAO, NM_RESPONSAVEL_COLETA, NO_CPF) values (%1, '%2', '%3', '%4')")
                  .arg(id)
                  .arg(dataHora, nome, cpf));
    }
    Value lote(const QString& codigo)
    {
        // Yields a null Value when the volume is in no batch.
        return fx->valueElsewhere(QString("select ID_EXPEDICAO from MOV_NF_EXPEDICAO where CD_RASTREAMENTO = '%1'").arg(codigo));
    }
    // Reads the order's ID_SITUACAO_ORCAMENTO, the value printing moves from -5 to -6.
    qint64 fase(int pedido) { return conta(QString("select ID_SITUACAO_ORCAMENTO from MOV_NF_COMERCIO where ID_NF_COMERCIO = %1").arg(pedido)); }
    qint64 logs() { return conta("select count(*) from MOV_LOG_CONTROLE"); }

    TfrmExpedicaoPedido* abre()
    {
        w->ExecutaMenu("ExpediodePedidos1Click");
        // Lets queued events run before the active subwindow is read; the result is null if no
        // subwindow is active or it holds another form.
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<TfrmExpedicaoPedido*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    // Selects a batch on tab 1.
    static void seleciona(TfrmExpedicaoPedido* t, int id)
    {
        // Moves the batch query's cursor, which is what ExpedicaoSelecionada reads.
        QVERIFY(t->IBQ_Expedicao->locate("ID_EXPEDICAO", {Value(id)}));
        QCOMPARE(t->ExpedicaoSelecionada(), id);
    }
    // Types a code on tab 2 and confirms it with Enter.
    static void escaneia(TfrmExpedicaoPedido* t, const QString& operacao, const QString& codigo)
    {
        // "E" picks the exclude button and any other operation picks include.
        QTest::mouseClick(operacao == "E" ? t->rbExcluirVolume : t->rbIncluirVolume, Qt::LeftButton, {}, QPoint(5, 5));
        // After a refusal the field keeps the refused code (outraEstacaoLevaOVolumeAntes checks
        // this), so it is cleared to keep the new code from being appended.
        t->mskRastreamento->clear();
        QTest::keyClicks(t->mskRastreamento, codigo);
        QTest::keyClick(t->mskRastreamento, Qt::Key_Return);
    }
    // Presses "Imprimir" as the program dispatches it; the receipt, if one was previewed.
    std::optional<Document> imprime(TfrmExpedicaoPedido* t)
    {
        std::optional<Document> mostrado;
        // While the hook is set, the preview records its document instead of showing it. It is
        // reset afterwards, so a refused print leaves the optional empty.
        PreviewDialog::run = [&](PreviewDialog& d) { mostrado = d.document(); };
        // Dispatched through Executa; an error thrown inside reaches the warning window that
        // initTestCase replaced, as faseRecusadaNaoDeixaLog relies on.
        w->Executa([t] { t->BitBtn2Click(); });
        PreviewDialog::run = nullptr;
        return mostrado;
    }
    static QStringList textos(const Document& doc, const QString& nome)
    {
        QStringList r;
        // Collects the text of every item with that name, in the order findAll returns them.
        for (const auto* i : doc.findAll(nome))
            r << i->text;
        return r;
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1100, 750));
        // Records the error text and the technical details and closes the window, so tests can
        // assert on server errors without a modal window blocking them.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText() + "\n" + f.memDetalhesTecnicos->toPlainText();
            f.close();
        };
        DefineRelogio([] { return Relogio; });
        // Person 1 appears on the receipt as the contracting party, by its NM_PESQUISA and its
        // formatted CNPJ.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, NO_CNPJ_CPF) values (1, '1', 'Orvalen Comércio Ltda',"
              " 'ORVALEN COMÉRCIO', '12345678000195')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, '2', 'Ana Souza', 'ANA SOUZA')");
        // Address 1 is the delivery address of every order pedido inserts, so each receipt line
        // shows its CEP.
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, NO_CEP) values (1, 2, 'Av. Paulista', '01310100')");
        // Modality 1 is SEDEX and 2 is PAC, so volume's default modality is SEDEX.
        outra("insert into TAB_MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, NM_MODALIDADE) values (1, 'SEDEX')");
        outra("insert into TAB_MODALIDADE_TRANSPORTE (ID_MODALIDADE_TRANSPORTE, NM_MODALIDADE) values (2, 'PAC')");
        outra("insert into TAB_SITUACAO_COBRANCA (ID_SITUACAO_COBRANCA, DS_SITUACAO_COBRANCA, ST_LIBERADO_FINANCEIRO) values (1, 'Liberada', 'S')");
        // Situation 2 is not released by finance; the "payment blocked" printing row uses it.
        outra("insert into TAB_SITUACAO_COBRANCA (ID_SITUACAO_COBRANCA, DS_SITUACAO_COBRANCA, ST_LIBERADO_FINANCEIRO) values (2, 'Bloqueada', 'N')");
        // The phase of order 77 cannot be completed: the server refuses it.
        outra("create exception E_FASE_RECUSADA 'fase recusada'");
        // Setting order 77 to -6 raises E_FASE_RECUSADA, which faseRecusadaNaoDeixaLog uses to
        // break the completion half way.
        outra("create trigger MOV_NF_COMERCIO_TESTE for MOV_NF_COMERCIO before update as begin"
              " if (new.ID_NF_COMERCIO = 77 and new.ID_SITUACAO_ORCAMENTO = -6) then exception E_FASE_RECUSADA; end");
        // Only the exception is created here; its trigger is created by
        // cancelamentoRecusadoNaoLiberaVolumes and dropped in cleanup.
        outra("create exception E_EXPEDICAO_RECUSADA 'exclusão recusada'");
    }
    void init()
    {
        avisos.clear();
        // Log, payment and volume rows are deleted before batches and orders; the lookup rows from
        // initTestCase stay.
        for (const char* tabela : {"MOV_LOG_CONTROLE", "MOV_FINANCEIRO", "MOV_NF_EXPEDICAO", "MOV_EXPEDICAO", "MOV_NF_COMERCIO"})
            outra(QString("delete from %1").arg(tabela));
        proximoVolume = 1;
        // impressaoConcluiOsPedidos and botoesSeguemODireitoDoGrupo change the user and the group,
        // so every test starts again from user 1, group -1.
        sessao.codusuario = 1;
        sessao.grupousuario = -1;
    }
    void cleanup()
    {
        // Hooks are cleared so one that a test installed cannot run in the next one.
        ExpedicaoPedido::entreLeituraEGravacao = nullptr;
        TfrmIncluirExpedicao::executa = nullptr;
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
        if (exclusaoRecusada) {
            outra("drop trigger MOV_EXPEDICAO_TESTE");
            exclusaoRecusada = false;
        }
    }
    void cleanupTestCase()
    {
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ the new-batch dialog

    void validaCPF_data()
    {
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<bool>("valido");
        QTest::newRow("valid") << "52998224725" << true;
        // The table expects a CPF of eleven equal digits to be accepted.
        QTest::newRow("eleven equal digits") << "11111111111" << true;
        QTest::newRow("wrong check digit") << "00000000001" << false;
        QTest::newRow("ten digits") << "5299822472" << false;
    }
    void validaCPF()
    {
        QFETCH(QString, cpf);
        QFETCH(bool, valido);
        RecordingMessages msgs;
        TfrmIncluirExpedicao f;
        f.FormShow();
        f.show();
        QVERIFY(QTest::qWaitForWindowActive(&f));
        QTest::keyClicks(f.mskCPFResponsavel, cpf);
        // Focus leaves the CPF field before the check button is pressed, so the test can then
        // check where the dialog puts the focus.
        f.mskNomeResponsavel->setFocus();
        QTest::mouseClick(f.BitBtn5, Qt::LeftButton);
        // Exactly one message, the verdict, whatever the input.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().text, valido ? QString("CPF correto") : CPFIncorreto);
        QCOMPARE(msgs.last().icon, valido ? Messages::Icon::Information : Messages::Icon::Error);
        // An invalid CPF is to be corrected: the focus goes to it.
        QCOMPARE(f.mskCPFResponsavel->hasFocus(), !valido);
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(f.minimumSize(), f.maximumSize());
    }

    void confirmaNovaExpedicao_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("cpf");
        QTest::addColumn<QString>("mensagem");
        // The stored name has no surrounding spaces and keeps the apostrophe.
        QTest::newRow("saved") << "  D'Ávila Transportes  " << "52998224725" << QString();
        QTest::newRow("blank name") << "   " << "52998224725" << "Informe o Nome do Responsável pela Coleta.";
        QTest::newRow("blank CPF") << "Carlos" << "" << "Informe o CPF do Responsável pela Coleta.";
        QTest::newRow("invalid CPF") << "Carlos" << "52998224724" << CPFIncorreto;
        QTest::newRow("short CPF") << "Carlos" << "529982247" << CPFIncorreto;
    }
    void confirmaNovaExpedicao()
    {
        QFETCH(QString, nome);
        QFETCH(QString, cpf);
        QFETCH(QString, mensagem);
        // With batch 4 present, the dialog forecasts 5.
        expedicao(4);
        RecordingMessages msgs;
        TfrmIncluirExpedicao f;
        f.FormShow();
        QCOMPARE(f.mskNumeroControle->text(), QString("5"));
        // The fixed clock is shown without seconds.
        QCOMPARE(f.mskDataHoraExpedicao->text(), QString("14.03.2026 16:45"));
        QTest::keyClicks(f.mskNomeResponsavel, nome);
        QTest::keyClicks(f.mskCPFResponsavel, cpf);
        // The confirmation goes through Executa, so an error would land in avisos, which must stay
        // empty.
        w->Executa([&f] { f.BitBtn2Click(); });
        QVERIFY(avisos.isEmpty());
        if (mensagem.isEmpty()) {
            QVERIFY(msgs.isEmpty());
            QCOMPARE(f.iidExpedicao, 5);
            QCOMPARE(f.result(), int(QDialog::Accepted));
            QCOMPARE(texto("select NM_RESPONSAVEL_COLETA || '|' || NO_CPF from MOV_EXPEDICAO where ID_EXPEDICAO = 5"),
                     QString("D'Ávila Transportes|52998224725"));
            // The batch keeps the minute the dialog showed.
            QCOMPARE(fx->valueElsewhere("select DH_EXPEDICAO from MOV_EXPEDICAO where ID_EXPEDICAO = 5").toDateTime(),
                     QDateTime(QDate(2026, 3, 14), QTime(16, 45)));
        } else {
            QCOMPARE(msgs.texts(), QStringList{mensagem});
            QCOMPARE(f.iidExpedicao, 0);
            // A refused confirmation saves nothing: only batch 4 remains.
            QCOMPARE(conta("select count(*) from MOV_EXPEDICAO"), 1);
        }
    }

    void nomeNaoPassaDe40Caracteres()
    {
        TfrmIncluirExpedicao f;
        f.FormShow();
        // One character over the limit is typed; the field keeps 40.
        QTest::keyClicks(f.mskNomeResponsavel, QString(41, QChar('A')));
        QCOMPARE(f.mskNomeResponsavel->text(), QString(40, QChar('A')));
        QCOMPARE(f.CPF(), QString());
        // The typed punctuation is stripped, and CPF() returns the digits only.
        QTest::keyClicks(f.mskCPFResponsavel, "529.982.247-25");
        QCOMPARE(f.CPF(), QString("52998224725"));
    }

    // Two dialogs open at once show the same forecast; the second saved gets the next number.
    void doisDialogosAbertos()
    {
        expedicao(1);
        TfrmIncluirExpedicao a, b;
        a.FormShow();
        b.FormShow();
        // Both dialogs show the number after the highest saved batch, so the number is fixed at
        // save time, not when the dialog is shown.
        QCOMPARE(a.mskNumeroControle->text(), QString("2"));
        QCOMPARE(b.mskNumeroControle->text(), QString("2"));
        for (TfrmIncluirExpedicao* f : {&a, &b}) {
            QTest::keyClicks(f->mskNomeResponsavel, f == &a ? "Primeiro" : "Segundo");
            QTest::keyClicks(f->mskCPFResponsavel, "52998224725");
        }
        w->Executa([&a] { a.BitBtn2Click(); });
        w->Executa([&b] { b.BitBtn2Click(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(a.iidExpedicao, 2);
        // The second save finds 2 taken and stores 3.
        QCOMPARE(b.iidExpedicao, 3);
        QCOMPARE(texto("select NM_RESPONSAVEL_COLETA from MOV_EXPEDICAO where ID_EXPEDICAO = 3"), QString("Segundo"));
    }

    // Another workstation is inserting the number the dialog takes: the dialog takes the next.
    void numeroTomadoPorOutraEstacao()
    {
        expedicao(1);
        // A second connection plays the other workstation.
        auto outraEstacao = fx->attachAgain();
        // Left uncommitted, so row 2 is not visible to the dialog's forecast but still clashes
        // with the dialog's insert.
        platform::db::Transaction pendente(*outraEstacao);
        platform::db::Query::exec(pendente, "insert into MOV_EXPEDICAO (ID_EXPEDICAO, DH_EXPEDICAO, NM_RESPONSAVEL_COLETA, NO_CPF)"
                                            " values (2, '14.03.2026 16:40:00', 'Outra', '52998224725')");
        TfrmIncluirExpedicao f;
        f.FormShow();
        QCOMPARE(f.mskNumeroControle->text(), QString("2"));
        QTest::keyClicks(f.mskNomeResponsavel, "Carlos");
        QTest::keyClicks(f.mskCPFResponsavel, "52998224725");
        w->Executa([&f] { f.BitBtn2Click(); });
        QVERIFY(avisos.isEmpty());
        // The dialog gives up number 2 and saves as 3, with no warning shown.
        QCOMPARE(f.iidExpedicao, 3);
        pendente.commit();
        // Once the other workstation commits, all three batches exist.
        QCOMPARE(conta("select count(*) from MOV_EXPEDICAO"), 3);
    }

    // "Incluir Expedição" on the screen: the dialog, then the list reloaded on the new batch.
    void incluirExpedicaoRecarregaALista()
    {
        expedicao(1, "13.03.2026 10:00:00");
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        QCOMPARE(t->IBQ_Expedicao->recordCount(), 1);
        // The hook fills and confirms the dialog instead of running it modally.
        TfrmIncluirExpedicao::executa = [](TfrmIncluirExpedicao& f) {
            QTest::keyClicks(f.mskNomeResponsavel, "Carlos");
            QTest::keyClicks(f.mskCPFResponsavel, "52998224725");
            f.BitBtn2Click();
        };
        QTest::mouseClick(t->btnIncluirExpedicao, Qt::LeftButton);
        QCOMPARE(t->IBQ_Expedicao->recordCount(), 2);
        // After the reload, the cursor sits on the new batch.
        QCOMPARE(t->ExpedicaoSelecionada(), 2);
        // Newest first, with the grid's titles and the date and time as dd/mm/yyyy hh:mm.
        QCOMPARE(t->DBGrid1->columnTitle(0), QString("Nº Controle"));
        QCOMPARE(t->DBGrid1->columnTitle(1), QString("Data/Hora"));
        QCOMPARE(t->DBGrid1->columnTitle(2), QString("Nome Coletor"));
        QCOMPARE(t->DBGrid1->columnTitle(3), QString("CPF Coletor"));
        // The new batch, stamped with the fixed clock, comes first; the older one is in row 1.
        QCOMPARE(t->DBGrid1->cellText(0, 0), QString("2"));
        QCOMPARE(t->DBGrid1->cellText(0, 1), QString("14/03/2026 16:45"));
        QCOMPARE(t->DBGrid1->cellText(1, 1), QString("13/03/2026 10:00"));
        QVERIFY(!t->btnConfirmar->isVisible());
    }

    // ------------------------------------------------------------ scanning

    void escaneamento_data()
    {
        QTest::addColumn<QStringList>("passos"); // "I:<code>" include, "E:<code>" exclude
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("codigo");
        QTest::addColumn<int>("expedicaoFinal"); // of `codigo`; 0: in none
        // Each row lists its scan steps, the messages expected in order, and the volume whose
        // final batch is checked.
        QTest::newRow("included") << QStringList{"I:" + Livre} << QStringList{} << Livre << 1;
        QTest::newRow("typed in lower case") << QStringList{"I:" + Livre.toLower()} << QStringList{} << Livre << 1;
        QTest::newRow("same code twice") << QStringList{"I:" + Livre, "I:" + Livre} << QStringList{JaNesta} << Livre << 1;
        QTest::newRow("cancelled code") << QStringList{"I:" + Substituido} << QStringList{Cancelado} << Substituido << 0;
        // The unknown code changes nothing, so Livre is checked and must still be in no batch.
        QTest::newRow("unknown code") << QStringList{"I:XX999999999BR"} << QStringList{NaoEncontrado} << Livre << 0;
        QTest::newRow("code in another batch") << QStringList{"I:" + DaOutra} << QStringList{EmOutra} << DaOutra << 2;
        QTest::newRow("excluding a code of another batch") << QStringList{"E:" + DaOutra} << QStringList{NaoNesta} << DaOutra << 2;
        QTest::newRow("excluding a code never included") << QStringList{"E:" + Livre} << QStringList{NaoNesta} << Livre << 0;
        QTest::newRow("excluding and including again")
            << QStringList{"I:" + Livre, "E:" + Livre, "I:" + Livre} << QStringList{} << Livre << 1;
        QTest::newRow("excluded") << QStringList{"I:" + Livre, "E:" + Livre} << QStringList{} << Livre << 0;
        // A code of spaces counts as blank.
        QTest::newRow("blank code") << QStringList{"I:   "} << QStringList{InformeCodigo} << Livre << 0;
    }
    void escaneamento()
    {
        QFETCH(QStringList, passos);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, codigo);
        QFETCH(int, expedicaoFinal);
        expedicao(1);
        expedicao(2, "14.03.2026 10:00:00");
        pedido(10, 1001);
        pedido(11, 1002);
        volume(10, Livre);
        volume(10, Livre2);
        // The cancelled volume of order 10.
        volume(10, Substituido, 0, true);
        volume(11, DaOutra, 2);
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        t->pc->setCurrentWidget(t->tsVolumes);
        // Expected number of rows in the volume grid: an include that raised no message adds 1 and
        // an exclude subtracts 1, so "I, E, I" gives 1, 0, 1.
        int incluidos = 0;
        for (const QString& passo : passos) {
            const int antes = msgs.count();
            escaneia(t, passo.left(1), passo.mid(2));
            // A step that raised no message counts as a success.
            if (msgs.count() == antes) {
                // A success: the list reloaded, the code cleared for the next scan.
                incluidos += passo.startsWith("I") ? 1 : -1;
                QCOMPARE(t->mskRastreamento->text(), QString());
                QCOMPARE(t->IBQ_VolumeExpedicao->recordCount(), incluidos);
            }
        }
        QCOMPARE(msgs.texts(), mensagens);
        QVERIFY(avisos.isEmpty());
        const Value final = lote(codigo);
        QCOMPARE(final.isNull() ? 0 : int(final.toInteger()), expedicaoFinal);
        // Batch 2 keeps its one volume, whatever the steps did.
        QCOMPARE(conta("select count(*) from MOV_NF_EXPEDICAO where ID_EXPEDICAO = 2"), 1);
        // Livre2 is never scanned, so it must stay in no batch.
        QCOMPARE(lote(Livre2).isNull(), true);
    }

    // Another workstation scans the volume into its batch between this scan's
    // reading and its update: the other scan stays, this one is refused.
    void outraEstacaoLevaOVolumeAntes()
    {
        expedicao(1);
        expedicao(2, "14.03.2026 10:00:00");
        pedido(10, 1001);
        volume(10, Livre);
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        t->pc->setCurrentWidget(t->tsVolumes);
        // The hook runs between the scan's read of the volume and its update; at that moment the
        // other connection moves Livre into batch 2.
        ExpedicaoPedido::entreLeituraEGravacao = [this] {
            outra(QString("update MOV_NF_EXPEDICAO set ID_EXPEDICAO = 2 where CD_RASTREAMENTO = '%1'").arg(Livre));
        };
        escaneia(t, "I", Livre);
        QCOMPARE(msgs.texts(), QStringList{EmOutra});
        QVERIFY(avisos.isEmpty());
        // The other workstation's assignment is kept, not overwritten.
        QCOMPARE(lote(Livre).toInteger(), 2);
        QCOMPARE(t->mskRastreamento->text(), Livre);
        // Nothing was added to batch 1's list.
        QCOMPARE(t->IBQ_VolumeExpedicao->recordCount(), 0);
    }

    void abaDeVolumes()
    {
        expedicao(1);
        pedido(10, 1001);
        // Livre2 goes in first, with id 1 and modality 2 (PAC); Livre goes in second, with id 2
        // and SEDEX.
        volume(10, Livre2, 1, false, 2);
        volume(10, Livre, 1);
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        t->pc->setCurrentWidget(t->tsVolumes);
        // The header shows the CPF formatted with dots and a dash.
        QCOMPARE(t->lblExpedicao->text(), QString("Expedição Nº: 1 - 14/03/2026 16:45:00 - JOÃO DA SILVA - 529.982.247-25"));
        QCOMPARE(t->lblTipoMovimento->text(), QString("INCLUIR VOLUME"));
        // Green for including and red for excluding, the colour following the chosen radio button.
        QCOMPARE(t->lblTipoMovimento->palette().color(QPalette::WindowText), QColor(0, 0x80, 0));
        QVERIFY(t->rbIncluirVolume->isChecked());
        QTest::mouseClick(t->rbExcluirVolume, Qt::LeftButton, {}, QPoint(5, 5));
        QCOMPARE(t->lblTipoMovimento->text(), QString("EXCLUIR VOLUME"));
        QCOMPARE(t->lblTipoMovimento->palette().color(QPalette::WindowText), QColor(0xff, 0, 0));
        QStringList titulos, linha;
        for (int c = 0; c < t->DBGrid2->columnCount(); ++c) {
            titulos << t->DBGrid2->columnTitle(c);
            linha << t->DBGrid2->cellText(0, c);
        }
        QCOMPARE(titulos, QStringList({"Cód. Rastreamento", "Série", "Nº Doc", "Nº NF", "Volume", "Modalidade"}));
        // Row 0 is Livre; its Volume column reads 2 because NO_VOLUME equals its insert id.
        QCOMPARE(linha, QStringList({Livre, "PV", "1001", "NF-10", "2", "SEDEX"}));
        QCOMPARE(t->DBGrid2->cellText(1, 0), Livre2);
        // 13 is the length of the fixture codes, such as "SS000000011BR".
        QCOMPARE(t->mskRastreamento->maxLength(), 13);
    }

    // With no batch selected, the commands do nothing.
    void semExpedicaoNadaAcontece()
    {
        pedido(10, 1001);
        volume(10, Livre);
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        // With no batch rows, ExpedicaoSelecionada returns 0.
        QCOMPARE(t->ExpedicaoSelecionada(), 0);
        // No preview is run, so imprime returns an empty optional.
        QVERIFY(!imprime(t));
        w->Executa([t] { t->btnCancelarExpedicaoClick(); });
        t->pc->setCurrentWidget(t->tsVolumes);
        QCOMPARE(t->lblExpedicao->text(), QString());
        escaneia(t, "I", Livre);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // The scan with no batch raised no message and left the volume in no batch.
        QVERIFY(lote(Livre).isNull());
    }

    // ------------------------------------------------------------ cancelling

    void cancelarExpedicao_data()
    {
        QTest::addColumn<bool>("sim");
        QTest::newRow("no") << false;
        QTest::newRow("yes") << true;
    }
    void cancelarExpedicao()
    {
        QFETCH(bool, sim);
        expedicao(1);
        expedicao(2, "14.03.2026 10:00:00");
        pedido(10, 1001, -6);
        volume(10, Livre, 1);
        volume(10, Livre2, 1);
        // A volume of the same order in another batch, which cancelling batch 1 must leave alone.
        volume(10, DaOutra, 2);
        RecordingMessages msgs;
        // The confirmation box answers Yes or No according to the row.
        msgs.answer(sim ? Messages::Answer::Yes : Messages::Answer::No);
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        QTest::mouseClick(t->btnCancelarExpedicao, Qt::LeftButton);
        QCOMPARE(msgs.texts(), QStringList{"Deseja excluir esta Expedição?"});
        QCOMPARE(msgs.last().buttons, Messages::Buttons::YesNo);
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        // Yes deletes batch 1 and frees both its volumes; No leaves both in place.
        QCOMPARE(conta("select count(*) from MOV_EXPEDICAO where ID_EXPEDICAO = 1"), sim ? 0 : 1);
        QCOMPARE(conta("select count(*) from MOV_NF_EXPEDICAO where ID_EXPEDICAO = 1"), sim ? 0 : 2);
        QCOMPARE(lote(DaOutra).toInteger(), 2);
        // The list is reloaded after the deletion.
        QCOMPARE(t->IBQ_Expedicao->recordCount(), sim ? 1 : 2);
        QCOMPARE(fase(10), -6);
        QCOMPARE(logs(), 0);
    }

    // Freeing the volumes and deleting the batch are one unit: a refused delete
    // leaves the volumes in their batch.
    void cancelamentoRecusadoNaoLiberaVolumes()
    {
        // The server refuses deleting batch 99, after its volumes were freed.
        outra("create trigger MOV_EXPEDICAO_TESTE for MOV_EXPEDICAO before delete as begin"
              " if (old.ID_EXPEDICAO = 99) then exception E_EXPEDICAO_RECUSADA; end");
        // Set right after the trigger is created, so cleanup drops it even if a check below fails.
        exclusaoRecusada = true;
        expedicao(99);
        pedido(10, 1001, -6);
        volume(10, Livre, 99);
        volume(10, Livre2, 99);
        RecordingMessages msgs;
        msgs.answer(Messages::Answer::Yes);
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 99);
        // Through Executa, so the server error lands in avisos instead of escaping the test.
        w->Executa([t] { t->btnCancelarExpedicaoClick(); });
        QCOMPARE(msgs.texts(), QStringList{"Deseja excluir esta Expedição?"});
        QCOMPARE(avisos.size(), 1);
        // Passes when the text holds either the exception's name or its message.
        QVERIFY2(avisos.first().contains("E_EXPEDICAO_RECUSADA") || avisos.first().contains("exclusão recusada"),
                 qPrintable(avisos.first()));
        QCOMPARE(conta("select count(*) from MOV_EXPEDICAO where ID_EXPEDICAO = 99"), 1);
        // The volumes were freed inside the refused unit, so the rollback leaves both still in
        // batch 99.
        QCOMPARE(conta("select count(*) from MOV_NF_EXPEDICAO where ID_EXPEDICAO = 99"), 2);
    }

    // ------------------------------------------------------------ printing

    void impressaoRecusada_data()
    {
        // How many of the order's three active volumes are in batch 1: Livre always, Livre2 from
        // 2, and the third from 3.
        QTest::addColumn<int>("volumesNaExpedicao"); // of the order's three
        QTest::addColumn<int>("situacao");
        QTest::addColumn<int>("faseInicial");
        // When non-zero, a released payment row is inserted first and a second row gets this
        // situation, so a single blocked row is enough to refuse.
        QTest::addColumn<int>("cobranca"); // 0: no payment
        QTest::addColumn<QStringList>("mensagens");
        // Two of the three volumes in the batch: 3 - 2 = 1 missing.
        QTest::newRow("a volume missing") << 2 << 3 << -5 << 0
                                          << QStringList{"Esta faltando 1 volume(s) para expedição do documento PV - 1001."};
        // Situation 1 is refused; 3 and 5 pass in the other tests.
        QTest::newRow("not printed") << 3 << 1 << -5 << 0 << QStringList{"O pedido PV - 1001 deve estar Impresso ou Arquivado."};
        QTest::newRow("counting phase") << 3 << 3 << -4 << 0
                                        << QStringList{"O pedido PV - 1001 deve estar na fase Em Expedição ou Despacho Completo."};
        QTest::newRow("payment blocked") << 3 << 5 << -5 << 2 << QStringList{"O pedido PV - 1001 deve estar Liberado pelo Financeiro."};
        // Every condition fails, yet only the missing-volume message appears (3 - 1 = 2 missing),
        // so the checks stop at the first refusal, which is the volume count.
        QTest::newRow("missing before status") << 1 << 1 << -4 << 2
                                               << QStringList{"Esta faltando 2 volume(s) para expedição do documento PV - 1001."};
    }
    void impressaoRecusada()
    {
        QFETCH(int, volumesNaExpedicao);
        QFETCH(int, situacao);
        QFETCH(int, faseInicial);
        QFETCH(int, cobranca);
        QFETCH(QStringList, mensagens);
        expedicao(1);
        pedido(10, 1001, faseInicial, situacao);
        volume(10, Livre, 1);
        volume(10, Livre2, volumesNaExpedicao >= 2 ? 1 : 0);
        volume(10, "SS000000055BR", volumesNaExpedicao >= 3 ? 1 : 0);
        volume(10, Substituido, 0, true); // a cancelled label is never missing
        if (cobranca) {
            outra("insert into MOV_FINANCEIRO (ID_FINANCEIRO, ID_NF_COMERCIO, ID_SITUACAO_COBRANCA) values (1, 10, 1)");
            outra(QString("insert into MOV_FINANCEIRO (ID_FINANCEIRO, ID_NF_COMERCIO, ID_SITUACAO_COBRANCA) values (2, 10, %1)").arg(cobranca));
        }
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        QVERIFY(!imprime(t));
        QCOMPARE(msgs.texts(), mensagens);
        QVERIFY(avisos.isEmpty());
        // A refused print changes no phase and writes no log row.
        QCOMPARE(fase(10), faseInicial);
        QCOMPARE(logs(), 0);
    }

    void impressaoConcluiOsPedidos()
    {
        expedicao(1);
        pedido(10, 1001, -5);
        // Situation 5 passes with the released payment row inserted below.
        pedido(11, 1002, -5, 5);
        pedido(12, 1003, -5); // in no batch: untouched
        volume(10, Livre, 1);
        volume(10, Livre2, 1);
        volume(11, DaOutra, 1);
        volume(12, "SS000000066BR");
        outra("insert into MOV_FINANCEIRO (ID_FINANCEIRO, ID_NF_COMERCIO, ID_SITUACAO_COBRANCA) values (1, 11, 1)");
        // The log rows must carry this user.
        sessao.codusuario = 7;
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        QVERIFY(imprime(t));
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QCOMPARE(fase(10), -6);
        QCOMPARE(fase(11), -6);
        QCOMPARE(fase(12), -5);
        // One log row for each completed order; order 12 has no volume in the batch and gets none.
        QCOMPARE(logs(), 2);
        for (int pedido : {10, 11}) {
            const QString onde = QString(" from MOV_LOG_CONTROLE where ID_LOG_REGISTRO = %1").arg(pedido);
            QCOMPARE(texto("select DS_LOG_OBSERVACAO" + onde), LogCompleto);
            // Every row carries event 13, user 7, the new content -6 and a non-null timestamp.
            QCOMPARE(conta("select ID_LOG_EVENTO" + onde), 13);
            QCOMPARE(conta("select ID_LOG_USUARIO" + onde), 7);
            QCOMPARE(conta("select ID_NOVO_CONTEUDO" + onde), -6);
            QCOMPARE(conta("select count(*)" + onde + " and DH_LOG_EVENTO is not null"), 1);
        }
        // Printed again: the orders already in -6 get no new log row.
        QVERIFY(imprime(t));
        QVERIFY(msgs.isEmpty());
        // Reprinting still previews, but orders already at -6 get no new row.
        QCOMPARE(logs(), 2);
        QCOMPARE(fase(10), -6);
    }

    // The phase update refused half way: no order completed, no log row.
    void faseRecusadaNaoDeixaLog()
    {
        expedicao(1);
        // Both orders are at -5 in batch 1; the trigger refuses only order 77.
        pedido(76, 1076);
        pedido(77, 1077);
        volume(76, Livre, 1);
        volume(77, Livre2, 1);
        RecordingMessages msgs;
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        // The refusal stops the print before any preview.
        QVERIFY(!imprime(t));
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.first().contains("fase recusada"), qPrintable(avisos.first()));
        QCOMPARE(logs(), 0);
        // Order 76 was updated in the same unit as 77, so the refusal rolls it back to -5 too.
        QCOMPARE(fase(76), -5);
        QCOMPARE(fase(77), -5);
    }

    // ------------------------------------------------------------ the receipt

    void recibo()
    {
        expedicao(1, "14.03.2026 16:45:00", "JOÃO DA SILVA", "52998224725");
        pedido(10, 1001, -5, 3, "1234.5");
        // An order already at -6 is still accepted and printed.
        pedido(11, 1002, -6, 3, "80");
        volume(10, Livre, 1);
        volume(10, Livre2, 1);
        volume(11, DaOutra, 1, false, 2);
        volume(11, Substituido, 1, true, 2); // replaced after it was scanned: not on the receipt
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        seleciona(t, 1);
        RecordingMessages msgs;
        const std::optional<Document> doc = imprime(t);
        QVERIFY(doc);
        QVERIFY(avisos.isEmpty());
        // The report form behind the global is gone once the preview ends.
        QVERIFY(!frmRelatorioExpedicaoPedido);
        QCOMPARE(doc->pageCount(), 1);
        const auto& pagina = doc->pages.front();
        QVERIFY(pagina.hasText("Relatório de Expedição de Pedidos"));
        QCOMPARE(textos(*doc, "qrlDataHoraExpedicao"), QStringList{"14/03/2026 16:45:00"});
        QCOMPARE(textos(*doc, "qrlNumeroControle"), QStringList{"1"});
        for (const char* cabecalho : {"Data/Hora Expedição:", "Nº Controle:", "Modalidade de Transporte", "Código de Rastreamento",
                                      "CEP Destino", "AR", "Valor Declarado", "Total:", "TRANSPORTADORA - CARIMBO",
                                      "TRANSPORTADORA - ASSINATURA E MATRÍCULA - CONFERENTE", "CONTRATANTE:", "CNPJ:", "Assinatura",
                                      "COLETOR:", "CPF:", "Orvalen Armazenagem"})
            QVERIFY2(pagina.hasText(cabecalho), cabecalho);
        // One line per volume not cancelled, by modality and code.
        QCOMPARE(textos(*doc, "NM_MODALIDADE"), QStringList({"PAC", "SEDEX", "SEDEX"}));
        // Sorted by modality and then by code: PAC first with DaOutra, then the SEDEX volumes
        // Livre and Livre2.
        QCOMPARE(textos(*doc, "CD_RASTREAMENTO"), QStringList({DaOutra, Livre, Livre2}));
        // The CEP is formatted with the mask "00.000-999" exercised by mascaraDeEdicao.
        QCOMPARE(textos(*doc, "NO_CEP"), QStringList({"01.310-100", "01.310-100", "01.310-100"}));
        // Each line shows its order's total with a decimal comma and dot thousands, so 1234.5
        // gives "1.234,50".
        QCOMPARE(textos(*doc, "VL_TOTAL_NF"), QStringList({"80,00", "1.234,50", "1.234,50"}));
        QCOMPARE(textos(*doc, "ST_AR"), QStringList({"S", "S", "S"}));
        // Three lines: the cancelled volume is left out of the total and of the count in the
        // declaration.
        QCOMPARE(textos(*doc, "qrxTotal"), QStringList{"3"});
        QCOMPARE(textos(*doc, "qrlDeclaracao"), QStringList{"Declaro que recebi 3 objetos"});
        // The contracting party is printed by its NM_PESQUISA.
        QCOMPARE(textos(*doc, "qrlContratante"), QStringList{"ORVALEN COMÉRCIO"});
        QCOMPARE(textos(*doc, "qrlCNPJContratante"), QStringList{"12.345.678/0001-95"});
        QCOMPARE(textos(*doc, "qrlColetor"), QStringList{"JOÃO DA SILVA"});
        QCOMPARE(textos(*doc, "qrlCPFColetor"), QStringList{"529.982.247-25"});
    }

    void mascaraDeEdicao_data()
    {
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("texto");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("cep") << "00.000-999" << "01310100" << "01.310-100";
        // Punctuation in the input is skipped, so it gives the same result as the bare digits.
        QTest::newRow("cep typed with its punctuation") << "00.000-999" << "01310-100" << "01.310-100";
        // Output stops when the input runs out: "0131" fills "01", the dot, then "31", and the
        // mask's remaining literal and places are dropped.
        QTest::newRow("short") << "00.000-999" << "0131" << "01.31";
        QTest::newRow("empty") << "000.000.000-00" << "" << "";
        QTest::newRow("cpf") << "000.000.000-00" << "52998224725" << "529.982.247-25";
    }
    void mascaraDeEdicao()
    {
        QFETCH(QString, mascara);
        QFETCH(QString, texto);
        QFETCH(QString, esperado);
        // FormataMascaraEdicao is given the mask first and then the text.
        QCOMPARE(FormataMascaraEdicao(mascara, texto), esperado);
    }

    // ------------------------------------------------------------ rights

    void botoesSeguemODireitoDoGrupo()
    {
        liberaBotoes("ExpediodePedidos1Click", "frmExpedicaoPedido");
        // init does not clear these tables, so the end of this test removes the group and its
        // rights again.
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (2, 'Expedição')");
        // Group 2 holds every button of the screen but "Imprimir" and "Cancelar Expedição".
        outra("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE) select -1000 - c.ID_COMPONENTE, 2,"
              " c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM where f.NM_FORM = 'frmExpedicaoPedido'"
              " and c.NM_COMPONENTE not in ('BitBtn2', 'btnCancelarExpedicao')");
        // The session user now belongs to group 2, so the screen enables only the authorized
        // buttons.
        sessao.grupousuario = 2;
        expedicao(1);
        pedido(10, 1001);
        volume(10, Livre);
        TfrmExpedicaoPedido* t = abre();
        QVERIFY(t);
        QVERIFY(t->btnIncluirExpedicao->isEnabled());
        QVERIFY(t->btnConfirmarMovimento->isEnabled());
        // The buttons without an authorization row start disabled.
        QVERIFY(!t->BitBtn2->isEnabled());
        QVERIFY(!t->btnCancelarExpedicao->isEnabled());
        seleciona(t, 1);
        t->pc->setCurrentWidget(t->tsVolumes);
        escaneia(t, "I", Livre);
        // The authorized scan still works.
        QCOMPARE(lote(Livre).toInteger(), 1);
        // Reloading the volume list after the scan does not re-enable the unauthorized buttons.
        QVERIFY(!t->BitBtn2->isEnabled());
        QVERIFY(!t->btnCancelarExpedicao->isEnabled());
        outra("delete from SIS_EVENTO_AUTORIZADO where ID_GR_USUARIO = 2");
        outra("delete from SIS_GR_USUARIO where ID_GR_USUARIO = 2");
    }
};

// Creates the application and runs the private slots in declaration order, each test and data row
// between init and cleanup.
QTEST_MAIN(TestExpedicao)
#include "tst_expedicao.moc"
