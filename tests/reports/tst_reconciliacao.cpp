// The physical versus accounting reconciliation on a real database: the
// comparison report and its spreadsheet, the daily movement divergences, the
// movements of one day and the adjustment sheets.

#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "forms/PlanilhaExcel.h"
#include "platform/report/PreviewDialog.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmDivergenciasMovimentoEstoque.h"
#include "reports/TfrmGeraPlanilhasDiferencaEstoque.h"
#include "reports/TfrmMovimentosProdutoData.h"
#include "reports/TfrmParRelComparativoEstoque.h"
#include "reports/TfrmRelatorioComparativoEstoque.h"
#include "shell/TfrmErroSistema.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTextEdit>

#include <optional>

using namespace platform::db;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::sheet::WorkbookReader;
using platform::widgets::RecordingMessages;

namespace {

// Gathers the text of each item in the order given, so the values one field printed across all its
// bands can be compared as a single list; no items gives an empty list.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

// A part of an .xlsx as stored (the formulas and their cached results, the styles).
QString parte(const QString& arquivo, const QString& nome)
{
    // Runs unzip with -p, which writes the named member of the archive to standard output. A
    // failed run or an absent member yields an empty string, so the callers' contains and formula
    // checks fail instead of crashing. This needs an unzip program on the path.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), arquivo, nome});
    unzip.waitForFinished();
    return QString::fromUtf8(unzip.readAllStandardOutput());
}

// The formula of a cell and its cached result, as "formula|result".
QString formula(const QString& xml, const QString& celula)
{
    // Matches the first cell with this reference whose first children are an <f> and then a <v>.
    // For C4 holding <f>SUM(C2:C3)</f><v>20</v> it gives "SUM(C2:C3)|20". A cell holding only a
    // value, or no such cell, gives an empty string, which the tests compare against when a column
    // is absent.
    const QRegularExpression re(QStringLiteral("<c r=\"%1\"[^>]*><f>([^<]*)</f><v>([^<]*)</v>").arg(celula));
    const auto m = re.match(xml);
    return m.hasMatch() ? m.captured(1) + QLatin1Char('|') + m.captured(2) : QString();
}

} // namespace

// Tests the reconciliation screens against the database of the RelatoriosDeTeste fixture. The
// slots share the rows inserted in initTestCase and by earlier slots, so they depend on Qt running
// them in declaration order. avisos collects the text of every error screen and abertos every file
// the spreadsheet layer asks to open; both are cleared before each slot.
class TestReconciliacao : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;
    // Native paths that PlanilhaExcel::abreArquivo was asked to open during the current slot.
    QStringList abertos;
    // Last key used for MOV_ARMAZENA and MOV_ARMAZENA_PRO. It is never reset, so keys keep growing
    // across slots; movementsOfOneDay works back from it to find rows that divergencesByDay
    // inserted.
    int documento_ = 0;
    // Last key used for MOV_NF_COMERCIO and its item, also kept across slots; movementsOfOneDay
    // relies on the invoices of divergencesByDay being the two keys just before its own.
    int nota_ = 0;

    // Every row of test data goes through the fixture's execElsewhere.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A stock movement document of one line; returns its key.
    int movimento(const QDate& data, int produto, int local, const QString& quantidade, int fator, const QString& nf = QStringLiteral("null"))
    {
        // The counter is bumped before use, so the first document gets key 1, and its header and
        // its only line share that key. NO_DOCUMENTO is 500 plus the key, and the motive is 1
        // (Remessa) for a positive factor and 2 (Venda) otherwise. Example: the third call writes
        // key 3, document 503. nf goes in as raw SQL, so the default "null" leaves the document
        // without an invoice.
        ++documento_;
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_NF_COMERCIO)"
                             " values (%1, 'NF', %2, %3, '%4', 1, %5)")
                  .arg(documento_)
                  .arg(500 + documento_)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy"))
                  .arg(nf));
        // One line with presentation 1 and quality -9; the quantity text goes into the SQL as
        // given, and the sign of the factor gives the direction of the movement.
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (%1, %1, %2, 1, %3, %4, %5, -9)")
                  .arg(documento_)
                  .arg(produto)
                  .arg(local)
                  .arg(quantidade)
                  .arg(fator));
        // Callers can link this key to nothing else; it only matters for working out the expected
        // document number.
        return documento_;
    }
    // A commercial document of one line: stock movement type 1 entry, 2 exit, 4 pending exit.
    int nota(const QDate& data, int produto, const QString& quantidade, int tipo)
    {
        // Invoice number is 1000 plus the key, and the emission and exit dates are the same day.
        // Nature 1 ("Compra") and recipient 1 are fixed, so every accounting row shows "Compra"
        // and the person's search name "ALFA".
        ++nota_;
        outra(QStringLiteral("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, DT_EMISSAO, DT_SAIDA_ENTRADA,"
                             " ID_TP_MOV_ESTOQUE, ID_NAT_OPERACAO, ID_DESTINATARIO_REMETENTE) values (%1, '1', %2, '%3', '%3', %4, 1, 1)")
                  .arg(nota_)
                  .arg(1000 + nota_)
                  .arg(data.toString("dd.MM.yyyy"))
                  .arg(tipo));
        // The item reuses the header key, one item per invoice.
        outra(QStringLiteral("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO)"
                             " values (%1, %1, %2, %3)")
                  .arg(nota_)
                  .arg(produto)
                  .arg(quantidade));
        // Returned so a physical movement can point at this invoice through ID_NF_COMERCIO.
        return nota_;
    }

    // Folder under the fixture's directory where the screens write their spreadsheets; the file
    // checks build their paths from it.
    QString pastaExcel() const { return dir.filePath(QStringLiteral("Excel")); }
    // Native separators plus a trailing separator, which is the exact form the completion messages
    // print.
    QString pastaNativa() const { return QDir::toNativeSeparators(pastaExcel()) + QDir::separator(); }

private slots:
    // Runs once, before any slot. It installs the hooks, fixes the clock and the masks, and
    // inserts the shared data that every later expectation is traced from.
    void initTestCase()
    {
        // Error screens are not shown; their main and technical texts are joined by a newline and
        // kept, so each slot can require that no error occurred.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText() + '\n' + f.memDetalhesTecnicos->toPlainText(); };
        // Opening a finished sheet is replaced by recording its path; returning true reports the
        // open as done.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return true;
        };
        // Fixed at 10 June 2026 08:00, which is why date boxes start at 10-06-2026 and the default
        // file names carry that date.
        DefineRelogio([] { return QDateTime(QDate(2026, 6, 10), QTime(8, 0, 0)); });
        montaJanela(QSize(1100, 760));
        // The quantity mask reappears as the formatCode "###,##0" in the styles of the comparison
        // sheet.
        w->sMascaraQuantidade = "###,##0";
        w->sMascaraValor = "###,##0.00";

        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (1, 'Acabado')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (2, 'Insumo')");
        outra("insert into TAB_CLASSE_OPERACAO values (1, 'Compra')");
        outra("insert into TAB_NAT_OPERACAO (ID_NAT_OPERACAO, NM_NATUREZA_INTERNO, ID_CLASSE_OPERACAO, ST_COMPRA) values (1, 'Compra', 1, 'S')");
        // Writes the same text to the full and the short name. The name is read as UTF-8 so
        // "Épsilon" keeps its accent.
        auto produto = [this](int id, const char* codigo, const char* fabricante, const char* nome, int tipo, const char* custo) {
            outra(QStringLiteral("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, CD_PRODUTO_FAB, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_TP_PRODUTO, VL_CUSTO)"
                                 " values (%1, '%2', '%3', '%4', '%4', %5, %6)")
                      .arg(id)
                      .arg(codigo, fabricante, QString::fromUtf8(nome))
                      .arg(tipo)
                      .arg(custo));
        };
        produto(1, "A-1", "FA-1", "Alfa", 1, "1.50");
        produto(2, "B-2", "FB-2", "Beta", 1, "2.00");
        produto(3, "C-3", "FC-3", "Gama", 1, "3.00");
        // A code with leading zeros, used to check that the adjustment sheet stores it as text.
        produto(4, "00123", "FD-4", "Delta", 2, "1234.5");
        produto(5, "E-5", "FE-5", "Épsilon", 2, "5.00");
        // In C++ source this is ZT, one backslash, 01. The backslash must be dropped from
        // generated file names, giving "ZT01".
        produto(6, "ZT\\01", "FZ-6", "Zeta", 2, "6.00");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        outra("insert into TAB_MOTIVO_MOV values (1, 'Remessa', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // Two storage places of different stock types. The adjustment sheets count only stock at
        // place 1 (Venda) as stock for sale.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL, ID_RESPONSAVEL)"
              " values (1, 'A', 'Venda', 1, 'A', 1)");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL, ID_RESPONSAVEL)"
              " values (2, 'B', 'Aguardando', 3, 'B', 1)");

        // Alfa: accounting 10, pending 3, physical 8. Beta: the same with physical 14. Gama: nothing.
        const QDate antes(2020, 1, 10);
        // Each of Alfa and Beta gets an entry invoice of 10 (type 1) and a pending exit of 3 (type
        // 4). Accounting stock is therefore 10, or 13 when pending exits count.
        for (int p : {1, 2}) {
            nota(antes, p, "10", 1);
            nota(antes, p, "3", 4);
        }
        // Physical stock: Alfa 8 and Beta 14, giving adjustments of 8-10=-2 and 14-10=4, or
        // 8-13=-5 and 14-13=1 with pending exits.
        movimento(antes, 1, 1, "8", +1);
        movimento(antes, 2, 1, "14", +1);
        // Delta: accounting stock 12; 10 for sale and 4 elsewhere. Épsilon: 5 for sale, no accounting row.
        outra("insert into CAD_PRODUTO_ESTOQUE values (4, 12)");
        movimento(antes, 4, 1, "10", +1);
        movimento(antes, 4, 2, "4", +1);
        movimento(antes, 5, 1, "5", +1);

        // Called after the data exists, with the comparison menu handler and its screen name.
        liberaBotoes("RelatrioComparativodeEstoque1Click", "frmParRelComparativoEstoque");
    }
    void init()
    {
        // Each slot starts with no recorded errors and no opened files, so its checks see only
        // what it caused.
        avisos.clear();
        abertos.clear();
    }
    // Closes the screens after every slot, so each abre call gets a fresh screen with default
    // parameters.
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { encerra(); }

    void menuEntries_data()
    {
        // Each row gives the menu action's object name, its caption (also the screen title), the
        // screen's object name, and the button captions that must be visible.
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QStringList>("botoes");
        QTest::newRow("comparison") << "RelatrioComparativodeEstoque1" << "Divergências nos Estoques Físico e Contábil"
                                    << "frmParRelComparativoEstoque" << QStringList({"&Imprimir", "&Gerar Planilha", "&Fechar"});
        QTest::newRow("adjustments") << "GerarPlanilhasdasDiferenasnoEstoque1" << "Gerar Acertos no Estoque Contábil"
                                     << "frmGeraPlanilhasDiferencaEstoque" << QStringList({"&Gerar Planilhas", "&Fechar"});
        QTest::newRow("divergences") << "DivergnciasnosMovimentosdeEstoque1" << "Divergências nos Movimentos Físico e Contábil"
                                     << "frmDivergenciasMovimentoEstoque" << QStringList({"&Gerar Planilha", "&Fechar"});
        QTest::newRow("one day") << "MovimentosdoProdutoemUmaData1" << "Movimentos Físico e Contábil do Produto em uma Data"
                                 << "frmMovimentosProdutoData" << QStringList({"&Gerar Planilha", "&Fechar"});
    }
    // Triggers the action from the "Estoque" menu and checks the screen that becomes the active
    // MDI child. Every button visible in its button panel must be enabled. Both lists are sorted,
    // so button order is not part of the check.
    void menuEntries()
    {
        QFETCH(QString, acao);
        QFETCH(QString, entrada);
        QFETCH(QString, tela);
        QFETCH(QStringList, botoes);
        QAction* a = w->Menu("Estoque")->findChild<QAction*>(acao);
        QVERIFY(a);
        QCOMPARE(a->text(), entrada);
        a->trigger();
        // The cast fails, and the test stops, unless the screen is a TfrmParametroRelatorio.
        auto* t = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->objectName(), tela);
        QCOMPARE(t->windowTitle(), entrada);
        QStringList visiveis;
        for (QPushButton* b : t->pnlBotoes->findChildren<QPushButton*>())
            if (b->isVisibleTo(t)) {
                QVERIFY(b->isEnabled());
                visiveis << b->text();
            }
        visiveis.sort();
        botoes.sort();
        QCOMPARE(visiveis, botoes);
    }

    // ------------------------------------------------------------ comparison report

    void comparisonScreen()
    {
        // abre opens the screen through the named menu handler.
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Divergências nos Estoques Físico e Contábil"));
        QCOMPARE(tela->lkTipoProduto->emptyText(), QString("<Todos>"));
        QVERIFY(tela->lkTipoProduto->keyValue().isNull());
        QVERIFY(!tela->ckbConsiderarSaida->isChecked());
        QVERIFY(tela->ckbMostrarProdDiver->isChecked());
        QCOMPARE(tela->ckbConsiderarSaida->text(), QString("Considerar saída pendente como saída da armazenagem"));
        QCOMPARE(tela->ckbMostrarProdDiver->text(), QString("Mostrar apenas os produtos com divergências no estoque"));
        // A product type registered meanwhile shows up at the next activation.
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (3, 'Revenda')");
        // FormActivate reloads the type lookup; without it the new type could not be chosen.
        tela->FormActivate();
        tela->lkTipoProduto->setKeyValue(3);
        QCOMPARE(tela->lkTipoProduto->displayValue(), QString("Revenda"));
        // A type without products: no rows.
        RecordingMessages msgs;
        // A falsy result means nothing was printed, and no report form is left behind.
        QVERIFY(!imprime(tela));
        QCOMPARE(msgs.texts(), QStringList({"Nenhum Registro Encontrado."}));
        QVERIFY(!frmRelatorioComparativoEstoque);
        // The sheet button shows its own message wording and writes no file.
        w->Executa([tela] { tela->btnGerarPlanilhaClick(); });
        QCOMPARE(msgs.texts(), QStringList({"Nenhum Registro Encontrado.", "Nenhum registro encontrado"}));
        QVERIFY(!QFile::exists(pastaExcel() + "/Divergências nos Estoques Físico e Contábil.xlsx"));
        // Type 3 is removed so that later slots, which select no type, do not see it.
        outra("delete from TAB_TIPO_PRODUTO where ID_TP_PRODUTO = 3");
        QVERIFY(avisos.isEmpty());
    }

    void comparisonReport_data()
    {
        QTest::addColumn<bool>("pendentes");
        QTest::addColumn<bool>("soDivergentes");
        QTest::addColumn<QStringList>("produtos");
        QTest::addColumn<QStringList>("acertos");
        QTest::addColumn<QString>("faltas");
        QTest::addColumn<QString>("sobras");
        QTest::addColumn<QString>("total");
        // Traced from initTestCase: without pending exits the adjustments are Alfa -2 and Beta 4,
        // so shortages 2, surpluses 4, total 2. With them, -5 and 1 give 5, 1 and -4. Gama adds 0,
        // so the "every product" totals are unchanged.
        QTest::newRow("without pending exits") << false << true << QStringList({"Alfa", "Beta"}) << QStringList({"-2", "4"}) << "2" << "4" << "2";
        QTest::newRow("with pending exits") << true << true << QStringList({"Alfa", "Beta"}) << QStringList({"-5", "1"}) << "5" << "1" << "-4";
        QTest::newRow("every product") << false << false << QStringList({"Alfa", "Beta", "Gama"}) << QStringList({"-2", "4", "0"}) << "2" << "4"
                                       << "2";
    }
    void comparisonReport()
    {
        QFETCH(bool, pendentes);
        QFETCH(bool, soDivergentes);
        QFETCH(QStringList, produtos);
        QFETCH(QStringList, acertos);
        QFETCH(QString, faltas);
        QFETCH(QString, sobras);
        QFETCH(QString, total);
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        tela->lkTipoProduto->setKeyValue(1);
        tela->ckbConsiderarSaida->setChecked(pendentes);
        tela->ckbMostrarProdDiver->setChecked(soDivergentes);
        RecordingMessages msgs;
        QString expressao;
        // The callback reads the adjustment expression while the report form still exists; after
        // imprime returns the form is gone.
        const auto doc = imprime(tela, [&] { expressao = frmRelatorioComparativoEstoque->sExpressaoAcerto; });
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioComparativoEstoque);
        QCOMPARE(expressao, pendentes ? QString("IBQ_Relatorio.ESTOQUE_ARMAZ - (IBQ_Relatorio.ESTOQUE_FAT + IBQ_Relatorio.SAIDA_PENDENTE)")
                                      : QString("IBQ_Relatorio.ESTOQUE_ARMAZ - (IBQ_Relatorio.ESTOQUE_FAT)"));
        const auto& pagina = doc->pages.front();
        QCOMPARE(pagina.find("lblTitulo")->text, QString("Divergências nos Estoques Físico e Contábil"));
        QCOMPARE(pagina.find("qrlTipoProduto")->text, QString("Acabado"));
        QCOMPARE(textos(doc->findAll("NM_PRODUTO")), produtos);
        QCOMPARE(textos(doc->findAll("qreAcerto")), acertos);
        QVERIFY(pagina.find("lblAcertoContabil")->alignment.testFlag(Qt::AlignRight));
        // The pending exits' heading, column and total only when they count.
        QCOMPARE(pagina.find("lblSaidaPendente") != nullptr, pendentes);
        // With pending exits shown there is one pending value per printed product, and none
        // otherwise.
        QCOMPARE(doc->findAll("SAIDA_PENDENTE").size(), pendentes ? size_t(produtos.size()) : size_t(0));
        // The pending total 6 is 3 for Alfa plus 3 for Beta.
        QCOMPARE(textos(doc->findAll("qreSaidaPendente")), pendentes ? QStringList({"6"}) : QStringList());
        // Sums over every product of the type, the adjustments' totals.
        QCOMPARE(textos(doc->findAll("qreEstoqueFat")), QStringList({"20"}));
        QCOMPARE(textos(doc->findAll("qreEstoqueArmaz")), QStringList({"22"}));
        QCOMPARE(textos(doc->findAll("qrlTotalFaltas")), QStringList({faltas}));
        QCOMPARE(textos(doc->findAll("qrlTotalSobras")), QStringList({sobras}));
        QCOMPARE(textos(doc->findAll("qrlTotalDiferenca")), QStringList({total}));
        QVERIFY(pagina.hasText("Total de Faltas:"));
        QVERIFY(pagina.hasText("Total de Sobras:"));
        QVERIFY(pagina.hasText("Total:"));
    }

    void comparisonRoundsHalfToEven()
    {
        // Teta: accounting 2.5, nothing in the warehouse. The row prints its expression
        // (-2.5 shown whole: -3); the totals take the quantities as whole numbers, 2.5 as 2.
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (4, 'Fracionado')");
        // Product 7 has no cost and is the only product of type 4. Its entry of 2.5 stays in the
        // database for the slots that follow.
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_TP_PRODUTO) values (7, 'T-7', 'Teta', 'Teta', 4)");
        nota({2020, 1, 10}, 7, "2.5", 1);
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        tela->lkTipoProduto->setKeyValue(4);
        const auto doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("qreAcerto")), QStringList({"-3"}));
        QCOMPARE(textos(doc->findAll("qrlTotalFaltas")), QStringList({"2"}));
        QCOMPARE(textos(doc->findAll("qrlTotalDiferenca")), QStringList({"-2"}));
        QCOMPARE(textos(doc->findAll("qrlTotalSobras")), QStringList({"0"}));
    }

    void comparisonAllTypesAndPdf()
    {
        // No type is chosen, so the lookup key stays null and every type is listed.
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        const QString pdf = dir.filePath("comparativo.pdf");
        const auto doc = imprime(tela);
        QVERIFY(doc);
        // Every type: the type line stays empty; products of both types.
        QCOMPARE(doc->pages.front().find("qrlTipoProduto")->text, QString());
        QVERIFY(textos(doc->findAll("NM_PRODUTO")).contains("Delta"));
        // What the preview's "Salvar PDF" writes.
        PreviewDialog dialogo(*doc);
        dialogo.saveAsPdf(pdf);
        QProcess texto;
        texto.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(texto.waitForFinished());
        const QString conteudo = QString::fromUtf8(texto.readAllStandardOutput());
        QVERIFY2(conteudo.contains("Divergências nos Estoques Físico e Contábil"), qPrintable(conteudo));
        QVERIFY(conteudo.contains("Acerto Contábil"));
        QVERIFY(conteudo.contains("Total de Sobras:"));
    }

    // ------------------------------------------------------------ comparison sheet

    void comparisonSheet_data()
    {
        QTest::addColumn<bool>("pendentes");
        QTest::newRow("without pending exits") << false;
        QTest::newRow("with pending exits") << true;
    }
    void comparisonSheet()
    {
        QFETCH(bool, pendentes);
        // "Mostrar apenas os produtos com divergências" stays checked by default, so Gama, whose
        // adjustment is zero, is left out.
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        tela->lkTipoProduto->setKeyValue(1);
        tela->ckbConsiderarSaida->setChecked(pendentes);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnGerarPlanilhaClick(); });
        QVERIFY(avisos.isEmpty());
        const QString arquivo = pastaExcel() + "/Divergências nos Estoques Físico e Contábil.xlsx";
        // Success is reported with the native folder path, and the new file is passed to the open
        // hook once.
        QCOMPARE(msgs.texts(), QStringList({"A planilha foi gerada na pasta: " + pastaNativa()}));
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));

        WorkbookReader r;
        r.open(arquivo);
        QCOMPARE(r.cellText(1, 1), QString("Código"));
        QCOMPARE(r.cellText(1, 3), QString("Estoque Contábil"));
        // Column D (pending exits) has a heading and values only when the box is checked;
        // otherwise its cells are blank.
        QCOMPARE(r.cellText(1, 4), pendentes ? QString("Saídas Pendentes") : QString());
        QCOMPARE(r.isBlank(1, 4), !pendentes);
        QCOMPARE(r.cellText(1, 6), QString("Acerto Contábil"));
        // Gama's adjustment is 0: no row.
        QCOMPARE(r.cellText(2, 2), QString("Alfa"));
        QCOMPARE(r.cellText(3, 2), QString("Beta"));
        QCOMPARE(r.cellText(2, 3), QString("10"));
        QCOMPARE(r.isBlank(2, 4), !pendentes);
        QCOMPARE(r.cellText(2, 5), QString("8"));
        // Adjustment column F is numeric: Alfa -2 or -5 and Beta 4 or 1, as traced in
        // comparisonReport_data.
        QCOMPARE(r.numericValue(2, 6)->toString(), pendentes ? QString("-5") : QString("-2"));
        QCOMPARE(r.numericValue(3, 6)->toString(), pendentes ? QString("1") : QString("4"));
        // With two product rows, Total lands on row 4, followed by shortages and surpluses on rows
        // 5 and 6, the last used row.
        QCOMPARE(r.cellText(4, 2), QString("Total"));
        QCOMPARE(r.cellText(5, 1), QString("Total Faltas"));
        QCOMPARE(r.numericValue(5, 2)->toString(), pendentes ? QString("5") : QString("2"));
        QCOMPARE(r.cellText(6, 1), QString("Total Sobras"));
        QCOMPARE(r.numericValue(6, 2)->toString(), pendentes ? QString("1") : QString("4"));
        QCOMPARE(r.lastUsedRow(), 6);
        r.close();

        const QString folha = parte(arquivo, "xl/worksheets/sheet1.xml");
        // Checks the stored formulas and their cached results. D4 has no formula at all when
        // pending exits are off, and F4 is the signed sum 2 or -4.
        QCOMPARE(formula(folha, "C4"), QString("SUM(C2:C3)|20"));
        QCOMPARE(formula(folha, "D4"), pendentes ? QString("SUM(D2:D3)|6") : QString());
        QCOMPARE(formula(folha, "E4"), QString("SUM(E2:E3)|22"));
        QCOMPARE(formula(folha, "F4"), pendentes ? QString("SUM(F2:F3)|-4") : QString("SUM(F2:F3)|2"));
        // The sheet is named "Divergências", and the quantity mask is stored as a number format.
        QVERIFY(parte(arquivo, "xl/workbook.xml").contains("name=\"Divergências\""));
        QVERIFY(parte(arquivo, "xl/styles.xml").contains("formatCode=\"###,##0\""));
    }

    void comparisonSheetEveryProduct()
    {
        auto* tela = abre<TfrmParRelComparativoEstoque>("RelatrioComparativodeEstoque1Click");
        tela->lkTipoProduto->setKeyValue(1);
        // With every product shown, Gama takes row 4 with adjustment 0 and the Total row moves
        // down to 5.
        tela->ckbMostrarProdDiver->setChecked(false);
        tela->mskNomeRelatorio->setText("Todos");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnGerarPlanilhaClick(); });
        WorkbookReader r;
        r.open(pastaExcel() + "/Todos.xlsx");
        QCOMPARE(r.cellText(4, 2), QString("Gama"));
        QCOMPARE(r.numericValue(4, 6)->toString(), QString("0"));
        QCOMPARE(r.cellText(5, 2), QString("Total"));
    }

    // ------------------------------------------------------------ divergences by day

    void divergenceScreen()
    {
        auto* tela = abre<TfrmDivergenciasMovimentoEstoque>("DivergnciasnosMovimentosdeEstoque1Click");
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(tela->PageControl1->tabText(0), QString("1. Parâmetros Gerais"));
        QCOMPARE(tela->PageControl1->tabText(1), QString("2. Outras Opções"));
        QCOMPARE(tela->lblData->text(), QString("Movimentos a partir de"));
        QCOMPARE(tela->lblNomeRelatorio->text(), QString("Nome da Planilha"));
        QCOMPARE(tela->mskNomeRelatorio->parentWidget(), tela->TabSheet2);
        // The start date defaults to the fixed clock's date.
        QCOMPARE(tela->dtInicial->date(), QDate(2026, 6, 10));
        QVERIFY(!tela->lkNomeProduto->emptyChoice());
        QVERIFY(!tela->lkCodigoProduto->emptyChoice());
        // Either box chooses the product for both; the name follows.
        tela->lkNomeProduto->setKeyValue(6);
        QCOMPARE(tela->lkCodigoProduto->keyValue().toInteger(), std::int64_t(6));
        // The backslash of the code cannot go into a file name.
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Divergências - ZT01 -  A Partir de 10-06-2026"));
        QVERIFY(PlanilhaExcel::NomeArquivoValido(tela->mskNomeRelatorio->text()));
        tela->dtInicial->setDate(QDate(2026, 6, 1));
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Divergências - ZT01 -  A Partir de 01-06-2026"));
        tela->lkCodigoProduto->setKeyValue(4);
        QCOMPARE(tela->lkNomeProduto->keyValue().toInteger(), std::int64_t(4));
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Divergências - 00123 -  A Partir de 01-06-2026"));
        // Both screens share TfrmPlanilhaProdutoData. CodigoNoNome drops the hyphen and keeps 30
        // characters: 36 remain and "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123" is kept.
        QCOMPARE(TfrmPlanilhaProdutoData::CodigoNoNome("ABCDEFGHIJ-KLMNOPQRSTUVWXYZ0123456789"), QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"));

        // The one-day screen labels its date "Data" and names its sheet "Movimentos - <code> em
        // dd-MM-yyyy".
        auto* dia = abre<TfrmMovimentosProdutoData>("MovimentosdoProdutoemUmaData1Click");
        QCOMPARE(dia->lblData->text(), QString("Data"));
        dia->lkCodigoProduto->setKeyValue(6);
        QCOMPARE(dia->mskNomeRelatorio->text(), QString("Movimentos - ZT01 em 10-06-2026"));
    }

    void withoutProduct_data()
    {
        QTest::addColumn<bool>("divergencias");
        QTest::newRow("divergences") << true;
        QTest::newRow("one day") << false;
    }
    void withoutProduct()
    {
        // Runs once for each screen that needs a product.
        QFETCH(bool, divergencias);
        // The progress window of an earlier spreadsheet took the activation away.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        TfrmPlanilhaProdutoData* tela = divergencias
            ? static_cast<TfrmPlanilhaProdutoData*>(abre<TfrmDivergenciasMovimentoEstoque>("DivergnciasnosMovimentosdeEstoque1Click"))
            : abre<TfrmMovimentosProdutoData>("MovimentosdoProdutoemUmaData1Click");
        // Focus is put on the second tab's name field, so the check below shows that confirming
        // moves focus back to the product code box.
        tela->PageControl1->setCurrentWidget(tela->TabSheet2);
        tela->mskNomeRelatorio->setFocus();
        // The folder listing before the run proves that no file is written.
        const QStringList antes = QDir(pastaExcel()).entryList(QDir::Files);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QCOMPARE(msgs.texts(), QStringList({"Selecione um produto"}));
        QCOMPARE(QApplication::focusWidget(), tela->lkCodigoProduto);
        QCOMPARE(QDir(pastaExcel()).entryList(QDir::Files), antes);
        QVERIFY(abertos.isEmpty());
    }

    void divergencesWithoutMovement()
    {
        auto* tela = abre<TfrmDivergenciasMovimentoEstoque>("DivergnciasnosMovimentosdeEstoque1Click");
        // Gama has no movements at all. Its code "C-3" appears in the name as "C3".
        tela->lkCodigoProduto->setKeyValue(3);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(msgs.texts(), QStringList({"A planilha foi gerada na pasta: " + pastaNativa()}));
        const QString arquivo = pastaExcel() + "/Divergências - C3 -  A Partir de 10-06-2026.xlsx";
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        WorkbookReader r;
        r.open(arquivo);
        // The six column headings of the divergence sheet.
        const QStringList cabecalho = {"Data", "Entradas Cont", "Saídas Cont", "Entradas Físico", "Saídas Físico", "Divergência"};
        for (int c = 1; c <= 6; ++c)
            QCOMPARE(r.cellText(1, c), cabecalho[c - 1]);
        // Row 2 left empty, then TOTAL and RESULTADO, one empty row and the notes.
        for (int c = 1; c <= 6; ++c)
            QVERIFY(r.isBlank(2, c));
        QCOMPARE(r.cellText(3, 1), QString("TOTAL"));
        QCOMPARE(r.cellText(4, 1), QString("RESULTADO"));
        QVERIFY(r.isBlank(5, 1));
        QCOMPARE(r.cellText(6, 1), QString("DIAGNÓSTICO"));
        QCOMPARE(r.cellText(7, 1), QString("O RESULTADO NEGATIVO indica que houveram mais saídas do que entradas neste período;"));
        QVERIFY(r.isBlank(8, 1));
        QCOMPARE(r.cellText(9, 1), QString("O RESULTADO POSITIVO indica que houveram mais entradas do que saídas neste período;"));
        QCOMPARE(r.cellText(11, 1), QString("O RESULTADO ZERO indica que houve a mesma quantidade de entradas e saídas neste período;"));
        QCOMPARE(r.cellText(13, 1), QString("A DIVERGÊNCIA NEGATIVA pode indicar uma ou mais das seguintes situações:"));
        QCOMPARE(r.cellText(14, 2), QString("1) No Estoque Contábil, faltou lançar alguma entrada deste produto;"));
        QCOMPARE(r.cellText(15, 2), QString("2) No Estoque Contábil, foi lançada alguma saídas a mais deste produto;"));
        QCOMPARE(r.cellText(17, 2), QString("4) Na Armazenagem, foi lançada alguma entrada a mais deste produto;"));
        QVERIFY(r.isBlank(18, 1));
        QVERIFY(r.isBlank(18, 2));
        QCOMPARE(r.cellText(19, 1), QString("A DIVERGÊNCIA POSITIVA pode indicar uma ou mais das seguintes situações:"));
        QCOMPARE(r.cellText(20, 2), QString("1) No Estoque Contábil, faltou lançar alguma saída deste produto;"));
        QCOMPARE(r.cellText(23, 2), QString("4) Na Armazenagem, foi lançada alguma saída a mais deste produto;"));
        QCOMPARE(r.cellText(25, 1), QString("A DIVERGÊNCIA ZERO indica que não houveram divergências nos movimentos de estoque neste período;"));
        QCOMPARE(r.lastUsedRow(), 25);
        r.close();
        const QString folha = parte(arquivo, "xl/worksheets/sheet1.xml");
        // With no day rows, the sum runs from row 2 up to the row two above TOTAL, giving the
        // reversed range B2:B1, which sums to 0.
        QCOMPARE(formula(folha, "B3"), QString("SUM(B2:B1)|0"));
        // Result-row divergence: accounting net (C) minus physical net (E).
        QCOMPARE(formula(folha, "F4"), QString("C4-E4|0"));
        QVERIFY(parte(arquivo, "xl/workbook.xml").contains("name=\"Divergencias\""));
        // Column A fitted before the notes: far narrower than a note.
        const QRegularExpression largura("<col min=\"1\" max=\"1\" width=\"([0-9.]+)\"");
        const auto m = largura.match(folha);
        QVERIFY2(m.hasMatch(), qPrintable(folha.left(600)));
        QVERIFY2(m.captured(1).toDouble() < 20, qPrintable(m.captured(1)));
    }

    void divergencesByDay()
    {
        // Zeta: an accounting and a physical entry of 5 on the 5th, a physical exit of 3 on the 7th,
        // an accounting entry before the period.
        nota({2026, 6, 5}, 6, "5", 1);
        // This entry of 9 on 20 May falls before the period and must not reach the totals.
        nota({2026, 5, 20}, 6, "9", 1);
        movimento({2026, 6, 5}, 6, 1, "5", +1);
        // A negative factor records motive 2 (Venda), a physical exit.
        movimento({2026, 6, 7}, 6, 1, "3", -1);
        auto* tela = abre<TfrmDivergenciasMovimentoEstoque>("DivergnciasnosMovimentosdeEstoque1Click");
        tela->lkCodigoProduto->setKeyValue(6);
        tela->dtInicial->setDate(QDate(2026, 6, 1));
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        const QString arquivo = pastaExcel() + "/Divergências - ZT01 -  A Partir de 01-06-2026.xlsx";
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        WorkbookReader r;
        r.open(arquivo);
        // Only days with movements get a row: the 5th and the 7th. Row 4 stays blank before TOTAL
        // on row 5.
        QCOMPARE(r.cellText(2, 1), QString("05/06/2026"));
        QCOMPARE(r.cellText(2, 2), QString("5"));
        QCOMPARE(r.cellText(2, 3), QString("0"));
        QCOMPARE(r.cellText(2, 4), QString("5"));
        QCOMPARE(r.cellText(3, 1), QString("07/06/2026"));
        QCOMPARE(r.cellText(3, 5), QString("3"));
        QVERIFY(r.isBlank(4, 1));
        QCOMPARE(r.cellText(5, 1), QString("TOTAL"));
        QCOMPARE(r.cellText(6, 1), QString("RESULTADO"));
        // The notes start three rows below TOTAL: RESULTADO on 6, a blank on 7, DIAGNÓSTICO on 8.
        QCOMPARE(r.cellText(8, 1), QString("DIAGNÓSTICO"));
        r.close();
        const QString folha = parte(arquivo, "xl/worksheets/sheet1.xml");
        // Day divergence is (accounting in - out) - (physical in - out). On the 5th that is
        // (5-0)-(5-0)=0; on the 7th it is (0-0)-(0-3)=3.
        QCOMPARE(formula(folha, "F2"), QString("(B2-C2) - (D2-E2)|0"));
        QCOMPARE(formula(folha, "F3"), QString("(B3-C3) - (D3-E3)|3"));
        QCOMPARE(formula(folha, "B5"), QString("SUM(B2:B3)|5"));
        QCOMPARE(formula(folha, "E5"), QString("SUM(E2:E3)|3"));
        QCOMPARE(formula(folha, "F5"), QString("SUM(F2:F3)|3"));
        // Accounting net 5-0=5 and physical net 5-3=2, so the result divergence F6 is 5-2=3,
        // matching the summed column F5.
        QCOMPARE(formula(folha, "C6"), QString("B5-C5|5"));
        QCOMPARE(formula(folha, "E6"), QString("D5-E5|2"));
        QCOMPARE(formula(folha, "F6"), QString("C6-E6|3"));
        // Column A holds date cells shown dd/mm/yyyy.
        QVERIFY(parte(arquivo, "xl/styles.xml").contains("formatCode=\"dd/mm/yyyy\""));

        // A start in the future: that day alone, here without movements.
        tela->dtInicial->setDate(QDate(2026, 6, 12));
        abertos.clear();
        w->Executa([tela] { tela->btnConfirmarClick(); });
        r.open(pastaExcel() + "/Divergências - ZT01 -  A Partir de 12-06-2026.xlsx");
        QCOMPARE(r.cellText(3, 1), QString("TOTAL"));
        r.close();
    }

    void divergenceSheetsMatchPerDaySums()
    {
        // The grouped sums give each day what the day's own four sums give.
        const auto somas = TfrmDivergenciasMovimentoEstoque::Somas(6, QDate(2026, 5, 1), QDate(2026, 6, 10));
        // From 1 May to 10 June, Zeta has movements on three days: 20 May, 5 June and 7 June.
        QCOMPARE(somas.size(), 3);
        QCOMPARE(somas.value(QDate(2026, 5, 20)).entradasContabil.toPlainString(), QString("9"));
        QCOMPARE(somas.value(QDate(2026, 6, 7)).saidasFisico.toPlainString(), QString("3"));
        // A day without movements gives an empty entry.
        QVERIFY(somas.value(QDate(2026, 6, 6)).vazio());
        // Both ends are included: the 9th and the 10th make two days.
        QCOMPARE(TfrmDivergenciasMovimentoEstoque::Dias(QDate(2026, 6, 9), QDate(2026, 6, 10)).size(), 2);
        QCOMPARE(TfrmDivergenciasMovimentoEstoque::Dias(QDate(2026, 6, 12), QDate(2026, 6, 10)),
                 QList<QDate>({QDate(2026, 6, 12)}));
    }

    // ------------------------------------------------------------ movements of one day

    void movementsOfOneDay()
    {
        // Zeta on the 5th: the accounting entry, then the physical entry of the invoice.
        const int nf = nota({2026, 6, 5}, 6, "2", 2);
        movimento({2026, 6, 5}, 6, 1, "1", -1, QString::number(nf));
        // Besides these two rows, the 5th also holds divergencesByDay's accounting entry of 5
        // (invoice nf-2, since nf-1 is the 20 May one) and its physical entry of 5 (document key
        // documento_-2). This slot therefore needs divergencesByDay to have run first.
        auto* tela = abre<TfrmMovimentosProdutoData>("MovimentosdoProdutoemUmaData1Click");
        tela->lkNomeProduto->setKeyValue(6);
        tela->dtInicial->setDate(QDate(2026, 6, 5));
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(msgs.texts(), QStringList({"A planilha foi gerada na pasta: " + pastaNativa()}));
        const QString arquivo = pastaExcel() + "/Movimentos - ZT01 em 05-06-2026.xlsx";
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        WorkbookReader r;
        r.open(arquivo);
        const QStringList cabecalho = {"Origem", "Movimento", "Qtde", "ID NF", "Motivo", "Série", "Documento", "Remetente / Destinatário"};
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(r.cellText(1, c), cabecalho[c - 1]);
        // Four rows: two accounting rows, then two physical ones.
        QCOMPARE(r.lastUsedRow(), 5);
        QStringList contabil, fisico;
        for (int l = 2; l <= 5; ++l) {
            QStringList linha;
            for (int c = 1; c <= 8; ++c)
                linha << r.cellText(l, c);
            (linha.front() == "Contábil" ? contabil : fisico) << linha.join('|');
            // The accounting rows come first.
            QCOMPARE(linha.front(), QString(l <= 3 ? "Contábil" : "Armazenagem"));
        }
        // Order within each origin is not checked, so both groups are sorted before comparing.
        contabil.sort();
        fisico.sort();
        // Accounting rows show the invoice key and number, series "1", the nature name "Compra"
        // and the person "ALFA".
        QCOMPARE(contabil, QStringList({"Contábil|Entrada|5|" + QString::number(nf - 2) + "|Compra|1|" + QString::number(1000 + nf - 2) + "|ALFA",
                                        "Contábil|Saída|2|" + QString::number(nf) + "|Compra|1|" + QString::number(1000 + nf) + "|ALFA"}));
        QCOMPARE(fisico.size(), 2);
        // Physical rows show the motive, "NF" as series and 500 plus key as document. The entry
        // has no invoice, so its ID NF cell is empty.
        QVERIFY2(fisico.contains(QString("Armazenagem|Entrada|5||Remessa|NF|%1|ALFA").arg(500 + documento_ - 2)), qPrintable(fisico.join('\n')));
        QVERIFY(fisico.contains(QString("Armazenagem|Saída|1|%1|Venda|NF|%2|ALFA").arg(nf).arg(500 + documento_)));
        // Quantity and invoice key are stored as numbers, not text.
        QVERIFY(r.isNumeric(2, 4));
        QVERIFY(r.isNumeric(2, 3));
        r.close();
        QVERIFY(parte(arquivo, "xl/workbook.xml").contains("name=\"Movimentos\""));
    }

    // ------------------------------------------------------------ adjustment sheets

    void adjustmentScreen()
    {
        auto* tela = abre<TfrmGeraPlanilhasDiferencaEstoque>("GerarPlanilhasdasDiferenasnoEstoque1Click");
        QCOMPARE(tela->lblTexto->text(),
                 QString("Esta rotina irá gerar os lançamentos de acerto necessários no estoque contábil para ajustar conforme o estoque físico."
                         "\n\n\nAs planilhas serão geradas com os seguintes nomes:\nPlanilha 1: Sobras no Estoque Contábil.xlsx\n"
                         "Planilha 2: Faltas no Estoque Contábil.xlsx"));
        // Products are identified by internal code (index 0) unless the maker's code is chosen.
        QCOMPARE(tela->rgIdentificacaoProduto->title(), QString("Identificação do Produto"));
        QCOMPARE(tela->rgIdentificacaoProduto->items(), QStringList({"Código Interno", "Código Fabricante"}));
        QCOMPARE(tela->rgIdentificacaoProduto->itemIndex(), 0);
        // The report name field is hidden here because the sheet names are fixed.
        QVERIFY(!tela->mskNomeRelatorio->isVisibleTo(tela));
    }

    void adjustmentSheets()
    {
        auto* tela = abre<TfrmGeraPlanilhasDiferencaEstoque>("GerarPlanilhasdasDiferenasnoEstoque1Click");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        // One message names the folder, and neither sheet is passed to the open hook.
        QCOMPARE(msgs.texts(), QStringList({"As planilhas foram geradas no diretório: " + pastaNativa()}));
        QVERIFY(abertos.isEmpty());

        // Delta: 12 in the accounting stock, 10 for sale (the 4 awaiting storage do not count).
        const QString sobras = pastaExcel() + "/Sobras no Estoque Contábil.xlsx";
        WorkbookReader r;
        r.open(sobras);
        // The header's second column follows the identification choice.
        const QStringList cabecalho = {"Descrição do Produto", "Código Interno", "Qtde", "Valor Unitário"};
        for (int c = 1; c <= 4; ++c)
            QCOMPARE(r.cellText(1, c), cabecalho[c - 1]);
        QCOMPARE(r.lastUsedRow(), 2);
        QCOMPARE(r.cellText(2, 1), QString("Delta"));
        QCOMPARE(r.cellText(2, 2), QString("00123"));
        // Delta's code "00123" is stored as text, keeping its leading zeros.
        QVERIFY(!r.isNumeric(2, 2));
        // Accounting 12 minus stock for sale 10 gives a surplus of 2. The unit value is Delta's
        // cost of 1234.5, shown in the currency format checked below.
        QCOMPARE(r.numericValue(2, 3)->toString(), QString("2"));
        QCOMPARE(r.numericValue(2, 4)->toString(), QString("1234.5"));
        r.close();
        const QString estilos = parte(sobras, "xl/styles.xml");
        QVERIFY2(estilos.contains("formatCode=\"&quot;R$ &quot;###,##0.00\""), qPrintable(estilos));
        QVERIFY(!parte(sobras, "xl/workbook.xml").contains("Divergências"));

        // Without an accounting row the whole stock for sale is a shortage.
        r.open(pastaExcel() + "/Faltas no Estoque Contábil.xlsx");
        QMap<QString, QString> faltas;
        for (int l = 2; l <= r.lastUsedRow(); ++l)
            faltas[r.cellText(l, 1)] = r.numericValue(l, 3)->toString();
        QCOMPARE(faltas.value("Épsilon"), QString("5"));
        // Alfa has physical stock of 8 at the sale place and no accounting row, so all 8 is a
        // shortage.
        QCOMPARE(faltas.value("Alfa"), QString("8"));
        QVERIFY(!faltas.contains("Delta"));
        QVERIFY(!faltas.contains("Gama"));
        r.close();

        // By the maker's code.
        tela->rgIdentificacaoProduto->setItemIndex(1);
        msgs.clear();
        w->Executa([tela] { tela->btnConfirmarClick(); });
        r.open(sobras);
        QCOMPARE(r.cellText(1, 2), QString("Código Fabricante"));
        QCOMPARE(r.cellText(2, 2), QString("FD-4"));
        r.close();
    }

    void adjustmentSheetsWithoutSurplus()
    {
        // The older "Sobras" sheet is not left behind as if this run had made it.
        const QString sobras = pastaExcel() + "/Sobras no Estoque Contábil.xlsx";
        // Relies on the sheet written by adjustmentSheets.
        QVERIFY(QFile::exists(sobras));
        // Delta's accounting stock now equals its 10 for sale, so it has no surplus.
        outra("update CAD_PRODUTO_ESTOQUE set QT_ESTOQUE_ATUAL = 10 where ID_PRODUTO = 4");
        auto* tela = abre<TfrmGeraPlanilhasDiferencaEstoque>("GerarPlanilhasdasDiferenasnoEstoque1Click");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(msgs.texts(), QStringList({"A planilha Faltas no Estoque Contábil.xlsx foi gerada no diretório: " + pastaNativa()}));
        QVERIFY(!QFile::exists(sobras));
        QVERIFY(QFile::exists(pastaExcel() + "/Faltas no Estoque Contábil.xlsx"));

        // No difference at all: neither sheet, and the user is told so.
        outra("delete from CAD_PRODUTO_ESTOQUE");
        // Sets each product's accounting stock to its stock at places whose stock type is marked
        // available for sale. That leaves no difference of any kind.
        outra("insert into CAD_PRODUTO_ESTOQUE select cp.ID_PRODUTO, (select Coalesce(Sum(mea.QT_EST_ARMAZENA), 0) from MOV_EST_ARMAZENA mea"
              " join TAB_LOCAL_ARMAZENA tla on tla.ID_LOCAL_ARMAZENA = mea.ID_LOCAL_ARMAZENA join TAB_TP_ESTOQUE tte on"
              " tte.ID_TP_ESTOQUE = tla.ID_TP_ESTOQUE where mea.ID_PRODUTO = cp.ID_PRODUTO and tte.ST_DISPONIVEL_VENDA = 'S') from CAD_PRODUTO cp");
        msgs.clear();
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The original rows are restored before any assertion, since a failing QCOMPARE returns at
        // once and would leave the altered stock for later slots.
        outra("delete from CAD_PRODUTO_ESTOQUE");
        outra("insert into CAD_PRODUTO_ESTOQUE values (4, 12)");
        QCOMPARE(msgs.texts(), QStringList({"Não foram encontradas diferenças entre o Estoque Contábil e o Estoque Físico."}));
        QVERIFY(!QFile::exists(sobras));
        QVERIFY(!QFile::exists(pastaExcel() + "/Faltas no Estoque Contábil.xlsx"));
    }

    void adjustmentSheetsOldFileInUse()
    {
        // A folder in the place of the sheet cannot be deleted: the routine's message, nothing else.
        const QString sobras = pastaExcel() + "/Sobras no Estoque Contábil.xlsx";
        // A directory with the sheet's name cannot be deleted as a file, so the routine takes its
        // cannot-delete path.
        QVERIFY(QDir().mkpath(sobras));
        auto* tela = abre<TfrmGeraPlanilhasDiferencaEstoque>("GerarPlanilhasdasDiferenasnoEstoque1Click");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // Removed before the checks so a failure still leaves the folder usable.
        QVERIFY(QDir().rmdir(sobras));
        QCOMPARE(msgs.texts(), QStringList({"Não foi possivel deletar o arquivo " + QDir::toNativeSeparators(sobras)
                                            + "\nFeche este arquivo caso esteja em uso."}));
        // This case is shown as an ordinary message, not as an error screen.
        QVERIFY(avisos.isEmpty());
    }

    void adjustmentSheetsErrorReachesHandler()
    {
        // The Excel folder cannot be made (a file holds its name): the error reaches the
        // handler, no completion message is shown and no sheet is left.
        QDir(pastaExcel()).removeRecursively();
        {
            QFile bloqueio(pastaExcel());
            QVERIFY(bloqueio.open(QIODevice::WriteOnly));
        }
        auto* tela = abre<TfrmGeraPlanilhasDiferencaEstoque>("GerarPlanilhasdasDiferenasnoEstoque1Click");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The blocking file is removed before the assertions, for the same reason as the restores
        // above.
        QFile::remove(pastaExcel());
        QVERIFY(msgs.isEmpty());
        QCOMPARE(avisos.size(), 1);
        // The error goes through the mostraAviso hook as exactly one warning, and no ordinary
        // message is shown.
        QVERIFY2(avisos.front().contains("Não pode ser Criado o Diretório"), qPrintable(avisos.front()));
    }
};

// Creates the application and runs the private slots in declaration order, which the shared data
// above depends on.
QTEST_MAIN(TestReconciliacao)
#include "tst_reconciliacao.moc"
