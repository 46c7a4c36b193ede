/*
 * Exercises the report engine end to end: each test builds a Report over an in-memory MemDataSet,
 * adds bands and items, calls layout() and checks the resulting Document's pages, item texts and
 * rectangles in millimetres. The helpers linhas and numeradas build the rows, and molduraPadrao
 * adds a shared page header and footer so that page geometry is the same across tests; the
 * assertions expect an A4 portrait page of 210 by 297 with 10 mm margins, a 20 mm header and a 10
 * mm footer. Handlers on reports, bands and items run inside layout(), so any state they capture
 * must be reset through Report::beforePrint when the layout is repeated. The last tests drive
 * PreviewDialog, checking PDF export with pdftotext and pdfinfo and page navigation through the
 * static run hook.
 */
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewDialog.h"
#include "platform/report/Report.h"

#include <QBuffer>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace platform::report;
using platform::data::FieldType;
using platform::data::MemDataSet;
using platform::db::Decimal;
using platform::db::Value;

namespace {

// Parses Latin-1 text into a Decimal and dereferences the result unchecked, so callers pass only
// well-formed literals such as "1.5".
Decimal dec(const char* t) { return *Decimal::parse(QString::fromLatin1(t)); }

// Keeps findAll's order, so comparing the result with a QStringList checks both the texts and the
// order in which items were laid out.
QStringList textos(const std::vector<const DocumentItem*>& items)
{
    QStringList r;
    for (auto* i : items)
        r << i->text;
    return r;
}

// Rows G1, G2, V (V with three decimals; null where given as nullptr).
std::unique_ptr<MemDataSet> linhas(const std::vector<std::tuple<QString, QString, const char*>>& rows)
{
    auto ds = std::make_unique<MemDataSet>();
    ds->addDataField("G1", FieldType::String, 10);
    ds->addDataField("G2", FieldType::String, 10);
    ds->addDataField("V", FieldType::Numeric, 0, 3);
    // DT is not part of the tuple: row n gets 1 March 2026 plus n days, so every row has its own
    // date, which the semBandas group and the date masks rely on.
    ds->addDataField("DT", FieldType::Date);
    // The data set is opened before the first append; each row is then appended, filled and posted
    // in turn.
    ds->open();
    int n = 0;
    for (const auto& [g1, g2, v] : rows) {
        ds->append();
        ds->fieldByName("G1").setValue(g1);
        ds->fieldByName("G2").setValue(g2);
        if (v)
            ds->fieldByName("V").setValue(dec(v));
        // Post-increment: the first row gets 1 March, the second 2 March, and so on.
        ds->fieldByName("DT").setValue(QDate(2026, 3, 1).addDays(n++));
        ds->post();
    }
    return ds;
}

// Builds count identical rows ("A", "x", "1"), so every V is 1; running balances then equal the
// row number and page counts depend only on band heights.
std::unique_ptr<MemDataSet> numeradas(int count)
{
    std::vector<std::tuple<QString, QString, const char*>> rows;
    for (int i = 0; i < count; ++i)
        rows.emplace_back("A", "x", "1");
    return linhas(rows);
}

// Page header with a title, footer with "Página" and the number; detail 10 mm.
void molduraPadrao(Report& r)
{
    auto& cab = r.pageHeader("cabecalho");
    // With the 10 mm top margin the header spans 10 to 30, which is why lblTitulo's top is
    // expected at 10.
    cab.height = 20;
    Font negrito;
    negrito.bold = true;
    negrito.pointSize = 16;
    cab.addLabel("lblTitulo", {0, 0, 190, 8}, "Relatório de Teste", negrito);
    auto& rod = r.pageFooter("rodape");
    // On a portrait page the footer spans 277 to 287, so the body must end at 277; that is the
    // limit the tests check detail and memo items against.
    rod.height = 10;
    rod.addLine("linha", {0, 0, 190, 0});
    rod.addLabel("lblPagina", {150, 2, 15, 5}, QString::fromUtf8("Página"));
    // Offset 2 inside the footer puts the page number's top at 297 - 10 - 10 + 2 = 279 in portrait
    // and 210 - 10 - 10 + 2 = 192 in landscape.
    rod.addSystemData("qrsPagina", {165, 2, 10, 5}, SystemValue::PageNumber);
    // The date comes from Report::printTime, which tests fix so the text is predictable.
    rod.addSystemData("qrsData", {20, 2, 20, 5}, SystemValue::Date);
}

} // namespace

class TestReport : public QObject {
    Q_OBJECT
private slots:
    // Header and footer on every page, the first and the last included; page numbers
    // 1 to 3; nothing of the body below the page footer's top.
    void cabecalhoERodapeEmTodasAsPaginas()
    {
        auto ds = numeradas(60); // 24 detail bands fit a page: 297 - 20 (margins) - 20 - 10
        Report r(ds.get());
        // Fixing printTime makes qrsData print "12/12/2026" on every page instead of the current
        // date.
        r.printTime = QDateTime(QDate(2026, 12, 12), QTime(9, 30, 15));
        molduraPadrao(r);
        r.detail("detalhe").height = 10;
        // The item has no name; the assertions below find it under its field name "V".
        r.detail().addDataText({}, {0, 0, 30, 5}, "V", "###,##0");
        Document doc = r.layout();
        // 60 rows at 24 per page give two full pages and 12 rows on a third.
        QCOMPARE(doc.pageCount(), 3);
        for (int p = 0; p < 3; ++p) {
            const Page& page = doc.pages[size_t(p)];
            QCOMPARE(page.size, QSizeF(210, 297));
            QVERIFY(page.find("lblTitulo"));
            QCOMPARE(page.find("lblTitulo")->rect.top(), 10.0);
            QCOMPARE(page.find("qrsPagina")->text, QString::number(p + 1));
            QCOMPARE(page.find("qrsData")->text, QString("12/12/2026"));
            // Bottom margin 10 and footer height 10 put the footer at 277, plus the label's offset
            // 2.
            QCOMPARE(page.find("qrsPagina")->rect.top(), 297 - 10 - 10 + 2.0);
            for (const auto& i : page.items)
                if (i.band == "detalhe")
                    QVERIFY2(i.rect.bottom() <= 277.0, qPrintable(QString::number(i.rect.bottom())));
        }
        QCOMPARE(int(doc.findAll("V").size()), 60);
        // Pages one and two hold 24 each, leaving 60 - 48 = 12 for the last page.
        QCOMPARE(int(doc.pages[2].findAll("V").size()), 60 - 2 * 24);
    }

    // Nested groups: each footer sums its own rows and starts again after printing;
    // a null counts as 0; the summary sums everything.
    void gruposAninhadosSomamEZeram()
    {
        // Rows in order: (A,x,1.5), (A,x,2), (A,y,3), (B,y,4), (B,y,null), (C,z,null); the nulls
        // test both Sum and Count.
        auto ds = linhas({{"A", "x", "1.5"}, {"A", "x", "2"}, {"A", "y", "3"}, {"B", "y", "4"}, {"B", "y", nullptr},
                          {"C", "z", nullptr}});
        Report r(ds.get());
        auto& g1 = r.addGroup("grupo1", "G1");
        g1.header().height = 6;
        g1.header().addDataText("cab1", {0, 0, 30, 5}, "G1");
        g1.footer().height = 6;
        g1.footer().addExpression("soma1", {0, 0, 30, 5}, Aggregate::Sum, "V", "###,##0.00", true);
        g1.footer().addExpression("conta1", {40, 0, 30, 5}, Aggregate::Count, {}, "###0", true);
        // The inner group is keyed by a function of the current row rather than a field name; it
        // gives the same break points as keying by "G2".
        auto& g2 = r.addGroup("grupo2", [](platform::data::DataSet& d) { return d.fieldByName("G2").value(); });
        g2.footer().height = 6;
        g2.footer().addExpression("soma2", {0, 0, 30, 5}, Aggregate::Sum, "V", "###,##0.00", true);
        // A group with no bands of its own still splits its outer group's rows.
        r.addGroup("semBandas", "DT");
        r.detail().height = 5;
        r.summary().addExpression("total", {0, 0, 30, 5}, Aggregate::Sum, "V", "###,##0.00");
        // term replaces the field: the expression sums what the function returns for each row,
        // here twice V.
        r.summary().addExpression("termo", {40, 0, 30, 5}, Aggregate::Sum, {}, "###,##0.000").term =
            [](platform::data::DataSet& d) {
                // A null V yields a default Decimal, which the expected 21,000 (twice 10.5) shows
                // adds nothing.
                return d.fieldByName("V").isNull() ? Decimal() : d.fieldByName("V").asDecimal() * dec("2");
            };
        Document doc = r.layout();
        QCOMPARE(textos(doc.findAll("cab1")), QStringList({"A", "B", "C"}));
        // Although A and B both have y rows, (A,y) and (B,y) are separate groups: an outer break
        // also breaks the inner group. Sums: 1.5 + 2 = 3.50, 3, 4 + null = 4, and the lone null
        // gives 0,00.
        QCOMPARE(textos(doc.findAll("soma2")), QStringList({"3,50", "3,00", "4,00", "0,00"}));
        QCOMPARE(textos(doc.findAll("soma1")), QStringList({"6,50", "4,00", "0,00"}));
        // Count without a field counts rows, the null ones included: A has 3, B 2, C 1.
        QCOMPARE(textos(doc.findAll("conta1")), QStringList({"3", "2", "1"}));
        // 1.5 + 2 + 3 + 4 = 10.5, printed with a decimal comma by the mask.
        QCOMPARE(textos(doc.findAll("total")), QStringList({"10,50"}));
        QCOMPARE(textos(doc.findAll("termo")), QStringList({"21,000"}));
        // Inner footers print before outer ones, each group's footer with its last row.
        QStringList ordem;
        // Every band fits the first page, so its items cover all footers; the footers got no band
        // name, so the filter expects the names the engine assigns them to end in "Footer".
        for (const auto& i : doc.pages[0].items)
            if (i.band.endsWith("Footer"))
                ordem << i.name;
        QCOMPARE(ordem.join(","), QString("soma2,soma2,soma1,conta1,soma2,soma1,conta1,soma2,soma1,conta1"));
    }

    // A band that does not fit moves to the next page with its handler run once:
    // a running balance kept in the handler counts every row exactly once.
    void bandaEmpurradaContaUmaVez()
    {
        auto ds = numeradas(40);
        Report r(ds.get());
        molduraPadrao(r);
        auto& det = r.detail("detalhe");
        // 247 mm of body at 17 mm fits 14 bands (238 mm); the 15th finds only 9 mm left and moves
        // on, so 40 rows take 14, 14 and 12.
        det.height = 17; // does not divide the page: every page break pushes a band
        auto& saldo = det.addLabel("qrlSaldo", {100, 0, 30, 5}, {});
        Decimal acumulado;
        int chamadas = 0;
        // Runs at the start of each layout(), which is what lets the second pass below start from
        // zero again.
        r.beforePrint = [&](Report&) { acumulado = Decimal(); chamadas = 0; };
        det.beforePrint = [&](Band&) {
            ++chamadas;
            acumulado += ds->fieldByName("V").asDecimal();
            saldo.text = platform::data::formatNumber("###,##0", acumulado);
            // Returning true lets the band print; false suppresses it, as the next test does.
            return true;
        };
        for (int vez = 0; vez < 2; ++vez) { // generating again starts from zero
            Document doc = r.layout();
            QVERIFY(doc.pageCount() >= 3);
            // Two bands were pushed to a new page, yet the handler ran exactly once per row.
            QCOMPARE(chamadas, 40);
            auto saldos = textos(doc.findAll("qrlSaldo"));
            QCOMPARE(saldos.size(), 40);
            for (int i = 0; i < 40; ++i)
                QCOMPARE(saldos[i], QString::number(i + 1));
        }
    }

    // A handler may suppress its band (and its child), hide an item or change its text.
    void manipuladoresSuprimemEAlteram()
    {
        auto ds = linhas({{"A", "x", "1"}, {"B", "x", "-2"}, {"C", "x", "3"}});
        Report r(ds.get());
        auto& det = r.detail("detalhe");
        det.height = 5;
        det.addDataText({}, {0, 0, 20, 5}, "G1");
        // The second mask section formats negatives, so -2 gives "(2)".
        auto& v = det.addDataText({}, {30, 0, 20, 5}, "V", "###,##0;(###,##0)");
        // The handler gets the formatted text by reference; whatever it leaves in t is what the
        // item prints.
        v.beforePrint = [](Item& i, QString& t) {
            if (t == "(2)")
                t = "negativo";
            i.visible = true;
        };
        auto& filho = det.child();
        filho.height = 4;
        filho.addLabel("lblFilho", {0, 0, 20, 4}, "filho");
        // False for row C suppresses the detail band and, with it, its child.
        det.beforePrint = [&](Band&) { return ds->fieldByName("G1").asString() != "C"; };
        Document doc = r.layout();
        QCOMPARE(textos(doc.findAll("G1")), QStringList({"A", "B"}));
        QCOMPARE(textos(doc.findAll("V")), QStringList({"1", "negativo"}));
        // Children print only for A and B, the rows whose detail printed.
        QCOMPARE(int(doc.findAll("lblFilho").size()), 2);
        // The child prints right below its parent.
        auto g = doc.findAll("G1");
        auto f = doc.findAll("lblFilho");
        // Child top equals detail top plus the detail's height 5.
        QCOMPARE(f[0]->rect.top(), g[0]->rect.top() + 5);
        // The next detail starts after the child's height 4, so the child pushes the following
        // rows down.
        QCOMPARE(g[1]->rect.top(), f[0]->rect.top() + 4);
    }

    // Each row gives the field, the mask and the expected text for the single row created in
    // mascaras: V = 12345.678 and DT = 1 March 2026.
    void mascaras_data()
    {
        QTest::addColumn<QString>("campo");
        QTest::addColumn<QString>("mascara");
        QTest::addColumn<QString>("esperado");
        // Output groups with "." and rounds to the mask's zero decimals: 12345.678 becomes 12.346.
        QTest::newRow("quantity") << "V" << "###,##0" << "12.346";
        QTest::newRow("money") << "V" << "###,##0.00" << "12.345,68";
        QTest::newRow("big") << "V" << "###,###,##0" << "12.346";
        // No grouping in the mask, and the literal " dias" is kept after the number.
        QTest::newRow("days") << "V" << "###0 dias" << "12346 dias";
        // In these masks "mm" is the month, so 1 March 2026 gives 01/03/26.
        QTest::newRow("short date") << "DT" << "dd/mm/yy" << "01/03/26";
        // An empty mask falls back to the field's display format set in mascaras.
        QTest::newRow("plain date") << "DT" << "" << "01/03/2026";
    }
    void mascaras()
    {
        QFETCH(QString, campo);
        QFETCH(QString, mascara);
        QFETCH(QString, esperado);
        auto ds = linhas({{"A", "x", "12345.678"}});
        // The display format is the fallback used by the "plain date" row.
        ds->fieldByName("DT").setDisplayFormat("dd/mm/yyyy");
        Report r(ds.get());
        r.detail().addDataText("item", {0, 0, 30, 5}, campo, mascara);
        Document doc = r.layout();
        QCOMPARE(doc.findAll("item").at(0)->text, esperado);
    }

    // A memo longer than the page goes on over the next pages, line for line, and
    // never into the page footer.
    void memoLongoContinuaNaProximaPagina()
    {
        auto ds = numeradas(3);
        Report r(ds.get());
        molduraPadrao(r);
        r.detail().height = 5;
        r.detail().addDataText({}, {0, 0, 30, 5}, "V");
        QStringList linhasMemo;
        for (int i = 1; i <= 150; ++i)
            linhasMemo << QStringLiteral("Observação número %1").arg(i);
        auto& sum = r.summary("resumo");
        sum.height = 12;
        sum.addLabel("lblObs", {0, 0, 40, 5}, QString::fromUtf8("Observações:"));
        // The memo's nominal height is 5 mm, yet its 150 lines must flow on across pages.
        sum.addMemo("mmObs", {0, 6, 190, 5}, linhasMemo.join('\n'));
        Document doc = r.layout();
        auto partes = doc.findAll("mmObs");
        QVERIFY(partes.size() >= 2);
        // Joining the parts gives back the exact text: no line is lost or repeated at a page
        // break.
        QCOMPARE(textos(partes).join('\n'), linhasMemo.join('\n'));
        for (const auto& p : doc.pages) {
            // Each page's printed number matches its own number field, including pages added only
            // by the memo.
            QCOMPARE(p.find("qrsPagina")->text, QString::number(p.number));
            for (auto* m : p.findAll("mmObs"))
                QVERIFY(m->rect.bottom() <= 277.0 + 1e-6);
        }
        // A long paragraph wraps inside the memo's width.
        Report r2(ds.get());
        r2.summary().addMemo("mmLongo", {0, 0, 60, 5}, QString("palavra ").repeated(60).trimmed());
        Document d2 = r2.layout();
        QStringList quebras = d2.findAll("mmLongo").at(0)->text.split('\n');
        QVERIFY(quebras.size() > 3);
        // Joining with spaces restores the original, so wrapping only turns spaces into line
        // breaks.
        QCOMPARE(quebras.join(' '), QString("palavra ").repeated(60).trimmed());
    }

    // Several reports in one document: each from a new page, numbers going on.
    void compostoNumeraEmSequencia()
    {
        // 30 rows at 10 mm take two pages (24 + 6) and 5 rows one page, so the composite has 3.
        auto a = numeradas(30);
        auto b = numeradas(5);
        Report r1(a.get()), r2(b.get());
        molduraPadrao(r1);
        molduraPadrao(r2);
        r1.detail("det1").height = 10;
        r1.detail().addLabel("l1", {0, 0, 10, 5}, "um");
        // Landscape swaps the page to 297 by 210, which the last page's size and footer position
        // show.
        r2.page.orientation = Orientation::Landscape;
        r2.detail("det2").height = 10;
        r2.detail().addLabel("l2", {0, 0, 10, 5}, "dois");
        CompositeReport c;
        c.title = "Composto";
        c.add(r1);
        c.add(r2);
        Document doc = c.layout();
        QCOMPARE(doc.title, QString("Composto"));
        QCOMPARE(doc.pageCount(), 3);
        QStringList numeros;
        for (const auto& p : doc.pages)
            numeros << p.find("qrsPagina")->text;
        // Page numbers carry on across reports instead of starting again at 1.
        QCOMPARE(numeros, QStringList({"1", "2", "3"}));
        QVERIFY(doc.pages[2].find("l2"));
        QVERIFY(!doc.pages[2].find("l1"));
        QCOMPARE(doc.pages[2].size, QSizeF(297, 210));
        QCOMPARE(doc.pages[2].find("qrsPagina")->rect.top(), 210 - 10 - 10 + 2.0);
    }

    // Title once after the first page header, column header on every page, summary
    // once at the end; a group may start a new page.
    void tituloColunasResumoEQuebraDeGrupo()
    {
        auto ds = linhas({{"A", "x", "1"}, {"A", "x", "1"}, {"B", "x", "1"}});
        Report r(ds.get());
        molduraPadrao(r);
        r.titleBand("titulo").addLabel("lblTituloBanda", {0, 0, 30, 5}, "Saldo Inicial:");
        r.columnHeader("colunas").addLabel("lblColuna", {0, 0, 30, 5}, "Data");
        auto& g = r.addGroup("grupo", "G1");
        // A group with newPage starts each new value on a new page, so group B begins page 2.
        g.newPage = true;
        g.header().addDataText("cabGrupo", {0, 0, 30, 5}, "G1");
        r.detail().height = 5;
        r.summary("resumo").addLabel("lblResumo", {0, 0, 30, 5}, "Total");
        Document doc = r.layout();
        QCOMPARE(doc.pageCount(), 2);
        QCOMPARE(int(doc.findAll("lblTituloBanda").size()), 1);
        // The column header repeats on both pages while the title band prints only once.
        QCOMPARE(int(doc.findAll("lblColuna").size()), 2);
        QVERIFY(doc.pages[0].find("lblTituloBanda")->rect.top() < doc.pages[0].find("lblColuna")->rect.top());
        QCOMPARE(doc.pages[1].find("cabGrupo")->text, QString("B"));
        QVERIFY(doc.pages[1].find("lblResumo"));
        // The summary follows the last group, on page 2 only.
        QVERIFY(!doc.pages[0].find("lblResumo"));
    }

    // No rows: the bands around the data still print.
    void semLinhas()
    {
        auto ds = numeradas(0);
        Report r(ds.get());
        molduraPadrao(r);
        r.detail().addLabel("l", {0, 0, 10, 5}, "x");
        r.summary().addExpression("total", {0, 0, 30, 5}, Aggregate::Sum, "V", "###,##0");
        Document doc = r.layout();
        // With no rows the header, footer and summary still make one page.
        QCOMPARE(doc.pageCount(), 1);
        QVERIFY(doc.findAll("l").empty());
        // A sum over no rows prints as 0 under the mask.
        QCOMPARE(doc.findAll("total").at(0)->text, QString("0"));
    }

    // Labels that follow their text grow from the side their alignment anchors.
    void larguraAutomatica()
    {
        // A report without a data set still lays out its title band once.
        Report r;
        auto& b = r.titleBand();
        // Left-aligned and only 1 mm wide: the label must grow to its text, keeping its left edge
        // at 10 + the 10 mm margin = 20.
        b.addLabel("esq", {10, 0, 1, 5}, "Texto de largura").autoWidth = true;
        // Right-aligned and 100 mm wide: it keeps its right edge at 10 + 100 + 10 = 120 and
        // changes its left edge instead.
        auto& dir = b.addLabel("dir", {10, 0, 100, 5}, "Texto de largura", {}, Qt::AlignRight);
        dir.autoWidth = true;
        Document doc = r.layout();
        const auto* e = doc.pages[0].find("esq");
        const auto* d = doc.pages[0].find("dir");
        QVERIFY(e->rect.width() > 10 && e->rect.width() < 60);
        QCOMPARE(e->rect.left(), 20.0);
        QCOMPARE(d->rect.right(), 120.0);
        // Same text and font give the same width whichever side is anchored.
        QVERIFY(qAbs(d->rect.width() - e->rect.width()) < 1e-9);
    }

    // Images: centred and stretched keeping the aspect; bytes that are no image leave it empty.
    void imagens()
    {
        // A 200 by 100 image encoded as PNG in memory, so its 2:1 aspect is known.
        QImage img(200, 100, QImage::Format_RGB32);
        img.fill(Qt::red);
        QByteArray png;
        QBuffer buf(&png);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "PNG");
        Report r;
        auto& logo = r.pageHeader().addImage("imgLogoMarca", {0, 0, 40, 40});
        // Bytes that are not an image make setImage return false and leave the item out of the
        // layout.
        QVERIFY(!logo.setImage("isto não é uma imagem"));
        QVERIFY(r.layout().findAll("imgLogoMarca").empty());
        QVERIFY(logo.setImage(png));
        Document doc = r.layout();
        const auto* i = doc.pages[0].find("imgLogoMarca");
        QVERIFY(i);
        // Scaled to fit the 40 by 40 box at 2:1 the image is 40 by 20, centred vertically: top =
        // 10 margin + (40 - 20) / 2 = 20.
        QCOMPARE(i->rect, QRectF(10, 10 + 10, 40, 20));
        // The item keeps the decoded pixels at their own size; scaling shows only in its
        // rectangle.
        QCOMPARE(i->image.size(), QSize(200, 100));
    }

    // The PDF keeps its texts as text (another program reads them back) and has a
    // page for each page of the document, in each page's orientation.
    void pdfComTexto()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        auto ds = numeradas(30);
        Report r(ds.get());
        r.title = QString::fromUtf8("Histórico de Teste");
        molduraPadrao(r);
        r.detail().height = 10;
        r.summary().addLabel("lblTotal", {0, 0, 60, 5}, QString::fromUtf8("Total do Período: ação"));
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("saida.pdf");
        // The dialog takes the laid-out document and the report's title as its window title.
        PreviewDialog dlg(r.layout());
        QCOMPARE(dlg.windowTitle(), r.title);
        dlg.saveAsPdf(arquivo);
        QProcess p;
        // "-layout" keeps the text's positions and "-" writes the text to standard output.
        p.start(pdftotext, {"-layout", arquivo, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texto.contains(QString::fromUtf8("Relatório de Teste")), qPrintable(texto));
        QVERIFY(texto.contains(QString::fromUtf8("Total do Período: ação")));
        // pdftotext ends each page with a form feed; 30 rows at 24 per page make 2 pages.
        QCOMPARE(texto.count('\f'), 2);
        QProcess info;
        info.start(QStandardPaths::findExecutable("pdfinfo"), {arquivo});
        QVERIFY(info.waitForFinished(30000));
        // pdfinfo reports the document title, so the report title must reach the PDF's metadata.
        QVERIFY(QString::fromUtf8(info.readAllStandardOutput()).contains(QString::fromUtf8("Histórico de Teste")));
        // A file that cannot be created is an error naming it.
        try {
            // The folder does not exist, so saving must throw a std::runtime_error whose message
            // names the file.
            dlg.saveAsPdf(dir.filePath("nao/existe/saida.pdf"));
            QFAIL("no error");
        } catch (const std::runtime_error& e) {
            QVERIFY(QString::fromUtf8(e.what()).contains("saida.pdf"));
        }
    }

    // The preview pages through the same document it was given.
    void previaNavega()
    {
        auto ds = numeradas(60);
        Report r(ds.get());
        r.title = "Prévia";
        molduraPadrao(r);
        r.detail().height = 10;
        bool rodou = false;
        // run is a static hook called with the dialog in place of showing it, letting the test act
        // on its widgets.
        PreviewDialog::run = [&](PreviewDialog& d) {
            rodou = true;
            QCOMPARE(d.document().pageCount(), 3);
            // The label shows the one-based page and the page count.
            QCOMPARE(d.lblPagina->text(), QString::fromUtf8("Página 1 de 3"));
            QVERIFY(!d.btnAnterior->isEnabled());
            d.btnUltima->click();
            // currentPage() is zero-based: the last of 3 pages is 2.
            QCOMPARE(d.currentPage(), 2);
            QVERIFY(!d.btnProxima->isEnabled());
            QVERIFY(d.btnAnterior->isEnabled());
            d.btnAnterior->click();
            QCOMPARE(d.lblPagina->text(), QString::fromUtf8("Página 2 de 3"));
            // Index 0 of the zoom box stands for 50 %.
            d.cbZoom->setCurrentIndex(0);
            QCOMPARE(d.zoom(), 0.5);
            d.grab(); // paints without failing
        };
        PreviewDialog::preview(r.layout());
        // Cleared so later code that calls preview() does not run this lambda.
        PreviewDialog::run = nullptr;
        QVERIFY(rodou);
    }
};

// QTEST_MAIN creates a full GUI application object, which the dialog's widgets and grab() need.
QTEST_MAIN(TestReport)
#include "tst_report.moc"
