/*
 * Checks the demonstration data that demo::fill writes. initTestCase fills one shared database
 * once with default options, and most tests read it through a single long-lived transaction. Those
 * tests run counting queries that must give zero, meaning no row breaks a rule, or a positive
 * number, meaning the case exists. The screen tests build every program screen from the table
 * below and derive from its buttons what the registration should record. They compare that with
 * the permission tables and with the permission functions the screens call. Determinism, the
 * minimum size, refusal of a second fill and rollback after a late failure are each checked on
 * fresh databases of their own.
 */
#include "DemoData.h"

#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "shell/Permissoes.h"
#include "movements/TfrmCapturaProdutoExcel.h"
#include "movements/TfrmLancamentoSaida.h"
#include "movements/TfrmProdutoMovimento.h"
#include "movements/TfrmTransferenciaEstoque.h"
#include "movements/TfrmConsultaEstoqueAtual.h"
#include "movements/TfrmConsultaMovimentoEstoque.h"
#include "movements/TfrmRecalcularEstoqueAtual.h"
#include "collaboration/TfrmAgendaTarefas.h"
#include "collaboration/TfrmCorreioInterno.h"
#include "packaging/TfrmLancamentoRemessaEmbalagem.h"
#include "packaging/TfrmProdutoRemessaEmbalagem.h"
#include "collaboration/TfrmSobre.h"
#include "reports/TfrmDivergenciasMovimentoEstoque.h"
#include "reports/TfrmGeraPlanilhasDiferencaEstoque.h"
#include "reports/TfrmMovimentosProdutoData.h"
#include "reports/TfrmParRelComparativoEstoque.h"
#include "reports/TfrmParEstoqueArmazenagem.h"
#include "reports/TfrmParPlanilhaEstoqueFisico.h"
#include "reports/TfrmParRelConsignacaoPorProduto.h"
#include "reports/TfrmParRelResumoEstoqueDisponivel.h"
#include "reports/TfrmParRelConsignacaoPorResponsavel.h"
#include "reports/TfrmParRelDeclaracaoProdutosPoderTerceiros.h"
#include "reports/TfrmParRelHistoricoMovimento.h"
#include "reports/TfrmParRelEstoque.h"
#include "reports/TfrmParRelEmbalagemNaoDevolvidas.h"
#include "reports/TfrmParRelEstoqueDisponivelVenda.h"
#include "reports/TfrmParRelEstoqueLocal.h"
#include "reports/TfrmParRelEstoqueProduto.h"
#include "reports/TfrmParRelImportacao.h"
#include "reports/TfrmParRelMovimentoEstoque.h"
#include "reports/TfrmParRelPedidosNaoRemetidos.h"
#include "reports/TfrmParRelProdutosNaoRemetidos.h"
#include "shipping/TfrmConferenciaPedido.h"
#include "shipping/TfrmExpedicaoPedido.h"
#include "shipping/TfrmTranferenciaArmazenagem.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "stock/TelasSimples.h"
#include "stock/TfrmConfiguracoesGerais.h"
#include "stock/TfrmLocalArmazenagem.h"
#include "stock/TfrmMotivoMovimento.h"
#include "stock/TfrmTipoEstoque.h"

#include <QAbstractButton>

#include <QCryptographicHash>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <functional>

using namespace platform::db;

namespace {

// Every screen of the program that the permission tables know, as the main menu creates it.
struct TelaPrograma {
    // Must equal the object name the screen gives itself, because the registry queries in
    // demoGroupsMayUseEveryScreen look rows up by this name.
    QString nome;
    // Set for register screens: these also get the five record-command rows in
    // componentesRegistrados and the Cadastro family when permissions are applied.
    bool cadastro;
    // Returns a new screen that the caller owns; the tests hold it in a unique_ptr.
    std::function<QWidget*()> cria;
};

// Built once on first use as a function-local static, so an index stored as test data in a _data
// function still names the same screen when the test runs.
const std::vector<TelaPrograma>& telasPrograma()
{
    static const std::vector<TelaPrograma> telas = {
        {"frmMotivoMovimento", true, [] { return new TfrmMotivoMovimento(); }},
        {"frmTipoEstoque", true, [] { return new TfrmTipoEstoque(); }},
        {"frmLocalArmazenagem", true, [] { return new TfrmLocalArmazenagem(); }},
        {"frmApresentacaoProduto", true, [] { return new TfrmApresentacaoProduto(); }},
        {"frmPadraoQualidade", true, [] { return new TfrmPadraoQualidade(); }},
        {"frmConfiguracoesGerais", true, [] { return new TfrmConfiguracoesGerais(); }},
        {"frmParImprimirEtiquetaVolume", false, [] { return new TfrmParImprimirEtiquetaVolume(); }},
        {"frmLancamentoEntrada", true, [] { return new TfrmLancamentoEntrada(); }},
        {"frmProdutoEntrada", true, [] { return new TfrmProdutoEntrada(); }},
        {"frmLancamentoSaida", true, [] { return new TfrmLancamentoSaida(); }},
        {"frmProdutoSaida", true, [] { return new TfrmProdutoSaida(); }},
        {"frmCapturaProdutoExcel", false, [] { return new TfrmCapturaProdutoExcel(); }},
        {"frmTransferenciaEstoque", false, [] { return new TfrmTransferenciaEstoque(); }},
        {"frmParRelHistoricoMovimento", false, [] { return new TfrmParRelHistoricoMovimento(); }},
        {"frmParRelMovimentoEstoque", false, [] { return new TfrmParRelMovimentoEstoque(); }},
        {"frmParRelPedidosNaoRemetidos", false, [] { return new TfrmParRelPedidosNaoRemetidos(); }},
        {"frmParRelProdutosNaoRemetidos", false, [] { return new TfrmParRelProdutosNaoRemetidos(); }},
        {"frmParRelImportacao", false, [] { return new TfrmParRelImportacao(); }},
        {"frmParRelEstoqueProduto", false, [] { return new TfrmParRelEstoqueProduto(); }},
        {"frmParRelEstoqueLocal", false, [] { return new TfrmParRelEstoqueLocal(); }},
        {"frmParRelEstoque", false, [] { return new TfrmParRelEstoque(); }},
        {"frmParRelEstoqueDisponivelVenda", false, [] { return new TfrmParRelEstoqueDisponivelVenda(); }},
        {"frmParRelDeclaracaoProdutosPoderTerceiros", false, [] { return new TfrmParRelDeclaracaoProdutosPoderTerceiros(); }},
        {"frmParRelConsignacaoPorResponsavel", false, [] { return new TfrmParRelConsignacaoPorResponsavel(); }},
        {"frmParRelConsignacaoPorProduto", false, [] { return new TfrmParRelConsignacaoPorProduto(); }},
        {"frmParRelEmbalagemNaoDevolvidas", false, [] { return new TfrmParRelEmbalagemNaoDevolvidas(); }},
        {"frmParRelComparativoEstoque", false, [] { return new TfrmParRelComparativoEstoque(); }},
        {"frmGeraPlanilhasDiferencaEstoque", false, [] { return new TfrmGeraPlanilhasDiferencaEstoque(); }},
        {"frmDivergenciasMovimentoEstoque", false, [] { return new TfrmDivergenciasMovimentoEstoque(); }},
        {"frmMovimentosProdutoData", false, [] { return new TfrmMovimentosProdutoData(); }},
        {"frmParRelResumoEstoqueDisponivel", false, [] { return new TfrmParRelResumoEstoqueDisponivel(); }},
        {"frmParEstoqueArmazenagem", false, [] { return new TfrmParEstoqueArmazenagem(); }},
        {"frmParPlanilhaEstoqueFisico", false, [] { return new TfrmParPlanilhaEstoqueFisico(); }},
        {"frmConsultaMovimentoEstoque", true, [] { return new TfrmConsultaMovimentoEstoque(); }},
        {"frmConsultaEstoqueAtual", true, [] { return new TfrmConsultaEstoqueAtual(); }},
        {"frmRecalcularEstoqueAtual", false, [] { return new TfrmRecalcularEstoqueAtual(); }},
        {"frmTranferenciaArmazenagem", false, [] { return new TfrmTranferenciaArmazenagem(); }},
        {"frmConferenciaPedido", false, [] { return new TfrmConferenciaPedido(); }},
        {"frmExpedicaoPedido", false, [] { return new TfrmExpedicaoPedido(); }},
        {"frmLancamentoRemessaEmbalagem", true, [] { return new TfrmLancamentoRemessaEmbalagem(); }},
        {"frmProdutoRemessaEmbalagem", true, [] { return new TfrmProdutoRemessaEmbalagem(0); }},
        {"frmCorreioInterno", true, [] { return new TfrmCorreioInterno(); }},
        {"frmAgendaTarefas", true, [] { return new TfrmAgendaTarefas(); }},
        {"frmSobre", false, [] { return new TfrmSobre(); }},
    };
    return telas;
}

// What the registration records for a screen's components: name, class and caption, in component order.
QStringList componentesRegistrados(QWidget* tela, bool cadastro)
{
    QStringList r;
    // Buttons are taken in the order BotoesTela yields them, and the registry rows read by
    // descending ID_COMPONENTE must come out in this same order.
    for (QAbstractButton* b : BotoesTela(tela)) {
        // When the text is empty or just "...", the tooltip is used instead, so a "..." button
        // with a tooltip is recorded under its tooltip.
        QString descricao = b->text().trimmed();
        if (descricao.isEmpty() || descricao == "...")
            descricao = b->toolTip();
        // A button with neither caption nor tooltip gives no row at all.
        if (descricao.trimmed().isEmpty())
            continue;
        // Row format is name|class|caption, the same format demoGroupsMayUseEveryScreen builds
        // from SIS_COMPONENTE. The caption passes through RetiraCaracteresEspeciais before the
        // comparison.
        r << b->objectName() + '|' + b->metaObject()->className() + '|' + RetiraCaracteresEspeciais(descricao);
    }
    // Register screens also carry the five record commands, appended after the buttons, each with
    // the same name and class.
    if (cadastro)
        for (const char* p : {"cpfIncluir|cpfIncluir|Incluir", "cpfAlterar|cpfAlterar|Alterar", "cpfExcluir|cpfExcluir|Excluir",
                              "cpfConsulta|cpfConsulta|Consulta", "cpfExportaExcel|cpfExportaExcel|Exportar para Excel"})
            r << QString::fromLatin1(p);
    return r;
}

} // namespace

// The demonstration data: what it contains and how it hangs together.
class TestDemoData : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Single transaction for every read of the shared fixture; it is opened after the fill and
    // released before fx in cleanupTestCase.
    std::unique_ptr<Transaction> trans;
    // Counts reported by the shared fill, which several tests compare with the tables.
    demo::Summary summary;

    // Takes the first column of the first row as an integer, or -1 when there is no row, so a
    // query that returns nothing never passes a comparison with 0.
    static std::int64_t count(Transaction& t, const QString& sql)
    {
        Query q(t, sql);
        q.open();
        return q.next() ? q.value(0).toInteger() : -1;
    }
    std::int64_t count(const QString& sql) { return count(*trans, sql); }

    // Fetches all rows of `sql` on the shared transaction into a vector that the caller loops
    // over.
    std::vector<Row> rows(const QString& sql)
    {
        Query q(*trans, sql);
        q.open();
        return q.fetchAll();
    }

    // A digest of every table the fill writes, independent of row order.
    static QByteArray checksum(Database& db)
    {
        // Only these tables go into the digest; a difference in any other table leaves the
        // checksum unchanged.
        static const char* const tables[] = {
            "TAB_PARAMETRO", "TAB_ESTADO", "TAB_CIDADE", "CAD_PESSOA", "CAD_END_PESSOA", "CAD_CONTATO_PESSOA",
            "TAB_APRES_PRODUTO", "TAB_MOTIVO_MOV", "TAB_OPCAO_TABELA", "TAB_GRUPO_PRODUTO", "TAB_TIPO_PRODUTO",
            "TAB_ATIVIDADE", "TAB_CENTRO_CUSTO", "FIX_ORIGEM_MERC", "TAB_TP_ESTOQUE", "CAD_PRODUTO",
            "CAD_PRODUTO_CODIGO", "CAD_PRODUTO_ESTOQUE", "MOV_DEMANDA_PREVISTA", "TAB_LOCAL_ARMAZENA", "MOV_ARMAZENA",
            "MOV_ARMAZENA_PRO", "MOV_EST_ARMAZENA", "MOV_NF_COMERCIO", "MOV_NF_COMERCIO_ITEM", "MOV_FINANCEIRO",
            "MOV_LOG_CONTROLE", "TAB_MODALIDADE_TRANSPORTE", "MOV_NF_EXPEDICAO", "MOV_EXPEDICAO", "MOV_EMBALAGEM",
            "MOV_EMBALAGEM_PRODUTO", "SIS_GR_USUARIO", "SIS_USUARIO", "SIS_COMUNICACAO", "TAB_TAREFA", "SIS_FORMULARIO",
            "SIS_COMPONENTE", "SIS_EVENTO_AUTORIZADO"};
        // Opens its own transaction on the given database, so it can digest fixtures other than
        // the shared one.
        Transaction t(db);
        QCryptographicHash hash(QCryptographicHash::Sha256);
        for (const char* table : tables) {
            Query q(t, QStringLiteral("select * from %1").arg(QLatin1String(table)));
            q.open();
            QStringList lines;
            while (q.next()) {
                QStringList cells;
                // A null cell becomes "<null>", which keeps a null apart from an empty string.
                for (const Value& v : q.row())
                    cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
                lines << cells.join(u'|');
            }
            // Sorting each table's lines removes any dependence on the order in which rows are
            // returned.
            lines.sort();
            // Each table's name is hashed ahead of its rows, so an empty table still adds to the
            // digest and a row moving between tables changes it.
            hash.addData(QByteArray(table));
            hash.addData(lines.join(u'\n').toUtf8());
        }
        return hash.result();
    }

    // The first twelve digits are weighted 1,3,1,3,... from the left, and the thirteenth must
    // bring the sum up to a multiple of ten. Example: 400638133393 sums to
    // 4+0+0+18+3+24+1+9+3+9+9+9 = 89, so the check digit is (10 - 9) % 10 = 1. The outer % 10
    // turns a sum ending in 0 into a check digit of 0 instead of 10.
    static bool validEan13(const QString& code)
    {
        if (code.size() != 13)
            return false;
        int sum = 0;
        for (int i = 0; i < 12; ++i) {
            // Only the first twelve characters are tested with isDigit. A non-digit check
            // character has digitValue -1, which never equals the computed 0 to 9.
            if (!code[i].isDigit())
                return false;
            sum += code[i].digitValue() * (i % 2 == 0 ? 1 : 3);
        }
        return code[12].digitValue() == (10 - sum % 10) % 10;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        QElapsedTimer timer;
        timer.start();
        // Default options give 200 products, as sizeFollowsTheOptions checks and the log line
        // states.
        summary = demo::fill(fx->db(), demo::Options{});
        // The elapsed time is only logged; no limit is checked.
        qInfo("demo::fill with 200 products: %lld ms", static_cast<long long>(timer.elapsed()));
        // Opened only after the fill has returned.
        trans = std::make_unique<Transaction>(fx->db());
    }

    void cleanupTestCase()
    {
        // The transaction is dropped before the fixture, whose destructor closes the attachment
        // and removes the file.
        trans.reset();
        fx.reset();
    }

    // Valid rows are 11-digit CPFs and 14-digit CNPJs. Rejected rows cover a wrong check digit in
    // either position, numbers made of one repeated digit, wrong lengths, and any non-digit
    // character, including punctuation and a blank.
    void validCnpjCpf_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("valid");
        QTest::newRow("cpf") << "52998224725" << true;
        QTest::newRow("cpf 2") << "11144477735" << true;
        // Covers a number whose computed check digit is zero.
        QTest::newRow("cpf with check digit 0") << "12345678909" << true;
        QTest::newRow("cnpj") << "11222333000181" << true;
        QTest::newRow("cnpj branch") << "11222333000262" << true;
        QTest::newRow("cpf wrong last digit") << "52998224724" << false;
        QTest::newRow("cpf wrong first check digit") << "52998224715" << false;
        QTest::newRow("cnpj wrong last digit") << "11222333000182" << false;
        QTest::newRow("cnpj wrong first check digit") << "11222333000171" << false;
        QTest::newRow("cpf all ones") << "11111111111" << false;
        QTest::newRow("cpf all zeros") << "00000000000" << false;
        QTest::newRow("cpf all nines") << "99999999999" << false;
        QTest::newRow("cnpj all zeros") << "00000000000000" << false;
        QTest::newRow("cnpj all ones") << "11111111111111" << false;
        QTest::newRow("ten digits") << "5299822472" << false;
        QTest::newRow("twelve digits") << "529982247250" << false;
        QTest::newRow("fifteen digits") << "112223330001810" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("punctuated cpf") << "529.982.247-25" << false;
        QTest::newRow("punctuated cnpj") << "11.222.333/0001-81" << false;
        QTest::newRow("letter") << "5299822472a" << false;
        QTest::newRow("blank inside") << "52998 224725" << false;
    }

    void validCnpjCpf()
    {
        QFETCH(QString, digits);
        QFETCH(bool, valid);
        QCOMPARE(demo::validCnpjCpf(digits), valid);
    }

    // Reads summary while building rows; QTest runs initTestCase before this function, so summary
    // is already filled.
    void summaryMatchesTables_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("expected");
        QTest::newRow("products") << "select count(*) from CAD_PRODUTO" << summary.products;
        QTest::newRow("persons") << "select count(*) from CAD_PESSOA" << summary.persons;
        QTest::newRow("locations") << "select count(*) from TAB_LOCAL_ARMAZENA" << summary.locations;
        // Entry and exit documents are told apart only by the TP_MOV of their reason, 'E' or 'S'.
        QTest::newRow("entry documents") << "select count(*) from MOV_ARMAZENA ma join TAB_MOTIVO_MOV m"
                                            " on m.ID_MOTIVO_MOV = ma.ID_MOTIVO where m.TP_MOV = 'E'"
                                         << summary.entryDocuments;
        QTest::newRow("exit documents") << "select count(*) from MOV_ARMAZENA ma join TAB_MOTIVO_MOV m"
                                           " on m.ID_MOTIVO_MOV = ma.ID_MOTIVO where m.TP_MOV = 'S'"
                                        << summary.exitDocuments;
        QTest::newRow("movement lines") << "select count(*) from MOV_ARMAZENA_PRO" << summary.movementLines;
        // Orders are the MOV_NF_COMERCIO rows in phases -3 to -6, the same phases
        // ordersInEveryPhase checks one by one.
        QTest::newRow("orders") << "select count(*) from MOV_NF_COMERCIO where ID_SITUACAO_ORCAMENTO between -6 and -3"
                                << summary.orders;
        // Only users with an id above 0 are compared with summary.users.
        QTest::newRow("users") << "select count(*) from SIS_USUARIO where ID_USUARIO > 0" << summary.users;
        QTest::newRow("grants") << "select count(*) from SIS_EVENTO_AUTORIZADO" << summary.grants;
    }

    void summaryMatchesTables()
    {
        QFETCH(QString, sql);
        QFETCH(int, expected);
        // Every summary figure must be positive, so an empty table and a zero count cannot agree
        // by accident.
        QVERIFY(expected > 0);
        QCOMPARE(count(sql), std::int64_t(expected));
    }

    // Default options: exactly 200 products, plus lower bounds on the other figures.
    void sizeFollowsTheOptions()
    {
        QCOMPARE(summary.products, 200);
        QVERIFY(summary.persons >= 50);
        QVERIFY(summary.entryDocuments > 20);
        QVERIFY(summary.exitDocuments > 20);
        QVERIFY(summary.orders >= 12);
    }

    void everyCategoryPresent_data()
    {
        QTest::addColumn<QString>("flag");
        for (const char* f : {"CT_CLIENTE", "CT_FORNECEDOR", "CT_TRANSPORT", "CT_REPRESENT", "CT_EMPRESA", "CT_OUTROS"})
            QTest::newRow(f) << QString::fromLatin1(f);
    }

    void everyCategoryPresent()
    {
        QFETCH(QString, flag);
        // The flag name from the data row is placed straight into the column position of the
        // query.
        QVERIFY(count(QStringLiteral("select count(*) from CAD_PESSOA where %1 = 'S'").arg(flag)) > 0);
    }

    void personsHaveBillingAddressesInRealCities()
    {
        // Every person needs a billing address ('S') whose city exists and belongs to an existing
        // state.
        QCOMPARE(count("select count(*) from CAD_PESSOA pe where not exists (select 1 from CAD_END_PESSOA cep"
                       " join TAB_CIDADE tc on tc.ID_CIDADE = cep.ID_CIDADE join TAB_ESTADO te on te.SG_ESTADO = tc.SG_ESTADO"
                       " where cep.ID_PESSOA = pe.ID_PESSOA and cep.ST_FATURA = 'S')"),
                 std::int64_t(0));
        // Non-billing addresses must exist as well.
        QVERIFY(count("select count(*) from CAD_END_PESSOA where ST_FATURA = 'N'") > 0);
        // Each postal code must be exactly eight digits, with no punctuation.
        for (const Row& r : rows("select NO_CEP from CAD_END_PESSOA"))
            QVERIFY2(QRegularExpression("^\\d{8}$").match(r[0].toString()).hasMatch(), qPrintable(r[0].toString()));
        QCOMPARE(count("select count(*) from TAB_ESTADO"), std::int64_t(27));
        // Search name and tax number are both required for every person.
        QCOMPARE(count("select count(*) from CAD_PESSOA where NM_PESQUISA is null or NO_CNPJ_CPF is null"), std::int64_t(0));
    }

    void taxNumbersAreValid()
    {
        // Tax numbers come from persons, the settings row and shipments. Fourteen digits count as
        // a company and any other valid length as an individual, and both kinds must appear.
        int companies = 0, individuals = 0;
        for (const Row& r : rows("select NO_CNPJ_CPF from CAD_PESSOA union all select NO_CNPJCPF from TAB_PARAMETRO"
                                 " union all select NO_CPF from MOV_EXPEDICAO")) {
            // Trimmed so that padding does not fail validCnpjCpf, which rejects any blank.
            const QString d = r[0].toString().trimmed();
            QVERIFY2(demo::validCnpjCpf(d), qPrintable(d));
            (d.size() == 14 ? companies : individuals)++;
        }
        QVERIFY(companies > 0);
        QVERIFY(individuals > 0);
        // Duplicate tax numbers are checked among persons only.
        QCOMPARE(count("select count(*) from (select NO_CNPJ_CPF from CAD_PESSOA group by NO_CNPJ_CPF having count(*) > 1)"),
                 std::int64_t(0));
    }

    void settingsPointAtRealRows()
    {
        // Exactly one settings row must point at a person flagged as a company with the same tax
        // number; NM_EMPRESA > '' rules out both a null name and an empty one.
        QCOMPARE(count("select count(*) from TAB_PARAMETRO tp join CAD_PESSOA pe on pe.ID_PESSOA = tp.ID_EMPRESA"
                       " where pe.CT_EMPRESA = 'S' and pe.NO_CNPJ_CPF = tp.NO_CNPJCPF and tp.NM_EMPRESA > ''"),
                 std::int64_t(1));
        // Exactly one settings row must have an entry reason of type 'E', an exit reason of type
        // 'S' and an existing presentation.
        QCOMPARE(count("select count(*) from TAB_PARAMETRO tp join TAB_MOTIVO_MOV e on e.ID_MOTIVO_MOV = tp.ID_MOTIVO_ENTRADA"
                       " join TAB_MOTIVO_MOV s on s.ID_MOTIVO_MOV = tp.ID_MOTIVO_SAIDA"
                       " join TAB_APRES_PRODUTO ap on ap.ID_APRES_PRODUTO = tp.ID_APRES_PRODUTO"
                       " where e.TP_MOV = 'E' and s.TP_MOV = 'S'"),
                 std::int64_t(1));
    }

    void registersAreFilled_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::newRow("quality standards") << "select count(*) from TAB_OPCAO_TABELA where ID_TABELA = 51";
        QTest::newRow("abc classes") << "select count(*) from TAB_OPCAO_TABELA where ID_TABELA = 60";
        QTest::newRow("entry reasons") << "select count(*) from TAB_MOTIVO_MOV where TP_MOV = 'E'";
        QTest::newRow("exit reasons") << "select count(*) from TAB_MOTIVO_MOV where TP_MOV = 'S'";
        QTest::newRow("presentations") << "select count(*) from TAB_APRES_PRODUTO";
        QTest::newRow("packaging type") << "select count(*) from TAB_TIPO_PRODUTO where ID_TIPO_ITEM_EFD = 2";
        QTest::newRow("packaging articles")
            << "select count(*) from CAD_PRODUTO cp join TAB_TIPO_PRODUTO tp on tp.ID_TP_PRODUTO = cp.ID_TP_PRODUTO"
               " where tp.ID_TIPO_ITEM_EFD = 2";
        QTest::newRow("remittances") << "select count(*) from MOV_EMBALAGEM";
        QTest::newRow("remittance lines") << "select count(*) from MOV_EMBALAGEM_PRODUTO";
        QTest::newRow("modalities") << "select count(*) from TAB_MODALIDADE_TRANSPORTE";
        QTest::newRow("accounting stock") << "select count(*) from CAD_PRODUTO_ESTOQUE";
        QTest::newRow("forecast demand") << "select count(*) from MOV_DEMANDA_PREVISTA";
        QTest::newRow("purchase invoices") << "select count(*) from MOV_NF_COMERCIO where ID_TP_MOV_ESTOQUE = 1";
        QTest::newRow("sales invoices") << "select count(*) from MOV_NF_COMERCIO where ID_TP_MOV_ESTOQUE = 2";
        QTest::newRow("user groups") << "select count(*) from SIS_GR_USUARIO where ID_GR_USUARIO > 1";
        QTest::newRow("mail") << "select count(*) from SIS_COMUNICACAO";
        QTest::newRow("tasks") << "select count(*) from TAB_TAREFA";
    }

    void registersAreFilled()
    {
        QFETCH(QString, sql);
        // Each data row passes when its count is above zero.
        QVERIFY(count(sql) > 0);
    }

    void productsLookReal()
    {
        // No product may lack a short name or have one longer than 29 characters, have a
        // non-positive cost, sell below cost, or lack a group or a type.
        QCOMPARE(count("select count(*) from CAD_PRODUTO where NM_PRODUTO_REDUZIDO is null or char_length(NM_PRODUTO_REDUZIDO) > 29"
                       " or VL_CUSTO <= 0 or VL_VENDA < VL_CUSTO or ID_GR_PRODUTO is null or ID_TP_PRODUTO is null"),
                 std::int64_t(0));
        QCOMPARE(count("select count(*) from (select CD_PRODUTO from CAD_PRODUTO group by CD_PRODUTO having count(*) > 1)"),
                 std::int64_t(0));
        // More than 180 of the default 200 products control stock.
        QVERIFY(count("select count(*) from CAD_PRODUTO where ST_CONTROLAR_ESTOQUE = 'S'") > 180);
        // Item counting finds products by any code without owner: the main code is one of them.
        QCOMPARE(count("select count(*) from CAD_PRODUTO cp where not exists (select 1 from CAD_PRODUTO_CODIGO cpc"
                       " where cpc.ID_PRODUTO = cp.ID_PRODUTO and cpc.CD_PRODUTO = cp.CD_PRODUTO and cpc.ID_PROPRIETARIO is null)"),
                 std::int64_t(0));
    }

    void barcodesAreValidEan13()
    {
        int n = 0;
        for (const Row& r : rows("select CD_PRODUTO from CAD_PRODUTO_CODIGO where char_length(CD_PRODUTO) = 13")) {
            // Every 13-character code must pass validEan13.
            QVERIFY2(validEan13(r[0].toString()), qPrintable(r[0].toString()));
            ++n;
        }
        // With exactly one such code per product, n equals the product count, and the query that
        // follows rules out shared codes.
        QCOMPARE(n, summary.products);
        QCOMPARE(count("select count(*) from (select CD_PRODUTO from CAD_PRODUTO_CODIGO where char_length(CD_PRODUTO) = 13"
                       " group by CD_PRODUTO having count(*) > 1)"),
                 std::int64_t(0));
    }

    void everyStockTypeHasLocations_data()
    {
        QTest::addColumn<int>("type");
        // Stock types 1 to 6, the same six rows lateFailureLeavesNothing finds in TAB_TP_ESTOQUE
        // on an unfilled database.
        for (int t = 1; t <= 6; ++t)
            QTest::newRow(qPrintable(QStringLiteral("type %1").arg(t))) << t;
    }

    void everyStockTypeHasLocations()
    {
        QFETCH(int, type);
        // Each type needs at least one location, and at least one movement line at a location of
        // that type.
        QVERIFY(count(QStringLiteral("select count(*) from TAB_LOCAL_ARMAZENA where ID_TP_ESTOQUE = %1").arg(type)) > 0);
        QVERIFY(count(QStringLiteral("select count(*) from MOV_ARMAZENA_PRO map join TAB_LOCAL_ARMAZENA tla"
                                     " on tla.ID_LOCAL_ARMAZENA = map.ID_LOCAL_ARMAZENA where tla.ID_TP_ESTOQUE = %1")
                          .arg(type)) > 0);
    }

    void locationsAreConsistent()
    {
        // When a length is stored, the maximum volume must equal length × width × height exactly;
        // for example 2 × 1.5 × 3 must be stored as 9.
        QCOMPARE(count("select count(*) from TAB_LOCAL_ARMAZENA where VL_COMPRIMENTO is not null"
                       " and VL_VOLUME_MAX <> VL_COMPRIMENTO * VL_LARGURA * VL_ALTURA"),
                 std::int64_t(0));
        // An ABC class, when set, must be an option of list 60.
        QCOMPARE(count("select count(*) from TAB_LOCAL_ARMAZENA tla where tla.CD_CLASSE_ABC is not null and not exists"
                       " (select 1 from TAB_OPCAO_TABELA t where t.ID_TABELA = 60 and t.CD_OPCAO_TABELA = tla.CD_CLASSE_ABC)"),
                 std::int64_t(0));
        // Every location must have an existing responsible person.
        QCOMPARE(count("select count(*) from TAB_LOCAL_ARMAZENA tla where not exists"
                       " (select 1 from CAD_PESSOA pe where pe.ID_PESSOA = tla.ID_RESPONSAVEL)"),
                 std::int64_t(0));
        // Consignment stock lies with a customer or a representative.
        QCOMPARE(count("select count(*) from TAB_LOCAL_ARMAZENA tla join CAD_PESSOA pe on pe.ID_PESSOA = tla.ID_RESPONSAVEL"
                       " where tla.ID_TP_ESTOQUE = 2 and pe.CT_CLIENTE <> 'S' and pe.CT_REPRESENT <> 'S'"),
                 std::int64_t(0));
        // More than 200 locations must have all three address parts filled.
        QVERIFY(count("select count(*) from TAB_LOCAL_ARMAZENA where CD_LOCAL is not null and CD_DIVISAO is not null"
                      " and CD_SUB_DIVISAO is not null") > 200);
    }

    // Every balance equals the sum of its lines, and every group of lines has its balance.
    void balancesEqualTheirLines()
    {
        QVERIFY(count("select count(*) from MOV_EST_ARMAZENA") > 0);
        // A balance must equal the signed sum QT_ARMAZENA_PRO × VL_FATOR_MOV over lines with the
        // same five key columns. "is not distinct from" lets null keys such as a missing lot match
        // each other, which "=" would not. Example: entries of 10 and 5 and an exit of 4 for one
        // key give 10 + 5 - 4 = 11.
        QCOMPARE(count("select count(*) from MOV_EST_ARMAZENA mea where mea.QT_EST_ARMAZENA <>"
                       " (select coalesce(sum(map.QT_ARMAZENA_PRO * map.VL_FATOR_MOV), 0) from MOV_ARMAZENA_PRO map"
                       " where map.ID_PRODUTO is not distinct from mea.ID_PRODUTO"
                       " and map.ID_APRES_PRODUTO is not distinct from mea.ID_APRES_PRODUTO"
                       " and map.ID_LOCAL_ARMAZENA is not distinct from mea.ID_LOCAL_ARMAZENA"
                       " and map.NO_LOTE is not distinct from mea.NO_LOTE"
                       " and map.ID_PADRAO_QUALIDADE is not distinct from mea.ID_PADRAO_QUALIDADE)"),
                 std::int64_t(0));
        // The number of distinct key groups among the lines (DISTINCT treats nulls as equal) must
        // equal the number of balances.
        QCOMPARE(count("select count(*) from (select distinct ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                       " ID_PADRAO_QUALIDADE from MOV_ARMAZENA_PRO)"),
                 count("select count(*) from MOV_EST_ARMAZENA"));
        // No balance may be negative, and more than 200 must be positive.
        QCOMPARE(count("select count(*) from MOV_EST_ARMAZENA where QT_EST_ARMAZENA < 0"), std::int64_t(0));
        QVERIFY(count("select count(*) from MOV_EST_ARMAZENA where QT_EST_ARMAZENA > 0") > 200);
    }

    void linesFollowTheirDocuments()
    {
        // Factor +1 on entry documents, -1 on exit documents, quantities never negative.
        QCOMPARE(count("select count(*) from MOV_ARMAZENA_PRO map join MOV_ARMAZENA ma on ma.ID_ARMAZENA = map.ID_ARMAZENA"
                       " join TAB_MOTIVO_MOV m on m.ID_MOTIVO_MOV = ma.ID_MOTIVO"
                       " where map.QT_ARMAZENA_PRO < 0 or map.VL_FATOR_MOV <> case m.TP_MOV when 'E' then 1 else -1 end"),
                 std::int64_t(0));
        // Every document must have at least one line.
        QCOMPARE(count("select count(*) from MOV_ARMAZENA ma where not exists"
                       " (select 1 from MOV_ARMAZENA_PRO map where map.ID_ARMAZENA = ma.ID_ARMAZENA)"),
                 std::int64_t(0));
        // Quality standards: -9 or an option of list 51.
        QCOMPARE(count("select count(*) from MOV_ARMAZENA_PRO map where map.ID_PADRAO_QUALIDADE is null"
                       " or (map.ID_PADRAO_QUALIDADE <> -9 and not exists (select 1 from TAB_OPCAO_TABELA t"
                       " where t.ID_OPCAO_TABELA = map.ID_PADRAO_QUALIDADE and t.ID_TABELA = 51))"),
                 std::int64_t(0));
        // At least one line must use a real quality standard rather than -9.
        QVERIFY(count("select count(*) from MOV_ARMAZENA_PRO where ID_PADRAO_QUALIDADE <> -9") > 0);
        // Dated over the last six months, none in the future.
        QCOMPARE(count("select count(*) from MOV_ARMAZENA where DT_MOVIMENTO > current_date"
                       " or DT_MOVIMENTO < dateadd(-200 day to current_date)"),
                 std::int64_t(0));
        // Some documents must be older than 120 days, so the dates really spread back across the
        // window.
        QVERIFY(count("select count(*) from MOV_ARMAZENA where DT_MOVIMENTO < dateadd(-120 day to current_date)") > 0);
    }

    void transfersArePairs()
    {
        QVERIFY(count("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'TR'") > 0);
        // Each TR number must group exactly two documents. With TP_MOV values 'E' and 'S', min =
        // 'E' and max = 'S' hold only when one of each is present.
        QCOMPARE(count("select count(*) from (select ma.NO_DOCUMENTO from MOV_ARMAZENA ma join TAB_MOTIVO_MOV m"
                       " on m.ID_MOTIVO_MOV = ma.ID_MOTIVO where ma.TP_DOCUMENTO = 'TR' group by ma.NO_DOCUMENTO"
                       " having count(*) <> 2 or min(m.TP_MOV) <> 'E' or max(m.TP_MOV) <> 'S')"),
                 std::int64_t(0));
        // Document numbers rise within a series (the counting exits take their order's number).
        std::map<QString, std::int64_t> last;
        // Documents are read in ID_ARMAZENA order. last[series] starts at 0 through the map's
        // default, so a series' first number only has to be non-negative. Using >= lets the two
        // documents of a transfer pair share one number.
        for (const Row& r : rows("select TP_DOCUMENTO, NO_DOCUMENTO from MOV_ARMAZENA where TP_DOCUMENTO <> 'EX'"
                                 " order by ID_ARMAZENA")) {
            const QString series = r[0].toString();
            QVERIFY2(r[1].toInteger() >= last[series], qPrintable(series));
            last[series] = r[1].toInteger();
        }
        // At least five series other than EX must appear.
        QVERIFY(last.size() >= 5);
    }

    void lotsUseAllowedCharacters()
    {
        // A lot is 1 to 20 characters, each an uppercase letter, a digit, or one of # * + - . / :
        const QRegularExpression allowed(QStringLiteral("^[A-Z0-9#*+\\-./:]{1,20}$"));
        int n = 0;
        for (const Row& r : rows("select distinct NO_LOTE from MOV_ARMAZENA_PRO where NO_LOTE is not null"
                                 " union select distinct NO_LOTE from MOV_EMBALAGEM_PRODUTO where NO_LOTE is not null")) {
            QVERIFY2(allowed.match(r[0].toString()).hasMatch(), qPrintable(r[0].toString()));
            ++n;
        }
        // More than ten distinct lots must exist, and some lines must have no lot at all.
        QVERIFY(n > 10);
        QVERIFY(count("select count(*) from MOV_ARMAZENA_PRO where NO_LOTE is null") > 0);
    }

    void ordersInEveryPhase_data()
    {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("logRows"); // phase changes logged per order
        QTest::newRow("-3") << -3 << 0;
        QTest::newRow("-4") << -4 << 1;
        QTest::newRow("-5") << -5 << 2;
        QTest::newRow("-6") << -6 << 3;
    }

    void ordersInEveryPhase()
    {
        QFETCH(int, phase);
        QFETCH(int, logRows);
        // Each phase must have at least one order.
        QVERIFY(count(QStringLiteral("select count(*) from MOV_NF_COMERCIO where ID_SITUACAO_ORCAMENTO = %1").arg(phase)) > 0);
        // No order in the phase may have ID_ST_NF outside 3 and 5, a missing location, a count of
        // event-13 log rows other than logRows, no items, or a delivery address that belongs to
        // someone other than its recipient. Example: a -5 order needs exactly two such log rows.
        QCOMPARE(count(QStringLiteral("select count(*) from MOV_NF_COMERCIO mc where mc.ID_SITUACAO_ORCAMENTO = %1"
                                      " and (mc.ID_ST_NF not in (3, 5) or mc.ID_LOCAL_ARMAZENA is null"
                                      " or (select count(*) from MOV_LOG_CONTROLE l where l.ID_LOG_REGISTRO = mc.ID_NF_COMERCIO"
                                      " and l.ID_LOG_EVENTO = 13) <> %2"
                                      " or not exists (select 1 from MOV_NF_COMERCIO_ITEM i where i.ID_NF_COMERCIO = mc.ID_NF_COMERCIO)"
                                      " or not exists (select 1 from CAD_END_PESSOA e where e.ID_END_PESSOA = mc.ID_END_ENTREGA"
                                      " and e.ID_PESSOA = mc.ID_DESTINATARIO_REMETENTE))")
                           .arg(phase)
                           .arg(logRows)),
                 std::int64_t(0));
    }

    // Checking finds one order per separation location, holding each ordered product.
    void waitingOrdersHaveTheirGoods()
    {
        // Every item of a waiting (-3) order needs a positive balance of its product at the
        // order's location.
        QCOMPARE(count("select count(*) from MOV_NF_COMERCIO mc join MOV_NF_COMERCIO_ITEM mci"
                       " on mci.ID_NF_COMERCIO = mc.ID_NF_COMERCIO where mc.ID_SITUACAO_ORCAMENTO = -3"
                       " and mc.ID_TP_MOV_ESTOQUE = 4 and not exists (select 1 from MOV_EST_ARMAZENA mea"
                       " where mea.ID_LOCAL_ARMAZENA = mc.ID_LOCAL_ARMAZENA and mea.ID_PRODUTO = mci.ID_PRODUTO"
                       " and mea.QT_EST_ARMAZENA > 0)"),
                 std::int64_t(0));
        // Every waiting order must be of stock movement type 4.
        QCOMPARE(count("select count(*) from MOV_NF_COMERCIO where ID_SITUACAO_ORCAMENTO = -3 and ID_TP_MOV_ESTOQUE <> 4"),
                 std::int64_t(0));
        // No location may serve more than one order across phases -3 and -4.
        QCOMPARE(count("select count(*) from (select ID_LOCAL_ARMAZENA from MOV_NF_COMERCIO"
                       " where ID_SITUACAO_ORCAMENTO in (-3, -4) group by ID_LOCAL_ARMAZENA having count(*) > 1)"),
                 std::int64_t(0));
        // Most of them match their location exactly, so that checking lets them through.
        QVERIFY(count("select count(*) from MOV_NF_COMERCIO mc where mc.ID_SITUACAO_ORCAMENTO = -3 and not exists"
                      " (select 1 from MOV_NF_COMERCIO_ITEM mci where mci.ID_NF_COMERCIO = mc.ID_NF_COMERCIO"
                      " and mci.QT_PRODUTO <> (select sum(mea.QT_EST_ARMAZENA) from MOV_EST_ARMAZENA mea"
                      " where mea.ID_LOCAL_ARMAZENA = mc.ID_LOCAL_ARMAZENA and mea.ID_PRODUTO = mci.ID_PRODUTO))")
                > 0);
    }

    // Orders that passed counting have their exit document, which emptied the location.
    void countedOrdersHaveTheirExit()
    {
        // Orders in phases -5 and -6 need an EX exit document whose number is their invoice
        // number.
        QCOMPARE(count("select count(*) from MOV_NF_COMERCIO mc where mc.ID_SITUACAO_ORCAMENTO in (-5, -6) and not exists"
                       " (select 1 from MOV_ARMAZENA ma where ma.ID_NF_COMERCIO = mc.ID_NF_COMERCIO and ma.TP_NF_COMERCIO = 3"
                       " and ma.TP_DOCUMENTO = 'EX' and ma.NO_DOCUMENTO = mc.NR_NOTA_FISCAL)"),
                 std::int64_t(0));
        // Their volume count must equal their number of uncancelled shipping volumes.
        QCOMPARE(count("select count(*) from MOV_NF_COMERCIO mc where mc.ID_SITUACAO_ORCAMENTO in (-5, -6)"
                       " and mc.NO_VOLUMES <> (select count(*) from MOV_NF_EXPEDICAO v where v.ID_NF_COMERCIO = mc.ID_NF_COMERCIO"
                       " and v.ST_CANCELADA = 'N')"),
                 std::int64_t(0));
        // In phase -6, every uncancelled volume must belong to a shipment.
        QCOMPARE(count("select count(*) from MOV_NF_EXPEDICAO v join MOV_NF_COMERCIO mc on mc.ID_NF_COMERCIO = v.ID_NF_COMERCIO"
                       " where mc.ID_SITUACAO_ORCAMENTO = -6 and v.ST_CANCELADA = 'N' and v.ID_EXPEDICAO is null"),
                 std::int64_t(0));
    }

    void trackingCodesHaveCheckDigits()
    {
        static const int w[8] = {8, 6, 4, 2, 3, 5, 9, 7};
        int n = 0;
        for (const Row& r : rows("select v.CD_RASTREAMENTO, m.CD_PREFIXO, m.CD_SUFIXO from MOV_NF_EXPEDICAO v"
                                 " join TAB_MODALIDADE_TRANSPORTE m on m.ID_MODALIDADE_TRANSPORTE = v.ID_MODALIDADE_TRANSPORTE")) {
            const QString code = r[0].toString();
            // A code is 13 characters: the modality's two-character prefix, eight digits, a check
            // digit at index 10, and the two-character suffix.
            QCOMPARE(code.size(), 13);
            QCOMPARE(code.left(2), r[1].toString());
            QCOMPARE(code.right(2), r[2].toString());
            // The eight digits are weighted 8,6,4,2,3,5,9,7 and the remainder mod 11 is mapped: 0
            // gives 5, 1 gives 0, anything else gives 11 minus the remainder. Example: 12345678
            // sums to 8+12+12+8+15+30+63+56 = 204, and 204 % 11 = 6 gives a check digit of 5.
            int sum = 0;
            for (int i = 0; i < 8; ++i)
                sum += code[2 + i].digitValue() * w[i];
            const int rest = sum % 11;
            QCOMPARE(code[10].digitValue(), rest == 0 ? 5 : rest == 1 ? 0 : 11 - rest);
            ++n;
        }
        QVERIFY(n > 0);
        // No tracking code may appear twice.
        QCOMPARE(count("select count(*) from (select CD_RASTREAMENTO from MOV_NF_EXPEDICAO group by CD_RASTREAMENTO"
                       " having count(*) > 1)"),
                 std::int64_t(0));
        // The ranges continue after the codes already used; one of them is nearly exhausted.
        QCOMPARE(count("select count(*) from TAB_MODALIDADE_TRANSPORTE m where exists (select 1 from MOV_NF_EXPEDICAO v"
                       " where v.ID_MODALIDADE_TRANSPORTE = m.ID_MODALIDADE_TRANSPORTE"
                       " and cast(substring(v.CD_RASTREAMENTO from 3 for 8) as integer) >= m.NO_PROXIMO_NUMERO)"),
                 std::int64_t(0));
        // Exactly one modality must have 50 or fewer numbers left before its maximum.
        QCOMPARE(count("select count(*) from TAB_MODALIDADE_TRANSPORTE where NO_MAXIMO - NO_PROXIMO_NUMERO <= 50"),
                 std::int64_t(1));
        // Each modality's carrier must be a person flagged as a carrier.
        QCOMPARE(count("select count(*) from TAB_MODALIDADE_TRANSPORTE m where not exists (select 1 from CAD_PESSOA pe"
                       " where pe.ID_PESSOA = m.ID_TRANSPORTADOR and pe.CT_TRANSPORT = 'S')"),
                 std::int64_t(0));
    }

    void accountingStockHasData()
    {
        // More than 100 purchase-invoice items must exist.
        QVERIFY(count("select count(*) from MOV_NF_COMERCIO_ITEM mci join MOV_NF_COMERCIO mc"
                      " on mc.ID_NF_COMERCIO = mci.ID_NF_COMERCIO where mc.ID_TP_MOV_ESTOQUE = 1") > 100);
        // The commercial module's stock equals what the position procedure computes.
        QCOMPARE(count("select count(*) from CAD_PRODUTO_ESTOQUE cpe where cpe.QT_ESTOQUE_ATUAL <>"
                       " (select ESTOQUEATUAL from RETORNA_POSICAO_ESTOQUE(null, cpe.ID_PRODUTO, current_date, 4))"),
                 std::int64_t(0));
    }

    void usersCanLogIn()
    {
        // Every user with an id above 0 needs a password, a login name and an existing group.
        QCOMPARE(count("select count(*) from SIS_USUARIO u where u.ID_USUARIO > 0 and (u.DS_SENHA is null or u.NM_ACESSO is null"
                       " or not exists (select 1 from SIS_GR_USUARIO g where g.ID_GR_USUARIO = u.ID_GR_USUARIO))"),
                 std::int64_t(0));
        // Group -1 and at least one positive group must both have members.
        QVERIFY(count("select count(*) from SIS_USUARIO where ID_USUARIO > 0 and ID_GR_USUARIO = -1") > 0);
        QVERIFY(count("select count(*) from SIS_USUARIO where ID_USUARIO > 0 and ID_GR_USUARIO > 0") > 0);
    }

    // The demo registry names exactly the program's screens.
    void registryNamesTheProgramsScreens()
    {
        QStringList demo, programa;
        for (const demo::Screen& s : demo::screens())
            demo << s.name;
        for (const TelaPrograma& t : telasPrograma())
            programa << t.nome;
        // Both lists are sorted before the comparison, so order does not matter, but a repeated
        // name must appear the same number of times in both.
        demo.sort();
        programa.sort();
        QCOMPARE(demo, programa);
        // The registry must hold one form of application 2 per program screen.
        QCOMPARE(count("select count(*) from SIS_FORMULARIO where ID_APLICATIVO = 2"), std::int64_t(programa.size()));
        QCOMPARE(count("select count(*) from SIS_EVENTO_AUTORIZADO"), std::int64_t(summary.grants));
    }

    // Every demo group may open every screen and use each of its buttons and
    // record commands: what the registration finds on the screen is what the demo granted.
    void demoGroupsMayUseEveryScreen_data()
    {
        QTest::addColumn<int>("indice");
        // Each row carries an index into telasPrograma(), named after its screen.
        for (size_t i = 0; i < telasPrograma().size(); ++i)
            QTest::newRow(qPrintable(telasPrograma()[i].nome)) << int(i);
    }
    void demoGroupsMayUseEveryScreen()
    {
        QFETCH(int, indice);
        const TelaPrograma& t = telasPrograma()[size_t(indice)];
        // The screen is owned here and destroyed when the row ends.
        std::unique_ptr<QWidget> tela(t.cria());
        // The registry queries below use t.nome, so the screen's own name must match it.
        QCOMPARE(tela->objectName(), t.nome);
        const QStringList esperados = componentesRegistrados(tela.get(), t.cadastro);
        QStringList registrados;
        // Only active components are read. Descending ID_COMPONENTE must give the order
        // componentesRegistrados produces: buttons as BotoesTela lists them, then the record
        // commands. The name is spliced into the SQL from the fixed table.
        for (const Row& r : rows("select c.NM_COMPONENTE, c.NM_CLASSE, c.DS_CAPTION from SIS_COMPONENTE c join SIS_FORMULARIO f"
                                 " on f.ID_FORM = c.ID_FORM where f.NM_FORM = '" + t.nome + "' and f.ID_APLICATIVO = 2"
                                 " and c.ST_ATIVO = 'S' order by c.ID_COMPONENTE desc"))
            registrados << r[0].toString() + '|' + r[1].toString() + '|' + r[2].toString();
        QCOMPARE(registrados, esperados);
        // Exactly one form must carry this name with the screen's window title as its caption.
        QCOMPARE(count("select count(*) from SIS_FORMULARIO where NM_FORM = '" + t.nome + "' and DS_CAPTION = '"
                       + tela->windowTitle() + "' and ID_APLICATIVO = 2"),
                 std::int64_t(1));

        // Every group with an id above 0 is checked.
        const std::vector<Row> grupos = rows("select ID_GR_USUARIO from SIS_GR_USUARIO where ID_GR_USUARIO > 0");
        QVERIFY(grupos.size() >= 5); // Supervisores and the four demo groups
        for (const Row& g : grupos) {
            const int grupo = int(g[0].toInteger());
            // The group must be allowed to open the screen.
            QVERIFY(VerificaUsuario(*trans, grupo, t.nome));
            for (QAbstractButton* b : BotoesTela(tela.get()))
                QVERIFY2(TemDireito(*trans, grupo, t.nome, b->objectName()), qPrintable(b->objectName()));
            if (t.cadastro) {
                // On register screens, the group's record rights must equal a default
                // DireitosRegistro, and consulting must be allowed.
                QCOMPARE(LeDireitosRegistro(*trans, grupo, t.nome), DireitosRegistro{});
                QVERIFY(TemDireito(*trans, grupo, t.nome, cpfConsulta));
            }
            // The buttons as the screen enables them for the group.
            for (QAbstractButton* b : BotoesTela(tela.get()))
                b->setEnabled(false);
            // Every button was disabled just before this call, so any that is still disabled after
            // it was not enabled for the group; the family follows cadastro.
            PcPermissaoAcesso(*trans, tela.get(), grupo, t.cadastro ? FamiliaTela::Cadastro : FamiliaTela::Processamento);
            for (QAbstractButton* b : BotoesTela(tela.get()))
                QVERIFY2(b->isEnabled(), qPrintable(b->objectName()));
        }
        // The location register's own buttons are among them.
        if (t.nome == "frmLocalArmazenagem") {
            // The location register's own buttons must be among the registered rows.
            QVERIFY(registrados.contains("btnDuplicar|QPushButton|Duplicar"));
            QVERIFY(registrados.contains("btnImprimirEtiqueta|QPushButton|Imprimir Etiqueta"));
        }
    }

    // The registration user activating each screen later keeps the demo's rows:
    // same keys, nothing added, nothing left for removal, the grants intact.
    void registrationKeepsTheDemoRegistry()
    {
        // Uses its own small database, leaving the shared fixture untouched.
        TestDatabase d;
        const demo::Summary s = demo::fill(d.db(), demo::Options{20, 5});
        Transaction t(d.db());
        // Builds one key per active component from form name, component name, component id and
        // form id, in id order, so any renumbering, addition or reordering changes the list.
        auto chaves = [&] {
            Query q(t, "select f.NM_FORM, c.NM_COMPONENTE, c.ID_COMPONENTE, f.ID_FORM from SIS_COMPONENTE c join SIS_FORMULARIO f"
                       " on f.ID_FORM = c.ID_FORM where c.ST_ATIVO = 'S' order by c.ID_COMPONENTE");
            q.open();
            QStringList r;
            while (q.next())
                r << q.value(0).toString() + '.' + q.value(1).toString() + '=' + q.value(2).toString() + '/' + q.value(3).toString();
            return r;
        };
        const QStringList antes = chaves();
        QVERIFY(!antes.isEmpty());
        for (const TelaPrograma& tp : telasPrograma()) {
            std::unique_ptr<QWidget> tela(tp.cria());
            // The registration runs as UsuarioCadastro inside t, the same transaction the counts
            // below read from, so they see its changes without a commit.
            QVERIFY(IncluiObjetos(t, UsuarioCadastro, tela.get(), tp.cadastro));
        }
        QCOMPARE(chaves(), antes);
        // No component may be left inactive, which would mark it for removal.
        QCOMPARE(count(t, "select count(*) from SIS_COMPONENTE where ST_ATIVO <> 'S'"), std::int64_t(0));
        // One form per program screen, no more.
        QCOMPARE(count(t, "select count(*) from SIS_FORMULARIO"), std::int64_t(telasPrograma().size()));
        QCOMPARE(count(t, "select count(*) from SIS_EVENTO_AUTORIZADO"), std::int64_t(s.grants));
        QVERIFY(s.grants > 0);
    }

    // a and b are filled with identical options; c differs only in the second option value.
    void sameSeedGivesSameData()
    {
        TestDatabase a, b, c;
        const demo::Options small{60, 7};
        const demo::Summary sa = demo::fill(a.db(), small);
        const demo::Summary sb = demo::fill(b.db(), small);
        demo::fill(c.db(), demo::Options{60, 8});
        QCOMPARE(sa.movementLines, sb.movementLines);
        QCOMPARE(sa.persons, sb.persons);
        // a and b must give the same digest, and c a different one.
        QCOMPARE(checksum(a.db()), checksum(b.db()));
        QVERIFY(checksum(a.db()) != checksum(c.db()));
    }

    void tinySizeIsRaisedToTheMinimum()
    {
        TestDatabase d;
        // A first option of 1 is raised, so the fill still makes 20 products and at least 20
        // persons.
        const demo::Summary s = demo::fill(d.db(), demo::Options{1, 3});
        QCOMPARE(s.products, 20);
        QVERIFY(s.persons >= 20);
        QVERIFY(s.orders > 0);
    }

    void secondFillIsRefusedAndChangesNothing()
    {
        // Runs on the shared fixture: the fill must throw DatabaseError, and the digest must be
        // the same before and after.
        const QByteArray before = checksum(fx->db());
        QVERIFY_THROWS_EXCEPTION(DatabaseError, demo::fill(fx->db(), demo::Options{}));
        QCOMPARE(checksum(fx->db()), before);
    }

    // A failure near the end of the fill leaves the database as it was.
    void lateFailureLeavesNothing()
    {
        TestDatabase d;
        {
            Transaction t(d.db());
            // An exception plus a before-insert trigger on SIS_COMUNICACAO make every insert there
            // fail with the test's message.
            Query::exec(t, "create exception E_DEMO_STOP 'stopped by the test'");
            // The exception is committed before the trigger that raises it is created, and t is
            // used again after that commit.
            t.commit();
            Query::exec(t, "create trigger T_DEMO_STOP for SIS_COMUNICACAO before insert as begin exception E_DEMO_STOP; end");
            t.commit();
        }
        bool thrown = false;
        try {
            demo::fill(d.db(), demo::Options{40, 1});
        } catch (const DatabaseError& e) {
            thrown = true;
            // The error must carry the trigger's message, which shows the failure came from that
            // trigger.
            QVERIFY2(e.message().contains(QLatin1String("stopped by the test")), qPrintable(e.message()));
        }
        QVERIFY(thrown);
        Transaction t(d.db());
        // None of the filled tables may keep a single row.
        for (const char* table : {"TAB_ESTADO", "CAD_PESSOA", "CAD_PRODUTO", "TAB_LOCAL_ARMAZENA", "MOV_ARMAZENA",
                                  "MOV_ARMAZENA_PRO", "MOV_EST_ARMAZENA", "MOV_NF_COMERCIO", "MOV_EXPEDICAO"})
            QCOMPARE(count(t, QStringLiteral("select count(*) from %1").arg(QLatin1String(table))), std::int64_t(0));
        // The settings row must be back in its unfilled state: one row, with no company name and
        // no company id.
        QCOMPARE(count(t, "select count(*) from TAB_PARAMETRO where NM_EMPRESA is null and ID_EMPRESA is null"), std::int64_t(1));
        // SIS_USUARIO must hold exactly two rows, and TAB_TP_ESTOQUE its six stock types.
        QCOMPARE(count(t, "select count(*) from SIS_USUARIO"), std::int64_t(2));
        QCOMPARE(count(t, "select count(*) from TAB_TP_ESTOQUE"), std::int64_t(6));
    }
};

QTEST_MAIN(TestDemoData)
#include "tst_demodata.moc"
