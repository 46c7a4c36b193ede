/*
 * Tests the stock movement, orders not remitted, products not remitted and import reports on a
 * seeded database. initTestCase fixes the clock at 10/04/2026 09:30 and inserts people, products,
 * locations, stock documents and commercial documents. Each test opens a parameter screen, sets
 * its fields and prints through imprime, which returns the previewed document or nothing when the
 * screen refuses. Results are checked through the texts of named document items, the messages
 * caught by RecordingMessages, and the error texts gathered in avisos, which init clears before
 * every test. The static helpers for location codes, quarter dates and addresses are checked
 * directly from table data.
 */
#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "platform/data/DataSet.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParRelImportacao.h"
#include "reports/TfrmParRelMovimentoEstoque.h"
#include "reports/TfrmParRelPedidosNaoRemetidos.h"
#include "reports/TfrmParRelProdutosNaoRemetidos.h"
#include "reports/TfrmRelatorioImportacao.h"
#include "reports/TfrmRelatorioMovimentosEstoque.h"
#include "reports/TfrmRelatorioPedidosNaoRemetidos.h"
#include "reports/TfrmRelatorioProdutosNaoRemetidos.h"
#include "shell/TfrmErroSistema.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTextEdit>

#include <optional>

using namespace platform::db;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;

namespace {

// Collects the text of each item in the order given, so comparing the lists also checks the
// report's row order. An empty vector gives an empty list.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

} // namespace

// The movement, remittance and import reports opened from the menu on a real
// database and run through their previews.
class TestRelatoriosMovimento : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;  // what reached the error handler
    // Cleared at the start of every imprime call in this class and filled only when a query
    // callback is passed, so tests that pass none leave it empty.
    QString sqlUsado;    // the report query's text as the preview saw it
    // Running id for MOV_ARMAZENA_PRO rows. It is shared by every documento call and never reset,
    // so line ids stay unique across all documents; the first line inserted gets 1.
    int linha_ = 0;

    // Every fixture row and parameter change in this file is written through this one call.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A stock document and its lines (product, location, quantity).
    struct Linha {
        int produto, local;
        QString quantidade;
    };
    // fator sets both the reason and the line factor: +1 gives ID_MOTIVO 1 (Compra, E) and
    // VL_FATOR_MOV 1, while -1 gives ID_MOTIVO 2 (Venda, S) and VL_FATOR_MOV -1. An empty vendedor
    // or referencia is written as SQL null. Dates go out as dd.MM.yyyy, so 2 February 2026 becomes
    // 02.02.2026.
    void documento(int id, const QString& serie, int numero, const QDate& data, int fator, int cliente, std::optional<int> vendedor,
                   std::optional<QDate> referencia, const std::vector<Linha>& linhas)
    {
        // The reference date is wrapped in quotes here while the representative is not, because
        // one is a date literal and the other a number; null stays bare in both.
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR,"
                             " ID_VENDEDOR, DT_REFERENCIA) values (%1, '%2', %3, %4, '%5', %6, %7, %8)")
                  .arg(id)
                  .arg(serie)
                  .arg(numero)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy"))
                  .arg(cliente)
                  .arg(vendedor ? QString::number(*vendedor) : QString("null"))
                  .arg(referencia ? "'" + referencia->toString("dd.MM.yyyy") + "'" : QString("null")));
        // Every line uses presentation 1 (CX) and quality -9. A document with two lines, like
        // document 30, takes two consecutive ids from linha_.
        for (const Linha& l : linhas)
            outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                 " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (%1, %2, %3, 1, %4, %5, %6, -9)")
                      .arg(++linha_)
                      .arg(id)
                      .arg(l.produto)
                      .arg(l.local)
                      .arg(l.quantidade)
                      .arg(fator));
    }

    // A commercial document of the company with one item per (product, quantity, value).
    void comercial(int id, int empresa, int tipoMov, int natureza, const QDate& data, const QString& nossoPedido,
                   const std::vector<std::tuple<int, QString, QString>>& itens)
    {
        // NR_NOTA_FISCAL is 5000 + id, so document 30 prints as 5030 in the products report. The
        // one date fills both the emission and the exit/entry columns. An empty nossoPedido is
        // written as null; any other text is quoted.
        outra(QStringLiteral("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, NR_NOTA_FISCAL, DT_EMISSAO, DT_SAIDA_ENTRADA, ID_TP_MOV_ESTOQUE,"
                             " ID_NAT_OPERACAO, ID_EMPRESA, DS_NOSSO_PEDIDO) values (%1, %2, '%3', '%3', %4, %5, %6, %7)")
                  .arg(id)
                  .arg(5000 + id)
                  .arg(data.toString("dd.MM.yyyy"))
                  .arg(tipoMov)
                  .arg(natureza)
                  .arg(empresa)
                  .arg(nossoPedido.isEmpty() ? QString("null") : quoted(nossoPedido)));
        // Item ids are id * 100 plus the position counted from 1, so document 6's two items get
        // 601 and 602. They stay distinct only while a document has fewer than 100 items.
        int n = 0;
        for (const auto& [produto, quantidade, valor] : itens)
            outra(QStringLiteral("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL)"
                                 " values (%1, %2, %3, %4, %5)")
                      .arg(id * 100 + ++n)
                      .arg(id)
                      .arg(produto)
                      .arg(quantidade)
                      .arg(valor));
    }

    // Presses "&Imprimir" as the program dispatches it and returns the document the
    // preview showed, if one was shown; `consulta` gives the report query seen then.
    template <class Tela>
    std::optional<Document> imprime(Tela* tela, std::function<platform::data::DataSet*()> consulta = {})
    {
        // Reset before each print so that a print whose preview never appears leaves no query text
        // from an earlier run.
        sqlUsado.clear();
        // The query is read inside the callback, while the preview is up, because the tests then
        // check that the report form no longer exists once imprime returns.
        return RelatoriosDeTeste::imprime(tela, [&] {
            if (consulta)
                sqlUsado = consulta()->sql();
        });
    }

private slots:
    void initTestCase()
    {
        // Keeps the message and the technical details joined by a newline, so any error the
        // program reports during a test shows up as text in avisos.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText() + '\n' + f.memDetalhesTecnicos->toPlainText(); };
        // With the clock fixed, every date field that defaults to today opens as 10/04/2026, and
        // the import year opens as 2026.
        DefineRelogio([] { return QDateTime(QDate(2026, 4, 10), QTime(9, 30, 0)); });
        montaJanela(QSize(1100, 760));

        // ID_EMPRESA 5 is why the import screen opens with company 5 selected. NM_LOTE_PRODUTO is
        // the "Partida" heading that the movement and remittance reports are checked for.
        outra("update TAB_PARAMETRO set NM_EMPRESA = 'Ferragens Orvalen Ltda', NM_LOTE_PRODUTO = 'Partida', ID_EMPRESA = 5");
        // People 1 and 3 are customers, 2 and 4 are representatives, 5 and 6 are companies and 7
        // is a supplier. Only company 5 gets a producer code and an address.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (2, 'REP-07', 'Joana Reis', 'JOANA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (3, 'CLI-02', 'Beta Obras', 'BETA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (4, 'REP-02', 'Ana Lima', 'ANA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CD_PRODUTOR, CT_EMPRESA)"
              " values (5, 'EMP-1', 'Orvalen Importadora S.A.', 'ORVALEN', 'PR-4455', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_EMPRESA) values (6, 'EMP-2', 'Filial Parada', 'PARADA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR) values (7, 'FAB-1', 'Fábrica Gaúcha', 'GAUCHA', 'S')");
        // This city and the address of company 5 feed the import header, which reads "Rua das
        // Flores, Nº 120 - Curitiba - PR".
        outra("insert into TAB_CIDADE values (1, 'Curitiba', 'PR')");
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, NM_LOGRADOURO, DS_NUMERO, ID_CIDADE) values (1, 5, 'Rua das Flores', '120', 1)");
        // Group 1 holds Parafuso and Martelo and group 2 holds Zarcão and Serrote. The import
        // report orders its rows and its summary by these groups.
        outra("insert into TAB_GRUPO_PRODUTO values (1, 'Ferramentas', 'FER')");
        outra("insert into TAB_GRUPO_PRODUTO values (2, 'Tintas', 'TIN')");
        // Only product 1 has a manufacturer (person 7) and a register number, which the import
        // report shows as GAUCHA and REG-1.
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO, ID_FABRICA, NO_REGISTRO)"
              " values (1, 'P-100', 'Parafuso Sextavado', 'PARAFUSO', 1, 7, 'REG-1')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO) values (2, 'A-200', 'Zarcão Galão', 'ZARCAO', 2)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO) values (3, 'M-300', 'Martelo de Unha', 'MARTELO', 1)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO) values (4, 'S-400', 'Serrote', 'SERROTE', 2)");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        // Reasons 1 and 2 are the ones documento picks by the sign of fator.
        outra("insert into TAB_MOTIVO_MOV values (1, 'Compra', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // Location 1 has all three code levels, which gives A-01-02 in the orders report.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL,"
              " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO) values (1, 'A01', 'Rua A', 1, 1, 'A', '01', '02')");
        // A dock: a location without sub-division.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL,"
              " CD_LOCAL, CD_DIVISAO) values (2, 'DOC', 'Doca', 1, 1, 'DOC', '01')");
        // Nature 1 is marked as a purchase and nature 2 is not. The import documents below pair
        // nature 1 with movement type 1 for purchases and nature 2 with type 2 for sales.
        outra("insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, NM_NATUREZA_INTERNO, ST_COMPRA) values (1, 'Compra para revenda', 'S')");
        outra("insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, NM_NATUREZA_INTERNO, ST_COMPRA) values (2, 'Venda', 'N')");

        // February 2026: the movements of the stock.
        documento(1, "NF", 10, {2026, 2, 2}, +1, 1, 2, std::nullopt, {{1, 1, "50"}});
        documento(2, "EX", 1234, {2026, 2, 3}, -1, 1, 2, std::nullopt, {{1, 2, "20"}});
        documento(3, "NF", 12, {2026, 2, 5}, +1, 1, 2, std::nullopt, {{3, 1, "8"}});

        // March 2026: exits and their remittance (reference date 10/03/2026).
        documento(20, "EX", 20, {2026, 3, 2}, -1, 1, 2, std::nullopt, {{1, 2, "5"}});          // not remitted
        documento(21, "EX", 21, {2026, 3, 3}, -1, 1, 2, QDate(2026, 3, 10), {{1, 1, "6"}});    // remitted on the day
        documento(22, "EX", 22, {2026, 3, 4}, -1, 3, 4, QDate(2026, 3, 15), {{3, 1, "7"}});    // remitted after
        documento(23, "EX", 23, {2026, 3, 5}, -1, 1, std::nullopt, std::nullopt, {{1, 1, "9"}}); // no representative

        // April 2026: one order picked from two locations, and one without a commercial document.
        documento(30, "EX", 30, {2026, 4, 2}, -1, 1, 2, std::nullopt, {{2, 1, "3"}, {2, 2, "4"}});
        documento(31, "EX", 31, {2026, 4, 3}, -1, 3, 2, std::nullopt, {{2, 1, "2"}});
        // The commercial document for the April order, with nossoPedido "ex 30", carries one item
        // of 7 worth 100.00. This is the value the products report shows once.
        comercial(30, 5, 2, 2, {2026, 4, 1}, "ex 30", {{2, "7", "100.00"}});

        // The import quarter (1st of 2010) for company 5.
        comercial(1, 5, 1, 1, {2009, 11, 10}, {}, {{3, "6", "60"}});
        comercial(2, 5, 1, 1, {2009, 12, 31}, {}, {{1, "10", "100"}});
        comercial(3, 5, 1, 1, {2010, 1, 1}, {}, {{1, "5", "50"}});
        comercial(4, 5, 2, 2, {2010, 2, 10}, {}, {{3, "6", "90"}});
        comercial(5, 5, 2, 2, {2010, 2, 15}, {}, {{1, "4", "80"}});
        comercial(6, 5, 1, 1, {2010, 3, 15}, {}, {{2, "1", "10"}, {2, "2", "20"}});
        comercial(7, 5, 1, 1, {2010, 3, 31}, {}, {{1, "7", "70"}});
        comercial(8, 5, 1, 1, {2010, 4, 1}, {}, {{1, "100", "1000"}});
    }
    void init()
    {
        // Each test then sees only the errors raised while it runs.
        avisos.clear();
    }
    // Runs after every test function, including one that failed, so each test starts from the
    // screens it opens itself.
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { encerra(); }

    void menuEntries_data()
    {
        // Each row names the menu action, its caption, the screen it opens, that screen's title
        // and the report name shown. An empty name means the name field must be hidden, as on the
        // import screen.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("titulo");
        QTest::addColumn<QString>("nome");
        QTest::newRow("movements") << "RelatriodeMovimentosdeEstoque1" << "Relatório de Movimentos de Estoque" << "frmParRelMovimentoEstoque"
                                   << "Relatório de Movimentos do Estoque" << "Movimentos do Estoque";
        QTest::newRow("orders") << "RelatriodePedidosNoRemetidos1" << "Relatório de Pedidos Não Remetidos" << "frmParRelPedidosNaoRemetidos"
                                << "Relatório de Pedidos não Remetidos" << "Relatório de Pedidos não Remetidos";
        QTest::newRow("products") << "RelatriodeProdutosNoRemetidos1" << "Relatório de Produtos Não Remetidos"
                                  << "frmParRelProdutosNaoRemetidos" << "Relatório de Produtos não Remetidos"
                                  << "Relatório de Produtos não Remetidos";
        QTest::newRow("import") << "RelatriodeImportao1" << "Relatório de Importação" << "frmParRelImportacao" << "Relatório de Importação"
                                << "";
    }
    void menuEntries()
    {
        QFETCH(QString, acao);
        QFETCH(QString, entrada);
        QFETCH(QString, tela);
        QFETCH(QString, titulo);
        QFETCH(QString, nome);
        // The action is looked up by object name under the Movimentos menu and triggered as a
        // click would be. The new screen must then be the active MDI subwindow.
        QAction* a = w->Menu("Movimentos")->findChild<QAction*>(acao);
        QVERIFY(a);
        QCOMPARE(a->text(), entrada);
        a->trigger();
        auto* t = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->objectName(), tela);
        QCOMPARE(t->windowTitle(), titulo);
        QCOMPARE(t->mskNomeRelatorio->isVisibleTo(t), !nome.isEmpty());
        if (!nome.isEmpty())
            QCOMPARE(t->mskNomeRelatorio->text(), nome);
        QCOMPARE(t->btnConfirmar->text(), QString("&Imprimir"));
    }

    // ------------------------------------------------------------ movements of the stock

    void movementsOnShow()
    {
        auto* tela = abre<TfrmParRelMovimentoEstoque>("RelatriodeMovimentosdeEstoque1Click");
        QCOMPARE(tela->RadioGroup1->items(), QStringList({"Entrada", "Saída", "Todos"}));
        QCOMPARE(tela->RadioGroup1->columns(), 3);
        QCOMPARE(tela->RadioGroup1->itemIndex(), 2);
        QCOMPARE(tela->dtInicial->date(), QDate(2026, 4, 10));
        QCOMPARE(tela->dtFinal->date(), QDate(2026, 4, 10));
        for (auto* c : {tela->lkProduto, tela->lkCodigoProduto, tela->lkLocal, tela->lkApresentacao})
            QCOMPARE(c->emptyText(), QString("<Todos>"));
        QCOMPARE(tela->lkLocal->itemText(1), QString("A01"));
        QCOMPARE(tela->lkApresentacao->itemText(1), QString("CX"));
        // Setting the code lookup's key also fills the name lookup, because both boxes share one
        // product key: key 3 shows Martelo de Unha.
        tela->lkCodigoProduto->setKeyValue(3);
        QCOMPARE(tela->lkProduto->displayValue(), QString("Martelo de Unha"));
    }

    void movementsDirection_data()
    {
        QTest::addColumn<int>("opcao");
        QTest::addColumn<QStringList>("documentos");
        QTest::addColumn<QStringList>("direcoes");
        QTest::addColumn<QString>("condicao");
        QTest::newRow("Todos") << 2 << QStringList({"NF 10", "EX 1.234", "NF 12"}) << QStringList({"E", "S", "E"}) << "";
        QTest::newRow("Entrada") << 0 << QStringList({"NF 10", "NF 12"}) << QStringList({"E", "E"}) << " and map.vl_fator_mov = 1";
        QTest::newRow("Saída") << 1 << QStringList({"EX 1.234"}) << QStringList({"S"}) << " and map.vl_fator_mov = -1";
    }
    void movementsDirection()
    {
        QFETCH(int, opcao);
        QFETCH(QStringList, documentos);
        QFETCH(QStringList, direcoes);
        QFETCH(QString, condicao);
        auto* tela = abre<TfrmParRelMovimentoEstoque>("RelatriodeMovimentosdeEstoque1Click");
        tela->dtInicial->setDate({2026, 2, 1});
        tela->dtFinal->setDate({2026, 2, 28});
        tela->RadioGroup1->setItemIndex(opcao);
        RecordingMessages msgs;
        // The callback reads the movements query while the preview is up, because the report form
        // is already gone once imprime returns, as the check after this confirms.
        const auto doc = imprime(tela, [] { return frmRelatorioMovimentosEstoque->IBQ_MovimentoEstoque; });
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioMovimentosEstoque);
        QCOMPARE(textos(doc->findAll("sTipoDocumento")), documentos);
        QCOMPARE(textos(doc->findAll("sEntradaSaida")), direcoes);
        // The query is split into lines, so the filter must appear as a whole line of its own and
        // not just inside a longer one.
        if (condicao.isEmpty())
            QVERIFY2(!sqlUsado.contains("vl_fator_mov ="), qPrintable(sqlUsado));
        else
            QVERIFY2(sqlUsado.split('\n').contains(condicao), qPrintable(sqlUsado));
        const auto& p = doc->pages.front();
        QCOMPARE(p.find("lblTitulo")->text, QString("Movimentos do Estoque"));
        // The first row is the earliest matching movement. For exits that is 03/02/26 (EX 1234
        // alone); for the other options it is 02/02/26 (NF 10).
        QCOMPARE(doc->findAll("DT_MOVIMENTO").front()->text, QString(opcao == 1 ? "03/02/26" : "02/02/26"));
        QCOMPARE(doc->findAll("CD_PRODUTO").front()->text, QString("P-100"));
        for (const char* h : {"Data", "Produto", "Local", "Qtde", "E/S", "Documento", "Partida", "Padrão"})
            QVERIFY2(p.hasText(QString::fromUtf8(h)), h);
    }

    void movementsFilters()
    {
        auto* tela = abre<TfrmParRelMovimentoEstoque>("RelatriodeMovimentosdeEstoque1Click");
        tela->dtInicial->setDate({2026, 2, 1});
        tela->dtFinal->setDate({2026, 2, 28});
        // Location 1 keeps NF 10 and NF 12 and drops EX 1234, which left from location 2.
        tela->lkLocal->setKeyValue(1);
        auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("sTipoDocumento")), QStringList({"NF 10", "NF 12"}));
        // The same screen prints twice, so the location is cleared with an empty Value before the
        // product filter is set. Product 3 appears only in NF 12.
        tela->lkLocal->setKeyValue(Value());
        tela->lkProduto->setKeyValue(3);
        doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("sTipoDocumento")), QStringList({"NF 12"}));
    }

    // The presentation heading keeps its short text unless the installation renamed it.
    void movementsPresentationHeading_data()
    {
        QTest::addColumn<QString>("legenda");
        QTest::addColumn<QString>("cabecalho");
        QTest::newRow("default") << "Apresentação" << "Apres";
        QTest::newRow("renamed") << "Embalagem" << "Embalagem";
    }
    void movementsPresentationHeading()
    {
        QFETCH(QString, legenda);
        QFETCH(QString, cabecalho);
        // The parameter is changed before the screen opens. It is put back right after printing
        // and before any check, so a failing check cannot leave it set for later tests.
        outra("update TAB_PARAMETRO set DS_APRESENTACAO = " + quoted(legenda));
        auto* tela = abre<TfrmParRelMovimentoEstoque>("RelatriodeMovimentosdeEstoque1Click");
        tela->dtInicial->setDate({2026, 2, 1});
        tela->dtFinal->setDate({2026, 2, 28});
        const auto doc = imprime(tela);
        outra("update TAB_PARAMETRO set DS_APRESENTACAO = null");
        QVERIFY(doc);
        // With the default caption the printed heading is shortened to "Apres"; a renamed caption
        // prints as it is. The screen's own label always shows the caption itself.
        QCOMPARE(doc->pages.front().find("lblApresentacao")->text, cabecalho);
        QCOMPARE(tela->lblApresentacao->text(), legenda);
    }

    void movementsRefusals_data()
    {
        QTest::addColumn<bool>("semInicial");
        QTest::addColumn<bool>("semFinal");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("no initial date") << true << false << "Informe a data inicial." << "dtInicial";
        QTest::newRow("no final date") << false << true << "Informe a data final." << "dtFinal";
        QTest::newRow("no rows") << false << false << "Nenhum registro encontrado." << "";
    }
    void movementsRefusals()
    {
        QFETCH(bool, semInicial);
        QFETCH(bool, semFinal);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto* tela = abre<TfrmParRelMovimentoEstoque>("RelatriodeMovimentosdeEstoque1Click");
        // January 2025 has no movements, so with both dates filled the print is refused with the
        // no-rows message. When a date is empty, the missing date is reported instead and no query
        // result is shown.
        tela->dtInicial->setDate({2025, 1, 1});
        tela->dtFinal->setDate({2025, 1, 31});
        if (semInicial)
            tela->dtInicial->clearDate();
        if (semFinal)
            tela->dtFinal->clearDate();
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioMovimentosEstoque);
        // Only the date refusals move the focus, and they move it to the empty date field.
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget(), tela->findChild<QWidget*>(foco));
    }

    // ------------------------------------------------------------ orders not remitted

    void ordersOnShow()
    {
        auto* tela = abre<TfrmParRelPedidosNaoRemetidos>("RelatriodePedidosNoRemetidos1Click");
        // All three dates, including the reference date, default to the fixed clock's day.
        for (auto* d : {tela->dtInicial, tela->dtFinal, tela->dtReferencia})
            QCOMPARE(d->date(), QDate(2026, 4, 10));
        QCOMPARE(tela->cbOrdenacao->count(), 4);
        QCOMPARE(tela->cbOrdenacao->itemText(0), QString("Data + Produto"));
        QCOMPARE(tela->cbOrdenacao->itemText(3), QString("Cliente + Data"));
        QCOMPARE(tela->cbOrdenacao->currentText(), QString("Data + Produto"));
        for (auto* c : {tela->lkMotivo, tela->lkVendedor, tela->lkCliente, tela->lkProduto, tela->lkCodigoProduto, tela->lkLocal,
                        tela->lkTipoEstoque})
            QCOMPARE(c->emptyText(), QString("<Todos>"));
    }

    void ordersNotRemitted_data()
    {
        QTest::addColumn<int>("ordem");
        QTest::addColumn<QStringList>("documentos");
        // March 2026 with reference date 10/03 keeps only EX 20 (CLI-01, REP-07, P-100, dock) and
        // EX 22 (CLI-02, REP-02, M-300, location A01). Each ordering therefore either keeps those
        // two in that order or swaps them.
        QTest::newRow("Data + Produto") << 0 << QStringList({"EX 20", "EX 22"});
        QTest::newRow("Produto + Data") << 1 << QStringList({"EX 22", "EX 20"});
        QTest::newRow("Representante + Data") << 2 << QStringList({"EX 22", "EX 20"});
        QTest::newRow("Cliente + Data") << 3 << QStringList({"EX 20", "EX 22"});
    }
    void ordersNotRemitted()
    {
        QFETCH(int, ordem);
        QFETCH(QStringList, documentos);
        auto* tela = abre<TfrmParRelPedidosNaoRemetidos>("RelatriodePedidosNoRemetidos1Click");
        tela->dtInicial->setDate({2026, 3, 1});
        tela->dtFinal->setDate({2026, 3, 31});
        tela->dtReferencia->setDate({2026, 3, 10});
        tela->cbOrdenacao->setCurrentIndex(ordem);
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioPedidosNaoRemetidos);
        // Without a reference date or remitted after it; never the one remitted on the
        // day, nor the one without representative.
        QCOMPARE(textos(doc->findAll("DOCUMENTO")), documentos);
        // The rows come out in one of two orders, so every paired column is checked against the
        // order the documents came in.
        const bool vinteAntes = documentos.front() == "EX 20";
        // The dock has no sub-division: its code and division only.
        QCOMPARE(textos(doc->findAll("LOCAL")), vinteAntes ? QStringList({"DOC-01", "A-01-02"}) : QStringList({"A-01-02", "DOC-01"}));
        QCOMPARE(textos(doc->findAll("CODIGO_VENDEDOR")), vinteAntes ? QStringList({"REP-07", "REP-02"}) : QStringList({"REP-02", "REP-07"}));
        QCOMPARE(textos(doc->findAll("CODIGO_CLIENTE")), vinteAntes ? QStringList({"CLI-01", "CLI-02"}) : QStringList({"CLI-02", "CLI-01"}));
        // The installation's quantity mask.
        QCOMPARE(textos(doc->findAll("QT_ARMAZENA_PRO")), vinteAntes ? QStringList({"5,000", "7,000"}) : QStringList({"7,000", "5,000"}));
        QCOMPARE(doc->findAll("DT_MOVIMENTO").front()->text, vinteAntes ? QString("02/03/26") : QString("04/03/26"));
        const auto& p = doc->pages.front();
        // The header dates print with a four-digit year, while the row dates print with two
        // digits.
        QCOMPARE(p.find("qrlDataInicial")->text, QString("01/03/2026"));
        QCOMPARE(p.find("qrlDataFinal")->text, QString("31/03/2026"));
        QCOMPARE(p.find("qrlDataReferencia")->text, QString("10/03/2026"));
        QCOMPARE(p.find("lblTitulo")->text, QString("Relatório de Pedidos não Remetidos"));
        for (const char* t : {"Pedidos Baixado de:", "Data de Referência:", "Baixa", "Local", "Qtde", "Apres", "Documento", "Representante",
                              "Cliente", "Partida", "Padrão", "Produto:"})
            QVERIFY2(p.hasText(QString::fromUtf8(t)), t);
    }

    void ordersFilters_data()
    {
        QTest::addColumn<QString>("caixa");
        QTest::addColumn<int>("chave");
        QTest::addColumn<QStringList>("documentos");
        // Each row sets one lookup on the March run. Representative 4 and product 3 match only EX
        // 22. Customer 1 and location 2 match only EX 20, because EX 21 and EX 23 also belong to
        // customer 1 but are excluded anyway. Reason 2 covers both exits.
        QTest::newRow("representative") << "lkVendedor" << 4 << QStringList({"EX 22"});
        QTest::newRow("customer") << "lkCliente" << 1 << QStringList({"EX 20"});
        QTest::newRow("product") << "lkProduto" << 3 << QStringList({"EX 22"});
        QTest::newRow("location") << "lkLocal" << 2 << QStringList({"EX 20"});
        QTest::newRow("reason") << "lkMotivo" << 2 << QStringList({"EX 20", "EX 22"});
    }
    void ordersFilters()
    {
        QFETCH(QString, caixa);
        QFETCH(int, chave);
        QFETCH(QStringList, documentos);
        auto* tela = abre<TfrmParRelPedidosNaoRemetidos>("RelatriodePedidosNoRemetidos1Click");
        tela->dtInicial->setDate({2026, 3, 1});
        tela->dtFinal->setDate({2026, 3, 31});
        tela->dtReferencia->setDate({2026, 3, 10});
        // The lookup is found by object name, so one test body covers every filter box.
        tela->findChild<platform::widgets::DBLookupComboBox*>(caixa)->setKeyValue(chave);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("DOCUMENTO")), documentos);
    }

    void ordersRefusals_data()
    {
        QTest::addColumn<QString>("vazia");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("initial") << "dtInicial" << "Informe a data inicial";
        QTest::newRow("final") << "dtFinal" << "Informe a data final";
        QTest::newRow("reference") << "dtReferencia" << "Informe a data de referência";
        QTest::newRow("no rows") << "" << "Nenhum registro encontrado";
    }
    void ordersRefusals()
    {
        QFETCH(QString, vazia);
        QFETCH(QString, mensagem);
        // Each row runs on both the orders screen and the products screen, which share the
        // dtInicial and dtFinal names. The reference date is left at its default of 10/04/2026.
        for (const char* comando : {"RelatriodePedidosNoRemetidos1Click", "RelatriodeProdutosNoRemetidos1Click"}) {
            const bool pedidos = QString(comando).contains("Pedidos");
            w->ExecutaMenu(comando);
            auto* tela = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
            auto* inicial = tela->findChild<platform::widgets::DBDateEdit*>("dtInicial");
            inicial->setDate({2025, 1, 1});
            tela->findChild<platform::widgets::DBDateEdit*>("dtFinal")->setDate({2025, 1, 31});
            if (!vazia.isEmpty())
                tela->findChild<platform::widgets::DBDateEdit*>(vazia)->clearDate();
            // Focus goes to the initial date before printing, so the check below shows that a
            // refusal leaves it there even when a different date is the empty one.
            inicial->setFocus();
            RecordingMessages msgs;
            std::optional<Document> doc;
            // imprime is a template on the screen type, so the screen is cast to the type chosen
            // from the command's name.
            if (pedidos)
                doc = imprime(static_cast<TfrmParRelPedidosNaoRemetidos*>(tela));
            else
                doc = imprime(static_cast<TfrmParRelProdutosNaoRemetidos*>(tela));
            QVERIFY(!doc);
            // The products screen words its no-rows message differently, as "Nenhum Registro
            // Encontrado" with no period. The date messages are the same on both screens.
            QCOMPARE(msgs.texts(), QStringList({vazia.isEmpty() && !pedidos ? QString("Nenhum Registro Encontrado") : mensagem}));
            // No focus change.
            QCOMPARE(QApplication::focusWidget(), inicial);
            QVERIFY(!frmRelatorioPedidosNaoRemetidos);
            QVERIFY(!frmRelatorioProdutosNaoRemetidos);
            QVERIFY(avisos.isEmpty());
        }
    }

    // A location's code with each level that is present.
    void locationCode_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("divisao");
        QTest::addColumn<QString>("subDivisao");
        QTest::addColumn<QString>("texto");
        // Each level is trimmed and blank levels are dropped before the rest are joined with '-'.
        // For example, "C ", " 1" and "2 " give C-1-2, and a division of only spaces is skipped,
        // giving B-03.
        QTest::newRow("all levels") << "A" << "01" << "02" << "A-01-02";
        QTest::newRow("no sub-division") << "DOC" << "01" << "" << "DOC-01";
        QTest::newRow("location only") << "TRA" << "" << "" << "TRA";
        QTest::newRow("blank division") << "B" << "  " << "03" << "B-03";
        QTest::newRow("padded") << "C " << " 1" << "2 " << "C-1-2";
    }
    void locationCode()
    {
        QFETCH(QString, local);
        QFETCH(QString, divisao);
        QFETCH(QString, subDivisao);
        QFETCH(QString, texto);
        QCOMPARE(TfrmRelatorioPadrao::TextoLocal(local, divisao, subDivisao), texto);
    }

    // ------------------------------------------------------------ products not remitted

    void productsNotRemitted()
    {
        auto* tela = abre<TfrmParRelProdutosNaoRemetidos>("RelatriodeProdutosNoRemetidos1Click");
        // The reference date defaults to the fixed clock's day even though it is not changed here.
        QCOMPARE(tela->dtReferencia->date(), QDate(2026, 4, 10));
        tela->dtInicial->setDate({2026, 4, 1});
        tela->dtFinal->setDate({2026, 4, 30});
        // Product 2 in April gives EX 30 for customer CLI-01 and EX 31 for customer CLI-02.
        tela->lkProduto->setKeyValue(2);
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioProdutosNaoRemetidos);
        // One header for the product, in bold, with its name and code.
        QCOMPARE(textos(doc->findAll("NM_PRODUTO")), QStringList({"Zarcão Galão"}));
        QCOMPARE(textos(doc->findAll("CD_PRODUTO")), QStringList({"A-200"}));
        QVERIFY(doc->findAll("NM_PRODUTO").front()->font.bold);
        QCOMPARE(textos(doc->findAll("DOCUMENTO")), QStringList({"EX 30", "EX 31"}));
        // Picked from two locations: the quantities summed, the order item's value once.
        QCOMPARE(textos(doc->findAll("QT_ARMAZENA_PRO")), QStringList({"7,000", "2,000"}));
        // Only EX 30 has a commercial document. EX 31's value, invoice number and emission date
        // therefore print as empty text rather than being left out.
        QCOMPARE(textos(doc->findAll("VALOR_PRODUTO")), QStringList({"100,00", ""}));
        QCOMPARE(textos(doc->findAll("NR_NOTA_FISCAL")), QStringList({"5030", ""}));
        QCOMPARE(textos(doc->findAll("DT_EMISSAO")), QStringList({"01/04/26", ""}));
        QCOMPARE(textos(doc->findAll("CD_PESSOA")), QStringList({"CLI-01", "CLI-02"}));
        QCOMPARE(textos(doc->findAll("DT_MOVIMENTO")), QStringList({"02/04/26", "03/04/26"}));
        const auto& p = doc->pages.front();
        for (const char* t : {"Produto:", "Documento", "Cliente", "Baixa", "Qtde", "Nº NF", "Emissão", "Valor Produto", "Partida", "Padrão"})
            QVERIFY2(p.hasText(QString::fromUtf8(t)), t);
    }

    // ------------------------------------------------------------ import

    void importOnShow()
    {
        auto* tela = abre<TfrmParRelImportacao>("RelatriodeImportao1Click");
        QVERIFY(!tela->mskNomeRelatorio->isVisibleTo(tela));
        // The company defaults to ID_EMPRESA 5 from the parameter row and is shown by its name.
        QCOMPARE(tela->lkEmpresa->keyValue(), Value(5));
        QCOMPARE(tela->lkEmpresa->displayValue(), QString("Orvalen Importadora S.A."));
        QCOMPARE(tela->rdbTrimestre->items(), QStringList({"1º", "2º", "3º", "4º"}));
        QCOMPARE(tela->rdbTrimestre->columns(), 4);
        QCOMPARE(tela->rdbTrimestre->itemIndex(), 0);
        // The year defaults to the clock's 2026 and the field accepts at most four characters.
        QCOMPARE(tela->mskAno->text(), QString("2026"));
        QCOMPARE(tela->mskAno->maxLength(), 4);
    }

    void quarterDates_data()
    {
        QTest::addColumn<int>("trimestre");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QDate>("anterior");
        QTest::addColumn<QDate>("inicio");
        QTest::addColumn<QDate>("fim");
        // anterior is the last day of the previous quarter; inicio and fim are the quarter's first
        // and last days. For the 1st quarter of 2010 the previous day is 31/12/2009. A year padded
        // with spaces is accepted, while a year that is not four digits, or is 0000, gives no
        // quarter.
        QTest::newRow("1st") << 1 << "2010" << QDate(2009, 12, 31) << QDate(2010, 1, 1) << QDate(2010, 3, 31);
        QTest::newRow("2nd") << 2 << "2024" << QDate(2024, 3, 31) << QDate(2024, 4, 1) << QDate(2024, 6, 30);
        QTest::newRow("3rd") << 3 << "2024" << QDate(2024, 6, 30) << QDate(2024, 7, 1) << QDate(2024, 9, 30);
        QTest::newRow("4th") << 4 << " 2024 " << QDate(2024, 9, 30) << QDate(2024, 10, 1) << QDate(2024, 12, 31);
        QTest::newRow("three digits") << 1 << "201" << QDate() << QDate() << QDate();
        QTest::newRow("letters") << 1 << "20a0" << QDate() << QDate() << QDate();
        QTest::newRow("blank") << 1 << "    " << QDate() << QDate() << QDate();
        QTest::newRow("year zero") << 1 << "0000" << QDate() << QDate() << QDate();
    }
    void quarterDates()
    {
        QFETCH(int, trimestre);
        QFETCH(QString, ano);
        QFETCH(QDate, anterior);
        QFETCH(QDate, inicio);
        QFETCH(QDate, fim);
        const auto t = TrimestreImportacao::De(trimestre, ano);
        // The quarter must exist exactly when the expected start date is valid, so the invalid
        // rows only check that nothing is returned.
        QCOMPARE(t.has_value(), inicio.isValid());
        if (t) {
            QCOMPARE(t->anterior, anterior);
            QCOMPARE(t->inicio, inicio);
            QCOMPARE(t->fim, fim);
        }
    }

    void address_data()
    {
        QTest::addColumn<QStringList>("partes");
        QTest::addColumn<QString>("endereco");
        // The number follows the street after ", Nº ", and the complement, city and state each
        // follow " - ". An empty number or complement drops both its part and its separator.
        QTest::newRow("number") << QStringList({"Rua A", "12", "", "Curitiba", "PR"}) << "Rua A, Nº 12 - Curitiba - PR";
        QTest::newRow("number and complement") << QStringList({"Rua A", "12", "Sala 3", "Curitiba", "PR"})
                                               << "Rua A, Nº 12 - Sala 3 - Curitiba - PR";
        QTest::newRow("complement only") << QStringList({"Rua A", "", "Fundos", "Lapa", "PR"}) << "Rua A - Fundos - Lapa - PR";
        QTest::newRow("street only") << QStringList({"Rodovia BR-116", "", "", "Lapa", "PR"}) << "Rodovia BR-116 - Lapa - PR";
    }
    void address()
    {
        QFETCH(QStringList, partes);
        QFETCH(QString, endereco);
        QCOMPARE(TfrmRelatorioImportacao::TextoEndereco(partes[0], partes[1], partes[2], partes[3], partes[4]), endereco);
    }

    void importFirstQuarter2010()
    {
        // The group caption renamed to Família must reach the report's group heading, lblGrupo.
        outra("update TAB_PARAMETRO set NM_GRUPO_PRODUTO = 'Família'");
        auto* tela = abre<TfrmParRelImportacao>("RelatriodeImportao1Click");
        // The company stays at its default of 5 and the quarter at its default, the 1st.
        tela->mskAno->setText("2010");
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        // Restored before any check, so a failing check cannot leave the caption changed for later
        // tests.
        outra("update TAB_PARAMETRO set NM_GRUPO_PRODUTO = null");
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioImportacao);
        QVERIFY(!frmRelatorioImportacao2);
        QCOMPARE(doc->title, QString("Relatório de Importação"));
        const auto& p = doc->pages.front();
        QCOMPARE(p.find("qrlNomeEmpresa")->text, QString("Orvalen Importadora S.A."));
        QCOMPARE(p.find("qrlProdutor")->text, QString("PR-4455"));
        QCOMPARE(p.find("qrlEndereco")->text, QString("Rua das Flores, Nº 120 - Curitiba - PR"));
        QCOMPARE(p.find("qrlTrimestre")->text, QString("Relatório Trimestral - 1º Trimestre 2010"));
        QCOMPARE(p.find("lblGrupo")->text, QString("Família"));
        for (const char* t : {"Produto", "N º Registro", "Procedência", "Saldo Trim Ant.", "Qtde Import.", "Qtde Comerc.", "Estoque Prox Tri."})
            QVERIFY2(p.hasText(QString::fromUtf8(t)), t);
        // Group order: Ferramentas (Parafuso, Martelo), then Tintas (Zarcão); the Serrote never moved.
        const QStringList produtos = textos(doc->findAll("NM_PRODUTO_REDUZIDO"));
        QCOMPARE(produtos.size(), 3);
        QCOMPARE(produtos.last(), QString("ZARCAO"));
        // Parafuso and Martelo share the Ferramentas group, and their order within it is not
        // checked, so both are found by name. Zarcão was just shown to be the last of three rows,
        // so its index is 2.
        const int parafuso = produtos.indexOf("PARAFUSO"), martelo = produtos.indexOf("MARTELO"), zarcao = 2;
        QVERIFY(parafuso >= 0 && martelo >= 0);
        // findAll on a column lists one item per row. For the three product rows, which come
        // before any summary item with the same name, index i therefore picks product i's cell.
        auto coluna = [&](const char* nome, int i) { return doc->findAll(nome)[i]->text; };
        // Parafuso: 10 before the quarter (bought on 31/12/2009), 5 + 7 bought on its first
        // and last day, 4 sold, 18 at its end; the purchase of 01/04 is not counted.
        QCOMPARE(coluna("SALDO_TRIM_ANT", parafuso), QString("10"));
        // 10 + 12 - 4 = 18. The 100 bought on 01/04/2010 falls after fim and is left out of every
        // column.
        QCOMPARE(coluna("QTDE_IMPORT", parafuso), QString("12"));
        QCOMPARE(coluna("QTDE_COMERCIO", parafuso), QString("4"));
        QCOMPARE(coluna("ESTOQUE_PROX_TRIM", parafuso), QString("18"));
        QCOMPARE(coluna("SG_GR_PRODUTO", parafuso), QString("FER"));
        QCOMPARE(coluna("NO_REGISTRO", parafuso), QString("REG-1"));
        QCOMPARE(coluna("NM_PESQUISA", parafuso), QString("GAUCHA"));
        // Martelo: stock before, no purchase, all of it sold.
        QCOMPARE(coluna("SALDO_TRIM_ANT", martelo), QString("6"));
        // A zero amount prints as empty text. That is the case for Martelo's purchases and for its
        // closing stock, 6 - 6 = 0.
        QCOMPARE(coluna("QTDE_IMPORT", martelo), QString(""));
        QCOMPARE(coluna("QTDE_COMERCIO", martelo), QString("6"));
        QCOMPARE(coluna("ESTOQUE_PROX_TRIM", martelo), QString(""));
        // Zarcão: bought in two lines, nothing sold.
        QCOMPARE(coluna("QTDE_IMPORT", zarcao), QString("3"));
        QCOMPARE(coluna("ESTOQUE_PROX_TRIM", zarcao), QString("3"));
        // The summary starts on a page of its own: purchase lines per group and their total.
        QVERIFY(doc->pageCount() >= 2);
        QVERIFY(doc->pages.back().hasText("RESUMO DAS VENDAS"));
        const auto* resumo = doc->pages.back().find("lblResumo");
        QVERIFY(resumo->font.bold && resumo->font.underline);
        // The summary counts purchase lines per group in the quarter. Ferramentas has the lines of
        // 01/01 and 31/03, and Tintas has the two lines of document 6, giving 2 and 2 with a total
        // of 4. The first three QTDE_COMERCIO items are the product rows, hence mid(3).
        QCOMPARE(textos(doc->findAll("NM_GR_PRODUTO")), QStringList({"Ferramentas", "Tintas"}));
        QCOMPARE(textos(doc->findAll("QTDE_COMERCIO")).mid(3), QStringList({"2", "2"}));
        QCOMPARE(textos(doc->findAll("qrlTotal")), QStringList({"4"}));
        QVERIFY(doc->pages.back().hasText("Total:"));
        // The page number printed on the last page must equal the document's page count.
        QCOMPARE(doc->pages.back().find("qrsPagina")->text, QString::number(doc->pageCount()));
    }

    // The total starts again at every generation, not from the last run's.
    void importTotalDoesNotCarryOver()
    {
        auto* tela = abre<TfrmParRelImportacao>("RelatriodeImportao1Click");
        tela->mskAno->setText("2010");
        QStringList primeira, segunda;
        // The preview hook first reads the total of the shown document. It then rewinds both
        // report queries and builds the composite again within the same run, so a total carried
        // over from the first pass would show 8 instead of 4.
        PreviewDialog::run = [&](PreviewDialog& d) {
            primeira = textos(d.document().findAll("qrlTotal"));
            frmRelatorioImportacao->IBQ_Relatorio->first();
            frmRelatorioImportacao2->IBQ_Relatorio->first();
            segunda = textos(TfrmRelatorioPadrao::GeraComposto("x", {frmRelatorioImportacao, frmRelatorioImportacao2}).findAll("qrlTotal"));
        };
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The hook is cleared right after the click, so later prints are not run through it.
        PreviewDialog::run = nullptr;
        QCOMPARE(primeira, QStringList({"4"}));
        QCOMPARE(segunda, QStringList({"4"}));
    }

    void importRefusals_data()
    {
        QTest::addColumn<bool>("semEmpresa");
        QTest::addColumn<int>("empresa");
        QTest::addColumn<QString>("ano");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        // Company 6 has no commercial documents and 1990 has no quarter data, so only those two
        // rows get as far as the query. "2O10" contains a letter O, which the year check refuses
        // just like a three-digit year.
        QTest::newRow("no company") << true << 0 << "2010" << "Informe a Nossa Rivarud." << "lkEmpresa";
        QTest::newRow("blank year") << false << 5 << "" << "Informe o Ano." << "mskAno";
        QTest::newRow("short year") << false << 5 << "210" << "Informe o Ano." << "mskAno";
        QTest::newRow("not a year") << false << 5 << "2O10" << "Informe o Ano." << "mskAno";
        QTest::newRow("company without movements") << false << 6 << "2010" << "Nenhum registro encontrado." << "";
        QTest::newRow("quarter without movements") << false << 5 << "1990" << "Nenhum registro encontrado." << "";
    }
    void importRefusals()
    {
        QFETCH(bool, semEmpresa);
        QFETCH(int, empresa);
        QFETCH(QString, ano);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto* tela = abre<TfrmParRelImportacao>("RelatriodeImportao1Click");
        tela->lkEmpresa->setKeyValue(semEmpresa ? Value() : Value(empresa));
        tela->mskAno->setText(ano);
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioImportacao);
        QVERIFY(!frmRelatorioImportacao2);
        // Focus moves to the field at fault only for input refusals, not for an empty result.
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget(), tela->findChild<QWidget*>(foco));
    }
};

// QTEST_MAIN supplies main, which creates this test object and runs its private slots in order.
QTEST_MAIN(TestRelatoriosMovimento)
#include "tst_relatoriosmovimento.moc"
