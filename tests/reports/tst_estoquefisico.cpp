// The stock position reports opened from the menu on a real database: the
// physical stock of a product and stock type, by location, of a product with
// its summary per stock type, and the stock available for sale with its
// spreadsheet.

#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "forms/PlanilhaExcel.h"
#include "platform/report/PreviewDialog.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParRelEstoque.h"
#include "reports/TfrmParRelEstoqueDisponivelVenda.h"
#include "reports/TfrmParRelEstoqueLocal.h"
#include "reports/TfrmParRelEstoqueProduto.h"
#include "reports/TfrmRelatorioEstoque.h"
#include "reports/TfrmRelatorioEstoqueDisponivelVenda.h"
#include "reports/TfrmRelatorioEstoqueLocal.h"
#include "reports/TfrmRelatorioEstoqueProduto.h"
#include "shell/TfrmErroSistema.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>

#include <optional>

using namespace platform::db;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;

namespace {

// Collects the text of each report item in the order findAll returns them, so a whole column of a
// rendered document can be compared in one QCOMPARE; an empty vector gives an empty list.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

} // namespace

// Each test slot opens a parameter screen through its menu handler name, fills the filters,
// prints, and checks the returned document or the recorded messages. All fixture data is inserted
// once in initTestCase and shared by every slot, so the totals asserted below all derive from that
// one set of rows.
class TestEstoqueFisico : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;
    // Counter behind movimento's ids; it starts at 0 and is bumped before use, so the first
    // document is 1, and it is never reset.
    int documento_ = 0;
    // Paths handed to PlanilhaExcel::abreArquivo, recorded instead of opened; cleared before each
    // test.
    QStringList abertos;

    // Every insert and parameter change of the fixture goes through the fixture's execElsewhere.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A movement document of one line: product, location, quantity, factor.
    void movimento(const QDate& data, int produto, int local, const QString& quantidade, int fator)
    {
        // One number serves as ID_ARMAZENA and NO_DOCUMENTO of the header and as both ids of the
        // line, which links the line to its header.
        ++documento_;
        // A positive factor picks motive 1 ('Remessa', 'E'), anything else motive 2 ('Venda',
        // 'S'); the date becomes a dd.MM.yyyy literal, e.g. 1 May 2026 gives '01.05.2026'.
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                             " values (%1, 'NF', %1, %2, '%3', 1)")
                  .arg(documento_)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy")));
        // The quantity is passed as text and lands unquoted in the SQL; presentation 1 and quality
        // pattern -9 are fixed for every line.
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (%1, %1, %2, 1, %3, %4, %5, -9)")
                  .arg(documento_)
                  .arg(produto)
                  .arg(local)
                  .arg(quantidade)
                  .arg(fator));
    }


    // The spreadsheet tests expect the generated files in this Excel subfolder of the test
    // directory.
    QString pastaExcel() const { return dir.filePath(QStringLiteral("Excel")); }

private slots:
    void initTestCase()
    {
        // Error windows are not shown; their message and technical details are joined with a
        // newline into avisos, so each test can assert that no system error occurred.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText() + '\n' + f.memDetalhesTecnicos->toPlainText(); };
        // Returning true reports the file as opened without starting any program.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return true;
        };
        // Fixed clock at 10 June 2026, 08:00: the for-sale screen takes it as its default
        // reference date, and the movement of 15 July lies after it.
        DefineRelogio([] { return QDateTime(QDate(2026, 6, 10), QTime(8, 0, 0)); });
        montaJanela(QSize(1100, 760));

        // Person 1 is also the responsible of every location; person 2 is the manufacturer whose
        // search name CORAL appears in the spreadsheet.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, 'FAB-02', 'Tintas Coral SA', 'CORAL')");
        outra("insert into TAB_GRUPO_PRODUTO values (1, 'Ferramentas', 'FER')");
        outra("insert into TAB_GRUPO_PRODUTO values (2, 'Tintas', 'TIN')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (1, 'Acabado')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (2, 'Insumo')");
        outra("insert into TAB_ATIVIDADE values (1, 'Pintura')");
        outra("insert into TAB_CENTRO_CUSTO values (1, 'Obras')");
        // The short name repeats the full name.
        auto produto = [this](int id, const char* codigo, const char* nome, int grupo, int tipo) {
            outra(QStringLiteral("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO, ID_TP_PRODUTO)"
                                 " values (%1, '%2', '%3', '%3', %4, %5)")
                      .arg(id)
                      .arg(codigo)
                      .arg(QString::fromUtf8(nome))
                      .arg(grupo)
                      .arg(tipo));
        };
        produto(1, "P-100", "Parafuso Sextavado", 1, 1);
        produto(2, "M-300", "Martelo de Unha", 1, 1);
        // A code with leading zeros, sorted first by code and expected to stay text in the
        // spreadsheet.
        produto(3, "00123", "Zarcão Galão", 2, 2);
        produto(4, "X-400", "Serra Encomendada", 1, 1);
        produto(5, "C-500", "Verniz Consignado", 2, 2);
        // Only product 3 gets a manufacturer, activity, cost centre and the extra flags; the
        // spreadsheet's row 2 checks these cells.
        outra("update CAD_PRODUTO set ID_FABRICA = 2, ID_ATIVIDADE = 1, ID_CENTRO_CUSTO = 1, CT_OUTROS_2 = 'S', CT_OUTROS_3 = 'N' where ID_PRODUTO = 3");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        outra("insert into TAB_MOTIVO_MOV values (1, 'Remessa', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // A null piece becomes SQL null and the others are quoted, so a location can have a bare
        // code, a code with a division, or all three levels.
        auto local = [this](int id, const char* sigla, int tipo, const char* cd, const char* divisao, const char* sub) {
            auto texto = [](const char* t) { return t ? QStringLiteral("'%1'").arg(t) : QStringLiteral("null"); };
            outra(QStringLiteral("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                                 " CD_LOCAL, CD_DIVISAO, CD_SUB_DIVISAO, ID_RESPONSAVEL) values (%1, '%2', 'Local %2', %3, %4, %5, %6, 1)")
                      .arg(id)
                      .arg(sigla)
                      .arg(tipo)
                      .arg(texto(cd), texto(divisao), texto(sub)));
        };
        // Three type-1 locations under code A: two sub-divisions of division 01 and division 02
        // without one, which give the three footer levels of the by-location report.
        local(1, "A-01-1", 1, "A", "01", "1");
        local(2, "A-01-2", 1, "A", "01", "2");
        local(3, "A-02", 1, "A", "02", nullptr);
        local(4, "B", 3, "B", nullptr, nullptr);   // not for sale
        local(5, "C", 4, "C", nullptr, nullptr);   // awaiting arrival
        local(6, "F", 5, "F", nullptr, nullptr);   // missing
        local(7, "K", 2, "K", nullptr, nullptr);   // consignment

        // Resulting stock: product 1 has 10 + 5 + 7 + 20 = 42 in code A, of which the 20 is dated
        // after the clock; product 2 has 3 at A-01-1 and 4 at B; product 3 has 1234 at A-01-1;
        // product 4 sits only in types 4 and 5; product 5 only in consignment. Every factor is +1.
        movimento({2026, 5, 1}, 1, 1, "10", +1);
        movimento({2026, 5, 2}, 1, 2, "5", +1);
        movimento({2026, 5, 3}, 1, 3, "7", +1);
        movimento({2026, 7, 15}, 1, 2, "20", +1); // next month
        movimento({2026, 5, 4}, 2, 1, "3", +1);
        movimento({2026, 5, 4}, 2, 4, "4", +1);
        movimento({2026, 5, 5}, 3, 1, "1234", +1);
        movimento({2026, 5, 6}, 4, 5, "8", +1);
        movimento({2026, 5, 6}, 4, 6, "2", +1);
        movimento({2026, 5, 7}, 5, 7, "6", +1);

        liberaBotoes("RelatriodoEstoqueDisponvel1Click", "frmParRelEstoqueDisponivelVenda");
    }
    void init()
    {
        // Both capture lists are per test, so each assertion sees only its own warnings and opened
        // files.
        avisos.clear();
        abertos.clear();
    }
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { encerra(); }

    // Each row gives the action's object name, its menu text, and the object name of the parameter
    // screen it must open.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tela");
        QTest::newRow("product and type") << "RelatriodeEstoqueporProduto1" << "Relatório de Estoque Físico do Produto e Tipo de Estoque"
                                          << "frmParRelEstoqueProduto";
        QTest::newRow("by location") << "RelatriodeEstoqueporLocal1" << "Relatório de Estoque Físico por Local" << "frmParRelEstoqueLocal";
        QTest::newRow("product") << "RelatriodoEstoquedoProduto1" << "Relatório de Estoque Físico do Produto" << "frmParRelEstoque";
        QTest::newRow("for sale") << "RelatriodoEstoqueDisponvel1" << "Relatório de Estoque Físico Disponível para Venda"
                                  << "frmParRelEstoqueDisponivelVenda";
    }
    void menuEntries()
    {
        QFETCH(QString, acao);
        QFETCH(QString, entrada);
        QFETCH(QString, tela);
        // The action is looked up by object name under the Estoque menu, then triggered; the
        // screen it opens must be the active MDI subwindow.
        QAction* a = w->Menu("Estoque")->findChild<QAction*>(acao);
        QVERIFY(a);
        QCOMPARE(a->text(), entrada);
        a->trigger();
        auto* t = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->objectName(), tela);
        QCOMPARE(t->windowTitle(), entrada);
        // The report name field starts with the menu text; the for-sale screen keeps it in
        // mskNomeRelatorio2.
        auto* nome = t->findChild<QLineEdit*>(tela == "frmParRelEstoqueDisponivelVenda" ? "mskNomeRelatorio2" : "mskNomeRelatorio");
        QCOMPARE(nome->text(), entrada);
    }

    // ------------------------------------------------------------ stock types 4 and 5

    void onlyArrivalOrMissingStock_data()
    {
        // relatorio picks the screen: 0 product and type, 1 product, 2 by location.
        QTest::addColumn<int>("relatorio");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("product and type") << 0 << "Nenhum registro encontrado.";
        QTest::newRow("product") << 1 << "Nenhum registro encontrado.";
        QTest::newRow("by location") << 2 << "Nenhum registro encontrado.";
    }
    void onlyArrivalOrMissingStock()
    {
        QFETCH(int, relatorio);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        std::optional<Document> doc;
        if (relatorio == 0) {
            // Product 4 has stock only at C (type 4) and F (type 5), so each report must find
            // nothing for it.
            auto* tela = abre<TfrmParRelEstoqueProduto>("RelatriodeEstoqueporProduto1Click");
            tela->lkProduto->setKeyValue(4);
            doc = imprime(tela);
            // No report form remains alive after the refusal.
            QVERIFY(!frmRelatorioEstoqueProduto);
        } else if (relatorio == 1) {
            auto* tela = abre<TfrmParRelEstoque>("RelatriodoEstoquedoProduto1Click");
            tela->lkCodigoProduto->setKeyValue(4);
            // Choosing by code fills the product lookup with the same key.
            QCOMPARE(tela->lkProduto->keyValue().toInteger(), std::int64_t(4));
            doc = imprime(tela);
            QVERIFY(!frmRelatorioEstoque);
            QVERIFY(!frmRelatorioEstoque2);
        } else {
            // Only the locations of types 4 and 5 bear these codes.
            auto* tela = abre<TfrmParRelEstoqueLocal>("RelatriodeEstoqueporLocal1Click");
            tela->mskLocal->setText("c");
            // The location field upper-cases what is typed: "c" shows as "C".
            QCOMPARE(tela->mskLocal->text(), QString("C"));
            doc = imprime(tela);
            QVERIFY(!frmRelatorioEstoqueLocal);
        }
        // No document, exactly the one message, and no system error.
        QVERIFY(!doc);
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(avisos.isEmpty());
    }

    // ------------------------------------------------------------ product and stock type

    void productAndType()
    {
        auto* tela = abre<TfrmParRelEstoqueProduto>("RelatriodeEstoqueporProduto1Click");
        QCOMPARE(tela->lkTipoEstoque->emptyText(), QString("<Todos>"));
        tela->lkCodigoProduto->setKeyValue(1);
        auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(doc->pages.front().find("qrlCodigo")->text, QString("P-100"));
        QCOMPARE(doc->pages.front().find("qrlProduto")->text, QString("Parafuso Sextavado"));
        QCOMPARE(doc->pages.front().find("qrlTipoEstoque")->text, QString());
        QCOMPARE(doc->pages.front().find("lblTitulo")->text, QString("Relatório de Estoque Físico do Produto e Tipo de Estoque"));
        // Sorted first, since the test does not fix the row order of the locations.
        QStringList siglas = textos(doc->findAll("SG_LOCAL_ARMAZENA"));
        siglas.sort();
        QCOMPARE(siglas, QStringList({"A-01-1", "A-01-2", "A-02"}));
        // 42 = 10 + 5 + 7 + 20: the movement dated after the clock counts here.
        QCOMPARE(textos(doc->findAll("qreTotal")), QStringList({"42"}));
        QVERIFY(!frmRelatorioEstoqueProduto);

        // One stock type: product 2 has 3 at a ready location and 4 awaiting storage.
        tela->lkProduto->setKeyValue(2);
        tela->lkTipoEstoque->setKeyValue(3);
        doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("SG_LOCAL_ARMAZENA")), QStringList({"B"}));
        QCOMPARE(textos(doc->findAll("qreTotal")), QStringList({"4"}));
        QCOMPARE(doc->pages.front().find("qrlTipoEstoque")->text, QString("Aguarda Estocagem"));
    }

    void productAndTypeWithoutProduct()
    {
        auto* tela = abre<TfrmParRelEstoqueProduto>("RelatriodeEstoqueporProduto1Click");
        // Focus starts on the stock type so the test can see the refusal leaves it there.
        tela->lkTipoEstoque->setFocus();
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({"Informe o Produto"}));
        // The focus is not moved to the product field.
        QCOMPARE(QApplication::focusWidget(), tela->lkTipoEstoque);
    }

    // ------------------------------------------------------------ by location

    void byLocationOneCode()
    {
        auto* tela = abre<TfrmParRelEstoqueLocal>("RelatriodeEstoqueporLocal1Click");
        QCOMPARE(tela->mskLocal->maxLength(), 3);
        QCOMPARE(tela->mskDivisao->maxLength(), 3);
        QCOMPARE(tela->mskSubDivisao->maxLength(), 3);
        // Spaces around a lower-case code still select code A.
        tela->mskLocal->setText(" a ");
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // A-01-1: 10 + 3 + 1234; A-01-2: 5 + 20; A-02: 7.
        QCOMPARE(textos(doc->findAll("lblTotalSubDivisao")), QStringList({"Total Sub-Divisão A-01-1:", "Total Sub-Divisão A-01-2:",
                                                                          "Total Sub-Divisão A-02:"}));
        // Quantities print with a dot as thousands separator: 1234 + 10 + 3 = 1.247.
        QCOMPARE(textos(doc->findAll("qreTotalSubDivisao")), QStringList({"1.247", "25", "7"}));
        QCOMPARE(textos(doc->findAll("lblTotalDivisao")), QStringList({"Total Divisão A-01:", "Total Divisão A-02:"}));
        // The division total sums its sub-divisions: 1247 + 25 = 1.272; division 02 has only A-02.
        QCOMPARE(textos(doc->findAll("qreTotalDivisao")), QStringList({"1.272", "7"}));
        QCOMPARE(textos(doc->findAll("lblTotalLocal")), QStringList({"Total Local A:"}));
        QCOMPARE(textos(doc->findAll("qreTotalLocal")), QStringList({"1.279"}));
        // With only code A selected the grand total equals the location total, 1272 + 7 = 1.279.
        QCOMPARE(textos(doc->findAll("qreTotalGeral")), QStringList({"1.279"}));
        // With DS_APRESENTACAO null the column heading falls back to "Apres.".
        QCOMPARE(doc->pages.front().find("lblApresentacao")->text, QString("Apres."));
        // The footers close innermost first.
        QStringList ordem;
        // The total labels are taken in page order to check the nesting of the footers.
        for (const auto& item : doc->pages.front().items)
            if (item.name.startsWith("lblTotal"))
                ordem << item.name;
        QCOMPARE(ordem, QStringList({"lblTotalSubDivisao", "lblTotalSubDivisao", "lblTotalDivisao", "lblTotalSubDivisao", "lblTotalDivisao",
                                     "lblTotalLocal", "lblTotalGeral"}));
    }

    void byLocationLabels()
    {
        // The parameter is restored right after printing, before any assertion, so a failing check
        // cannot leave it set for later tests.
        outra("update TAB_PARAMETRO set DS_APRESENTACAO = 'Embalagem'");
        auto* tela = abre<TfrmParRelEstoqueLocal>("RelatriodeEstoqueporLocal1Click");
        const auto doc = imprime(tela);
        outra("update TAB_PARAMETRO set DS_APRESENTACAO = null");
        QVERIFY(doc);
        // A bare code, a code with its division, and every level.
        const QStringList locais = textos(doc->findAll("calcLocal"));
        QVERIFY(locais.contains("B"));
        QVERIFY(locais.contains("A-02"));
        QVERIFY(locais.contains("A-01-1"));
        // Types 2 (consignment) stay; 4 and 5 never print.
        QVERIFY(locais.contains("K"));
        QVERIFY(!locais.contains("C"));
        QVERIFY(!locais.contains("F"));
        QCOMPARE(textos(doc->findAll("lblTotalLocal")), QStringList({"Total Local A:", "Total Local B:", "Total Local K:"}));
        // With no filter: 1279 for A, 4 for B and 6 for K give 1.289.
        QCOMPARE(textos(doc->findAll("qreTotalGeral")), QStringList({"1.289"}));
        QCOMPARE(doc->pages.front().find("lblApresentacao")->text, QString("Embalagem"));
    }

    // Each row puts a single quote into the location or division code; "0' o" also carries a
    // space.
    void byLocationQuote_data()
    {
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("divisao");
        QTest::newRow("location") << "A'" << "";
        QTest::newRow("division") << "A" << "0' o";
    }
    void byLocationQuote()
    {
        QFETCH(QString, local);
        QFETCH(QString, divisao);
        auto* tela = abre<TfrmParRelEstoqueLocal>("RelatriodeEstoqueporLocal1Click");
        tela->mskLocal->setText(local);
        tela->mskDivisao->setText(divisao);
        RecordingMessages msgs;
        // A quote in the filter must end in the plain no-record message, with no system error and
        // no report form left.
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({"Nenhum registro encontrado."}));
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioEstoqueLocal);
    }

    // ------------------------------------------------------------ product with its summary

    void productComposite()
    {
        // Product 2 yields two pages: its locations, then the summary per stock type.
        auto* tela = abre<TfrmParRelEstoque>("RelatriodoEstoquedoProduto1Click");
        tela->lkProduto->setKeyValue(2);
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(!frmRelatorioEstoque);
        QVERIFY(!frmRelatorioEstoque2);
        QCOMPARE(doc->pageCount(), 2);
        const auto& locais = doc->pages[0];
        const auto& resumo = doc->pages[1];
        QCOMPARE(locais.find("qrlCodigo")->text, QString("M-300"));
        QCOMPARE(locais.find("qrlProduto")->text, QString("Martelo de Unha"));
        QCOMPARE(locais.find("lblTitulo")->text, QString("Relatório de Estoque Físico do Produto"));
        QCOMPARE(textos(locais.findAll("SG_LOCAL_ARMAZENA")), QStringList({"A-01-1", "B"}));
        // Type 1 at A-01-1 and type 3 at B, in the same order as the locations.
        QCOMPARE(textos(locais.findAll("DS_TP_ESTOQUE")), QStringList({"Pronta Entrega R", "Aguarda Estocagem"}));
        QVERIFY(resumo.hasText("Resumo por Tipo de Estoque"));
        QStringList tipos = textos(resumo.findAll("DS_TP_ESTOQUE"));
        QCOMPARE(tipos.size(), 2);
        // 7 = 3 at the type-1 location + 4 at the type-3 location.
        QCOMPARE(textos(resumo.findAll("qreTotal")), QStringList({"7"}));
        QVERIFY(resumo.hasText("Total :"));
        // The pages are numbered across both reports.
        QCOMPARE(textos(doc->findAll("qrsPagina")), QStringList({"1", "2"}));
    }

    void productWithoutProduct()
    {
        // Nothing is chosen, so printing must be refused.
        auto* tela = abre<TfrmParRelEstoque>("RelatriodoEstoquedoProduto1Click");
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({"Selecione um Produto."}));
        // The refusal moves the focus to the product lookup.
        QCOMPARE(QApplication::focusWidget(), tela->lkProduto);
    }

    // ------------------------------------------------------------ available for sale

    void forSaleScreen()
    {
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(tela->PageControl1->tabText(0), QString("1. Parâmetros Gerais"));
        QCOMPARE(tela->PageControl1->tabText(1), QString("2. Outras Opções"));
        // The reference date defaults to the clock's day and is editable only while ckbIgnorarMov
        // is checked.
        QCOMPARE(tela->dtReferencia->date(), QDate(2026, 6, 10));
        QVERIFY(!tela->dtReferencia->isEnabled());
        tela->ckbIgnorarMov->setChecked(true);
        QVERIFY(tela->dtReferencia->isEnabled());
        tela->ckbIgnorarMov->setChecked(false);
        QVERIFY(!tela->dtReferencia->isEnabled());
        QVERIFY(tela->BitBtn1->isEnabled());
        QCOMPARE(tela->BitBtn1->text(), QString("&Gerar Planilha"));
        // Unchecked, the position date is 31/12/3000, so movements dated after today also count.
        QCOMPARE(tela->DataPosicao(), QDate(3000, 12, 31));

        // The three statements.
        const QString detalhe = tela->MontaSQL(TfrmParRelEstoqueDisponivelVenda::saidaRelatorio, TfrmParRelEstoqueDisponivelVenda::varDetalhe,
                                               QDate(3000, 12, 31));
        QVERIFY(detalhe.startsWith(" select distinct ttp.nm_tp_produto, ttp.id_tp_produto,"));
        QVERIFY(detalhe.contains(" from retorna_estoque_armazena ('31.12.3000') rea"));
        // By default only rows with both total and available stock non-zero pass.
        QVERIFY(detalhe.contains(" and ((rea.ESTOQUE_TOTAL <> 0) and ( (rea.ESTOQUE_TOTAL - rea.ESTOQUE_NAO_DISP) <> 0))"));
        QVERIFY(detalhe.endsWith(" order by ttp.nm_tp_produto, tgp.nm_gr_produto, cp.nm_produto"));
        tela->lkGrupoProduto->setKeyValue(2);
        tela->ckbProdutosSemEstoque->setChecked(true);
        const QString resumo = tela->MontaSQL(TfrmParRelEstoqueDisponivelVenda::saidaRelatorio, TfrmParRelEstoqueDisponivelVenda::varResumo,
                                              QDate(2026, 6, 10));
        QVERIFY(resumo.contains(" from retorna_estoque_armazena ('10.06.2026') rea"));
        // Checking ckbProdutosSemEstoque drops that filter; the chosen group adds a condition on
        // cp.id_gr_produto.
        QVERIFY(!resumo.contains("rea.ESTOQUE_TOTAL <> 0"));
        QVERIFY(resumo.contains(" and cp.id_gr_produto = 2"));
        QVERIFY(resumo.endsWith(" group by ttp.id_tp_produto, ttp.nm_tp_produto\n order by ttp.nm_tp_produto"));
        const QString planilha = tela->MontaSQL(TfrmParRelEstoqueDisponivelVenda::saidaPlanilha, TfrmParRelEstoqueDisponivelVenda::varDetalhe,
                                                QDate(3000, 12, 31));
        // The spreadsheet variant joins the manufacturer and orders by product code.
        QVERIFY(planilha.contains(" left join cad_pessoa fab on (fab.id_pessoa = cp.id_fabrica)"));
        QVERIFY(planilha.endsWith(" order by cp.cd_produto"));
        // The group and type totals name at most 30 characters of the name.
        QCOMPARE(TfrmRelatorioEstoqueDisponivelVenda::TextoTotal("Total do Grupo ", "Ferramentas Manuais e Elétricas de Bancada"),
                 QString("Total do Grupo Ferramentas Manuais e Elétrica:"));
    }

    void forSaleAllMovements()
    {
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        tela->Memo1->setPlainText("Posição para a feira de junho");
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioEstoqueDisponivelVenda);
        QVERIFY(!frmRelatorioEstoqueDisponivelVenda2);
        // The movement of next month counts; the products without available stock are left out.
        QCOMPARE(textos(doc->pages[0].findAll("NM_PRODUTO")), QStringList({"Martelo de Unha", "Parafuso Sextavado", "Zarcão Galão"}));
        // Product 1 counts 42 with the July movement; rows follow type, group and product name.
        QCOMPARE(textos(doc->pages[0].findAll("ESTOQUE_TOTAL")), QStringList({"7", "42", "1.234"}));
        // Product 2's 4 at the type-3 location are not available, leaving 7 - 4 = 3.
        QCOMPARE(textos(doc->pages[0].findAll("ESTOQUE_NAO_DISP")), QStringList({"4", "0", "0"}));
        QCOMPARE(textos(doc->pages[0].findAll("ESTOQUE_DISPONIVEL")), QStringList({"3", "42", "1.234"}));
        QCOMPARE(textos(doc->pages[0].findAll("lblTotalGrupo")), QStringList({"Total do Grupo Ferramentas:", "Total do Grupo Tintas:"}));
        // The group and type totals match the total column: 7 + 42 = 49 for Ferramentas, 1.234 for
        // Tintas.
        QCOMPARE(textos(doc->pages[0].findAll("qreTotalGrupo")), QStringList({"49", "1.234"}));
        QCOMPARE(textos(doc->pages[0].findAll("lblTotalTipo")), QStringList({"Total do Tipo Acabado:", "Total do Tipo Insumo:"}));
        QCOMPARE(textos(doc->pages[0].findAll("qreTotalTipo")), QStringList({"49", "1.234"}));
        QCOMPARE(doc->pages[0].find("lblTitulo")->text, QString("Relatório de Estoque Físico Disponível para Venda"));
        QCOMPARE(doc->pages[0].find("QRMemo1")->text, QString("Posição para a feira de junho"));
        // No position line.
        QVERIFY(doc->findAll("lblPosicao").empty());
        QVERIFY(doc->findAll("qrlDataReferencia").empty());
        // The summary per product type follows on its own page.
        QCOMPARE(doc->pageCount(), 2);
        QVERIFY(doc->pages[1].hasText("RESUMO POR TIPO DE PRODUTO"));
        QCOMPARE(textos(doc->pages[1].findAll("NM_TP_PRODUTO")), QStringList({"Acabado", "Insumo"}));
        // In the summary, Acabado's available stock is 3 + 42 = 45.
        QCOMPARE(textos(doc->pages[1].findAll("ESTOQUE_DISPONIVEL")), QStringList({"45", "1.234"}));
        QCOMPARE(textos(doc->findAll("qrsPagina")), QStringList({"1", "2"}));
    }

    void forSaleAtToday()
    {
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        // Checking the box takes the reference date, 10/06/2026, as the position.
        tela->ckbIgnorarMov->setChecked(true);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        // Next month's 20 do not count; the position line prints; a blank memo leaves its band out.
        QCOMPARE(textos(doc->pages[0].findAll("ESTOQUE_TOTAL")), QStringList({"7", "22", "1.234"}));
        QCOMPARE(textos(doc->findAll("lblPosicao")), QStringList({"Posição do Estoque no dia:"}));
        QCOMPARE(textos(doc->findAll("qrlDataReferencia")), QStringList({"10/06/2026"}));
        QVERIFY(doc->findAll("QRMemo1").empty());
    }

    void forSaleWithoutStock()
    {
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        // Lifts the non-zero filter on total and available stock.
        tela->ckbProdutosSemEstoque->setChecked(true);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        // Total non-zero, available zero: listed now.
        const QStringList produtos = textos(doc->pages[0].findAll("NM_PRODUTO"));
        QVERIFY(produtos.contains("Verniz Consignado"));
        QVERIFY(produtos.contains("Serra Encomendada"));
        // All five products: the three with stock for sale plus products 4 and 5.
        QCOMPARE(produtos.size(), 5);
    }

    void forSaleRefusals_data()
    {
        // semData clears the reference date; grupo, when non-zero, selects a product group.
        QTest::addColumn<bool>("semData");
        QTest::addColumn<int>("grupo");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("no reference date") << true << 0 << "Informe a data de Referência.";
        QTest::newRow("no rows") << false << 99 << "Nenhum registro encontrado";
    }
    void forSaleRefusals()
    {
        QFETCH(bool, semData);
        QFETCH(int, grupo);
        QFETCH(QString, mensagem);
        // Group 99 has no products, so it yields no rows; it is deleted again right after
        // printing.
        outra("insert into TAB_GRUPO_PRODUTO values (99, 'Vazio', 'VAZ')");
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        if (semData) {
            // The date can only be cleared once it is enabled by the box.
            tela->ckbIgnorarMov->setChecked(true);
            tela->dtReferencia->clearDate();
        }
        if (grupo)
            tela->lkGrupoProduto->setKeyValue(grupo);
        RecordingMessages msgs;
        QVERIFY(!imprime(tela));
        outra("delete from TAB_GRUPO_PRODUTO where ID_GR_PRODUTO = 99");
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(!frmRelatorioEstoqueDisponivelVenda);
        QVERIFY(!frmRelatorioEstoqueDisponivelVenda2);
        if (semData)
            QCOMPARE(QApplication::focusWidget(), tela->dtReferencia);
    }

    // ------------------------------------------------------------ spreadsheet

    void spreadsheet()
    {
        // The name stored in NM_CT_OUTROS_3 becomes the heading of column 7 ("Linha"); both it and
        // the quantity mask are reset right after generating, before the assertions.
        outra("update TAB_PARAMETRO set NM_CT_OUTROS_3 = 'Linha'");
        w->sMascaraQuantidade = "###,##0.000";
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        // The name is trimmed, giving the file "Disponível Junho.xlsx".
        tela->mskNomeRelatorio2->setText("  Disponível Junho ");
        RecordingMessages msgs;
        w->Executa([tela] { tela->GeraPlanilha(); });
        outra("update TAB_PARAMETRO set NM_CT_OUTROS_3 = null");
        w->sMascaraQuantidade.clear();
        const QString arquivo = pastaExcel() + "/Disponível Junho.xlsx";
        // The message shows the folder in native separators, ending with a separator.
        QCOMPARE(msgs.texts(), QStringList({"A planilha foi gerada na pasta: " + QDir::toNativeSeparators(pastaExcel()) + QDir::separator()}));
        QVERIFY(avisos.isEmpty());
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));

        platform::sheet::WorkbookReader r;
        r.open(arquivo);
        // Rows follow the code order "00123", "M-300", "P-100": products 3, 2 and 1.
        QCOMPARE(r.lastUsedRow(), 4); // headings and one row per product with stock for sale
        const QStringList esperados = {"Fabricante", "Tipo do Produto", "Grupo do Produto", "Aplicação do Produto", "Centro de Custo",
                                       "Segmento 1", "Linha", "Segmento 3", "Segmento 4", "Segmento 5", "Segmento 6", "Segmento 7",
                                       "Segmento 8", "Nome do Produto", "Código do Produto", "Qtd Total", "Não Disponível", "Disponível"};
        for (int c = 1; c <= 18; ++c)
            QCOMPARE(r.cellText(1, c), esperados[c - 1]);
        // Ordered by code: 00123 first, kept as text.
        QCOMPARE(r.cellText(2, 15), QString("00123"));
        QVERIFY(!r.isNumeric(2, 15));
        QCOMPARE(r.cellText(2, 1), QString("CORAL"));
        QCOMPARE(r.cellText(2, 2), QString("Insumo"));
        QCOMPARE(r.cellText(2, 4), QString("Pintura"));
        QCOMPARE(r.cellText(2, 5), QString("Obras"));
        QCOMPARE(r.cellText(2, 6), QString("S"));
        QCOMPARE(r.cellText(2, 14), QString("Zarcão Galão"));
        QVERIFY(r.isNumeric(2, 16));
        QCOMPARE(r.numericValue(2, 16)->toString(), QString("1234"));
        // Product 2 on row 3 has 3 available.
        QCOMPARE(r.numericValue(3, 18)->toString(), QString("3"));
        QCOMPARE(r.cellText(3, 15), QString("M-300"));
        QCOMPARE(r.cellText(4, 15), QString("P-100"));
        r.close();

        // The quantity mask in the file's own notation, and the sheet's name.
        QProcess unzip;
        // unzip -p writes both parts to standard output one after the other, so the checks search
        // one combined text.
        unzip.start("unzip", {"-p", arquivo, "xl/styles.xml", "xl/workbook.xml"});
        QVERIFY(unzip.waitForFinished());
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // The mask set on the main window appears unchanged as the cell format code.
        QVERIFY2(xml.contains("formatCode=\"###,##0.000\""), qPrintable(xml));
        QVERIFY(xml.contains("name=\"Estoque Disponível\""));
        QVERIFY(xml.contains("<b/>"));
    }

    void spreadsheetNoRowsKeepsFile()
    {
        // A file already named like the report must survive a run that finds no rows.
        QDir().mkpath(pastaExcel());
        const QString arquivo = pastaExcel() + "/Anterior.xlsx";
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("conteúdo anterior");
        }
        outra("insert into TAB_GRUPO_PRODUTO values (98, 'Sem Nada', 'SNA')");
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        tela->mskNomeRelatorio2->setText("Anterior");
        // Group 98 has no products.
        tela->lkGrupoProduto->setKeyValue(98);
        RecordingMessages msgs;
        w->Executa([tela] { tela->GeraPlanilha(); });
        outra("delete from TAB_GRUPO_PRODUTO where ID_GR_PRODUTO = 98");
        QCOMPARE(msgs.texts(), QStringList({"Nenhum registro encontrado"}));
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The old bytes are still there, and nothing was opened.
        QCOMPARE(f.readAll(), QByteArray("conteúdo anterior"));
        QVERIFY(abertos.isEmpty());
    }

    void spreadsheetBadName_data()
    {
        QTest::addColumn<QString>("nome");
        // A name that is blank once trimmed, or that holds a character from the list in the
        // message, is refused.
        QTest::newRow("blank") << "   ";
        QTest::newRow("slash") << "Estoque 01/06";
        QTest::newRow("question") << "Estoque?";
        QTest::newRow("quote") << "Estoque \"A\"";
    }
    void spreadsheetBadName()
    {
        QFETCH(QString, nome);
        // The progress window of an earlier spreadsheet took the activation away.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        auto* tela = abre<TfrmParRelEstoqueDisponivelVenda>("RelatriodoEstoqueDisponvel1Click");
        tela->mskNomeRelatorio2->setText(nome);
        const QStringList antes = QDir(pastaExcel()).entryList(QDir::Files);
        RecordingMessages msgs;
        w->Executa([tela] { tela->GeraPlanilha(); });
        QCOMPARE(msgs.texts(), QStringList({"O Nome do Relatório não pode ficar em branco nem conter os caracteres \\ / : * ? \" < > |"}));
        // No file was added to the folder.
        QCOMPARE(QDir(pastaExcel()).entryList(QDir::Files), antes);
        QVERIFY(abertos.isEmpty());
        // The focus goes to the report name field.
        QCOMPARE(QApplication::focusWidget(), tela->mskNomeRelatorio2);
    }
};

// Runs every private slot of the class in declaration order; the moc include is needed because the
// Q_OBJECT class is declared in this file.
QTEST_MAIN(TestEstoqueFisico)
#include "tst_estoquefisico.moc"
