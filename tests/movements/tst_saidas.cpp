// The exit documents driven as a clerk would: number check, quick search, the
// remittance cancel, the line rules, the balance double click and the printout.
#include "DocumentosDeTeste.h"

#include "common/Relogio.h"
#include "movements/TfrmLancamentoSaida.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "platform/report/PreviewDialog.h"
#include "reports/TfrmRelatorioBaixaArmazenagem.h"

#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Decimal;
using platform::db::Value;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;
using platform::report::Document;
using platform::report::Page;
using platform::report::PreviewDialog;

class TestSaidas : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    TfrmLancamentoSaida* abreSaidas()
    {
        // Opens the exit screen by calling the main window's menu handler by name, then fetches
        // the active form of that type; callers check the result with QVERIFY, so a screen that
        // failed to open shows up as a null pointer.
        w->ExecutaMenu("LanamentodeSadas1Click");
        return ativa<TfrmLancamentoSaida>();
    }
    // A saved exit typed through the screen; its id.
    std::int64_t novaSaida(TfrmLancamentoSaida* f, const QString& serie, const QString& numero = {})
    {
        // Passes the series, the literal 2 and the number to the shared header helper; an empty
        // number leaves that choice to the helper, and the returned id is what later queries
        // filter on.
        return novoCabecalho(f, serie, 2, numero);
    }
    TfrmProdutoSaida* abreLinhas(TfrmLancamentoSaida* f)
    {
        // The line screen opens only through the header's include-product button, so callers
        // always save a header with novaSaida first; its window title then carries that header's
        // series and id.
        f->btnIncluirProduto->click();
        return ativa<TfrmProdutoSaida>();
    }

private slots:
    void initTestCase()
    {
        // The shared document fixtures are built first; the person and entry rows inserted below
        // sit on top of them.
        montaDocumentos();
        // Replaces the static run hook of the negative-stock list with one that presses its close
        // button, so if a save shows that list, it closes at once instead of waiting for a click.
        TfrmListaProdutoEstoqueNegativo::executa = [](TfrmListaProdutoEstoqueNegativo& l) { l.btnFechar->click(); };
        // Person 3 is flagged as representative (CT_REPRESENT 'S'); the printout case picks it on
        // the header and expects its search name in the report.
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (3, '3', 'Rui Reis', 'RUI REIS', 'S')");
        // An entry with series NF and number 500.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (10, 'NF', 500, 1, '01.12.2026', 1)");
    }
    // Warnings collected by a previous case are dropped, since several cases assert that none were
    // raised.
    void init() { avisos.clear(); }
    // Closing every screen after each case makes the next one start from the menu with no form
    // left open.
    void cleanup() { fechaTelas(); }
    void cleanupTestCase()
    {
        // The static hook set in initTestCase is cleared before the fixtures are taken down, so
        // nothing outside this suite keeps the auto-closing behaviour.
        TfrmListaProdutoEstoqueNegativo::executa = nullptr;
        desmontaDocumentos();
    }

    // A series and number another header holds (an entry's too) warns once on
    // leaving the box; saving still succeeds.
    void numeroRepetidoAvisaUmaVez()
    {
        // Message boxes are recorded rather than shown; every text, count and answer asserted
        // below goes through this recorder.
        RecordingMessages msgs;
        auto* f = abreSaidas();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Lançamento das Saídas"));
        // A new record is started through the main window's include action, which acts on the exit
        // screen as the active form.
        w->bttIncluirClick();
        // Typed in lower case while the entry holds 'NF'; the warning below shows the two are
        // taken as the same series.
        QTest::keyClicks(f->edtSerie, "nf");
        f->edtNumero->setFocus();
        f->edtNumero->selectAll();
        // The number box is selected first, so the typed 500 replaces whatever was there.
        QTest::keyClicks(f->edtNumero, "500");
        // Leaving the number box runs the check against the entry NF 500 inserted in initTestCase.
        f->edtSerie->setFocus();
        QCOMPARE(msgs.texts(), QStringList{"Documento já cadastrado."});
        // Leaving the boxes a second time without changing them must not warn again, so the count
        // stays at one.
        f->edtNumero->setFocus();
        f->edtSerie->setFocus();
        QCOMPARE(msgs.count(), 1);
        // With reason and person filled in, the save goes through despite the earlier warning.
        f->lkMotivo->setKeyValue(2);
        f->lkPessoa->setKeyValue(1);
        salva();
        DataSet* ds = f->dsPadrao->dataSet();
        // A dataset that is no longer editing means the save completed.
        QVERIFY(!ds->isEditing());
        // Two rows now hold NF 500: the entry from initTestCase and the exit just saved.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'NF' and NO_DOCUMENTO = 500"), qint64(2));
        // Its own number is no repetition of itself.
        msgs.clear();
        const auto id = ds->fieldByName("ID_ARMAZENA").asInteger();
        // With the entry gone, only the saved record itself holds NF 500, so the check must
        // recognise it and stay silent.
        outra(QString("delete from MOV_ARMAZENA where ID_ARMAZENA = 10"));
        f->edtNumero->setFocus();
        f->edtSerie->setFocus();
        QVERIFY(msgs.isEmpty());
        // A series with a quote is a text like any other.
        ds->edit();
        // The series is set straight on the field to a value with a single quote; the check that
        // runs on leaving the boxes must neither warn nor add anything to avisos.
        ds->fieldByName("TP_DOCUMENTO").setValue("A'B");
        f->edtNumero->setFocus();
        f->edtSerie->setFocus();
        QVERIFY(msgs.isEmpty());
        QVERIFY(avisos.isEmpty());
        // Cancelling drops the quoted series, so the stored record keeps 'NF'.
        ds->cancel();
        Q_UNUSED(id);
        // Puts back the entry deleted above with the same id and values. This case and a rerun
        // start from the same data, and buscaRapida checks that id 10 never shows in the exit
        // list.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (10, 'NF', 500, 1, '01.12.2026', 1)");
    }

    // The quick search finds by series, number and date; what is typed is data, never code.
    void buscaRapida()
    {
        RecordingMessages msgs;
        auto* f = abreSaidas();
        // Two exits of series PD numbered 77 and 78; the number filter below has to tell them
        // apart.
        novaSaida(f, "PD", "77");
        novaSaida(f, "PD", "78");
        DataSet* ds = f->dsPadrao->dataSet();
        // If this text reached the query as code, the or clause would match every row. The zero
        // count below shows it is compared as a plain series.
        f->edtBuscaTipo->setText("PD' or '1'='1");
        f->btnPesquisar->click();
        // The box keeps the text exactly as typed; the search must not rewrite it.
        QCOMPARE(f->edtBuscaTipo->text(), QString("PD' or '1'='1"));
        // The search still ran, with an active dataset and no rows, and raised no warning.
        QVERIFY(ds->isActive());
        QCOMPARE(ds->recordCount(), 0);
        QVERIFY(avisos.isEmpty());
        // Letters cannot be typed in the number.
        f->edtBuscaNumero->setFocus();
        // The box drops the letter, so "7a8" ends up as "78".
        QTest::keyClicks(f->edtBuscaNumero, "7a8");
        QCOMPARE(f->edtBuscaNumero->text(), QString("78"));
        f->edtBuscaTipo->clear();
        QTest::keyClicks(f->edtBuscaTipo, "pd");
        // Typed as "pd", the box shows it in upper case.
        QCOMPARE(f->edtBuscaTipo->text(), QString("PD"));
        f->btnPesquisar->click();
        // Series PD with number 78 matches only the second exit.
        QCOMPARE(ds->recordCount(), 1);
        QCOMPARE(ds->fieldByName("NO_DOCUMENTO").asInteger(), qint64(78));
        // A date one day before Hoje() leaves no match, so the date is filtered together with
        // series and number.
        f->edtBuscaData->setDate(Hoje().addDays(-1));
        f->btnPesquisar->click();
        QCOMPARE(ds->recordCount(), 0);
        // Nothing typed: every exit, never an entry.
        f->edtBuscaTipo->clear();
        // All three filters are emptied before searching again.
        f->edtBuscaNumero->clear();
        f->edtBuscaData->clearDate();
        f->btnPesquisar->click();
        // At least two, not exactly two: exits saved by earlier cases in this run are still in the
        // database.
        QVERIFY(ds->recordCount() >= 2);
        // The entry with id 10 is not in the result, so even an unfiltered search keeps to exits.
        QVERIFY(!ds->locate("ID_ARMAZENA", {Value(10)}));
    }

    // "Cancelar Remessa" asks; Yes empties the remittance date and saves, No changes nothing.
    void cancelarRemessa_data()
    {
        // Each row runs the case once, answering Yes or No to the question.
        QTest::addColumn<bool>("sim");
        QTest::newRow("yes") << true;
        QTest::newRow("no") << false;
    }
    void cancelarRemessa()
    {
        QFETCH(bool, sim);
        RecordingMessages msgs;
        auto* f = abreSaidas();
        // A header in series RM with no number given; its id must be positive for the queries
        // below.
        const auto id = novaSaida(f, "RM");
        QVERIFY(id > 0);
        // The remittance date is written straight into the database, behind the screen's back.
        outra(QString("update MOV_ARMAZENA set DT_REFERENCIA = '05.12.2026' where ID_ARMAZENA = %1").arg(id));
        // The refresh makes the screen's dataset see the date written above before the button is
        // pressed.
        w->bttAtualizaClick();
        // The answer is queued before the click, because the question is asked inside the click
        // handler.
        msgs.answer(sim ? Answer::Yes : Answer::No);
        f->btnCancelarRemessa->click();
        QCOMPARE(msgs.last().text, QString("Cancelar a remessa deste documento?"));
        // The date is null exactly when the answer was Yes; on No the date written above is still
        // there.
        QCOMPARE(valor(QString("select DT_REFERENCIA from MOV_ARMAZENA where ID_ARMAZENA = %1").arg(id)).isNull(), sim);
        // With either answer the header is left out of edit mode.
        QVERIFY(!f->dsPadrao->dataSet()->isEditing());
    }

    // Exit lines: factor -1; no quantity below zero; no default standard.
    void regrasDaLinha_data()
    {
        // An empty mensagem marks the row that must save; otherwise it is text that must appear
        // among the boxes and warnings.
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<bool>("comPadrao");
        QTest::addColumn<QString>("mensagem");
        // "-0,4" uses the decimal comma; even a fraction below zero is refused.
        QTest::newRow("a fraction below zero") << "-0,4" << true << "Quantidade inválida.";
        // Only the word "Padrão" has to appear, not a full message.
        QTest::newRow("no standard") << "3" << false << "Padrão";
        QTest::newRow("accepted") << "3" << true << "";
    }
    void regrasDaLinha()
    {
        QFETCH(QString, qtde);
        QFETCH(bool, comPadrao);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        auto* f = abreSaidas();
        const auto id = novaSaida(f, "LN");
        // The line screen is opened on the header just saved; its id is part of the expected
        // title.
        auto* l = abreLinhas(f);
        QVERIFY(l);
        // The title joins series and header id, with two spaces before the first dash.
        QCOMPARE(l->windowTitle(), QString("Produtos da Saída  - LN - %1").arg(id));
        // Product 1 with the row's quantity and an empty lot.
        digitaLinha(l, 1, qtde, "");
        // The standard is set only when comPadrao is true; otherwise the line is left without one,
        // as the screen proposes none.
        if (comPadrao)
            l->lkPadrao->setKeyValue(510);
        // Messages from opening and typing are dropped, so only those raised by the save are
        // searched.
        msgs.clear();
        salva();
        DataSet* linhas = l->dsPadrao->dataSet();
        const QString linhaSql = QString("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id);
        if (mensagem.isEmpty()) {
            // If the line stays in edit mode, the failure text joins box texts and warnings so the
            // cause shows in the test log.
            QVERIFY2(!linhas->isEditing(), qPrintable(msgs.texts().join('|') + avisos.join('|')));
            QCOMPARE(conta(linhaSql), qint64(1));
            // The one saved line is read back for its factor; an exit line is stored with -1.
            QCOMPARE(conta(QString("select VL_FATOR_MOV from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)), qint64(-1));
        } else {
            // A refusal may arrive as a box or as a warning, so both lists are searched together.
            const QString vistos = msgs.texts().join('|') + avisos.join('|');
            QVERIFY2(vistos.contains(mensagem), qPrintable(vistos));
            // A refused line stays in insert state, and nothing reaches the table.
            QCOMPARE(linhas->state(), DataSetState::Insert);
            QCOMPARE(conta(linhaSql), qint64(0));
            // The pending insert is cancelled before cleanup closes the screens.
            linhas->cancel();
        }
    }

    // A balance double-clicked into an empty exit line brings the whole balance as a
    // whole number (halves to the even neighbour) with its presentation, location,
    // standard and lot.
    void duploCliqueCopiaOSaldo_data()
    {
        QTest::addColumn<QString>("saldo");
        QTest::addColumn<qint64>("esperado");
        // 12.6 lies above the half, so it rounds up to 13.
        QTest::newRow("12.6") << "12.6" << qint64(13);
        // 12.5 lies exactly halfway and goes to the even neighbour, 12.
        QTest::newRow("12.5") << "12.5" << qint64(12);
        // 13.5 also lies halfway; the even neighbour is 14, above it.
        QTest::newRow("13.5") << "13.5" << qint64(14);
    }
    void duploCliqueCopiaOSaldo()
    {
        QFETCH(QString, saldo);
        QFETCH(qint64, esperado);
        RecordingMessages msgs;
        // Any earlier balance of product 2 is removed, so the grid below has exactly one row.
        outra("delete from MOV_EST_ARMAZENA where ID_PRODUTO = 2");
        // One balance of product 2: presentation 1, location 1, lot L7, standard 510, with the
        // row's quantity inserted as a decimal literal and the id taken from the generator.
        outra(QString("insert into MOV_EST_ARMAZENA (ID_EST_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                      " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) values (gen_id(GEN_MOV_EST_ARMAZENA, 1), 2, 1, 1, 'L7', 510, %1)")
                  .arg(saldo));
        auto* f = abreSaidas();
        novaSaida(f, "DC");
        auto* l = abreLinhas(f);
        // A new line is started through the main window's include action.
        w->bttIncluirClick();
        // Choosing the product opens the balances query for it, which the next two checks confirm.
        l->lkProduto->setKeyValue(2);
        DataSet* e = l->IBQ_EstoqueAtual;
        QVERIFY(e->isActive());
        QCOMPARE(e->recordCount(), 1);
        DataSet* ds = l->dsPadrao->dataSet();
        ds->fieldByName("QT_ARMAZENA_PRO").setValue(Decimal(0, 0)); // a zero counts as empty
        // The grid's double-click signal is emitted directly, as a mouse double click would.
        emit l->grdEstoque->doubleClicked();
        // The quantity arrives with no decimals, rounded as in the data rows.
        QCOMPARE(ds->fieldByName("QT_ARMAZENA_PRO").asDecimal(), Decimal(esperado, 0));
        QCOMPARE(ds->fieldByName("ID_LOCAL_ARMAZENA").asInteger(), qint64(1));
        QCOMPARE(ds->fieldByName("ID_PADRAO_QUALIDADE").asInteger(), qint64(510));
        QCOMPARE(ds->fieldByName("NO_LOTE").asString(), QString("L7"));
        // Clearing the product closes the balances.
        ds->fieldByName("ID_PRODUTO").clear();
        // Emptying the product field closes the balances query.
        QVERIFY(!e->isActive());
        // The line is cancelled so nothing of it is saved.
        ds->cancel();
    }

    // No line: the message and no preview.
    void imprimirSemLinhas()
    {
        RecordingMessages msgs;
        int previas = 0;
        // The preview's static run hook is replaced by a counter, so any preview the button opens
        // is counted instead of shown.
        PreviewDialog::run = [&previas](PreviewDialog&) { ++previas; };
        auto* f = abreSaidas();
        // A header with no lines at all.
        novaSaida(f, "SL");
        msgs.clear();
        f->btnImprimir->click();
        // The hook is reset right after the click, so later cases get the normal preview.
        PreviewDialog::run = nullptr;
        QCOMPARE(msgs.texts(), QStringList{"Não existem baixas da armazenagem"});
        QCOMPARE(previas, 0);
        // No report form remains after the refused print.
        QVERIFY(!frmRelatorioBaixaArmazenagem);
    }

    // The exit document and its summary in one preview. A customer with two billing
    // addresses and two commercial contacts doubles nothing: each line once, each
    // product once in the summary with the sum of its lines.
    void imprimirDocumentoEResumo()
    {
        RecordingMessages msgs;
        // The city name is longer than the report shows; only its first 30 characters, "São José
        // dos Campos do Vale do", are expected below.
        outra("insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (1, 'São José dos Campos do Vale do Paraíba Paulista', 'SP')");
        outra("insert into TAB_CIDADE (ID_CIDADE, NM_CIDADE, SG_ESTADO) values (2, 'Outra', 'MG')");
        // Two billing addresses for person 1, in different cities. The report shows only the city
        // of the first, and only once.
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, ST_FATURA) values (1, 1, 1, 'S')");
        outra("insert into CAD_END_PESSOA (ID_END_PESSOA, ID_PESSOA, ID_CIDADE, ST_FATURA) values (2, 1, 2, 'S')");
        // The first of two commercial contacts for person 1; only this one's name and phone are
        // expected.
        outra("insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NO_TELEFONE, ST_CONTATO_COMERCIAL)"
              " values (1, 1, 'Carla', '12 3333-4444', 'S')");
        outra("insert into CAD_CONTATO_PESSOA (ID_CONTATO_PESSOA, ID_PESSOA, NM_CONTATO, NO_TELEFONE, ST_CONTATO_COMERCIAL)"
              " values (2, 1, 'Davi', '12 5555-6666', 'S')");
        auto* f = abreSaidas();
        const auto id = novaSaida(f, "IMP", "321");
        auto* l = abreLinhas(f);
        // Three lines: product 1 twice, with 4 in lot A and 6 in lot B, then product 2 with 5 in
        // lot C.
        for (const auto& [produto, qtde, lote] : {std::tuple{1, "4", "A"}, std::tuple{1, "6", "B"}, std::tuple{2, "5", "C"}}) {
            digitaLinha(l, produto, qtde, lote);
            // Each line gets standard 510 before it is saved.
            l->lkPadrao->setKeyValue(510);
            salva();
            // Every line must leave edit mode before the next is typed; a refused save fails here
            // with its messages.
            QVERIFY2(!l->dsPadrao->dataSet()->isEditing(), qPrintable(msgs.texts().join('|') + avisos.join('|')));
        }
        // The line screen is closed, leaving the header screen as the one whose print button is
        // clicked.
        fechaTela(l);
        // The representative is chosen but not saved; the print saves it, which the ID_VENDEDOR
        // check below confirms.
        f->lkRepresentante->setKeyValue(3);
        Document doc;
        // The hook copies the preview's document, so its items can be read after the dialog
        // returns.
        PreviewDialog::run = [&doc](PreviewDialog& d) { doc = d.document(); };
        f->btnImprimir->click(); // saves the header first
        PreviewDialog::run = nullptr;
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        // ID_VENDEDOR reads back as 3, so clicking print did save the header.
        QCOMPARE(conta(QString("select ID_VENDEDOR from MOV_ARMAZENA where ID_ARMAZENA = %1").arg(id)), qint64(3));
        QVERIFY(!frmRelatorioBaixaArmazenagem);
        QCOMPARE(doc.title, QString("Relatorio de Baixa da Armazenagem"));
        // Collects the text of every report item with the given name, in document order.
        auto textos = [&doc](const QString& nome) {
            QStringList r;
            for (auto* i : doc.findAll(nome))
                r << i->text;
            return r;
        };
        // Series and number joined by one space.
        QCOMPARE(textos("qrlDocumento"), QStringList{"IMP 321"});
        // The city's first 30 characters, then " - " and the state; the second address adds
        // nothing.
        QCOMPARE(textos("qrlCidadeCliente"), QStringList{"São José dos Campos do Vale do - SP"});
        // One contact despite two, and the phone below is that same contact's.
        QCOMPARE(textos("qrlContatoCliente"), QStringList{"Carla"});
        QCOMPARE(textos("qrlFoneCliente"), QStringList{"12 3333-4444"});
        // The representative's search name, stored in upper case, not the display name.
        QCOMPARE(textos("NM_REPRESENTANTE"), QStringList{"RUI REIS"});
        // The representative has no address row, so the city item is empty but present.
        QCOMPARE(textos("qrlCidadeRepresentante"), QStringList{""});
        QCOMPARE(textos("lblLote"), QStringList{"Lote"});
        // The first three codes are the detail lines: two of P1 and one of P2.
        QCOMPARE(textos("CD_PRODUTO").mid(0, 3), QStringList({"P1", "P1", "P2"}));
        // Exactly three quantity items, so the two addresses and two contacts doubled no line.
        QCOMPARE(textos("QT_ARMAZENA_PRO").size(), 3);
        // The summary: a new page, one row per product with its sum, the family's footer.
        const auto resumo = doc.inBand("rbResumo");
        // Only the items inside the summary band are read, in order.
        QStringList linhas;
        for (auto* i : resumo)
            linhas << i->text;
        // Product 1 sums 4 + 6 = 10; product 2 keeps its 5.
        QCOMPARE(linhas, QStringList({"P1", "10,000", "P2", "5,000"})); // the quantity mask of the settings
        const Page& ultima = doc.pages.back();
        // The last page holds the summary label but no document number, so the summary starts on a
        // page of its own.
        QVERIFY(ultima.find("lblResumo"));
        QVERIFY(!ultima.find("qrlDocumento"));
        QCOMPARE(ultima.find("qrlSistema")->text, QString("Orvalen Armazenagem"));
        // The page item on the last page equals the total page count.
        QCOMPARE(ultima.find("qrsPagina")->text, QString::number(doc.pageCount()));
    }
};

QTEST_MAIN(TestSaidas)
#include "tst_saidas.moc"
