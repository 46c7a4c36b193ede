// Order checking on a real database: the phase routines, the release checks,
// the comparison of an order with its separation location, the divergence
// report and the way on to the item count.
#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "shell/TfrmErroSistema.h"
#include "shipping/TfrmConferenciaPedido.h"
#include "shipping/TfrmRelatorioConferenciaPedido.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

using platform::db::Value;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// The screen's messages are compared with these texts word for word, so a change in wording must
// be made here too.
const QString SemPedido = "Não foi encontrado Pedido deste Local de Separação e com a Situação AGUARDANDO CONFERÊNCIA.";
const QString VariosPedidos = "Existem vários pedidos neste local e aguardando conferência.";
const QString NaoImpresso = "O Pedido deve estar na situação Impresso ou Arquivado.";
const QString NaoLiberadoComercial = "O Pedido deve estar Liberado pelo Comercial.";
const QString NaoLiberadoFinanceiro = "Todos os pagamentos do Pedido devem estar Liberados pelo Financeiro.";
const QString Complementares = "ATENÇÃO: Existem locais complementares deste pedido.";
// `DefineRelogio` returns this moment, so every log row's `DH_LOG_EVENTO` must read 2026-03-14
// 09:26:53.
const QDateTime Relogio(QDate(2026, 3, 14), QTime(9, 26, 53));

// Keeps the arguments of the last `abreContagem` call, and in `vezes` how many calls there were
// since `init`.
struct Contagem {
    int pedido = 0;
    QString local, complementares;
    int vezes = 0;
};

} // namespace

class TestConferencia : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what the warning window showed
    Contagem contagem;

    void outra(const QString& sql) { fx->execElsewhere(sql); }
    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    QString texto(const QString& sql) { return fx->valueElsewhere(sql).toString(); }

    // An order of the commercial module waiting (phase -3) in a location.
    void pedido(int id, int local, int situacao = 3, int fase = -3, const QString& complementar = {})
    {
        // `id` serves as both the key and the note number; `situacao` fills `ID_ST_NF` and `fase`
        // fills `ID_SITUACAO_ORCAMENTO`; an empty `complementar` is stored as SQL null.
        outra(QString("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_ST_NF, ID_TP_MOV_ESTOQUE,"
                      " ID_SITUACAO_ORCAMENTO, ID_LOCAL_ARMAZENA, DS_LOCAL_COMPLEMENTAR) values (%1, 'PED', %1, %2, 4, %3, %4, %5)")
                  .arg(id)
                  .arg(situacao)
                  .arg(fase)
                  .arg(local)
                  .arg(complementar.isEmpty() ? QString("null") : platform::db::quoted(complementar)));
    }
    // `init` never resets this counter, so item keys keep growing across slots; `init` empties the
    // item table, so they never clash.
    int proximaLinha = 1;
    void item(int pedido, int produto, const QString& qtde)
    {
        outra(QString("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO) values (%1, %2, %3, %4)")
                  .arg(proximaLinha++)
                  .arg(pedido)
                  .arg(produto)
                  .arg(qtde));
    }
    // A balance row of the location (one per lot).
    void estoque(int local, int produto, const QString& qtde, const QString& lote = "L1")
    {
        // Each call adds one lot row with presentation 1 and quality -9, so one product in two
        // lots gives two rows whose quantities add up.
        outra(QString("insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE,"
                      " QT_EST_ARMAZENA) values (%1, 1, %2, '%3', -9, %4)")
                  .arg(produto)
                  .arg(local)
                  .arg(lote, qtde));
    }
    // Keys keep growing across slots, the same way `proximaLinha` does.
    int proximoPagamento = 1;
    void pagamento(int pedido, int situacao)
    {
        outra(QString("insert into MOV_FINANCEIRO (ID_FINANCEIRO, ID_NF_COMERCIO, ID_SITUACAO_COBRANCA) values (%1, %2, %3)")
                  .arg(proximoPagamento++)
                  .arg(pedido)
                  .arg(situacao));
    }
    // Reads the order's phase through `conta`, so it sees only what has been written where the
    // fixture reads.
    qint64 fase(int pedido) { return conta(QString("select ID_SITUACAO_ORCAMENTO from MOV_NF_COMERCIO where ID_NF_COMERCIO = %1").arg(pedido)); }
    qint64 logs() { return conta("select count(*) from MOV_LOG_CONTROLE"); }

    TfrmConferenciaPedido* abre()
    {
        w->ExecutaMenu("ConfernciadoPedido1Click");
        QCoreApplication::processEvents();
        // Returns null when no sub-window is active, as when a screen refuses to open.
        return w->mdi->activeSubWindow() ? qobject_cast<TfrmConferenciaPedido*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    // Chooses the location, then "Conferir Pedido"; the report laid out when one is previewed.
    Document confere(TfrmConferenciaPedido* tela, int local, int* previas = nullptr)
    {
        tela->lkLocalArmazenagem->setKeyValue(local);
        Document doc;
        // The hook records the previewed document in place of showing the dialog, and it counts
        // previews when asked to.
        PreviewDialog::run = [&doc, previas](PreviewDialog& d) {
            doc = d.document();
            if (previas)
                ++*previas;
        };
        QTest::mouseClick(tela->btnConfirmar, Qt::LeftButton);
        // The hook is cleared at once, because it holds references to this call's locals.
        PreviewDialog::run = nullptr;
        return doc;
    }
    // The lines of the report: group heading, then code, description and quantity.
    static QStringList linhas(const Document& doc)
    {
        // A group heading and each product code start a new line, and the quantity is added to the
        // last one, so "P3" then "3,00" gives "P3 3,00".
        QStringList r;
        for (const auto& page : doc.pages)
            for (const auto& i : page.items) {
                if (i.name == "qrlGrupo")
                    r << i.text;
                else if (i.name == "cd_produto")
                    r << i.text;
                else if (i.name == "qtde_diferenca")
                    r.last() += " " + i.text;
            }
        return r;
    }

private slots:
    void initTestCase()
    {
        montaJanela(QSize(1100, 750));
        // The error window is shown, its text recorded and the window closed at once, so no error
        // dialog blocks a test.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText();
            f.close();
        };
        // Records the count's arguments in place of opening the count screen, adding one to
        // `vezes` on each call.
        TfrmConferenciaPedido::abreContagem = [this](int pedido, const QString& local, const QString& complementares) {
            contagem = {pedido, local, complementares, contagem.vezes + 1};
        };
        DefineRelogio([] { return Relogio; });
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, '1', 'Ana Souza', 'ANA SOUZA')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        // Products 1 to 4 get codes P1 to P4; their invoice descriptions are what the report's
        // `ds_produto_nf` carries.
        for (int p = 1; p <= 4; ++p)
            outra(QString("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, DS_PRODUTO_NF) values (%1, 'P%1', 'Produto %1',"
                          " 'Produto %1 para nota')")
                      .arg(p));
        // Locations 1 to 3 are SEP-01 to SEP-03, the abbreviations the count and the report
        // receive.
        for (int l = 1; l <= 3; ++l)
            outra(QString("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                          " ID_RESPONSAVEL) values (%1, 'SEP-0%1', 'Separação %1', 1, 1)")
                      .arg(l));
        // Situation 1 is released by the financial department and situation 2 is not.
        outra("insert into TAB_SITUACAO_COBRANCA (ID_SITUACAO_COBRANCA, DS_SITUACAO_COBRANCA, ST_LIBERADO_FINANCEIRO) values (1, 'Liberada', 'S')");
        outra("insert into TAB_SITUACAO_COBRANCA (ID_SITUACAO_COBRANCA, DS_SITUACAO_COBRANCA, ST_LIBERADO_FINANCEIRO) values (2, 'Em análise', 'N')");
        // The apostrophe is doubled for SQL, so the stored description is "D'Ávila aprovou".
        outra("insert into FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO, ST_LIBERADO_COMERCIAL)"
              " values (-8, 'D''Ávila aprovou', 'S')");
        // Event -151 moves nature 5 to phase -6; nature 6 is configured with target 0, which the
        // tests treat as no target.
        outra("insert into MOV_ATUALIZACAO_FASE_DOC (ID_NAT_OPERACAO, ID_EVENTO_FASE, ID_SITUACAO_ORCAMENTO) values (5, -151, -6)");
        outra("insert into MOV_ATUALIZACAO_FASE_DOC (ID_NAT_OPERACAO, ID_EVENTO_FASE, ID_SITUACAO_ORCAMENTO) values (6, -151, 0)");
        // A log row for document 77 is refused by the server.
        outra("create exception E_LOG_RECUSADO 'log recusado'");
        // The server refuses the log row of document 77 by raising `E_LOG_RECUSADO`.
        outra("create trigger MOV_LOG_CONTROLE_TESTE for MOV_LOG_CONTROLE before insert as begin"
              " if (new.ID_LOG_REGISTRO = 77) then exception E_LOG_RECUSADO; end");
        // With this mask the report shows 1234 as "1.234,00".
        w->sMascaraQuantidade = "###,##0.00";
    }
    void init()
    {
        avisos.clear();
        contagem = {};
        // Rows that refer to orders are deleted before the orders themselves.
        for (const char* tabela : {"MOV_LOG_CONTROLE", "MOV_FINANCEIRO", "MOV_NF_COMERCIO_ITEM", "MOV_NF_COMERCIO", "MOV_EST_ARMAZENA"})
            outra(QString("delete from %1").arg(tabela));
        sessao.codusuario = 1;
    }
    void cleanup()
    {
        // Every screen a slot opened is closed, so the next `abre` finds only its own screen.
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
    }
    void cleanupTestCase()
    {
        // The hooks and the clock are reset before the window is torn down.
        TfrmConferenciaPedido::abreContagem = nullptr;
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // ------------------------------------------------------------ phase routines

    void alteraFaseLogaAMudanca_data()
    {
        QTest::addColumn<int>("faseAnterior");
        QTest::addColumn<int>("novaFase");
        QTest::addColumn<QString>("observacao");
        // A phase with no description row logs as "NENHUM" when it is the old one and as an empty
        // text when it is the new one.
        QTest::newRow("from -3 to -4") << -3 << -4 << "Mudança de Fase de: AGUARDANDO CONFERÊNCIA para : Em Contagem";
        QTest::newRow("the phase it already has") << -4 << -4 << "Mudança de Fase de: Em Contagem para : Em Contagem";
        QTest::newRow("an old phase without its row") << 42 << -5 << "Mudança de Fase de: NENHUM para : Em Expedição";
        QTest::newRow("a null phase") << 0 << -3 << "Mudança de Fase de: NENHUM para : AGUARDANDO CONFERÊNCIA";
        QTest::newRow("a new phase without its row") << -3 << 43 << "Mudança de Fase de: AGUARDANDO CONFERÊNCIA para : ";
        QTest::newRow("a description with an apostrophe") << -8 << -6 << "Mudança de Fase de: D'Ávila aprovou para : Despacho Completo";
    }
    void alteraFaseLogaAMudanca()
    {
        QFETCH(int, faseAnterior);
        QFETCH(int, novaFase);
        QFETCH(QString, observacao);
        pedido(10, 1, 3, faseAnterior);
        // Row value 0 stands for a phase stored as SQL null.
        if (faseAnterior == 0)
            outra("update MOV_NF_COMERCIO set ID_SITUACAO_ORCAMENTO = null where ID_NF_COMERCIO = 10");
        // User 7 is checked later as the log row's `ID_LOG_USUARIO`.
        sessao.codusuario = 7;
        AlteraFaseDocumento(10, novaFase);
        // Committed: another workstation sees the phase and its one log row.
        QCOMPARE(fase(10), qint64(novaFase));
        QCOMPARE(logs(), qint64(1));
        QCOMPARE(texto("select DS_LOG_OBSERVACAO from MOV_LOG_CONTROLE"), observacao);
        QCOMPARE(conta("select ID_LOG_EVENTO from MOV_LOG_CONTROLE"), qint64(13));
        QCOMPARE(conta("select ID_LOG_USUARIO from MOV_LOG_CONTROLE"), qint64(7));
        QCOMPARE(conta("select ID_LOG_REGISTRO from MOV_LOG_CONTROLE"), qint64(10));
        QCOMPARE(conta("select ID_NOVO_CONTEUDO from MOV_LOG_CONTROLE"), qint64(novaFase));
        QCOMPARE(texto("select cast(DH_LOG_EVENTO as varchar(24)) from MOV_LOG_CONTROLE"), QString("2026-03-14 09:26:53.0000"));
    }

    void atualizaFasePorEvento_data()
    {
        QTest::addColumn<int>("natureza");
        QTest::addColumn<QString>("resultado");
        // Only nature 5 has a nonzero target, so it alone returns "-6" and moves the order.
        QTest::newRow("a configured target") << 5 << "-6";
        QTest::newRow("no row for the nature") << 9 << "";
        QTest::newRow("a target of 0") << 6 << "";
    }
    void atualizaFasePorEvento()
    {
        QFETCH(int, natureza);
        QFETCH(QString, resultado);
        // The order starts in -5, "Em Expedição" in the expected log text.
        pedido(11, 1, 3, -5);
        QCOMPARE(AtualizaFasePorEvento(-151, natureza, 11), resultado);
        if (resultado.isEmpty()) {
            QCOMPARE(fase(11), qint64(-5));
            QCOMPARE(logs(), qint64(0));
        } else {
            QCOMPARE(fase(11), qint64(-6));
            QCOMPARE(texto("select DS_LOG_OBSERVACAO from MOV_LOG_CONTROLE"), QString("Mudança de Fase de: Em Expedição para : Despacho Completo"));
        }
    }

    // The update and its log row are one unit: a refused log row leaves the phase as it was.
    void logRecusadoDeixaAFase()
    {
        // Document 77 is the one the trigger refuses a log row for.
        pedido(77, 1, 3, -3);
        bool falhou = false;
        try {
            AlteraFaseDocumento(77, -4);
        } catch (const platform::db::DatabaseError& e) {
            falhou = e.message().contains("log recusado");
        }
        QVERIFY(falhou);
        // Whatever the caller commits next does not carry the update.
        TransacaoGeral().commit();
        QCOMPARE(fase(77), qint64(-3));
        QCOMPARE(logs(), qint64(0));
    }

    // Inside the caller's unit nothing is committed: the caller's rollback takes the change back.
    void dentroDaUnidadeDoChamador()
    {
        pedido(12, 1, 3, -4);
        // Both calls run inside the shared transaction, so nothing is committed by them.
        platform::db::Transaction& t = TransacaoGeral();
        AlteraFaseDocumento(t, 12, -5);
        QCOMPARE(AtualizaFasePorEvento(t, -151, 5, 12), QString("-6"));
        // Outside the transaction the old phase and an empty log still show; inside it, the two
        // calls have written two log rows.
        QCOMPARE(fase(12), qint64(-4)); // not committed yet
        QCOMPARE(logs(), qint64(0));
        {
            platform::db::Query q(t, "select count(*) from MOV_LOG_CONTROLE where ID_LOG_REGISTRO = 12");
            q.open();
            QVERIFY(q.next());
            QCOMPARE(q.value(0).toInteger(), qint64(2));
        }
        t.rollback();
        QCOMPARE(fase(12), qint64(-4));
        QCOMPARE(logs(), qint64(0));
    }

    // ------------------------------------------------------------ the screen

    void abertaDoMenu()
    {
        // The action's object name is the menu handler's name without "Click".
        QAction* entrada = w->Menu("Movimentos")->findChild<QAction*>("ConfernciadoPedido1");
        QVERIFY(entrada);
        QCOMPARE(entrada->text(), QString("Conferência de Pedidos"));
        entrada->trigger();
        QCoreApplication::processEvents();
        auto* tela = qobject_cast<TfrmConferenciaPedido*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), QString("frmConferenciaPedido"));
        QCOMPARE(tela->windowTitle(), QString("Conferência de Pedidos"));
        QCOMPARE(tela->lblLocalArmazenagem->text(), QString("Local de Separação"));
        QCOMPARE(tela->lblLocaisComplementares->text(), QString("Locais Complementares"));
        QVERIFY(tela->mskLocaisComplementares->isReadOnly());
        QCOMPARE(tela->btnConfirmar->text(), QString("Conferir Pedido"));
        QVERIFY(tela->btnConfirmar->isEnabled());
        QCOMPARE(tela->btnFechar->text(), QString("&Fechar"));
        QVERIFY(!tela->mskNomeRelatorio->isVisible());
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Divergências do Pedido"));
        QVERIFY(!tela->lblAguarde->isVisible());
        QVERIFY(!tela->Gauge1->isVisible());
        QCOMPARE(tela->lblAguarde->text(), QString("Aguarde ..."));
        // The list of locations, by abbreviation; one registered meanwhile shows at the next activation.
        QCOMPARE(tela->lkLocalArmazenagem->itemText(tela->lkLocalArmazenagem->count() - 1), QString("SEP-03"));
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (9, 'SEP-09', 'Separação 9', 1, 1)");
        // Activating the screen again reloads the location list.
        tela->FormActivate();
        QCOMPARE(tela->lkLocalArmazenagem->itemText(tela->lkLocalArmazenagem->count() - 1), QString("SEP-09"));
        // The extra location is deleted so the other slots still find three.
        outra("delete from TAB_LOCAL_ARMAZENA where ID_LOCAL_ARMAZENA = 9");
    }

    // Every change of location finds the waiting order and its complementary locations at once.
    void trocaDeLocalAchaOPedido()
    {
        pedido(20, 1, 3, -3, "SEP-02, prateleira B");
        // Order 21 is in phase -4, so choosing location 2 finds no waiting order and clears the
        // complementary field.
        pedido(21, 2, 3, -4, "não é este");
        auto* tela = abre();
        tela->lkLocalArmazenagem->setKeyValue(1);
        QCOMPARE(tela->iidPedido, 20);
        QCOMPARE(tela->mskLocaisComplementares->text(), QString("SEP-02, prateleira B"));
        tela->lkLocalArmazenagem->setKeyValue(2);
        QCOMPARE(tela->iidPedido, 0);
        QCOMPARE(tela->mskLocaisComplementares->text(), QString());
    }

    // Nothing chosen, nothing waiting, or an order that may not be shipped: the
    // message, no report, no count, nothing written.
    void recusas_data()
    {
        QTest::addColumn<QString>("caso");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("no location") << "sem local" << QStringList{"Informe o Local de Separação"};
        QTest::newRow("no waiting order") << "sem pedido" << QStringList{SemPedido};
        QTest::newRow("status 1") << "situacao 1" << QStringList{NaoImpresso};
        QTest::newRow("status 3") << "situacao 3" << QStringList{};
        QTest::newRow("status 5") << "situacao 5" << QStringList{};
        QTest::newRow("phase not released by the commercial department") << "fase N" << QStringList{NaoLiberadoComercial};
        QTest::newRow("phase without its row") << "fase sem linha" << QStringList{NaoLiberadoComercial};
        QTest::newRow("two orders, both status 1") << "dois situacao 1" << QStringList{NaoImpresso};
        QTest::newRow("two orders, both printed") << "dois impressos" << QStringList{VariosPedidos};
        QTest::newRow("a payment not released") << "pagamento N" << QStringList{NaoLiberadoFinanceiro};
        QTest::newRow("payments released") << "pagamento S" << QStringList{};
        QTest::newRow("a payment without a known situation") << "pagamento X" << QStringList{NaoLiberadoFinanceiro};
        QTest::newRow("no payments") << "sem pagamento" << QStringList{};
    }
    void recusas()
    {
        QFETCH(QString, caso);
        QFETCH(QStringList, mensagens);
        // Location 0 means no location is chosen for the "sem local" case.
        const int local = caso == "sem local" ? 0 : 1;
        if (caso.startsWith("situacao"))
            pedido(30, 1, caso.right(1).toInt());
        else if (caso == "dois situacao 1" || caso == "dois impressos") {
            const int situacao = caso == "dois impressos" ? 3 : 1;
            pedido(30, 1, situacao);
            pedido(31, 1, situacao);
        } else if (caso.startsWith("pagamento")) {
            pedido(30, 1, 5);
            pagamento(30, 1);
            // The second payment has situation 2 (not released), 99 (no situation row) or 1
            // (released).
            pagamento(30, caso.endsWith("N") ? 2 : caso.endsWith("X") ? 99 : 1);
        } else if (caso != "sem pedido")
            pedido(30, 1);
        const bool temPedido = caso != "sem pedido";
        // The order's products are all in the location: a passing order goes on to the count.
        if (temPedido)
            item(30, 1, "2");
        // The stock row always exists, so an order that passes has no divergence and goes on to
        // the count.
        estoque(1, 1, "2");
        auto* tela = abre();
        if (local)
            tela->lkLocalArmazenagem->setKeyValue(local);
        // The phase's release is read when the button is pressed.
        if (caso == "fase N")
            outra("update FIX_SITUACAO_ORCAMENTO set ST_LIBERADO_COMERCIAL = 'N' where ID_SITUACAO_ORCAMENTO = -3");
        if (caso == "fase sem linha")
            outra("delete from FIX_SITUACAO_ORCAMENTO where ID_SITUACAO_ORCAMENTO = -3");
        RecordingMessages msgs;
        int previas = 0;
        // A refused order must show no preview, so previews are only counted.
        PreviewDialog::run = [&previas](PreviewDialog&) { ++previas; };
        QTest::mouseClick(tela->btnConfirmar, Qt::LeftButton);
        PreviewDialog::run = nullptr;
        // The phase row is put back for the rows that follow.
        if (caso == "fase N")
            outra("update FIX_SITUACAO_ORCAMENTO set ST_LIBERADO_COMERCIAL = 'S' where ID_SITUACAO_ORCAMENTO = -3");
        if (caso == "fase sem linha")
            outra("insert into FIX_SITUACAO_ORCAMENTO (ID_SITUACAO_ORCAMENTO, DS_SITUACAO_ORCAMENTO, ST_LIBERADO_COMERCIAL)"
                  " values (-3, 'AGUARDANDO CONFERÊNCIA', 'S')");
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(msgs.texts(), mensagens);
        for (const auto& m : msgs.messages())
            QCOMPARE(m.icon, Messages::Icon::Warning);
        QCOMPARE(previas, 0);
        // An order that passes ends in -4, with one log row and one count.
        if (mensagens.isEmpty()) {
            QCOMPARE(fase(30), qint64(-4));
            QCOMPARE(contagem.vezes, 1);
            QCOMPARE(logs(), qint64(1));
        } else {
            QCOMPARE(contagem.vezes, 0);
            QCOMPARE(logs(), qint64(0));
            // With no order there is no phase to check.
            if (temPedido)
                QCOMPARE(fase(30), qint64(-3));
        }
    }

    // Complementary locations warn, and the check goes on.
    void locaisComplementaresAvisam()
    {
        // The spaces are kept: the count receives the field's raw text.
        pedido(40, 1, 3, -3, "  SEP-03  ");
        item(40, 2, "1");
        estoque(1, 2, "1");
        auto* tela = abre();
        RecordingMessages msgs;
        confere(tela, 1);
        QCOMPARE(msgs.texts(), QStringList{Complementares});
        QCOMPARE(fase(40), qint64(-4));
        QCOMPARE(contagem.vezes, 1);
        QCOMPARE(contagem.complementares, QString("  SEP-03  "));
    }

    // The order and its location agree: phase -4 with its log row, then the count
    // with the order, the location's abbreviation and the complementary locations.
    void semDivergenciaAbreAContagem()
    {
        pedido(50, 2);
        item(50, 1, "4");
        item(50, 1, "3"); // one product on two lines: 7 in all
        item(50, 2, "2.4");
        estoque(2, 1, "5", "A");
        estoque(2, 1, "2", "B");
        estoque(2, 2, "2");
        estoque(2, 3, "0.4"); // a leftover that is not a whole unit
        estoque(2, 4, "3", "A");
        estoque(2, 4, "-3", "B"); // rows that sum to nothing
        sessao.codusuario = 5;
        auto* tela = abre();
        RecordingMessages msgs;
        int previas = 0;
        // What the screen shows while it compares (the comparison lets pending events run).
        bool aguardeVisivel = false;
        // A zero-delay timer fires while the comparison lets events run, and it records whether
        // the wait label and the gauge were showing.
        QTimer::singleShot(0, tela, [&] { aguardeVisivel = tela->lblAguarde->isVisible() && tela->Gauge1->isVisible(); });
        confere(tela, 2, &previas);
        QVERIFY(aguardeVisivel);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(msgs.texts(), QStringList{});
        QCOMPARE(previas, 0);
        QCOMPARE(fase(50), qint64(-4));
        QCOMPARE(logs(), qint64(1));
        QCOMPARE(texto("select DS_LOG_OBSERVACAO from MOV_LOG_CONTROLE"), QString("Mudança de Fase de: AGUARDANDO CONFERÊNCIA para : Em Contagem"));
        QCOMPARE(conta("select ID_LOG_EVENTO from MOV_LOG_CONTROLE"), qint64(13));
        QCOMPARE(conta("select ID_LOG_USUARIO from MOV_LOG_CONTROLE"), qint64(5));
        QCOMPARE(texto("select cast(DH_LOG_EVENTO as varchar(24)) from MOV_LOG_CONTROLE"), QString("2026-03-14 09:26:53.0000"));
        QCOMPARE(contagem.vezes, 1);
        QCOMPARE(contagem.pedido, 50);
        QCOMPARE(contagem.local, QString("SEP-02"));
        QCOMPARE(contagem.complementares, QString());
        // The gauge went one step per product, and the screen waits for the next location.
        QCOMPARE(tela->Gauge1->value(), 6); // two products ordered, four in the location
        QVERIFY(!tela->Gauge1->isVisible());
        QVERIFY(!tela->lblAguarde->isVisible());
        // After the count the screen clears the order and waits for a location.
        QCOMPARE(tela->iidPedido, 0);
        QVERIFY(w->mdi->subWindowList().contains(qobject_cast<QMdiSubWindow*>(tela->parentWidget())));
    }

    // Differences: the report lists what to return before what to collect, the
    // quantities through the main window's mask; the order stays in -3 unlogged.
    void divergencias()
    {
        // The complementary location "Doca 2" leads to the warning, and the check goes on to the
        // report.
        pedido(60, 3, 3, -3, "Doca 2");
        item(60, 1, "4");
        item(60, 1, "3");    // 7 ordered, 7 stored: not listed
        item(60, 2, "2.4");  // 2 once rounded, 2 stored: not listed
        item(60, 4, "1234"); // nothing stored: collect all of it
        item(60, 3, "2.5");  // 2 (halves to even) against 5 stored: return 3
        estoque(3, 1, "7");
        estoque(3, 2, "2");
        estoque(3, 3, "5");
        estoque(3, 4, "0");
        auto* tela = abre();
        // Product 5 is added after the screen opened, and its description tests an apostrophe in
        // the report.
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, DS_PRODUTO_NF) values (5, 'P5', 'Produto 5', 'Sobra''s')");
        estoque(3, 5, "6", "X");
        estoque(3, 5, "2", "Y"); // outside the order: its whole quantity
        RecordingMessages msgs;
        int previas = 0;
        const Document doc = confere(tela, 3, &previas);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(msgs.texts(), QStringList{Complementares});
        QCOMPARE(previas, 1);
        // The global report form pointer is null again once the preview ends.
        QVERIFY(!frmRelatorioConferenciaPedido); // freed after the preview
        QCOMPARE(doc.title, QString("Divergências do Pedido"));
        // P3 returns 5-2=3 and P5 returns 6+2=8 under DEVOLVER, then P4 collects 1234, shown as
        // "1.234,00".
        QCOMPARE(linhas(doc), QStringList({"PRODUTOS QUE ESTÃO SOBRANDO (DEVOLVER)", "P3 3,00", "P5 8,00",
                                            "PRODUTOS QUE ESTÃO FALTANDO (COLETAR)", "P4 1.234,00"}));
        const auto& pagina = doc.pages.front();
        QCOMPARE(pagina.find("lblTitulo")->text, QString("Divergências do Pedido"));
        QVERIFY(pagina.hasText("Local de Separação:"));
        QCOMPARE(pagina.find("qrlLocalSeparacao")->text, QString("SEP-03"));
        QVERIFY(pagina.hasText("Locais Complementares:"));
        QCOMPARE(pagina.find("qrlLocaisComplementares")->text, QString("Doca 2"));
        // The column heads under each group's heading.
        for (const auto& [nome, cabeca] : {std::pair{"lblCodigo", "Código"}, std::pair{"lblDescricao", "Descrição do Produto"},
                                           std::pair{"lblQtde", "Qtde"}}) {
            // Each heading appears twice, once under each of the two groups.
            const auto itens = doc.findAll(nome);
            QCOMPARE(int(itens.size()), 2);
            QCOMPARE(itens.front()->text, QString(cabeca));
        }
        QVERIFY(pagina.hasText("Sobra's"));
        QVERIFY(pagina.hasText("Orvalen Armazenagem"));
        QVERIFY(pagina.find("qrsPagina"));
        // The comparison kept what differs, in whole units.
        auto* cds = tela->cdsRelatorio;
        // Three products differ (P3, P5 and P4), while P1 and P2 agree.
        QCOMPARE(cds->recordCount(), 3);
        QVERIFY(cds->locate("id_produto", {Value(3)}));
        QCOMPARE(cds->fieldByName("qtde_pedido").asInteger(), qint64(2));
        QCOMPARE(cds->fieldByName("qtde_armazenagem").asInteger(), qint64(5));
        QCOMPARE(cds->fieldByName("qtde_diferenca").asInteger(), qint64(3));
        // The return group carries -1.
        QCOMPARE(cds->fieldByName("grupo").asInteger(), qint64(-1));
        QCOMPARE(cds->fieldByName("ds_produto_nf").asString(), QString("Produto 3 para nota"));
        // Nothing changed.
        QCOMPARE(fase(60), qint64(-3));
        QCOMPARE(logs(), qint64(0));
        QCOMPARE(contagem.vezes, 0);
        // With differences found, the screen keeps the order chosen.
        QCOMPARE(tela->iidPedido, 60);
    }

    // Another workstation holds the order's row: the phase change is refused with
    // the server's lock conflict, reported as an error; no phase, no log row, no count.
    void pedidoPresoPorOutraEstacao()
    {
        pedido(80, 1);
        item(80, 1, "1");
        estoque(1, 1, "1");
        auto* tela = abre();
        tela->lkLocalArmazenagem->setKeyValue(1);
        // A second connection changes the order's row and keeps its transaction open, so the row
        // stays locked.
        std::unique_ptr<platform::db::Database> estacao = fx->attachAgain();
        platform::db::Transaction outraTransacao(*estacao);
        platform::db::Query::exec(outraTransacao, "update MOV_NF_COMERCIO set NO_VOLUMES = 2 where ID_NF_COMERCIO = 80");
        RecordingMessages msgs;
        // The click goes through the window's `Executa`, so the database error reaches
        // `mostraAviso` as a warning window.
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // Rolling back releases the lock before the checks read the order.
        outraTransacao.rollback();
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.front().contains("outra pessoa já está editando este mesmo registro"), qPrintable(avisos.front()));
        TransacaoGeral().commit(); // whatever the program commits next does not carry a half change
        QCOMPARE(fase(80), qint64(-3));
        QCOMPARE(logs(), qint64(0));
        QCOMPARE(contagem.vezes, 0);
    }

    // The order found when the location was chosen was checked elsewhere and another
    // one waits there now: the order checked is the one compared and moved on.
    void outroPedidoNoLugar()
    {
        pedido(90, 2, 3, -3, "antigo");
        auto* tela = abre();
        tela->lkLocalArmazenagem->setKeyValue(2);
        QCOMPARE(tela->iidPedido, 90);
        // The update moves order 90 on as if it were checked elsewhere, and order 91 now waits in
        // the same location.
        outra("update MOV_NF_COMERCIO set ID_SITUACAO_ORCAMENTO = -4 where ID_NF_COMERCIO = 90");
        pedido(91, 2);
        item(91, 3, "2");
        estoque(2, 3, "2");
        RecordingMessages msgs;
        int previas = 0;
        confere(tela, 2, &previas); // the same location: no change of it
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(msgs.texts(), QStringList{});
        QCOMPARE(previas, 0);
        QCOMPARE(contagem.pedido, 91);
        QCOMPARE(contagem.complementares, QString());
        QCOMPARE(fase(91), qint64(-4));
        // The log holds no row for order 90; only the order that was checked moved on.
        QCOMPARE(conta("select count(*) from MOV_LOG_CONTROLE where ID_LOG_REGISTRO = 90"), qint64(0));
    }

    // A separation location that holds nothing: every product of the order under COLETAR.
    void localVazioColetaTudo()
    {
        // No stock row is added for location 1, so every item is missing.
        pedido(70, 1);
        item(70, 2, "3");
        item(70, 1, "1");
        auto* tela = abre();
        const Document doc = confere(tela, 1);
        // Lines are ordered by code, so P1 comes before P2 even though P2 was inserted first.
        QCOMPARE(linhas(doc), QStringList({"PRODUTOS QUE ESTÃO FALTANDO (COLETAR)", "P1 1,00", "P2 3,00"}));
        QCOMPARE(fase(70), qint64(-3));
        QCOMPARE(logs(), qint64(0));
    }
};

// QTEST_MAIN builds the application object and runs the slots in declaration order.
QTEST_MAIN(TestConferencia)
#include "tst_conferencia.moc"
