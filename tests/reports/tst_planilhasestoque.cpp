// The stock valuation spreadsheets opened from the menu on a real database:
// the value sheet (.xls), the detailed physical stock sheet with its count
// layout (.xlsx) and the sheet by stock type (.xls). The files are read back
// by independent readers (xlrd, openpyxl) and recalculated by ssconvert.

#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "forms/PlanilhaExcel.h"
#include "movements/CapturaPlanilha.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/MessageCaption.h"
#include "platform/widgets/Messages.h"
#include "forms/TfrmParametros.h"
#include "reports/TfrmParEstoqueArmazenagem.h"
#include "reports/TfrmParPlanilhaEstoqueFisico.h"
#include "reports/TfrmParRelResumoEstoqueDisponivel.h"
#include "shell/TfrmErroSistema.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>

using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// Looks for python3 only in /usr/bin. If it is not there, the bare name is returned and QProcess
// resolves it through PATH. Every xlrd and openpyxl dump and every cell edit runs through this
// interpreter.
QString python()
{
    const QString p = QStandardPaths::findExecutable(QStringLiteral("python3"), {QStringLiteral("/usr/bin")});
    return p.isEmpty() ? QStringLiteral("python3") : p;
}

// Waits up to 300000 ms (five minutes) per run. A timeout, a crash or a non-zero exit logs stderr
// and returns an empty array, which the JSON helpers turn into an empty QJsonArray and recalcula
// into an empty list. Only the first argument is logged, which for the python calls is "-c", so
// the script text stays out of the log.
QByteArray roda(const QString& programa, const QStringList& argumentos)
{
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        qWarning().noquote() << programa << argumentos.mid(0, 1) << p.readAllStandardError();
        return {};
    }
    return p.readAllStandardOutput();
}

// The first sheet of an .xls read by xlrd: per cell its value, kind ("s" text,
// "n" number, "e" empty), bold, font height (twips), horizontal alignment and number format.
const char* XlsDump = R"PY(
import sys, json, xlrd
book = xlrd.open_workbook(sys.argv[1], formatting_info=True)
s = book.sheet_by_index(0)
rows = []
for r in range(s.nrows):
    row = []
    for c in range(s.ncols):
        cell = s.cell(r, c)
        xf = book.xf_list[cell.xf_index]
        font = book.font_list[xf.font_index]
        kind = {0: "e", 1: "s", 2: "n", 3: "d", 4: "b", 5: "e", 6: "e"}[cell.ctype]
        row.append({"v": cell.value if kind != "e" else None, "t": kind, "b": font.bold == 1, "h": font.height,
                    "a": xf.alignment.hor_align, "f": book.format_map[xf.format_key].format_str})
    rows.append(row)
print(json.dumps(rows))
)PY";

// Every cell of the first sheet of an .xlsx (or of an .xls made .xlsx by
// ssconvert) as openpyxl reads it: formulas as their text.
const char* XlsxDump = R"PY(
import sys, json, openpyxl
ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]
rows = []
for row in ws.iter_rows():
    rows.append([None if c.value is None else (c.value if isinstance(c.value, (int, float)) else str(c.value)) for c in row])
print(json.dumps(rows))
)PY";

// Sets cells of the first sheet of an .xlsx: argv[2:] as "H2=12".
const char* XlsxSet = R"PY(
import sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
for a in sys.argv[2:]:
    ref, val = a.split("=", 1)
    ws[ref] = float(val)
wb.save(sys.argv[1])
)PY";

// Each element of the array is one row, and each row is an array of the per-cell objects built by
// XlsDump. Read these with celula.
QJsonArray xls(const QString& arquivo) { return QJsonDocument::fromJson(roda(python(), {"-c", XlsDump, arquivo})).array(); }
// Unlike the xls dump, each row here holds plain values, not objects. Callers therefore index it
// directly, with 0-based columns (index 12 is column M).
QJsonArray xlsx(const QString& arquivo) { return QJsonDocument::fromJson(roda(python(), {"-c", XlsxDump, arquivo})).array(); }

// Row and column are 1-based, as in the sheet: celula(l, 1, 1) is A1. It only fits the xls dump,
// whose cells are objects.
QJsonObject celula(const QJsonArray& linhas, int linha, int coluna)
{
    return linhas[linha - 1].toArray()[coluna - 1].toObject();
}

// The values of the first sheet after an independent recalculation.
QList<QStringList> recalcula(const QString& arquivo)
{
    // The temporary directory, and the CSV in it, are removed when the function returns. If
    // ssconvert fails, the CSV never exists and an empty list comes back. Callers then read empty
    // strings through QList::value instead of failing on an index.
    QTemporaryDir tmp;
    const QString csv = tmp.filePath(QStringLiteral("recalculado.csv"));
    roda(QStringLiteral("ssconvert"), {QStringLiteral("--recalc"), arquivo, csv});
    QFile f(csv);
    QList<QStringList> r;
    if (!f.open(QIODevice::ReadOnly))
        return r;
    // Each line is split at every comma and empty lines are dropped. A cell left empty after
    // recalculation becomes an empty string, which is what the count-layout checks compare with
    // QString().
    for (const QByteArray& linha : f.readAll().split('\n'))
        if (!linha.isEmpty())
            r << QString::fromUtf8(linha).split(QLatin1Char(','));
    return r;
}

// Records the caption of every box shown.
struct LegendasMensagens : platform::widgets::MessageBackend {
    // Parallel lists: entry i of legendas is the caption of the box whose text is entry i of
    // textos.
    QStringList legendas, textos;
    // The backend that was active before this one, restored by the destructor.
    platform::widgets::MessageBackend* anterior;
    LegendasMensagens() { anterior = platform::widgets::setMessageBackend(this); }
    ~LegendasMensagens() override { platform::widgets::setMessageBackend(anterior); }
    Messages::Answer show(const Messages::Message& m) override
    {
        legendas << Messages::currentCaption();
        textos << m.text;
        return Messages::Answer::Yes;
    }
};

} // namespace

// Test functions run in declaration order and share one database seeded once in initTestCase.
// Later tests rely on the stock as earlier ones leave it, and valueSheetFailsHalfWay is declared
// last because it alters the costs.
class TestPlanilhasEstoque : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;
    // Paths handed to PlanilhaExcel::abreArquivo, in native separators. An empty list means the
    // report opened nothing.
    QStringList abertos;
    QStringList progressos; // the progress window as the file was opened
    // Shared id of each movement header and its single line. It is incremented before use, so the
    // ten movements seeded in initTestCase get ids 1 to 10.
    int documento_ = 0;

    // Every seed, parameter change and clean-up statement in this class goes through the fixture's
    // execElsewhere.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A movement document of one line.
    void movimento(const QDate& data, int produto, int local, const QString& quantidade, int fator, int padrao = 1, const QString& lote = "L1")
    {
        // Header and line take the same id. A positive factor picks motive 1 ('E'), any other
        // picks motive 2 ('S'). The date is written as a dd.MM.yyyy literal, the form the other
        // SQL here uses too.
        ++documento_;
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                             " values (%1, 'NF', %1, %2, '%3', 1)")
                  .arg(documento_)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy")));
        // The presentation is always 1. The quantity is passed as text so a value like "10.5"
        // reaches the SQL unchanged. A padrao of -9 matches no standard option, which the detailed
        // sheet shows as an empty standard.
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE, NO_LOTE) values (%1, %1, %2, 1, %3, %4, %5, %6, '%7')")
                  .arg(documento_)
                  .arg(produto)
                  .arg(local)
                  .arg(quantidade)
                  .arg(fator)
                  .arg(padrao)
                  .arg(lote));
    }

    // All three reports write under this folder inside the fixture's dir. valueSheet deletes it
    // first to check that it is created.
    QString pastaExcel() const { return dir.filePath(QStringLiteral("Excel")); }

private slots:
    // Runs once, before all tests. It replaces the error window and the file opener with
    // recorders, fixes the clock and seeds every row the expectations below are worked out from.
    void initTestCase()
    {
        // The error window's text is collected instead of shown, so a test can assert that no
        // error window came up.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText(); };
        // Returns true, so each report takes the file as opened. The progress window's state at
        // that moment is recorded as "title|label|footer|value/max", which shows whether the file
        // is opened before the window closes.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            if (frmProgresso && frmProgresso->isVisible())
                progressos << frmProgresso->windowTitle() + "|" + frmProgresso->lblTitulo->text() + "|" + frmProgresso->lblRodape->text() + "|"
                        + QString::number(frmProgresso->ggProgresso->value()) + "/" + QString::number(frmProgresso->ggProgresso->maximum());
            return true;
        };
        // Fixed clock: the reference date of the detailed sheet defaults to this day, and the
        // later-movement filter has a known cut-off.
        DefineRelogio([] { return QDateTime(QDate(2026, 6, 10), QTime(8, 0, 0)); });
        montaJanela(QSize(1100, 760));

        // Person 1 is the client of every movement. Person 2 is product 1's manufacturer, whose
        // search name fills column D. Persons 3 and 4 are the companies of the commercial entries.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, 'FAB-02', 'Tintas Coral SA', 'CORAL')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_EMPRESA) values (3, 'EMP-03', 'Orvalen Matriz', 'MATRIZ', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_EMPRESA) values (4, 'EMP-04', 'Orvalen Filial', 'FILIAL', 'S')");
        outra("insert into TAB_GRUPO_PRODUTO values (1, 'Ferramentas', 'FER')");
        outra("insert into TAB_GRUPO_PRODUTO values (2, 'Tintas', 'TIN')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (1, 'Acabado')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (2, 'Insumo')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO) values (3, 'Serviço')");
        outra("insert into TAB_ATIVIDADE values (1, 'Pintura')");
        outra("insert into TAB_CENTRO_CUSTO values (1, 'Obras')");
        outra("insert into FIX_ORIGEM_MERC values (0, 'Nacional')");
        // The name also fills the reduced name. Cost and price are given as text so the decimals
        // reach the SQL literally.
        auto produto = [this](int id, const char* codigo, const char* nome, int grupo, int tipo, const char* custo, const char* venda) {
            outra(QStringLiteral("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_GR_PRODUTO, ID_TP_PRODUTO,"
                                 " VL_CUSTO, VL_VENDA, ST_VENDA) values (%1, '%2', '%3', '%3', %4, %5, %6, %7, 'S')")
                      .arg(id)
                      .arg(codigo)
                      .arg(QString::fromUtf8(nome))
                      .arg(grupo)
                      .arg(tipo)
                      .arg(custo)
                      .arg(venda));
        };
        // P-100 is the one product with every descriptive column filled. It is also kept in two
        // locations of different stock types.
        produto(1, "P-100", "Parafuso Sextavado", 1, 1, "2.5", "4");
        produto(2, "M-300", "Martelo de Unha", 1, 1, "30", "55.9");
        produto(3, "00123", "Zarcão Galão", 2, 2, "12", "20");
        produto(4, "X-400", "Serra Tico-Tico", 1, 1, "100", "180");
        produto(5, "S-700", "Serrote", 1, 1, "15", "25");
        produto(6, "C-500", "Verniz Consignado", 2, 2, "8", "14");
        // Not for sale, set just below: the by-type sheet leaves it out, while the value and
        // detailed sheets still list it.
        produto(7, "N-600", "Amostra", 1, 1, "1", "0");
        outra("update CAD_PRODUTO set ST_VENDA = 'N' where ID_PRODUTO = 7");
        // The manufacturer code '0042' keeps its leading zero only if the value sheet writes it as
        // text, which valueSheet checks.
        outra("update CAD_PRODUTO set ID_FABRICA = 2, ID_ATIVIDADE = 1, ID_CENTRO_CUSTO = 1, ID_ORIGEM_MERC = 0, CD_PRODUTO_FAB = '0042'"
              " where ID_PRODUTO = 1");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        // Standard 1, the default of movimento, shows as "PQ1" in the detailed sheet.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (1, 51, 'PQ1', 'Primeira')");
        outra("insert into TAB_MOTIVO_MOV values (1, 'Remessa', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // Each location gets a stock-type code. By the expectations below, code 1 shows as "Pronta
        // Entrega R" and code 2 as "Consignado". The checkbox mapping in byTypeCodes_data ties
        // code 3 to "Aguarda Estocagem" and code 6 to "Pronta Entrega NR".
        auto local = [this](int id, const char* sigla, int tipo) {
            outra(QStringLiteral("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                                 " CD_LOCAL, ID_RESPONSAVEL) values (%1, '%2', 'Local %2', %3, 'L%1', 1)")
                      .arg(id)
                      .arg(sigla)
                      .arg(tipo));
        };
        local(1, "A-01", 1);
        local(2, "A-02", 1);
        local(3, "B", 3);
        local(4, "K", 2);  // consignment
        local(5, "NR", 6); // ready, not reserved

        // Resulting balances: P-100 has 10.5 in A-01 and 6 in K. M-300 has 2.5, plus 20 dated the
        // month after the clock, for 22.5. X-400 has 1 in A-01 and 5 in B. The other products have
        // one balance each, making nine balances in total.
        movimento({2026, 5, 1}, 1, 1, "10.5", +1);
        movimento({2026, 5, 2}, 1, 4, "6", +1);       // the same product consigned
        movimento({2026, 5, 3}, 2, 2, "2.5", +1);
        movimento({2026, 5, 4}, 4, 1, "1", +1);
        movimento({2026, 5, 4}, 5, 5, "1", +1);
        movimento({2026, 5, 5}, 3, 1, "10", +1, -9, "007"); // no quality standard
        movimento({2026, 5, 6}, 6, 4, "4", +1);
        movimento({2026, 5, 7}, 7, 1, "3", +1);
        movimento({2026, 7, 15}, 2, 2, "20", +1);     // next month
        movimento({2026, 5, 9}, 4, 3, "5", +1);       // awaiting storage

        // Entries of the commercial module: the average cost of P-100 is 3 at the
        // head office and 4 over both companies.
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, ID_EMPRESA) values (1, 1, '01.05.2026', 3)");
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, ID_EMPRESA) values (2, 1, '02.05.2026', 4)");
        outra("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL) values (1, 1, 1, 10, 30)");
        outra("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL) values (2, 2, 1, 10, 50)");

        // Gives the fixture, for each of the three reports, the menu slot and the name of the form
        // it opens, before any test uses them.
        liberaBotoes("mniPlanilhadeEstoquedaArmazenagem1Click", "frmParEstoqueArmazenagem");
        liberaBotoes("PlanilhadeEstoqueFsico1Click", "frmParPlanilhaEstoqueFisico");
        liberaBotoes("RelatriodeResumodoEstoqueDisponvel1Click", "frmParRelResumoEstoqueDisponivel");
    }
    // Resets the recorders, so each test sees only its own error windows, opened files and
    // progress states.
    void init()
    {
        avisos.clear();
        abertos.clear();
        progressos.clear();
    }
    // A report that leaves its progress window open fails in the test that left it, not in the
    // next one.
    void cleanup()
    {
        fechaTelas();
        QVERIFY(!frmProgresso);
    }
    void cleanupTestCase() { encerra(); }

    // acao is the object name of the action in the Estoque menu. entrada is its text, which also
    // becomes the window title and the default report name. botao is the confirm caption, &
    // mnemonic included.
    void menuEntries_data()
    {
        QTest::addColumn<QString>("acao");
        QTest::addColumn<QString>("entrada");
        QTest::addColumn<QString>("tela");
        QTest::addColumn<QString>("botao");
        QTest::newRow("by stock type") << "RelatriodeResumodoEstoqueDisponvel1" << "Relatório de Estoque Físico por Tipo de Estoque"
                                       << "frmParRelResumoEstoqueDisponivel" << "&Gerar Arquivo Excel";
        QTest::newRow("value") << "mniPlanilhadeEstoquedaArmazenagem1" << "Planilha de Valor do Estoque Físico" << "frmParEstoqueArmazenagem"
                               << "&Gerar Arquivo";
        QTest::newRow("detailed") << "PlanilhadeEstoqueFsico1" << "Planilha Detalhada do Estoque Físico" << "frmParPlanilhaEstoqueFisico"
                                  << "&Gerar Planilha";
    }
    void menuEntries()
    {
        QFETCH(QString, acao);
        QFETCH(QString, entrada);
        QFETCH(QString, tela);
        QFETCH(QString, botao);
        QAction* a = w->Menu("Estoque")->findChild<QAction*>(acao);
        QVERIFY(a);
        QCOMPARE(a->text(), entrada);
        a->trigger();
        // After the trigger, the active MDI subwindow holds the form the action just opened.
        auto* t = qobject_cast<TfrmParametroRelatorio*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(t);
        QCOMPARE(t->objectName(), tela);
        QCOMPARE(t->windowTitle(), entrada);
        QCOMPARE(t->mskNomeRelatorio->text(), entrada);
        QCOMPARE(t->btnConfirmar->text(), botao);
        QVERIFY(t->btnConfirmar->isEnabled());
    }

    // ------------------------------------------------------------ value sheet

    void valueSheet()
    {
        // Without the folder, the report has to create it before writing, or the file checks below
        // fail.
        QDir(pastaExcel()).removeRecursively(); // a new installation has no Excel folder
        // The company is set only while the form opens, and is read back from the lookup below.
        // The group label 'Família' stays set until after the click, as it becomes the heading of
        // column F.
        outra("update TAB_PARAMETRO set ID_EMPRESA = 3, NM_GRUPO_PRODUTO = 'Família'");
        auto* tela = abre<TfrmParEstoqueArmazenagem>("mniPlanilhadeEstoquedaArmazenagem1Click");
        // Reset right away, so valueSheetWithoutCompany opens the form with no company.
        outra("update TAB_PARAMETRO set ID_EMPRESA = null");
        QCOMPARE(tela->lkNossaEmpresa->keyValue().toInteger(), std::int64_t(3));
        tela->mskNomeRelatorio->setText("Valor Junho");
        RecordingMessages msgs;
        // The click runs through the main window's Executa, as the other report clicks in this
        // class do.
        w->Executa([tela] { tela->btnConfirmarClick(); });
        outra("update TAB_PARAMETRO set NM_GRUPO_PRODUTO = null");
        const QString arquivo = pastaExcel() + "/Valor Junho.xls";
        // The message names the folder in native separators, with a trailing separator.
        QCOMPARE(msgs.texts(), QStringList({"O arquivo \"Valor Junho.xls\" foi gravado na pasta " + QDir::toNativeSeparators(pastaExcel())
                                            + QDir::separator()}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Information);
        QVERIFY(avisos.isEmpty());
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        // The file is opened before the progress window closes: it stood at the last record.
        QCOMPARE(progressos, QStringList({"Aviso Sistema|Processando...|9 de 9|9/9"}));

        const QJsonArray linhas = xls(arquivo);
        // One heading row plus nine rows. A product with balances in two stock types gets one row
        // for each type.
        QCOMPARE(linhas.size(), 10); // headings and one row per product and stock type
        const QStringList titulos = {"Código interno", "Código fabricante", "Nome do Produto", "Nome do fabricante", "Tipo do produto",
                                     "Família", "Aplicação do Produto", "Centro de Custo", "Origem do produto", "Tipo de estoque",
                                     "Qtde do estoque", "Custo unitário", "Custo total", "Preço unitário", "Preço total"};
        for (int c = 1; c <= 15; ++c) {
            QCOMPARE(celula(linhas, 1, c)["v"].toString(), titulos[c - 1]);
            QVERIFY(celula(linhas, 1, c)["b"].toBool());
        }
        // The product kept in locations of two stock types has a row for each.
        QMap<QString, int> linhaDe;
        // Maps "code|stock type" to a row number, so the checks do not depend on the order of the
        // rows.
        for (int r = 2; r <= linhas.size(); ++r)
            linhaDe[celula(linhas, r, 1)["v"].toString() + "|" + celula(linhas, r, 10)["v"].toString()] = r;
        QVERIFY(linhaDe.contains("P-100|Pronta Entrega R"));
        QVERIFY(linhaDe.contains("P-100|Consignado"));
        QVERIFY(linhaDe.contains("00123|Pronta Entrega R")); // the code stays text
        // For P-100 in the type-1 location only A-01's 10.5 counts, the consigned 6 is on its own
        // row. L is the head office's average cost of 3, and N the registered price of 4.
        const int r = linhaDe.value("P-100|Pronta Entrega R");
        QCOMPARE(celula(linhas, r, 2)["v"].toString(), QString("0042"));
        QCOMPARE(celula(linhas, r, 2)["t"].toString(), QString("s"));
        QCOMPARE(celula(linhas, r, 3)["v"].toString(), QString("Parafuso Sextavado"));
        QCOMPARE(celula(linhas, r, 4)["v"].toString(), QString("CORAL"));
        QCOMPARE(celula(linhas, r, 5)["v"].toString(), QString("Acabado"));
        QCOMPARE(celula(linhas, r, 6)["v"].toString(), QString("Ferramentas"));
        QCOMPARE(celula(linhas, r, 7)["v"].toString(), QString("Pintura"));
        QCOMPARE(celula(linhas, r, 8)["v"].toString(), QString("Obras"));
        QCOMPARE(celula(linhas, r, 9)["v"].toString(), QString("Nacional"));
        // K is a number with the quantity format; L the head office's cost; N the price.
        QCOMPARE(celula(linhas, r, 11)["t"].toString(), QString("n"));
        QCOMPARE(celula(linhas, r, 11)["v"].toDouble(), 10.5);
        QCOMPARE(celula(linhas, r, 11)["f"].toString(), QString("###,##0.000"));
        QCOMPARE(celula(linhas, r, 12)["v"].toDouble(), 3.0);
        QCOMPARE(celula(linhas, r, 14)["v"].toDouble(), 4.0);
        // M and O: the formulas with their results and the currency format (no stray bracket).
        QCOMPARE(celula(linhas, r, 13)["v"].toDouble(), 31.5);
        QCOMPARE(celula(linhas, r, 15)["v"].toDouble(), 42.0);
        QCOMPARE(celula(linhas, r, 13)["f"].toString(), QString("R$ #,##0.00_);(R$ #,##0.00)"));
        QCOMPARE(celula(linhas, r, 15)["f"].toString(), QString("R$ #,##0.00_);(R$ #,##0.00)"));

        // The formulas themselves, through a copy that ssconvert made .xlsx.
        QTemporaryDir tmp;
        const QString copia = tmp.filePath("copia.xlsx");
        roda("ssconvert", {arquivo, copia});
        const QJsonArray formulas = xlsx(copia);
        const QString rs = QString::number(r);
        // Index 12 is column M and index 14 is column O. Each formula refers to its own row.
        QCOMPARE(formulas[r - 1].toArray()[12].toString(), "=K" + rs + "*L" + rs);
        QCOMPARE(formulas[r - 1].toArray()[14].toString(), "=K" + rs + "*N" + rs);
        // And recalculated: the sums work on K, a number.
        const QList<QStringList> valores = recalcula(arquivo);
        QCOMPARE(valores.value(r - 1).value(12).toDouble(), 31.5);
    }

    // The company parameter was reset by valueSheet, so the lookup is empty. The cost then comes
    // from every company's entries.
    void valueSheetWithoutCompany()
    {
        auto* tela = abre<TfrmParEstoqueArmazenagem>("mniPlanilhadeEstoquedaArmazenagem1Click");
        QVERIFY(tela->lkNossaEmpresa->keyValue().isNull());
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(msgs.count(), 1);
        // With no name typed, the file takes the menu title.
        const QJsonArray linhas = xls(pastaExcel() + "/Planilha de Valor do Estoque Físico.xls");
        QCOMPARE(linhas.size(), 10);
        for (int r = 2; r <= linhas.size(); ++r) {
            // (30 + 50) / (10 + 10) = 4. M-300 has no commercial entries and falls back to its
            // registered cost of 30.
            if (celula(linhas, r, 1)["v"].toString() == "P-100") // the average over every company
                QCOMPARE(celula(linhas, r, 12)["v"].toDouble(), 4.0);
            if (celula(linhas, r, 1)["v"].toString() == "M-300") // no entries: the registered cost
                QCOMPARE(celula(linhas, r, 12)["v"].toDouble(), 30.0);
        }
    }

    void valueSheetBadName()
    {
        auto* tela = abre<TfrmParEstoqueArmazenagem>("mniPlanilhadeEstoquedaArmazenagem1Click");
        // The slash makes the name invalid. The report refuses it before writing anything.
        tela->mskNomeRelatorio->setText("Valor 06/2026");
        // Taken before the click, so the comparison below shows that no file was added or removed.
        const QStringList antes = QDir(pastaExcel()).entryList(QDir::Files);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QCOMPARE(msgs.texts(), QStringList({"Nome de arquivo inválido: Valor 06/2026"}));
        QCOMPARE(QDir(pastaExcel()).entryList(QDir::Files), antes);
        QVERIFY(abertos.isEmpty());
    }

    // ------------------------------------------------------------ detailed sheet

    void detailedPlain()
    {
        // The form opens on its first tab, with the report name on that tab.
        auto* tela = abre<TfrmParPlanilhaEstoqueFisico>("PlanilhadeEstoqueFsico1Click");
        QCOMPARE(tela->PageControl1->currentWidget(), tela->TabSheet1);
        QCOMPARE(tela->PageControl1->tabText(0), QString("1. Parâmetros Gerais"));
        QCOMPARE(tela->PageControl1->tabText(1), QString("2. Outras Opções"));
        QCOMPARE(tela->mskNomeRelatorio->parentWidget(), tela->TabSheet1);
        // Defaults to the fixed clock's day. It stays disabled until the ignore-later-movements
        // box is ticked.
        QCOMPARE(tela->dtReferencia->date(), QDate(2026, 6, 10));
        QVERIFY(!tela->dtReferencia->isEnabled());
        tela->ckbIgnorarMovimentos->setChecked(true);
        QVERIFY(tela->dtReferencia->isEnabled());
        tela->ckbIgnorarMovimentos->setChecked(false);
        // Leading and trailing spaces are dropped from the file name: "Detalhada.xlsx".
        tela->mskNomeRelatorio->setText("  Detalhada ");
        // A two-decimal quantity mask for this run only. It is cleared right after, so later tests
        // use the default.
        w->sMascaraQuantidade = "###,##0.00";
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        w->sMascaraQuantidade.clear();
        QCOMPARE(msgs.texts(), QStringList({"A planilha Detalhada.xlsx foi gerada na pasta " + QDir::toNativeSeparators(dir.path())}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Information);
        const QString arquivo = pastaExcel() + "/Detalhada.xlsx";
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        const QJsonArray linhas = xlsx(arquivo);
        // Without the count layout the sheet has seven columns, with the quantity in the last one.
        QCOMPARE(linhas[0].toArray().size(), 7);
        QCOMPARE(linhas[0].toArray()[6].toString(), QString("Qtde"));
        // Every balance, the July entry of M-300 included; ordered by location, code and lot.
        QStringList vistas;
        // Row 0 is the headings. Each row is reduced to "location code standard quantity". The
        // empty standard of 00123 leaves two spaces, and QString::number prints 10.0 as "10".
        for (int r = 1; r < linhas.size(); ++r) {
            const QJsonArray l = linhas[r].toArray();
            vistas << l[5].toString() + " " + l[0].toString() + " " + l[4].toString() + " " + QString::number(l[6].toDouble());
        }
        // Nine rows sorted by location, then code, then lot. M-300's 22.5 includes the entry dated
        // after the clock's month.
        QCOMPARE(vistas, QStringList({"A-01 00123  10", "A-01 N-600 PQ1 3", "A-01 P-100 PQ1 10.5", "A-01 X-400 PQ1 1",
                                      "A-02 M-300 PQ1 22.5", "B X-400 PQ1 5", "K C-500 PQ1 4", "K P-100 PQ1 6", "NR S-700 PQ1 1"}));
    }

    void detailedCountLayout()
    {
        // The lot column takes its heading from this parameter: "Partida" in column D.
        outra("update TAB_PARAMETRO set NM_LOTE_PRODUTO = 'Partida'");
        auto* tela = abre<TfrmParPlanilhaEstoqueFisico>("PlanilhadeEstoqueFsico1Click");
        tela->ckbIgnorarMovimentos->setChecked(true);
        // Movements after this day are ignored, so M-300 shows 2.5 instead of 22.5.
        tela->dtReferencia->setDate(QDate(2026, 6, 30)); // the July entry is left out
        tela->ckbUsarContagemFisicaEstoque->setChecked(true);
        tela->mskNomeRelatorio->setText("Contagem");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        outra("update TAB_PARAMETRO set NM_LOTE_PRODUTO = null");
        QCOMPARE(msgs.count(), 1);
        const QString arquivo = pastaExcel() + "/Contagem.xlsx";

        // Our own reader, as the capture of the documents reads the sheet back.
        platform::sheet::WorkbookReader leitor;
        // WorkbookReader is the reader the capture in countSheetCapturedBack reads the sheet with,
        // so this is the layout the capture will see.
        leitor.open(arquivo);
        const QStringList titulos = {"Código", "Produto", "Apresentação", "Partida", "Padrão", "Local", "Estoque", "Contagem",
                                     "Entrada p/ Acerto", "Saída p/ Acerto"};
        for (int c = 1; c <= 10; ++c)
            QCOMPARE(leitor.cellText(1, c), titulos[c - 1]);
        // Heading plus the nine balances. None falls after the cut-off except M-300's later entry,
        // which only lowers its quantity.
        QCOMPARE(leitor.lastUsedRow(), 10);
        int linhaZarcao = 0, linhaMartelo = 0;
        for (int r = 2; r <= 10; ++r) {
            if (leitor.cellText(r, 1) == "00123")
                linhaZarcao = r;
            if (leitor.cellText(r, 1) == "M-300")
                linhaMartelo = r;
            QVERIFY(leitor.isBlank(r, 8));
            QCOMPARE(leitor.cellText(r, 9), QString()); // cached ""
            QCOMPARE(leitor.cellText(r, 10), QString());
        }
        QVERIFY(linhaZarcao);
        // 00123 would lose its leading zeros if written as a number. The lot "007" likewise stays
        // text.
        QVERIFY(!leitor.isNumeric(linhaZarcao, 1));                  // the code stays text
        QCOMPARE(leitor.cellText(linhaZarcao, 4), QString("007"));  // so does the lot
        QCOMPARE(leitor.cellText(linhaZarcao, 5), QString());       // a line without a standard is listed
        // Stock is in column G: M-300 without its later entry is 2.5, and 00123 is 10.
        QCOMPARE(leitor.numericValue(linhaMartelo, 7)->toString(), QString("2.5")); // without the July entry
        QCOMPARE(leitor.numericValue(linhaZarcao, 7)->toString(), QString("10"));
        leitor.close();

        const QJsonArray formulas = xlsx(arquivo);
        const QString r = QString::number(linhaZarcao);
        QCOMPARE(formulas[linhaZarcao - 1].toArray()[8].toString(), QString("=IF(AND(ISNUMBER(H%1),H%1>G%1),H%1-G%1,\"\")").arg(r));
        QCOMPARE(formulas[linhaZarcao - 1].toArray()[9].toString(), QString("=IF(AND(ISNUMBER(H%1),G%1>H%1),G%1-H%1,\"\")").arg(r));

        // A count typed in H, recalculated elsewhere: 12 over 10 enters 2, 7 takes out 3.
        QTemporaryDir tmp;
        const QString copia = tmp.filePath("contada.xlsx");
        QVERIFY(QFile::copy(arquivo, copia));
        // XlsxSet writes the value as a float into the copy. The original file stays untouched for
        // the checks above.
        roda(python(), {"-c", XlsxSet, copia, "H" + r + "=12"});
        QList<QStringList> valores = recalcula(copia);
        QCOMPARE(valores.value(linhaZarcao - 1).value(8), QString("2"));
        QCOMPARE(valores.value(linhaZarcao - 1).value(9), QString());
        roda(python(), {"-c", XlsxSet, copia, "H" + r + "=7"});
        valores = recalcula(copia);
        QCOMPARE(valores.value(linhaZarcao - 1).value(8), QString());
        QCOMPARE(valores.value(linhaZarcao - 1).value(9), QString("3"));
    }

    // The count sheet, counted and captured into an entry document: only the
    // difference of the counted row comes in, the rows left uncounted are passed over.
    void countSheetCapturedBack()
    {
        // No date cut-off here, so M-300's stock is 22.5.
        auto* tela = abre<TfrmParPlanilhaEstoqueFisico>("PlanilhadeEstoqueFsico1Click");
        tela->ckbUsarContagemFisicaEstoque->setChecked(true);
        tela->mskNomeRelatorio->setText("Contada");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        const QString arquivo = pastaExcel() + "/Contada.xlsx";
        int linhaMartelo = 0;
        {
            platform::sheet::WorkbookReader leitor;
            leitor.open(arquivo);
            for (int r = 2; r <= leitor.lastUsedRow(); ++r)
                if (leitor.cellText(r, 1) == "M-300")
                    linhaMartelo = r;
        }
        QVERIFY(linhaMartelo);
        roda(python(), {"-c", XlsxSet, arquivo, "H" + QString::number(linhaMartelo) + "=24"});
        // Header 500 receives the captured lines. Its motive is 1, the one seeded with 'E'.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (500, 'AC', 500, 1, '10.06.2026', 1)");
        platform::sheet::WorkbookReader leitor;
        leitor.open(arquivo);
        platform::db::Transaction tr(w->IBVeltra);
        CapturaPlanilha::Parametros parametros;
        parametros.idArmazena = 500;
        parametros.idResponsavel = 1;
        parametros.tipoMovEstoque = 1;
        parametros.contagemFisica = true;
        CapturaPlanilha captura(tr, parametros);
        QStringList recusas;
        QCOMPARE(captura.Executa(leitor, [&](const QString& m) { recusas << m; }, {}), 1);
        tr.commit();
        QVERIFY(recusas.isEmpty());
        QCOMPARE(fx->valueElsewhere("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = 500").toInteger(), std::int64_t(1));
        QCOMPARE(fx->valueElsewhere("select ID_PRODUTO from MOV_ARMAZENA_PRO where ID_ARMAZENA = 500").toInteger(), std::int64_t(2));
        // The line carries the difference, 24 − 22.5 = 1.5, with factor +1, since the count is
        // above the stock.
        QCOMPARE(fx->valueElsewhere("select QT_ARMAZENA_PRO from MOV_ARMAZENA_PRO where ID_ARMAZENA = 500").toDecimal().toPlainString(),
                 QString("1.5"));
        QCOMPARE(fx->valueElsewhere("select VL_FATOR_MOV from MOV_ARMAZENA_PRO where ID_ARMAZENA = 500").toInteger(), std::int64_t(1));
        // Back to the stock as it was for the tests after this one.
        outra("delete from MOV_ARMAZENA_PRO where ID_ARMAZENA = 500");
        outra("delete from MOV_ARMAZENA where ID_ARMAZENA = 500");
    }

    // With the cut-off at the end of June, M-300 has only its 2.5. Without it, its later 20 makes
    // 22.5.
    void detailedIgnoresLaterMovements_data()
    {
        QTest::addColumn<bool>("ignorar");
        QTest::addColumn<QString>("martelo");
        QTest::newRow("after 30/06 ignored") << true << "2.5";
        QTest::newRow("every movement") << false << "22.5";
    }
    void detailedIgnoresLaterMovements()
    {
        QFETCH(bool, ignorar);
        QFETCH(QString, martelo);
        auto* tela = abre<TfrmParPlanilhaEstoqueFisico>("PlanilhadeEstoqueFsico1Click");
        tela->ckbIgnorarMovimentos->setChecked(ignorar);
        tela->dtReferencia->setDate(QDate(2026, 6, 30));
        // A null date builds the query without any where clause. A date adds one filter with the
        // dd.MM.yyyy literal, checked below.
        const QString sql = TfrmParPlanilhaEstoqueFisico::MontaSQL(ignorar ? QDate(2026, 6, 30) : QDate());
        QCOMPARE(sql.contains(" where ma.dt_movimento <= '30.06.2026'"), ignorar);
        // When movements are not ignored, the query has no "where" at all.
        QVERIFY(!sql.contains("where") || ignorar);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        platform::sheet::WorkbookReader leitor;
        // No name was typed, so the file takes the menu title.
        leitor.open(pastaExcel() + "/Planilha Detalhada do Estoque Físico.xlsx");
        bool achou = false;
        for (int r = 2; r <= leitor.lastUsedRow(); ++r)
            if (leitor.cellText(r, 1) == "M-300") {
                // toPlainString gives "2.5" and "22.5" with no exponent or padding, so the text
                // compares directly.
                QCOMPARE(leitor.numericValue(r, 7)->toPlainString(), martelo);
                achou = true;
            }
        QVERIFY(achou);
    }

    void detailedNoRows()
    {
        // Every seeded movement is after this date, so no balance remains.
        auto* tela = abre<TfrmParPlanilhaEstoqueFisico>("PlanilhadeEstoqueFsico1Click");
        tela->ckbIgnorarMovimentos->setChecked(true);
        tela->dtReferencia->setDate(QDate(2026, 4, 30));
        tela->mskNomeRelatorio->setText("Abril");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QCOMPARE(msgs.texts(), QStringList({"Nenhum registro encontrado!"}));
        // With no rows the report writes no file and opens nothing.
        QVERIFY(!QFile::exists(pastaExcel() + "/Abril.xlsx"));
        QVERIFY(abertos.isEmpty());
    }

    // ------------------------------------------------------------ by stock type

    void byTypeCodes_data()
    {
        // caixa is the number on the checkbox, and codigo the stock-type code that box puts in the
        // SQL. Box 2 maps to code 6 and box 5 to code 2, so the two numbers differ.
        QTest::addColumn<int>("caixa");
        QTest::addColumn<int>("codigo");
        QTest::newRow("1 - Pronta Entrega R") << 1 << 1;
        QTest::newRow("2 - Pronta Entrega NR") << 2 << 6;
        QTest::newRow("3 - Aguarda Estocagem") << 3 << 3;
        QTest::newRow("4 - Aguarda Chegada") << 4 << 4;
        QTest::newRow("5 - Consignado") << 5 << 2;
        QTest::newRow("6 - Em Falta") << 6 << 5;
    }
    void byTypeCodes()
    {
        QFETCH(int, caixa);
        QFETCH(int, codigo);
        auto* tela = abre<TfrmParRelResumoEstoqueDisponivel>("RelatriodeResumodoEstoqueDisponvel1Click");
        QCOMPARE(tela->gbTiposEstoque->title(), QString("Considerar apenas os seguintes Tipos de Estoque"));
        QList<QCheckBox*> caixas = {tela->ck1, tela->ck2, tela->ck3, tela->ck4, tela->ck5, tela->ck6};
        // Each box's text begins with its own number and " - ", as the row names show.
        caixas[caixa - 1]->setChecked(true);
        QVERIFY(caixas[caixa - 1]->text().startsWith(QString::number(caixa) + " - "));
        // A single ticked box gives one condition inside the brackets.
        QVERIFY(tela->MontaSQL().contains(QString(" and ( (tla.id_tp_estoque = %1))").arg(codigo)));
        tela->ck1->setChecked(true);
        tela->ck6->setChecked(true);
        // With boxes 1 and 6 also ticked, the conditions are joined with "or" in box order: code
        // 1, the tested code, then 5. Boxes 1 and 6 themselves are skipped, since they would
        // repeat a code.
        if (caixa > 1 && caixa < 6)
            QVERIFY(tela->MontaSQL().contains(QString(" and ( (tla.id_tp_estoque = 1) or (tla.id_tp_estoque = %1) or (tla.id_tp_estoque = 5))")
                                                  .arg(codigo)));
    }

    void byTypeConsignedOnly()
    {
        auto* tela = abre<TfrmParRelResumoEstoqueDisponivel>("RelatriodeResumodoEstoqueDisponvel1Click");
        // Only consignment: P-100 with 6 and C-500 with 4, each in its own group.
        tela->ck5->setChecked(true);
        tela->mskNomeRelatorio->setText("Consignado");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // This report shows no completion message, unlike the other two.
        QVERIFY(msgs.isEmpty()); // no completion message
        QVERIFY(avisos.isEmpty());
        const QString arquivo = pastaExcel() + "/Consignado.xls";
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));
        const QJsonArray l = xls(arquivo);
        // Layout: row 1 is the report name, row 2 the product type (empty for all types), row 4 a
        // group, row 6 its products and row 7 the group total. Tintas follows in row 8, with its
        // product in row 10 and its total in row 11.
        QCOMPARE(celula(l, 1, 1)["v"].toString(), QString("Consignado"));
        QCOMPARE(celula(l, 2, 2)["v"].toString(), QString()); // <Todos>
        QCOMPARE(celula(l, 4, 2)["v"].toString(), QString("Ferramentas"));
        QCOMPARE(celula(l, 6, 1)["v"].toString(), QString("Parafuso Sextavado"));
        QCOMPARE(celula(l, 6, 2)["v"].toDouble(), 6.0);
        QCOMPARE(celula(l, 7, 1)["v"].toString(), QString("Total do Grupo:"));
        QCOMPARE(celula(l, 8, 2)["v"].toString(), QString("Tintas"));
        QCOMPARE(celula(l, 10, 1)["v"].toString(), QString("Verniz Consignado"));
        QCOMPARE(celula(l, 11, 2)["v"].toDouble(), 4.0);
        QCOMPARE(l.size(), 11);
    }

    void byTypeGroupOfFour()
    {
        auto* tela = abre<TfrmParRelResumoEstoqueDisponivel>("RelatriodeResumodoEstoqueDisponvel1Click");
        // Boxes 1 and 2 map to codes 1 and 6, and product type 1 is Acabado. The balances left are
        // M-300 22.5, P-100 10.5 (A-01 only), X-400 1 (A-01, since B has code 3) and S-700 1 (NR).
        tela->ck1->setChecked(true);
        tela->ck2->setChecked(true);
        tela->lkTipoProduto->setKeyValue(1);
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(msgs.isEmpty());
        const QJsonArray l = xls(pastaExcel() + "/Relatório de Estoque Físico por Tipo de Estoque.xls");
        QCOMPARE(celula(l, 1, 1)["v"].toString(), QString("Relatório de Estoque Físico por Tipo de Estoque"));
        QVERIFY(celula(l, 1, 1)["b"].toBool());
        // 16 points, at 20 twips a point: 320.
        QCOMPARE(celula(l, 1, 1)["h"].toInt(), 16 * 20);
        QCOMPARE(celula(l, 2, 1)["v"].toString(), QString("Tipo de Produto:"));
        QVERIFY(celula(l, 2, 1)["b"].toBool());
        QCOMPARE(celula(l, 2, 2)["v"].toString(), QString("Acabado"));
        QCOMPARE(celula(l, 3, 1)["t"].toString(), QString("e"));
        QCOMPARE(celula(l, 4, 1)["v"].toString(), QString("Grupo de Produto:"));
        QVERIFY(celula(l, 4, 1)["b"].toBool());
        QCOMPARE(celula(l, 4, 2)["v"].toString(), QString("Ferramentas"));
        // Products are laid out in three product/quantity pairs per row across A to F. Quantity
        // headings have horizontal alignment 3 in xlrd's numbering, product headings 0.
        for (int c = 1; c <= 6; ++c) {
            QCOMPARE(celula(l, 5, c)["v"].toString(), QString(c % 2 ? "Produto" : "Qtde"));
            QVERIFY(celula(l, 5, c)["b"].toBool());
            QCOMPARE(celula(l, 5, c)["a"].toInt(), c % 2 ? 0 : 3); // "Qtde" right-aligned
        }
        // Four products (the sample not for sale left out): three, then one, then the total.
        QCOMPARE(celula(l, 6, 1)["v"].toString(), QString("Martelo de Unha"));
        QCOMPARE(celula(l, 6, 2)["v"].toDouble(), 22.5);
        QCOMPARE(celula(l, 6, 2)["t"].toString(), QString("n"));
        QCOMPARE(celula(l, 6, 3)["v"].toString(), QString("Parafuso Sextavado"));
        QCOMPARE(celula(l, 6, 4)["v"].toDouble(), 10.5);
        QCOMPARE(celula(l, 6, 5)["v"].toString(), QString("Serra Tico-Tico"));
        QCOMPARE(celula(l, 6, 6)["v"].toDouble(), 1.0);
        QCOMPARE(celula(l, 7, 1)["v"].toString(), QString("Serrote"));
        QCOMPARE(celula(l, 7, 2)["v"].toDouble(), 1.0);
        QCOMPARE(celula(l, 8, 1)["v"].toString(), QString("Total do Grupo:"));
        QVERIFY(celula(l, 8, 1)["b"].toBool());
        // The unrounded sum would be 35. Rounding half to even makes 22.5 into 22 and 10.5 into
        // 10, so the total is 34.
        QCOMPARE(celula(l, 8, 2)["v"].toDouble(), 22.0 + 10.0 + 1.0 + 1.0); // whole numbers, halves to even
        QCOMPARE(l.size(), 8);
    }

    void byTypeNothingTicked()
    {
        auto* tela = abre<TfrmParRelResumoEstoqueDisponivel>("RelatriodeResumodoEstoqueDisponvel1Click");
        tela->mskNomeRelatorio->setText("Nada");
        // LegendasMensagens replaces RecordingMessages here so the caption of the box can be
        // checked too.
        LegendasMensagens msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QCOMPARE(msgs.textos, QStringList({"Selecione um Tipo de Estoque"}));
        // The caption is compared exactly as the report sets it.
        QCOMPARE(msgs.legendas, QStringList({"Aviso do sitema"}));
        QVERIFY(!QFile::exists(pastaExcel() + "/Nada.xls"));
    }

    void byTypeNoStockInTheTypes()
    {
        auto* tela = abre<TfrmParRelResumoEstoqueDisponivel>("RelatriodeResumodoEstoqueDisponvel1Click");
        // The Insumo products sit only in code-1 and code-2 locations, and box 3 selects code 3,
        // so no rows match.
        tela->lkTipoProduto->setKeyValue(2); // Insumo: only in type 1 and consignment
        tela->ck3->setChecked(true);
        tela->mskNomeRelatorio->setText("Insumos");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The empty result gets its own message and leaves neither a file nor an open.
        QCOMPARE(msgs.texts(), QStringList({"Não foi encontrado nenhum registro para geração do arquivo."}));
        QVERIFY(!QFile::exists(pastaExcel() + "/Insumos.xls"));
        QVERIFY(abertos.isEmpty());
    }

    // A failure while writing (the cost of X-400 refused by the server): the
    // error message, the rows written so far saved, nothing opened. Last, as it
    // spoils the costs of the shared fixture.
    void valueSheetFailsHalfWay()
    {
        // An entry so large that the procedure's average cost times the stock overflows.
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, ID_EMPRESA) values (3, 1, '03.05.2026', 4)");
        // The entry is for product 4 (X-400) and company 4, so the company-independent average
        // used since valueSheet reset the company now includes it.
        outra("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL)"
              " values (3, 3, 4, 1000000000, 1000000000000)");
        auto* tela = abre<TfrmParEstoqueArmazenagem>("mniPlanilhadeEstoquedaArmazenagem1Click");
        tela->mskNomeRelatorio->setText("Valor Falha");
        RecordingMessages msgs;
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The error box replaces the completion message. No error window comes up and nothing is
        // opened.
        QCOMPARE(msgs.texts(), QStringList({"Houve um erro durante o processamento !"}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Error);
        QVERIFY(avisos.isEmpty());
        QVERIFY(abertos.isEmpty());
        // The partial file is still saved, with the heading row first.
        const QJsonArray l = xls(pastaExcel() + "/Valor Falha.xls");
        QVERIFY(!l.isEmpty());
        QCOMPARE(celula(l, 1, 1)["v"].toString(), QString("Código interno"));
        // The rows before X-400's first, and that row as far as its cost, which failed.
        QVERIFY(l.size() < 10);
        for (int r = 2; r < l.size(); ++r)
            QVERIFY(celula(l, r, 1)["v"].toString() != "X-400");
        // The last row is X-400's first. Its quantity in K was written as a number, and its cost
        // in L, where the failure happened, stays empty.
        QCOMPARE(celula(l, l.size(), 1)["v"].toString(), QString("X-400"));
        QCOMPARE(celula(l, l.size(), 11)["t"].toString(), QString("n"));
        QCOMPARE(celula(l, l.size(), 12)["t"].toString(), QString("e"));
    }
};

// QTest runs the private slots in declaration order, between initTestCase and cleanupTestCase. The
// shared-state order the tests rely on follows from this.
QTEST_MAIN(TestPlanilhasEstoque)
#include "tst_planilhasestoque.moc"
