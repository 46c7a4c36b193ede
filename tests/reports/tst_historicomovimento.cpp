/*
 * Drives the movement-history report end to end on a fixture database, from the menu to the
 * document its preview shows. initTestCase fills the database once and installs two hooks: the
 * error handler feeds avisos, and the clock is fixed. Each test opens the parameter screen with
 * abreTela, sets filters, and presses "&Imprimir" through imprime, which takes the document from
 * the PreviewDialog::run hook. init and cleanup reset the report-form pointer and close every MDI
 * window, so each test starts with no form open. Tests that alter shared rows put them back before
 * they assert, so later tests see the same data.
 */
#include "support/JanelaDeTeste.h"

#include "common/Relogio.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmParRelHistoricoMovimento.h"
#include "reports/TfrmRelatorioHistoricoMovimento.h"
#include "shell/TfrmErroSistema.h"

#include <QBuffer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextEdit>

#include <optional>

using namespace platform::db;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;

namespace {

// Products: 1 moves before and during the period, 2 never moves, 3 moves only in the period.
const QDate Inicio(2026, 3, 1), Fim(2026, 3, 31);

// Keeps the items' texts in the order given, so comparisons check the report's order as well as
// its values; an empty vector gives an empty list.
QStringList textos(const std::vector<const platform::report::DocumentItem*>& itens)
{
    QStringList r;
    for (const auto* i : itens)
        r << i->text;
    return r;
}

// Encodes an 8 x 4 image as PNG in memory; the logo test relies on that 2:1 shape to check how the
// image is scaled into its box.
QByteArray png()
{
    QImage img(8, 4, QImage::Format_RGB32);
    img.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return bytes;
}

} // namespace

// "Relatório de Histórico do Movimento" opened from the menu on a real database and
// run through its preview.
class TestHistoricoMovimento : public QObject, public JanelaDeTeste {
    Q_OBJECT

    QStringList avisos; // what reached the error handler
    // The same number serves as the id of a document header and of its single line; it carries
    // over between tests, so ids never repeat in the shared database.
    int documento_ = 0; // documents of the movement lines written so far

    // Every fixture write in this file goes through the fixture's execElsewhere; tests then check
    // that the screen and report read those rows.
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    // A movement document of one line.
    void movimento(const QDate& data, const QString& serie, int numero, int fator, int produto, int local, const QString& quantidade,
                   const QString& lote = QString(), int padrao = -9)
    {
        // Incremented before use, so the first document gets id 1 and each call gets a fresh id.
        ++documento_;
        // The motive follows the factor's sign: a positive factor gives motive 1 ('Compra', 'E')
        // and a negative one motive 2 ('Venda', 'S'). Client 1 and seller 2 are the persons
        // inserted in initTestCase, which is why every line prints CLI-01 and REP-07.
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR,"
                             " ID_VENDEDOR) values (%1, '%2', %3, %4, '%5', 1, 2)")
                  .arg(documento_)
                  .arg(serie)
                  .arg(numero)
                  .arg(fator > 0 ? 1 : 2)
                  .arg(data.toString("dd.MM.yyyy")));
        // %1 appears twice, so the line's id equals its header's id and links it to that header.
        // An empty lot becomes SQL null, any other lot is quoted, and the quantity string goes
        // into the SQL as written, e.g. "100".
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (%1, %1, %2, 1, %3, %4, %5, %6, %7)")
                  .arg(documento_)
                  .arg(produto)
                  .arg(local)
                  .arg(quantidade)
                  .arg(fator)
                  .arg(lote.isEmpty() ? QStringLiteral("null") : quoted(lote))
                  .arg(padrao));
    }

    // Opens the screen through the program's own menu dispatch and returns the active sub window's
    // widget, or null when it is not this screen. March is set as the period, so the fixture's
    // period lines apply unless a test changes the dates.
    TfrmParRelHistoricoMovimento* abreTela()
    {
        w->ExecutaMenu("RelatriodeHistricodpMovimento1Click");
        auto* tela = qobject_cast<TfrmParRelHistoricoMovimento*>(w->mdi->activeSubWindow()->widget());
        if (tela) {
            tela->dtInicial->setDate(Inicio);
            tela->dtFinal->setDate(Fim);
        }
        return tela;
    }

    // Presses "&Imprimir" as the program dispatches it (errors to the error handler) and
    // returns the document the preview showed, if one was shown.
    std::optional<Document> imprime(TfrmParRelHistoricoMovimento* tela)
    {
        std::optional<Document> mostrado;
        // The hook receives the preview dialog. The stored copy of its document is the only way
        // the test sees the result.
        PreviewDialog::run = [&](PreviewDialog& d) {
            QVERIFY(frmRelatorioHistoricoMovimento); // the report form lives while its preview is open
            // The preview is titled with whatever name is in the report-name box, not a fixed
            // caption.
            QCOMPARE(d.windowTitle(), tela->mskNomeRelatorio->text());
            mostrado = d.document();
        };
        // Executa runs the click the way the program does, so any error goes to the error handler
        // that fills avisos rather than to the test.
        w->Executa([tela] { tela->btnConfirmarClick(); });
        // The hook captures mostrado and tela by reference. Clearing it here stops a later preview
        // from writing into this call's finished locals.
        PreviewDialog::run = nullptr;
        // Stays empty when the screen refused the input or an error ended the run, so callers can
        // test for both with !imprime(...).
        return mostrado;
    }

private slots:
    void initTestCase()
    {
        // Joins the message and its technical details with a newline, so tests can both count
        // errors and look for a column name among the details.
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) { avisos << f.mmErro->toPlainText() + '\n' + f.memDetalhesTecnicos->toPlainText(); };
        // The fixed clock sets the default dates on the screen and the footer's date and time:
        // 10/04/2026 and 14:05:09.
        DefineRelogio([] { return QDateTime(QDate(2026, 4, 10), QTime(14, 5, 9)); });
        montaJanela(QSize(1100, 760));

        // 'Partida' becomes the lot caption on the screen and in the report. With the standard
        // caption null, the screen shows "Padrão".
        outra("update TAB_PARAMETRO set NM_EMPRESA = 'Ferragens Orvalen Ltda', NM_LOTE_PRODUTO = 'Partida', NM_PADRAO_PRODUTO = null");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (1, 'CLI-01', 'Construtora Alfa', 'ALFA', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (2, 'REP-07', 'Joana Reis', 'JOANA', 'S')");
        // Code order and name order differ, so that the two boxes cannot agree by position.
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO) values (1, 'P-100', 'Parafuso Sextavado', 'PARAFUSO')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO) values (2, 'A-200', 'Zarcão Galão', 'ZARCAO')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, NM_PRODUTO_REDUZIDO) values (3, 'M-300', 'Martelo de Unha', 'MARTELO')");
        outra("insert into TAB_APRES_PRODUTO values (1, 'CX', 'Caixa')");
        outra("insert into TAB_MOTIVO_MOV values (1, 'Compra', 'E')");
        outra("insert into TAB_MOTIVO_MOV values (2, 'Venda', 'S')");
        // Option 10 with code 'A' is the quality standard given to document EX 14 and used by the
        // standard filter.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (10, 51, 'A', 'Primeira')");
        // Location 1 has stock type 1; locations 2 and 3 below have type 2.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'A01', 'Depósito Central', 1, 1)");
        // Two consignment locations: a history of "Consignado" covers both.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (2, 'C01', 'Consignado Norte', 2, 1)");
        // This second type-2 location is what makes the type filter span two locations.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (3, 'C02', 'Consignado Sul', 2, 1)");

        // Before the period: 100 in, 30 out at Norte, 40 in at Sul (110; consignment 10).
        movimento({2026, 2, 10}, "NF", 1, +1, 1, 1, "100");
        // Product 1 before March: 100 + 40 - 30 = 110 across all locations; at the consignment
        // locations 2 and 3 it is 40 - 30 = 10.
        movimento({2026, 2, 15}, "NF", 2, +1, 1, 3, "40");
        movimento({2026, 2, 20}, "EX", 3, -1, 1, 2, "30");
        // The period: three days.
        movimento({2026, 3, 2}, "NF", 10, +1, 1, 1, "50");
        // On 2 March: +50 - 20, so the day's balance is 110 + 30 = 140.
        movimento({2026, 3, 2}, "EX", 11, -1, 1, 1, "20");
        // On 5 March: +5 at location 2 and +7 at location 3, giving 152.
        movimento({2026, 3, 5}, "NF", 12, +1, 1, 2, "5");
        movimento({2026, 3, 5}, "NF", 13, +1, 1, 3, "7");
        // On 9 March: -12, giving 140. This is the only line with a lot and a standard, so both
        // filters keep just EX 14.
        movimento({2026, 3, 9}, "EX", 14, -1, 1, 1, "12", "L1", 10);
        // After the period.
        movimento({2026, 4, 1}, "NF", 15, +1, 1, 1, "999");
        // Product 3: only inside the period.
        movimento({2026, 3, 3}, "NF", 16, +1, 3, 1, "8");
    }
    // Nulling the global before each test means a null after a run proves that run released the
    // report form, not an earlier test.
    void init()
    {
        avisos.clear();
        frmRelatorioHistoricoMovimento = nullptr;
    }
    // Clears the hook in case a failed assertion skipped imprime's own reset. It also closes every
    // MDI window and handles the pending close events, so window counts start from zero.
    void cleanup()
    {
        PreviewDialog::run = nullptr;
        for (QMdiSubWindow* s : w->mdi->subWindowList())
            s->close();
        QCoreApplication::processEvents();
    }
    // Removes the hooks and the fixed clock installed in initTestCase before the window is taken
    // down.
    void cleanupTestCase()
    {
        TfrmClassePrincipal::mostraAviso = nullptr;
        DefineRelogio(nullptr);
        desmontaJanela();
    }

    // Uses the menu action directly instead of abreTela, so the screen's own defaults can be
    // checked.
    void openedFromTheMenu()
    {
        QMenu* movimentos = w->Menu("Movimentos");
        QVERIFY(movimentos);
        QAction* entrada = movimentos->findChild<QAction*>("RelatriodeHistricodpMovimento1");
        QVERIFY(entrada);
        QCOMPARE(entrada->text(), QString("Relatório de Histórico do Movimento"));
        entrada->trigger();
        auto* tela = qobject_cast<TfrmParRelHistoricoMovimento*>(w->mdi->activeSubWindow()->widget());
        QVERIFY(tela);
        QCOMPARE(tela->objectName(), QString("frmParRelHistoricoMovimento"));
        QCOMPARE(tela->windowTitle(), QString("Relatório de Histórico do Movimento"));
        QCOMPARE(tela->mskNomeRelatorio->text(), QString("Relatório de Histórico do Movimento"));
        QCOMPARE(tela->btnConfirmar->text(), QString("&Imprimir"));
        QCOMPARE(tela->btnFechar->text(), QString("&Fechar"));
        // Dates start at today; lot and standard carry the installation's captions.
        QCOMPARE(tela->dtInicial->date(), QDate(2026, 4, 10));
        QCOMPARE(tela->dtFinal->date(), QDate(2026, 4, 10));
        QCOMPARE(tela->lblLote->text(), QString("Partida"));
        QCOMPARE(tela->lblPadrao->text(), QString("Padrão"));
        QCOMPARE(tela->mskLote->maxLength(), 20);
        for (auto* c : {tela->lkTipoEstoque, tela->lkLocalArmazenagem, tela->lkPadraoQualidade})
            QCOMPARE(c->emptyText(), QString("<Todos>"));
        QVERIFY(!tela->lkProduto->emptyChoice());
        QCOMPARE(tela->lkLocalArmazenagem->itemText(1), QString("Depósito Central"));
        QCOMPARE(tela->lkPadraoQualidade->itemText(1), QString("A"));
        for (const char* nome : {"lkCodigoProduto", "lkProduto", "dtInicial", "dtFinal", "lkTipoEstoque", "lkLocalArmazenagem", "mskLote",
                                 "lkPadraoQualidade", "btnConfirmar", "btnFechar", "mskNomeRelatorio"})
            QVERIFY2(tela->findChild<QWidget*>(nome), nome);
        // Triggering the entry a second time reuses the open screen rather than opening a second
        // window.
        entrada->trigger();
        QCOMPARE(w->mdi->subWindowList().size(), 1);
    }

    // The code box and the name box select the same product key, whichever one is changed.
    void codeAndNameBoxesAgree()
    {
        auto* tela = abreTela();
        // Setting the key through the code box shows product 2's name in the name box.
        tela->lkCodigoProduto->setKeyValue(2);
        QCOMPARE(tela->lkProduto->keyValue(), Value(2));
        QCOMPARE(tela->lkProduto->displayValue(), QString("Zarcão Galão"));
        // The user picks the first name of the list (Martelo, product 3); the code box follows.
        tela->lkProduto->setFocus();
        // Home picks the first entry by name, Martelo (code M-300), while the first by code would
        // be A-200. This shows the boxes are matched by key, not by list position.
        QTest::keyClick(tela->lkProduto, Qt::Key_Home);
        QCOMPARE(tela->lkProduto->displayValue(), QString("Martelo de Unha"));
        QCOMPARE(tela->lkCodigoProduto->keyValue(), Value(3));
        QCOMPARE(tela->lkCodigoProduto->displayValue(), QString("M-300"));
    }

    // A register entry added elsewhere appears at the next activation; the choices stay.
    void lookupsReopenedAtActivation()
    {
        // Picks a product and a location before the database changes, to check that reopening the
        // lookups keeps them.
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(3);
        tela->lkLocalArmazenagem->setKeyValue(2);
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (9, 'Z09', 'Galpão Novo', 1, 1)");
        tela->FormActivate();
        // The three original locations plus the new one make four rows; the count is 5.
        QCOMPARE(tela->lkLocalArmazenagem->count(), 5);
        QCOMPARE(tela->lkLocalArmazenagem->keyValue(), Value(2));
        QCOMPARE(tela->lkProduto->keyValue(), Value(3));
        QCOMPARE(tela->lkCodigoProduto->keyValue(), Value(3));
        // Deleting the row and activating again returns the lookup to the three fixture locations
        // for later tests.
        outra("delete from TAB_LOCAL_ARMAZENA where ID_LOCAL_ARMAZENA = 9");
        tela->FormActivate();
    }

    // The lot is normalised when focus leaves the box, not on each key press.
    void lotNormalisedOnLeaving()
    {
        auto* tela = abreTela();
        tela->mskLote->setFocus();
        QTest::keyClicks(tela->mskLote, "ab-12/% x");
        tela->lkPadraoQualidade->setFocus();
        // Example: "ab-12/% x" becomes "AB-12/X": letters are upper-cased, and the '%' and the
        // space are gone.
        QCOMPARE(tela->mskLote->text(), QString("AB-12/X"));
    }

    // Each row leaves out one input, or, in the "no rows" case, picks a product without lines. It
    // gives the single expected message and the widget that should then have focus; an empty focus
    // means focus is not checked.
    void refusals_data()
    {
        QTest::addColumn<int>("produto");
        QTest::addColumn<bool>("semInicial");
        QTest::addColumn<bool>("semFinal");
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("foco");
        QTest::newRow("no product") << 0 << false << false << 0 << "Informe o produto." << "lkProduto";
        QTest::newRow("no initial date") << 1 << true << false << 0 << "Informe a data inicial." << "dtInicial";
        QTest::newRow("no final date") << 1 << false << true << 0 << "Informe a data final." << "dtFinal";
        // Stock type 3 matches none of the three locations, which all have type 1 or 2.
        QTest::newRow("stock type without location") << 1 << false << false << 3
                                                     << "Não foi encontrado o local de armazenagem para este tipo de estoque."
                                                     << "lkTipoEstoque";
        // Product 2 never moves, so the selection is empty and the run stops with a message.
        QTest::newRow("no rows") << 2 << false << false << 0 << "Nenhum registro encontrado." << "";
    }
    void refusals()
    {
        QFETCH(int, produto);
        QFETCH(bool, semInicial);
        QFETCH(bool, semFinal);
        QFETCH(int, tipo);
        QFETCH(QString, mensagem);
        QFETCH(QString, foco);
        auto* tela = abreTela();
        if (produto)
            tela->lkProduto->setKeyValue(produto);
        if (semInicial)
            tela->dtInicial->clearDate();
        if (semFinal)
            tela->dtFinal->clearDate();
        if (tipo)
            tela->lkTipoEstoque->setKeyValue(tipo);
        RecordingMessages msgs;
        // A refused run never reaches the preview, so imprime returns an empty document.
        QVERIFY(!imprime(tela));
        // Exactly one message, so no further check fires after the first refusal.
        QCOMPARE(msgs.texts(), QStringList({mensagem}));
        QVERIFY(avisos.isEmpty());
        // The report form, when it was created, is gone; the parameters stay open.
        QVERIFY(!frmRelatorioHistoricoMovimento);
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        if (!foco.isEmpty())
            QCOMPARE(QApplication::focusWidget(), tela->findChild<QWidget*>(foco));
    }

    // Product 1 over March with no other filter, which uses every line written in initTestCase.
    void threeDaysWithTheirTotalsAndBalances()
    {
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        tela->mskNomeRelatorio->setText("Histórico de Março");
        RecordingMessages msgs;
        const std::optional<Document> doc = imprime(tela);
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        QVERIFY(!frmRelatorioHistoricoMovimento);
        QCOMPARE(doc->pageCount(), 1);
        QCOMPARE(doc->title, QString("Histórico de Março"));
        const auto& p = doc->pages.front();
        QCOMPARE(p.find("lblTitulo")->text, QString("Histórico de Março"));
        QVERIFY(p.find("lblTitulo")->font.bold);
        QCOMPARE(p.find("qrlDataInicial")->text, QString("01/03/2026"));
        QCOMPARE(p.find("qrlDataFinal")->text, QString("31/03/2026"));
        QCOMPARE(p.find("qrlProduto")->text, QString("Parafuso Sextavado"));
        QCOMPARE(p.find("qrlTipoEstoque")->text, QString());
        QCOMPARE(p.find("qrlLocalArmazenagem")->text, QString());
        QCOMPARE(p.find("lblLote")->text, QString("Partida:"));
        QCOMPARE(p.find("lblPadrao")->text, QString("Padrão:"));
        // 110 is the balance from before 1 March at all locations: 100 + 40 - 30.
        QCOMPARE(p.find("qrlSaldoInicial")->text, QString("110"));
        QVERIFY(p.hasText("Saldo Inicial:"));
        for (const char* titulo : {"Data", "Documento", "Representante", "Cliente", "Entrada", "Saída", "Saldo"})
            QVERIFY2(p.hasText(QString::fromUtf8(titulo)), titulo);

        QCOMPARE(textos(doc->findAll("DT_MOVIMENTO")), QStringList({"02/03/2026", "05/03/2026", "09/03/2026"}));
        // Lines are grouped by day. Within 2 March, EX 11 prints before NF 10, so the order is not
        // by document number.
        QCOMPARE(textos(doc->findAll("sDocumento")), QStringList({"EX 11", "NF 10", "NF 12", "NF 13", "EX 14"}));
        QCOMPARE(textos(doc->findAll("CODIGO_CLIENTE")), QStringList(5, "CLI-01"));
        QCOMPARE(textos(doc->findAll("CODIGO_VENDEDOR")), QStringList(5, "REP-07"));
        // A line's entry shows 0 when it is an exit, and its exit shows 0 when it is an entry.
        QCOMPARE(textos(doc->findAll("ENTRADA")), QStringList({"0", "50", "5", "7", "0"}));
        QCOMPARE(textos(doc->findAll("SAIDA")), QStringList({"20", "0", "0", "0", "12"}));
        // Each day: its entries, its exits, the balance at its end.
        QCOMPARE(textos(doc->findAll("qreEntradaDia")), QStringList({"50", "12", "0"}));
        QCOMPARE(textos(doc->findAll("qreSaidaDia")), QStringList({"20", "0", "12"}));
        // Running balances at the end of each day: 110 + 50 - 20 = 140, + 12 = 152, - 12 = 140.
        QCOMPARE(textos(doc->findAll("qrlSaldo")), QStringList({"140", "152", "140"}));
        // Three day footers with five items each.
        QCOMPARE(doc->inBand("qrgDiaFooter").size(), 3 * 5u);
        // The period: initial 110 + 62 in - 32 out.
        QCOMPARE(textos(doc->findAll("qreEntradaPeriodo")), QStringList({"62"}));
        QCOMPARE(textos(doc->findAll("qreSaidaPeriodo")), QStringList({"32"}));
        QCOMPARE(textos(doc->findAll("qrlSaldoTotal")), QStringList({"140"}));
        QVERIFY(p.hasText("Total do Período:"));
        QVERIFY(p.hasText("TOTAL DO DIA:"));
        // The family's footer.
        QCOMPARE(p.find("qrsData")->text, QString("10/04/2026"));
        QCOMPARE(p.find("qrsHora")->text, QString("14:05:09"));
        QCOMPARE(p.find("qrsPagina")->text, QString("1"));
        QVERIFY(p.hasText("Data:"));
        QVERIFY(p.hasText("Página"));
        QVERIFY(p.hasText("Orvalen Armazenagem"));
        QCOMPARE(p.find("NM_EMPRESA")->text, QString("Ferragens Orvalen Ltda"));
    }

    // The running balance starts again at every generation of the report.
    void balanceResetAtEveryGeneration()
    {
        // Generates a second time from inside the preview, while the report form still exists.
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        QStringList primeira, segunda;
        PreviewDialog::run = [&](PreviewDialog& d) {
            primeira = d.document().texts();
            // Identical texts prove the running balance restarts at each generation. A carried
            // balance would have started the second report above 110.
            segunda = frmRelatorioHistoricoMovimento->Gera(tela->mskNomeRelatorio->text()).texts();
        };
        w->Executa([tela] { tela->btnConfirmarClick(); });
        QVERIFY(!primeira.isEmpty());
        QCOMPARE(segunda, primeira);
        QVERIFY(!frmRelatorioHistoricoMovimento);
    }

    void nothingBeforeThePeriodStartsAtZero()
    {
        auto* tela = abreTela();
        // Uses the code box this time; product 3 has only the 8 received on 3 March.
        tela->lkCodigoProduto->setKeyValue(3);
        const std::optional<Document> doc = imprime(tela);
        QVERIFY(doc);
        // With no line before the period, the initial balance is 0 and the only day ends at 8.
        QCOMPARE(textos(doc->findAll("qrlSaldoInicial")), QStringList({"0"}));
        QCOMPARE(textos(doc->findAll("qrlSaldo")), QStringList({"8"}));
        QCOMPARE(textos(doc->findAll("qrlSaldoTotal")), QStringList({"8"}));
        QCOMPARE(doc->pages.front().find("qrlProduto")->text, QString("Martelo de Unha"));
    }

    // Each row gives one combination of filters, the documents it keeps, and the initial and final
    // balances, all from product 1's lines.
    void filters_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<int>("local");
        QTest::addColumn<QString>("lote");
        QTest::addColumn<int>("padrao");
        QTest::addColumn<QStringList>("documentos");
        QTest::addColumn<QString>("inicial");
        QTest::addColumn<QString>("final");
        // Both consignment locations, lines and initial balance alike.
        QTest::newRow("stock type with two locations") << 2 << 0 << "" << 0 << QStringList({"NF 12", "NF 13"}) << "10" << "22";
        // Location 3 only: 40 before March, + 7 = 47.
        QTest::newRow("one location") << 0 << 3 << "" << 0 << QStringList({"NF 13"}) << "40" << "47";
        // A location and a type together keep both conditions.
        QTest::newRow("location and its type") << 2 << 2 << "" << 0 << QStringList({"NF 12"}) << "-30" << "-25";
        // Only EX 14 has a lot, and nothing earlier matches it, so the balance starts at 0 and
        // ends at -12. The lower-case input still matches L1.
        QTest::newRow("lot typed in lower case") << 0 << 0 << "l1" << 0 << QStringList({"EX 14"}) << "0" << "-12";
        QTest::newRow("quality standard") << 0 << 0 << "" << 10 << QStringList({"EX 14"}) << "0" << "-12";
    }
    // Sets only the filters a row gives; a zero leaves that filter on its empty choice.
    void filters()
    {
        QFETCH(int, tipo);
        QFETCH(int, local);
        QFETCH(QString, lote);
        QFETCH(int, padrao);
        QFETCH(QStringList, documentos);
        QFETCH(QString, inicial);
        QFETCH(QString, final);
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        if (tipo)
            tela->lkTipoEstoque->setKeyValue(tipo);
        if (local)
            tela->lkLocalArmazenagem->setKeyValue(local);
        tela->mskLote->setText(lote); // not left: "&Imprimir" normalises it too
        if (padrao)
            tela->lkPadraoQualidade->setKeyValue(padrao);
        const std::optional<Document> doc = imprime(tela);
        QVERIFY(doc);
        QCOMPARE(textos(doc->findAll("sDocumento")), documentos);
        QCOMPARE(textos(doc->findAll("qrlSaldoInicial")), QStringList({inicial}));
        QCOMPARE(textos(doc->findAll("qrlSaldoTotal")), QStringList({final}));
        const auto& p = doc->pages.front();
        // The stock-type caption is printed only when a type was chosen.
        QCOMPARE(p.find("qrlTipoEstoque")->text, QString(tipo ? "Consignado" : ""));
        // The report prints the upper-cased lot, and the screen's box now holds it too.
        QCOMPARE(p.find("qrlLote")->text, lote.toUpper());
        QCOMPARE(tela->mskLote->text(), lote.toUpper());
    }

    // The logo comes from the settings row; bytes that are no image leave it out and the report prints.
    void logo_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("imagem");
        QTest::newRow("png") << png() << true;
        QTest::newRow("not an image") << QByteArray("not a picture at all") << false;
        QTest::newRow("none") << QByteArray() << false;
    }
    void logo()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, imagem);
        // Non-empty bytes go in as a hex blob literal; no bytes set the logo to null.
        outra(bytes.isEmpty() ? QString("update TAB_PARAMETRO set LOGO_EMPRESA = null")
                              : QString("update TAB_PARAMETRO set LOGO_EMPRESA = x'%1'").arg(QString::fromLatin1(bytes.toHex())));
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        RecordingMessages msgs;
        const std::optional<Document> doc = imprime(tela);
        // Put back before any assertion, so a failure here cannot leave a logo for later tests.
        outra("update TAB_PARAMETRO set LOGO_EMPRESA = null");
        QVERIFY(doc);
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        const auto* logo = doc->pages.front().find("imgLogoMarca");
        QCOMPARE(logo != nullptr, imagem);
        if (imagem) {
            QCOMPARE(logo->image.size(), QSize(8, 4));
            // Centred in its 40 x 18 mm box, stretched keeping its 2:1 shape.
            QCOMPARE(logo->rect.width(), 36.0);
            QCOMPARE(logo->rect.height(), 18.0);
        }
        // The balance is the same with or without a valid logo, so bad image bytes do not stop the
        // report.
        QCOMPARE(textos(doc->findAll("qrlSaldoTotal")), QStringList({"140"}));
    }

    // Many lines in the period: the days run over pages, every page has its header and
    // footer, and no line is counted twice.
    void manyLinesOverSeveralPages()
    {
        {
            // All 300 inserts share one transaction. The block ends it before the screen reads,
            // and only commit makes the rows visible.
            Transaction tr(fx->db());
            Query cab(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                          " values (:ID, 'NF', :ID, 1, :DT, 1)");
            Query lin(tr, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                          " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (:ID, :ID, 3, 1, 1, :QT, :F, -9)");
            for (int i = 0; i < 150; ++i) {
                // Ids from 1000 stay clear of the fixture's small ids, and each header and its
                // line share the same id.
                const int id = 1000 + i;
                cab.setParam("ID", id);
                // i / 50 spreads the 150 lines over 1, 2 and 3 May, 50 lines per day.
                cab.setParam("DT", QDate(2026, 5, 1 + i / 50));
                cab.execute();
                lin.setParam("ID", id);
                // The quantity cycles through 1, 2, 3 with i % 3.
                lin.setParam("QT", Decimal(1 + i % 3, 0));
                // Every fifth line (i % 5 == 4) is an exit.
                lin.setParam("F", i % 5 == 4 ? -1 : 1);
                lin.execute();
            }
            tr.commit();
        }
        auto* tela = abreTela();
        // Product 3 already has 8 from March, which becomes May's initial balance.
        tela->lkProduto->setKeyValue(3);
        tela->dtInicial->setDate({2026, 5, 1});
        tela->dtFinal->setDate({2026, 5, 31});
        const std::optional<Document> doc = imprime(tela);
        QVERIFY(doc);
        // 150 lines and their day footers need at least three pages.
        QVERIFY(doc->pageCount() >= 3);
        for (const auto& p : doc->pages) {
            QVERIFY(p.find("lblTitulo"));
            // Each page repeats the title and shows its own number in the footer.
            QCOMPARE(p.find("qrsPagina")->text, QString::number(p.number));
        }
        QCOMPARE(doc->findAll("sDocumento").size(), 150u);
        // Per day of 50 lines: quantities 1,2,3 in turn, every fifth line out.
        std::int64_t entrada[3] = {}, saida[3] = {}, saldo = 8;
        QStringList saldos;
        for (int d = 0; d < 3; ++d) {
            for (int i = d * 50; i < d * 50 + 50; ++i)
                (i % 5 == 4 ? saida : entrada)[d] += 1 + i % 3;
            saldo += entrada[d] - saida[d];
            saldos << QString::number(saldo);
        }
        QCOMPARE(textos(doc->findAll("qreEntradaDia")),
                 QStringList({QString::number(entrada[0]), QString::number(entrada[1]), QString::number(entrada[2])}));
        QCOMPARE(textos(doc->findAll("qreSaidaDia")),
                 QStringList({QString::number(saida[0]), QString::number(saida[1]), QString::number(saida[2])}));
        QCOMPARE(textos(doc->findAll("qrlSaldo")), saldos);
        QCOMPARE(textos(doc->findAll("qrlSaldoInicial")), QStringList({"8"}));
        QCOMPARE(textos(doc->findAll("qrlSaldoTotal")), QStringList({saldos.last()}));
        QCOMPARE(doc->findAll("qrlSaldoInicial").size(), 1u); // the title prints once
    }

    // Saves the preview as PDF and reads its text back, so the check covers what is drawn in the
    // file, not only the document model.
    void pdfKeepsTheTexts()
    {
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        // Without the pdftotext executable the test fails here instead of skipping.
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        tela->mskNomeRelatorio->setText("Histórico do Parafuso");
        QTemporaryDir dir;
        const QString arquivo = dir.filePath("historico.pdf");
        // The hook only saves the file; the document itself is not checked here.
        PreviewDialog::run = [&](PreviewDialog& d) { d.saveAsPdf(arquivo); };
        w->Executa([tela] { tela->btnConfirmarClick(); });
        PreviewDialog::run = nullptr;
        QVERIFY(avisos.isEmpty());
        QProcess p;
        // "-layout" keeps the text's positions, and "-" sends the output to standard output for
        // reading.
        p.start(pdftotext, {"-layout", arquivo, "-"});
        // Waits up to 30 seconds for the conversion to finish.
        QVERIFY(p.waitForFinished(30000));
        const QString texto = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(texto.contains("Histórico do Parafuso"), qPrintable(texto));
        QVERIFY2(texto.contains("Total do Período:"), qPrintable(texto));
        QVERIFY2(texto.contains("TOTAL DO DIA:"), qPrintable(texto));
    }

    // A database error ends the run: it reaches the error handler, the report form is
    // released and the parameters stay open.
    void aDatabaseErrorReleasesTheReportForm()
    {
        // Another installation's schema: the persons' code column is named otherwise.
        outra("alter table CAD_PESSOA alter column CD_PESSOA to CD_PESSOA_ANTIGO");
        // Renaming CD_PESSOA makes the report's query fail while the screen still opens.
        auto* tela = abreTela();
        tela->lkProduto->setKeyValue(1);
        RecordingMessages msgs;
        const std::optional<Document> doc = imprime(tela);
        // Renames the column back before asserting, so a failure here leaves the schema as the
        // other tests expect.
        outra("alter table CAD_PESSOA alter column CD_PESSOA_ANTIGO to CD_PESSOA");
        QVERIFY(!doc);
        QVERIFY(msgs.isEmpty());
        // Exactly one error reaches the handler, and its details name the missing column.
        QCOMPARE(avisos.size(), 1);
        QVERIFY2(avisos.front().contains("CD_PESSOA", Qt::CaseInsensitive), qPrintable(avisos.front()));
        QVERIFY(!frmRelatorioHistoricoMovimento);
        // The parameter screen stays open and visible after the failure.
        QCOMPARE(w->mdi->subWindowList().size(), 1);
        QVERIFY(w->mdi->subWindowList().front()->isVisible());
        // The next run works again.
        QVERIFY(imprime(tela));
    }
};

// Builds main: it creates the application and runs the private slots in declaration order, with
// init and cleanup around each test.
QTEST_MAIN(TestHistoricoMovimento)
#include "tst_historicomovimento.moc"
