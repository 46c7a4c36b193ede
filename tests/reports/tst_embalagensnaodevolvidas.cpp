// The unreturned packaging report opened from the menu on a real database: the
// list with its summary per product type, and its spreadsheet.

#include "RelatoriosDeTeste.h"

#include "common/Relogio.h"
#include "forms/PlanilhaExcel.h"
#include "platform/report/PreviewDialog.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParRelEmbalagemNaoDevolvidas.h"
#include "reports/TfrmRelatorioEmbalagensNaoDevolvidas.h"
#include "shell/TfrmErroSistema.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QTimer>

#include <unistd.h>

using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;
namespace Messages = platform::widgets::Messages;

namespace {

// Gathers each item's text in the order the document returned the items, so a whole column can be
// compared with one list.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

// Makes a file or folder one that nobody, not even the superuser, can delete or
// write into (as a file held open by a spreadsheet application on Windows);
// false when this system cannot.
bool bloqueia(const QString& caminho)
{
    // chattr +i sets the immutable attribute, which even the superuser cannot override; any
    // non-zero result, including the tool being absent or failing to start, falls through to the
    // permission route.
    if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), caminho}) == 0)
        return true;
    // The superuser ignores permission bits, so a folder without write permission would not stop
    // it; reporting false lets the caller skip the test.
    if (geteuid() == 0)
        return false;
    // Without the immutable attribute: a folder without write permission keeps its entries.
    const QString pasta = QFileInfo(caminho).isDir() ? caminho : QFileInfo(caminho).absolutePath();
    // Owner read and execute only, with no write: entries in the folder cannot be created, removed
    // or renamed. For a file, its containing folder is the one locked. Group and other bits are
    // cleared as well.
    return QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
}

// Undoes either route of bloqueia without knowing which one it took. The chattr call is harmless
// where no attribute was set, and the folder gets owner read, write and execute back.
void libera(const QString& caminho)
{
    QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), caminho});
    const QString pasta = QFileInfo(caminho).isDir() ? caminho : QFileInfo(caminho).absolutePath();
    QFile::setPermissions(pasta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

} // namespace

// Runs against one database fixture seeded once in initTestCase. The fixed clock and the captured
// warning and opener hooks are shared by all the slots. Slots that change the seeded rows, the
// clock or the opener put them back before their checks, so a failing check does not leak into
// later slots.
class TestEmbalagensNaoDevolvidas : public QObject, public RelatoriosDeTeste {
    Q_OBJECT

    QStringList avisos;
    // abertos records each path handed to the spreadsheet opener, and avisos records the text of
    // each system error window. init empties both before every test.
    QStringList abertos;
    QDate hoje; // the server's date, which the program's clock follows here

    void outra(const QString& sql) { fx->execElsewhere(sql); }
    QString pastaExcel() const { return dir.filePath(QStringLiteral("Excel")); }
    // Yields a quoted dd.MM.yyyy literal ready to drop into SQL. For example, dia(-10) is the
    // server's date ten days back, in single quotes.
    QString dia(int dias) const { return QStringLiteral("'%1'").arg(hoje.addDays(dias).toString("dd.MM.yyyy")); }

    // A remittance: dates as days from today (a null QVariant for none).
    void remessa(int id, int remessa, const char* retorna, const QString& retorno, const QString& prevista, const QString& tipo,
                 const char* numero, int artigo, int destinatario, const QString& observacao = QStringLiteral("null"))
    {
        // Placeholders map as %1 id, %2 remittance date, %3 destinatario into ID_VENDEDOR, %4
        // artigo into ID_TP_EMBALAGEM, then numero, retorna, retorno, prevista, tipo and
        // observacao. The last four are inserted as raw SQL, so callers pass "null", a dia()
        // literal or an already quoted string.
        outra(QStringLiteral("insert into MOV_EMBALAGEM (ID_EMBALAGEM, DT_REMESSA, ID_VENDEDOR, ID_TP_EMBALAGEM, NO_EMBALAGEM, OP_RETORNO,"
                             " DT_RETORNO, DT_PREVISTA_RETORNO, ID_TP_PRODUTO, TX_OBSERVACAO) values (%1, %2, %3, %4, '%5', '%6', %7, %8, %9, %10)")
                  .arg(id)
                  .arg(dia(remessa))
                  .arg(destinatario)
                  .arg(artigo)
                  .arg(QString::fromLatin1(numero), QString::fromLatin1(retorna), retorno, prevista, tipo, observacao));
    }

    TfrmParRelEmbalagemNaoDevolvidas* abreTela()
    {
        return abre<TfrmParRelEmbalagemNaoDevolvidas>("RelatriodeEmbalagemnoDevolvidas1Click");
    }
    void geraPlanilha(TfrmParRelEmbalagemNaoDevolvidas* tela)
    {
        // Every spreadsheet test goes through here, so the button handler always runs inside the
        // main window's Executa.
        w->Executa([tela] { tela->btnGerarArquivoClick(); });
    }
    // Every remittance still out marked as returned, and back again.
    void todasDevolvidas() { outra("update MOV_EMBALAGEM set DT_RETORNO = current_date where ID_EMBALAGEM in (1, 3, 4, 5, 6, 7)"); }
    // Ids 1 and 3 to 7 all start with a null DT_RETORNO, so this restores the seed exactly. Id 2
    // keeps its own return date, and id 8 exists only inside longNotes.
    void voltamPendentes() { outra("update MOV_EMBALAGEM set DT_RETORNO = null where ID_EMBALAGEM in (1, 3, 4, 5, 6, 7)"); }

private slots:
    void initTestCase()
    {
        // The error window's text is captured instead of being shown, so no modal dialog blocks
        // the run, and tests can assert that none appeared.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText(); };
        // No external application is launched; the path is recorded and success is reported, which
        // noApplicationToOpenIt swaps out for a failure.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return true;
        };
        montaJanela(QSize(1100, 760));
        // Expected dates and delays are computed from the database's own current_date, so they
        // match what the report's queries see.
        hoje = fx->valueElsewhere("select current_date from rdb$database").toDate();
        QVERIFY(hoje.isValid());
        // The program's clock is pinned to the server's date at 10:00, so its idea of today agrees
        // with the database.
        DefineRelogio([this] { return QDateTime(hoje, QTime(10, 0, 0)); });

        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (2, 'REP-02', 'Beta Representações', 'BETA REPR')");
        // Types 1 and 2 are the product types the report groups by. Type 3 is only the type of
        // packaging products 10 and 11.
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO, ID_TIPO_ITEM_EFD) values (1, 'Acabado', 4)");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO, ID_TIPO_ITEM_EFD) values (2, 'Insumo', 1)");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO, ID_TIPO_ITEM_EFD) values (3, 'Embalagem Retornável', 2)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_TP_PRODUTO)"
              " values (10, 'EMB-10', 'Caixa Plástica Retornável', 'Caixa Plástica', 3)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO, ID_TP_PRODUTO)"
              " values (11, 'EMB-11', 'Palete de Madeira', 'Palete', 3)");

        const QString nulo = QStringLiteral("null");
        // Listed are the pending returnable ones 7, 3, 4, 5 and 6, in that remittance-date order.
        // The summary counts no type as 3 and 6, Acabado as 4, and Insumo as 5 and 7, giving 2, 1,
        // 2 and a total of 5.
        remessa(1, -40, "N", nulo, dia(-20), "1", "N-01", 10, 1);                 // not to come back: never listed
        remessa(2, -35, "S", dia(-5), dia(-30), "1", "R-02", 10, 1);              // came back: not listed
        remessa(3, -30, "S", nulo, dia(-10), nulo, "0012", 11, 2, "'Caneca 3 com lacre azul'"); // 10 days overdue, no type
        remessa(4, -25, "S", nulo, dia(0), "1", "A-04", 10, 1);                   // due today
        remessa(5, -20, "S", nulo, dia(7), "2", "A-05", 11, 1);                   // due next week
        remessa(6, -15, "S", nulo, nulo, nulo, "A-06", 10, 2);                    // no expected date, no type
        remessa(7, -1300, "S", nulo, dia(-1234), "2", "A-07", 10, 2);             // long overdue

        liberaBotoes("RelatriodeEmbalagemnoDevolvidas1Click", "frmParRelEmbalagemNaoDevolvidas");
    }
    void init()
    {
        avisos.clear();
        abertos.clear();
    }
    // Also called in the middle of buttonsFollowRights to close the first screen before reopening
    // it.
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { encerra(); }

    void screenFromMenu()
    {
        QAction* a = w->Menu("Controle de Embalagens")->findChild<QAction*>("RelatriodeEmbalagemnoDevolvidas1");
        QVERIFY(a);
        QCOMPARE(a->text(), QString("Relatório de Embalagem não Devolvidas"));
        a->trigger();
        // The menu action opens the screen as the active MDI subwindow; a null cast means some
        // other window came up.
        auto* tela = qobject_cast<TfrmParRelEmbalagemNaoDevolvidas*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), QString("frmParRelEmbalagemNaoDevolvidas"));
        QCOMPARE(tela->windowTitle(), QString("Relatório de Embalagens não Devolvidas"));
        QCOMPARE(tela->lblExplicacao->text(), QString("Imprime uma Lista das Embalagens Remetidas e sem a Data do Retorno"));
        QVERIFY(tela->lblExplicacao->isVisible());
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Embalagens não Devolvidas"));
        QCOMPARE(tela->btnConfirmar->text(), QString("&Imprimir"));
        QCOMPARE(tela->btnGerarArquivo->text(), QString("Gerar Planilha Excel"));
        QCOMPARE(tela->btnFechar->text(), QString("&Fechar"));
        QVERIFY(tela->btnConfirmar->isEnabled());
        QVERIFY(tela->btnGerarArquivo->isEnabled());
    }

    // "&Imprimir" and "Gerar Planilha Excel" follow the group's rights: a group
    // granted only "&Fechar" opens the screen with both disabled.
    void buttonsFollowRights()
    {
        outra("insert into SIS_GR_USUARIO (ID_GR_USUARIO, NM_GR_USUARIO) values (5, 'EXPEDICAO')");
        // One right per matching component of the form, with id -1000 minus the component id;
        // component 42, for example, gets -1042. %1 picks which components, so the two inserts
        // below cover disjoint sets.
        const QString direito = QStringLiteral(
            "insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
            " select -1000 - c.ID_COMPONENTE, 5, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM"
            " where f.NM_FORM = 'frmParRelEmbalagemNaoDevolvidas' and c.NM_COMPONENTE %1");
        outra(direito.arg("= 'btnFechar'"));
        // The session's group is switched to 5 and restored before any QVERIFY. The button states
        // are captured into bools first, so a failed check cannot leave the session in group 5.
        // The tela && guards keep a screen that failed to open from crashing the test.
        const int grupo = sessao.grupousuario;
        sessao.grupousuario = 5;
        auto* tela = abreTela();
        const bool fechar = tela && tela->btnFechar->isEnabled();
        const bool imprimir = tela && tela->btnConfirmar->isEnabled();
        const bool planilha = tela && tela->btnGerarArquivo->isEnabled();
        // Closing the screen makes the next abreTela build a new one that reads the rights again,
        // now with every component granted.
        cleanup();
        outra(direito.arg("<> 'btnFechar'"));
        tela = abreTela();
        const bool imprimirDepois = tela && tela->btnConfirmar->isEnabled();
        const bool planilhaDepois = tela && tela->btnGerarArquivo->isEnabled();
        sessao.grupousuario = grupo;
        QVERIFY(fechar);
        QVERIFY(!imprimir);
        QVERIFY(!planilha);
        QVERIFY(imprimirDepois);
        QVERIFY(planilhaDepois);
    }

    void printedReport()
    {
        // The company's logo heads the list.
        QImage imagem(8, 4, QImage::Format_RGB32);
        // A tiny solid PNG written as a hex blob literal into the parameter table, so the printed
        // list has a logo to place.
        imagem.fill(Qt::darkBlue);
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly));
        QVERIFY(imagem.save(&buffer, "PNG"));
        outra(QString("update TAB_PARAMETRO set LOGO_EMPRESA = x'%1'").arg(QString::fromLatin1(png.toHex())));
        auto* tela = abreTela();
        tela->mskNomeRelatorio->setText("Embalagens na rua");
        RecordingMessages msgs;
        const auto doc = imprime(tela);
        // The logo is cleared right after printing, before the checks, so later prints run without
        // it even if a check fails.
        outra("update TAB_PARAMETRO set LOGO_EMPRESA = null");
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // Both report form pointers must be null again after printing, so the forms have not been
        // left alive.
        QVERIFY(!frmRelatorioEmbalagensNaoDevolvidas);
        QVERIFY(!frmRelatorioEmbalagensNaoDevolvidas2);

        // The list on the first page, the summary on the next.
        QCOMPARE(doc->pageCount(), 2);
        const auto& lista = doc->pages[0];
        QCOMPARE(lista.find("lblTitulo")->text, QString("Embalagens na rua"));
        QVERIFY(lista.find("imgLogoMarca"));
        QVERIFY(doc->pages[1].findAll("imgLogoMarca").empty());
        for (const char* t : {"Tipo de Embalagem", "Nº Embalagem", "Remessa", "Destinatário", "Tipo de Produto", "Prev. Ret.", "Atraso"})
            QVERIFY2(lista.hasText(QString::fromUtf8(t)), t);
        // Remittance-date order; "Irá Retornar" cleared and returned ones left out.
        QCOMPARE(textos(lista.findAll("NO_EMBALAGEM")), QStringList({"A-07", "0012", "A-04", "A-05", "A-06"}));
        QCOMPARE(textos(lista.findAll("NM_PRODUTO")), QStringList({"Caixa Plástica Retornável", "Palete de Madeira",
                                                                   "Caixa Plástica Retornável", "Palete de Madeira",
                                                                   "Caixa Plástica Retornável"}));
        QCOMPARE(textos(lista.findAll("NM_PESQUISA")), QStringList({"BETA REPR", "BETA REPR", "ALFA", "ALFA", "BETA REPR"}));
        // Remittances 3 and 6 have no product type and print an empty cell.
        QCOMPARE(textos(lista.findAll("NM_TP_PRODUTO")), QStringList({"Insumo", "", "Acabado", "Insumo", ""}));
        auto data = [this](int dias) { return hoje.addDays(dias).toString("dd/MM/yyyy"); };
        QCOMPARE(textos(lista.findAll("DT_REMESSA")), QStringList({data(-1300), data(-30), data(-25), data(-20), data(-15)}));
        QCOMPARE(textos(lista.findAll("DT_PREVISTA_RETORNO")), QStringList({data(-1234), data(-10), data(0), data(7), ""}));
        // Due today, next week or without a date: no delay.
        QCOMPARE(textos(lista.findAll("ATRASO")), QStringList({"1.234", "10", "", "", ""}));

        const auto& resumo = doc->pages[1];
        QVERIFY(resumo.hasText("RESUMO POR TIPO DE PRODUTO"));
        QCOMPARE(textos(resumo.findAll("lblTipoProduto")), QStringList(3, "Tipo de Produto:"));
        // The untyped group comes first under its own placeholder caption, then Acabado, then
        // Insumo.
        QCOMPARE(textos(resumo.findAll("NM_TP_PRODUTO")), QStringList({"<Não Identificado>", "Acabado", "Insumo"}));
        QCOMPARE(textos(resumo.findAll("lblQtdeRemessas")), QStringList(3, "Qtde Remessas:"));
        // Counts per group as traced in the seed data: the untyped 3 and 6, Acabado 4, and Insumo
        // 5 and 7.
        QCOMPARE(textos(resumo.findAll("QTDE")), QStringList({"2", "1", "2"}));
        QVERIFY(resumo.hasText("TOTAL:"));
        QCOMPARE(textos(resumo.findAll("qreTotal")), QStringList({"5"}));
        // The family's footer, the pages numbered across both reports.
        QCOMPARE(textos(doc->findAll("qrsPagina")), QStringList({"1", "2"}));
        QVERIFY(resumo.hasText("Orvalen Armazenagem"));
        QCOMPARE(resumo.find("qrsData")->text, hoje.toString("dd/MM/yyyy"));
    }

    // The delay follows the server's date; a workstation whose clock is a day
    // behind prints no delay for what is not overdue by its own clock.
    void delayNeedsTodayPastTheDate()
    {
        // With the clock ten days behind, remittance 3's expected date equals the workstation's
        // today, so it shows no delay. Remittance 7 still shows 1.234, counted from the server's
        // date.
        DefineRelogio([this] { return QDateTime(hoje.addDays(-10), QTime(10, 0, 0)); });
        auto* tela = abreTela();
        const auto doc = imprime(tela);
        // The clock is restored before the checks, so a failure cannot leave it shifted for later
        // slots.
        DefineRelogio([this] { return QDateTime(hoje, QTime(10, 0, 0)); });
        QVERIFY(doc);
        QCOMPARE(textos(doc->pages[0].findAll("ATRASO")), QStringList({"1.234", "", "", "", ""}));
    }

    void spreadsheet()
    {
        auto* tela = abreTela();
        RecordingMessages msgs;
        geraPlanilha(tela);
        // The file name is the report name field's default plus .xlsx, inside the Excel folder.
        const QString arquivo = pastaExcel() + "/Embalagens não Devolvidas.xlsx";
        QCOMPARE(msgs.texts(), QStringList({"Planilha gerada com sucesso."}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Information);
        QVERIFY(avisos.isEmpty());
        // The opener receives the path in the platform's native separators.
        QCOMPARE(abertos, QStringList({QDir::toNativeSeparators(arquivo)}));

        platform::sheet::WorkbookReader r;
        r.open(arquivo);
        // One header row plus the five listed remittances, in the printed order: row 2 is id 7,
        // row 3 id 3, row 4 id 4, row 5 id 5 and row 6 id 6.
        QCOMPARE(r.lastUsedRow(), 6);
        const QStringList cabecalhos = {"Tipo de Produto", "Tipo de Embalagem", "Nº Embalagem", "Remessa",
                                        "Prev. Ret.",      "Atraso",            "Destinatário", "Observações"};
        for (int c = 1; c <= 8; ++c)
            QCOMPARE(r.cellText(1, c), cabecalhos[c - 1]);
        // Row 3: the remittance 10 days overdue, without a product type.
        QVERIFY(r.isBlank(3, 1));
        QCOMPARE(r.cellText(3, 2), QString("Palete de Madeira"));
        QCOMPARE(r.cellText(3, 3), QString("0012"));
        // The package number is stored as text, so its leading zeros survive.
        QVERIFY(!r.isNumeric(3, 3));
        QCOMPARE(r.cellText(3, 4), hoje.addDays(-30).toString("dd/MM/yyyy"));
        QCOMPARE(r.cellText(3, 5), hoje.addDays(-10).toString("dd/MM/yyyy"));
        QVERIFY(r.isNumeric(3, 6));
        QCOMPARE(r.numericValue(3, 6)->toString(), QString("10"));
        QCOMPARE(r.cellText(3, 7), QString("BETA REPR"));
        QCOMPARE(r.cellText(3, 8), QString("Caneca 3 com lacre azul"));
        // Row 2: long overdue.
        QCOMPARE(r.cellText(2, 1), QString("Insumo"));
        QCOMPARE(r.numericValue(2, 6)->toString(), QString("1234"));
        // Due today, next week, no expected date: no delay; a missing date stays empty.
        QVERIFY(r.isBlank(4, 6));
        QVERIFY(r.isBlank(5, 6));
        QVERIFY(r.isBlank(6, 6));
        QVERIFY(r.isBlank(6, 5));
        QVERIFY(r.isBlank(6, 8));
        QCOMPARE(r.cellText(4, 1), QString("Acabado"));
        r.close();

        // The delay's number format in the file's own notation, the headings bold.
        QProcess unzip;
        // An xlsx is a zip archive; unzip -p streams just the styles part to stdout, and the test
        // needs the unzip tool on the path.
        unzip.start("unzip", {"-p", arquivo, "xl/styles.xml"});
        QVERIFY(unzip.waitForFinished());
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // The format groups thousands and shows negatives in parentheses.
        QVERIFY2(xml.contains("formatCode=\"###,##0;\\(###,##0)\""), qPrintable(xml));
        QVERIFY(xml.contains("<b/>"));
    }

    // Notes longer than a cell holds are cut there, and the user is told.
    void longNotes()
    {
        // Two 20000-character runs, the first cast to a text blob so the concatenation is not
        // bound by a string type's length, giving 40000 characters in all.
        remessa(8, -2, "S", "null", "null", "1", "A-08", 10, 1, "cast(rpad('', 20000, 'x') as blob sub_type text) || rpad('', 20000, 'x')");
        auto* tela = abreTela();
        tela->mskNomeRelatorio->setText("Notas Longas");
        RecordingMessages msgs;
        geraPlanilha(tela);
        // Remittance 8 is deleted before the checks, so later slots again see the original five
        // listed rows.
        outra("delete from MOV_EMBALAGEM where ID_EMBALAGEM = 8");
        QCOMPARE(msgs.texts(), QStringList({"Planilha gerada com sucesso.",
                                            "As Observações de 1 remessa(s) passam de 32.767 caracteres e foram cortadas na planilha."}));
        platform::sheet::WorkbookReader r;
        r.open(pastaExcel() + "/Notas Longas.xlsx");
        // The header, the five seeded rows and remittance 8, whose two-day-old remittance date
        // sorts it last.
        QCOMPARE(r.lastUsedRow(), 7);
        QCOMPARE(r.cellText(7, 3), QString("A-08"));
        // The note is truncated to the 32767-character limit of a spreadsheet cell.
        QCOMPARE(r.cellText(7, 8), QString(32767, 'x'));
    }

    void nothingToList_data()
    {
        QTest::addColumn<bool>("planilha");
        QTest::newRow("printed") << false;
        QTest::newRow("spreadsheet") << true;
    }
    void nothingToList()
    {
        QFETCH(bool, planilha);
        // The folder is removed first, so the later existence check shows no file was written by
        // this run.
        QDir(pastaExcel()).removeRecursively();
        todasDevolvidas();
        auto* tela = abreTela();
        RecordingMessages msgs;
        std::optional<Document> doc;
        if (planilha)
            geraPlanilha(tela);
        else
            doc = imprime(tela);
        // The pending state is restored before the checks, so the other slots keep five listed
        // rows.
        voltamPendentes();
        QCOMPARE(msgs.texts(), QStringList({"Nenhum Registro Encontrado"}));
        // In the spreadsheet case doc is never set; in the printed case imprime must return no
        // document.
        QVERIFY(!doc);
        QVERIFY(!frmRelatorioEmbalagensNaoDevolvidas);
        QVERIFY(!frmRelatorioEmbalagensNaoDevolvidas2);
        QVERIFY(!QFileInfo::exists(pastaExcel() + "/Embalagens não Devolvidas.xlsx"));
        QVERIFY(abertos.isEmpty());
        QVERIFY(avisos.isEmpty());
    }

    // A file that cannot be replaced (open in the spreadsheet application) stays as it was.
    void fileThatCannotBeReplaced()
    {
        QVERIFY(QDir().mkpath(pastaExcel()));
        const QString arquivo = pastaExcel() + "/Ocupado.xlsx";
        {
            QFile f(arquivo);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("planilha aberta");
        }
        // The occupied file is locked so that deleting it fails; where that is not possible the
        // test is skipped rather than passed.
        if (!bloqueia(arquivo))
            QSKIP("this system cannot keep a file from being deleted");
        auto* tela = abreTela();
        tela->mskNomeRelatorio->setText("Ocupado");
        RecordingMessages msgs;
        geraPlanilha(tela);
        // The lock is released before the checks, so a failure does not leave an undeletable file
        // in the Excel folder.
        libera(arquivo);
        QCOMPARE(msgs.texts(), QStringList({"Não foi possivel deletar o arquivo " + QDir::toNativeSeparators(arquivo)
                                            + "\nFeche este arquivo caso esteja em uso."}));
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QVERIFY(abertos.isEmpty());
        QVERIFY(avisos.isEmpty());
        QFile f(arquivo);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("planilha aberta"));
    }

    // The folder refuses the file when the workbook is started, or only when it
    // is saved at the end: the spreadsheet routine's message, no success, nothing opened.
    void fileThatCannotBeWritten_data()
    {
        QTest::addColumn<bool>("noFim");
        QTest::newRow("at the start") << false;
        QTest::newRow("at the end") << true;
    }
    void fileThatCannotBeWritten()
    {
        QFETCH(bool, noFim);
        QDir(pastaExcel()).removeRecursively();
        QVERIFY(QDir().mkpath(pastaExcel()));
        auto* tela = abreTela();
        tela->mskNomeRelatorio->setText("Sem Gravar");
        bool bloqueada = false;
        if (noFim)
            // Runs at the first repaint of the progress window, once the workbook exists.
            QTimer::singleShot(0, [&] { bloqueada = bloqueia(pastaExcel()); });
        else
            bloqueada = bloqueia(pastaExcel());
        // In the start case the lock result is known now; in the end case it is only known after
        // generation, hence the second skip below.
        if (!noFim && !bloqueada)
            QSKIP("this system cannot keep a folder from being written");
        RecordingMessages msgs;
        geraPlanilha(tela);
        // The folder is unlocked before any skip or check, so removeRecursively in later slots can
        // clear it.
        libera(pastaExcel());
        if (!bloqueada)
            QSKIP("this system cannot keep a folder from being written");
        // Exactly one message, a warning: the failure is reported and no success message follows
        // it.
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(msgs.last().icon, Messages::Icon::Warning);
        QVERIFY2(!msgs.texts().contains("Planilha gerada com sucesso."), qPrintable(msgs.texts().join('|')));
        if (noFim)
            QVERIFY2(msgs.texts().first().contains("Sem Gravar.xlsx"), qPrintable(msgs.texts().first()));
        else
            QCOMPARE(msgs.texts().first(), QString("O sistema não conseguiu criar o Arquivo, verifique se existe o\n"
                                                   "programa Excel instalado nesta máquina."));
        QVERIFY(abertos.isEmpty());
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
    }

    void badName_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("slash") << "Embalagens 01/06" << "Nome de arquivo inválido: Embalagens 01/06";
        QTest::newRow("question") << "Embalagens?" << "Nome de arquivo inválido: Embalagens?";
        // Three spaces give nothing after the colon, so the shown name is the field's text
        // trimmed.
        QTest::newRow("blank") << "   " << "Nome de arquivo inválido: ";
    }
    void badName()
    {
        QFETCH(QString, nome);
        QFETCH(QString, mensagem);
        // The progress window of an earlier spreadsheet took the activation away.
        w->activateWindow();
        // Waiting for activation keeps the focus check at the end from seeing a stale active
        // window.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        QDir(pastaExcel()).removeRecursively();
        auto* tela = abreTela();
        tela->mskNomeRelatorio->setText(nome);
        RecordingMessages msgs;
        geraPlanilha(tela);
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        // A rejected name is caught before the Excel folder is even created.
        QVERIFY(!QFileInfo::exists(pastaExcel()));
        QVERIFY(abertos.isEmpty());
        // Focus goes back to the name field, so the user can correct it.
        QCOMPARE(QApplication::focusWidget(), tela->mskNomeRelatorio);
    }

    // Without an application for the file the user learns where it was written.
    void noApplicationToOpenIt()
    {
        // The opener reports failure, which leads to the message giving the folder, with a
        // trailing separator.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return false;
        };
        auto* tela = abreTela();
        RecordingMessages msgs;
        geraPlanilha(tela);
        // The recording opener that succeeds is put back before the checks, so a failure does not
        // affect later slots.
        PlanilhaExcel::abreArquivo = [this](const QString& arquivo) {
            abertos << arquivo;
            return true;
        };
        QCOMPARE(msgs.texts(), QStringList({"Planilha gerada com sucesso.",
                                            "A planilha foi gerada na pasta: " + QDir::toNativeSeparators(pastaExcel()) + QDir::separator()}));
        // The opener was still tried exactly once before the fallback message appeared.
        QCOMPARE(abertos.size(), 1);
    }
};

// QTest runs the private slots in declaration order, with init and cleanup around each one. The
// row-count expectations rely on longNotes deleting remittance 8 and on nothingToList restoring
// the pending rows.
QTEST_MAIN(TestEmbalagensNaoDevolvidas)
#include "tst_embalagensnaodevolvidas.moc"
