// The packaging remittances driven as a clerk would: the in-transit rule, the
// capture of a stock document with its split lines, the partial transfer of a
// line and the printing that completes a remittance.
#include "movements/DocumentosDeTeste.h"

#include "common/Relogio.h"
#include "packaging/TfrmCapturaPedidoEmbalagem.h"
#include "packaging/TfrmLancamentoRemessaEmbalagem.h"
#include "packaging/TfrmProdutoRemessaEmbalagem.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/report/PreviewDialog.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Decimal;
using platform::db::Value;
using platform::report::Document;
using platform::report::PreviewDialog;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

namespace {

// Expected warning when a packaging number is remitted again while an earlier remittance of it
// still has no return date; emTransito requires it to be the only recorded message.
const char* const EmTransito = "Este Nº Embalagem ainda está em trânsito e não pode ser remetida novamente. Caso já tenha retornado,"
                               " preencha a data que retornou na remessa anterior.";
// Expected refusal when a remittance has no exit document among its lines; soEntradasNaoImprime
// requires it to be the only message and no preview at all.
const char* const NaoImprime = "Esta remessa não será impressa pois alguns dos pedidos informados não existem ou não são do tipo saída.";

} // namespace

// The tests share one database for the whole run, and Qt Test runs the slots in declaration order.
// Rows seeded in initTestCase or by an earlier test stay, so each test uses its own remittance ids
// (20, 21, 22, 30, 31, 40/50, 60, 70, 80, 90). legendas and direitosDoGrupo reopen remittance 70,
// which serieId creates.
class TestRemessaEmbalagem : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    TfrmLancamentoRemessaEmbalagem* abreRemessas()
    {
        // Opens the screen through the same menu handler a clerk's menu click runs. The handler
        // name must match the one passed to liberaBotoes in initTestCase. Callers check the
        // returned form for null.
        w->ExecutaMenu("RemessadeEmbalagem1Click");
        return ativa<TfrmLancamentoRemessaEmbalagem>();
    }
    // The screen on remittance `id`.
    TfrmLancamentoRemessaEmbalagem* abreRemessa(int id)
    {
        // Returns null when the screen did not open or the remittance is not found, so each
        // caller's QVERIFY(f) stops the test there.
        auto* f = abreRemessas();
        if (!f)
            return nullptr;
        // Show-all runs before the search so locate covers every remittance rather than whatever
        // the screen opened on.
        w->bttMostrarTodosClick();
        // locate both searches and makes the remittance current, so the screen's line list and
        // buttons follow remittance `id`.
        if (!f->IBQ_RemessaEmbalagem->locate("ID_EMBALAGEM", {Value(id)}))
            return nullptr;
        // Pending events run so the screen reacts to the new current record before the caller
        // reads its controls.
        QCoreApplication::processEvents();
        return f;
    }
    // A remittance to person 1 in packaging 10 (no return date).
    void remessa(int id, const QString& numero)
    {
        // numero goes through quoted, so the "O'1" row of emTransito stores a literal apostrophe.
        // DT_RETORNO is left null, which is what makes the remittance count as still in transit.
        outra(QStringLiteral("insert into MOV_EMBALAGEM (ID_EMBALAGEM, DT_REMESSA, ID_VENDEDOR, ID_TP_EMBALAGEM, NO_EMBALAGEM, OP_RETORNO)"
                             " values (%1, '01.12.2026', 1, 10, %2, 'S')")
                  .arg(id)
                  .arg(platform::db::quoted(numero)));
    }
    // Writes one line of product 1, presentation 1, lot L1. serie is put inside quotes unescaped
    // and qtde is spliced as a bare numeric literal, so qtde must read like "10" or "10.125".
    void linha(int id, int remessa, const QString& serie, int numero, const QString& qtde, const QString& caneca = "A1")
    {
        // After %1 and %2 are filled, the three-string arg fills the lowest remaining placeholders
        // in order: %3 gets the compartment, %4 the quantity and %5 the series. The last arg then
        // fills %6 with the number.
        outra(QStringLiteral("insert into MOV_EMBALAGEM_PRODUTO (ID_EMBALAGEM_PRODUTO, ID_EMBALAGEM, CD_SUBDIVISAO, ID_PRODUTO,"
                             " ID_APRES_PRODUTO, QT_PRODUTO, DS_SERIE, NO_PEDIDO, NO_LOTE) values (%1, %2, '%3', 1, 1, %4, '%5', %6, 'L1')")
                  .arg(id)
                  .arg(remessa)
                  .arg(caneca, qtde, serie)
                  .arg(numero));
    }
    // A stock document (reason 1 entry, 2 exit) of customer `cliente` and representative `vendedor`.
    void documento(int id, const QString& serie, int numero, int motivo, int cliente, const QString& vendedor = "null",
                   const QString& nf = "null", const QString& referencia = "null")
    {
        // vendedor, nf and referencia are SQL fragments rather than values: "null", a bare id such
        // as "2", or a quoted date such as "'02.12.2026'". The multi-argument arg places them in
        // %6, %7 and %8.
        outra(QStringLiteral("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR,"
                             " ID_VENDEDOR, ID_NF_COMERCIO, DT_REFERENCIA) values (%1, '%2', %3, %4, '01.12.2026', %5, %6, %7, %8)")
                  .arg(id)
                  .arg(serie)
                  .arg(numero)
                  .arg(motivo)
                  .arg(cliente)
                  .arg(vendedor, nf, referencia));
    }
    // Each stock line is fixed to presentation 1, location 1, factor -1 and quality standard 510.
    // Only the product, quantity and lot vary.
    void linhaDocumento(int id, int documento, int produto, const QString& qtde, const QString& lote)
    {
        outra(QStringLiteral("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                             " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (%1, %2, %3, 1, 1, %4, -1, '%5', 510)")
                  .arg(id)
                  .arg(documento)
                  .arg(produto)
                  .arg(qtde, lote));
    }
    // The lines of a remittance as "compartment/quantity/lot", in key order.
    QString resumo(int remessa)
    {
        // coalesce keeps a line without a lot from turning its whole concatenation null.
        // Quantities print with three decimals, so compartment C1, quantity 6 and lot L1 give
        // "C1/6.000/L1". The lines are joined with single spaces.
        return valor(QStringLiteral("select list(trim(CD_SUBDIVISAO) || '/' || QT_PRODUTO || '/' || coalesce(NO_LOTE, ''), ' ')"
                                    " from (select * from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = %1 order by ID_EMBALAGEM_PRODUTO)")
                         .arg(remessa))
            .toString();
    }

private slots:
    void initTestCase()
    {
        // Base records come from the fixture. Person 2 is a representative and person 3 a
        // customer. Product 10 is the packaging that remessa() stores as ID_TP_EMBALAGEM and
        // emTransito picks on screen.
        montaDocumentos();
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_REPRESENT) values (2, '2', 'Bruno Reis', 'BRUNO REIS', 'S')");
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE) values (3, '3', 'Carla Dias', 'CARLA DIAS', 'S')");
        outra("insert into TAB_TIPO_PRODUTO (ID_TP_PRODUTO, NM_TP_PRODUTO, ID_TIPO_ITEM_EFD) values (1, 'Embalagem', 2)");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, ID_TP_PRODUTO) values (10, 'CX', 'Caixa Retornável', 1)");
        // Fills the reduced name and maker code of every product, including those seeded by
        // montaDocumentos.
        outra("update CAD_PRODUTO set NM_PRODUTO_REDUZIDO = NM_PRODUTO, CD_PRODUTO_FAB = 'FAB-' || CD_PRODUTO");
        // Exit 500 of customer 1 (representative 2): 10 screws of lot L1 and 5 nuts.
        documento(100, "SAI", 500, 2, 1, "2");
        // Exit 500 totals 15 units over two lines. The captures lower the 10 of lot L1; the 5 of
        // lot L2 is the line capturaRecusadaNaoGravaNada makes the database refuse.
        linhaDocumento(1000, 100, 1, "10", "L1");
        linhaDocumento(1001, 100, 2, "5", "L2");
        // Exit 501 of customer 3 whose representative is 1; exit 502 already remitted; exit 503 of 3 alone.
        documento(101, "SAI", 501, 2, 3, "1");
        linhaDocumento(1010, 101, 1, "3", "L1");
        // The reference date on exit 502 marks it as already remitted, which gives the "remitted"
        // row of captura.
        documento(102, "SAI", 502, 2, 1, "null", "null", "'02.12.2026'");
        // Customer 3 and representative 2 are both different from recipient 1, which gives the
        // "other recipient" row of captura.
        documento(103, "SAI", 503, 2, 3, "2");
        // Grants the remittance screen's rights; direitosDoGrupo later takes one of them back.
        liberaBotoes("RemessadeEmbalagem1Click", "frmLancamentoRemessaEmbalagem");
    }
    // avisos holds the warnings raised under w->Executa. It is cleared before each test so the
    // size checks count only that test's warnings.
    void init() { avisos.clear(); }
    void cleanup()
    {
        // The dialog and preview hooks are static, so they are reset after each test; a lambda
        // left behind would hold references to a finished test's locals.
        TfrmCapturaPedidoEmbalagem::executa = nullptr;
        PreviewDialog::run = nullptr;
        fechaTelas();
    }
    void cleanupTestCase() { desmontaDocumentos(); }

    // A packaging number still out is refused until its remittance has a return date;
    // a remittance saved again does not meet itself.
    void emTransito_data()
    {
        QTest::addColumn<QString>("numero");
        // The apostrophe row exercises quoting both in the test's own insert and in the screen's
        // in-transit search.
        QTest::newRow("plain") << "E-1";
        QTest::newRow("apostrophe") << "O'1";
    }
    void emTransito()
    {
        QFETCH(QString, numero);
        // The next free id, so the seeded remittance does not clash with remittances saved by
        // earlier data rows. The screen's own save is checked later at anterior + 1.
        const int anterior = int(conta("select coalesce(max(ID_EMBALAGEM), 0) from MOV_EMBALAGEM")) + 1;
        remessa(anterior, numero);
        RecordingMessages msgs;
        auto* f = abreRemessas();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Lançamento da Remessa de Embalagem"));
        // A new record starts with OP_RETORNO 'N' and the return date disabled; checking the box
        // enables both date fields.
        w->bttIncluirClick();
        DataSet* ds = f->IBQ_RemessaEmbalagem;
        QCOMPARE(ds->state(), DataSetState::Insert);
        QCOMPARE(ds->fieldByName("OP_RETORNO").asString(), QString("N"));
        QVERIFY(!f->edtDataRetorno->isEnabled());
        f->ckbRetorno->setChecked(true);
        QVERIFY(f->edtDataRetorno->isEnabled() && f->edtDataPrevista->isEnabled());
        QCOMPARE(f->lkTipoProduto->currentText(), QString("<Não Identificado>"));
        ds->fieldByName("DT_REMESSA").setValue(QDate(2026, 12, 10));
        f->lkDestinatario->setKeyValue(1);
        QCOMPARE(f->lkCodigoDestinatario->currentText(), QString("1"));
        f->lkCodigoEmbalagem->setKeyValue(10);
        QCOMPARE(f->lkTipoEmbalagem->currentText(), QString("Caixa Retornável"));
        f->edtNumeroEmbalagem->setFocus();
        // keyClicks types through the edit's own input path instead of setting the field directly.
        QTest::keyClicks(f->edtNumeroEmbalagem, numero);
        // The first save is refused because the earlier remittance with this number has no return
        // date. The record stays in Insert and the table still holds only one row with the number.
        salva();
        QCOMPARE(msgs.texts(), QStringList{EmTransito});
        QCOMPARE(ds->state(), DataSetState::Insert);
        QCOMPARE(conta(QStringLiteral("select count(*) from MOV_EMBALAGEM where NO_EMBALAGEM = %1").arg(platform::db::quoted(numero))), 1);

        // Giving the earlier remittance a return date releases the number, and the same pending
        // insert is saved again.
        outra(QStringLiteral("update MOV_EMBALAGEM set DT_RETORNO = '05.12.2026' where ID_EMBALAGEM = %1").arg(anterior));
        msgs.clear();
        salva();
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join('|')));
        QCOMPARE(ds->state(), DataSetState::Browse);
        // Exactly one remittance of the number is still open now, the one the screen just saved.
        QCOMPARE(conta(QStringLiteral("select count(*) from MOV_EMBALAGEM where NO_EMBALAGEM = %1 and DT_RETORNO is null")
                           .arg(platform::db::quoted(numero))),
                 1);
        // The new remittance is out now; changing it is no second remittance.
        ds->edit();
        ds->fieldByName("NO_LACRE").setValue(QStringLiteral("L-77"));
        salva();
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join('|')));
        // Reads the row at anterior + 1, the remittance the screen saved, to show the edit reached
        // the database.
        QCOMPARE(valor(QStringLiteral("select NO_LACRE from MOV_EMBALAGEM where ID_EMBALAGEM = %1").arg(anterior + 1)).toString(),
                 QString("L-77"));
    }

    // The capture's checks in order, and the recipient rule.
    void captura_data()
    {
        QTest::addColumn<QString>("serie");
        QTest::addColumn<QString>("numero");
        QTest::addColumn<QString>("caneca");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<int>("linhas");
        // The rows follow the order in which the capture checks run: series, number (which must be
        // whole, so "5.0" fails), compartment, lookup, remitted, recipient.
        QTest::newRow("no series") << "" << "500" << "A1" << "Informe a Série do documento." << 0;
        QTest::newRow("no number") << "SAI" << "" << "A1" << "Informe o Nº do documento." << 0;
        QTest::newRow("number not whole") << "SAI" << "5.0" << "A1" << "Informe o Nº do documento." << 0;
        QTest::newRow("no compartment") << "SAI" << "500" << "" << "Informe a Caneca" << 0;
        QTest::newRow("not found") << "SAI" << "999" << "A1" << "Documento não encontrado" << 0;
        QTest::newRow("apostrophe") << "S'I" << "500" << "A1" << "Documento não encontrado" << 0;
        QTest::newRow("remitted") << "SAI" << "502" << "A1" << "Documento já remetido." << 0;
        QTest::newRow("other recipient") << "SAI" << "503" << "A1"
                                         << "Este documento não pode ser capturado pois nem o Cliente nem o Representante são o"
                                            " Destinatário da remessa."
                                         << 0;
        QTest::newRow("customer") << "SAI" << "500" << "A1" << "" << 2;
        // Lower-case "sai" and "b2" still find and store the document, showing that series and
        // compartment are upper-cased.
        QTest::newRow("representative") << "sai" << "501" << "b2" << "" << 1;
    }
    void captura()
    {
        QFETCH(QString, serie);
        QFETCH(QString, numero);
        QFETCH(QString, caneca);
        QFETCH(QString, mensagem);
        QFETCH(int, linhas);
        RecordingMessages msgs;
        // The second argument is the recipient: exit 500 passes through its customer 1, and exit
        // 501 through its representative 1.
        TfrmCapturaPedidoEmbalagem d(7, 1);
        QCOMPARE(d.windowTitle(), QString("Capturar Documento"));
        QTest::keyClicks(d.mskSerie, serie);
        QTest::keyClicks(d.mskNoPedido, numero);
        QTest::keyClicks(d.mskCaneca, caneca);
        d.btnCapturar->click();
        // A refused capture leaves exactly one message; a successful one leaves none.
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(d.cdsProdutos->recordCount(), linhas);
        // After a successful capture only Cancel is enabled; after a refusal only Capture is.
        QCOMPARE(d.btnCapturar->isEnabled(), linhas == 0);
        QCOMPARE(d.btnCancelar->isEnabled(), linhas > 0);
        if (linhas > 0) {
            d.cdsProdutos->first();
            QCOMPARE(d.cdsProdutos->fieldByName("cdsSerie").asString(), serie.toUpper());
            QCOMPARE(d.cdsProdutos->fieldByName("cdsCaneca").asString(), caneca.toUpper());
            // The first buffered record is the lot L1 line, which both exit 500 and exit 501
            // carry.
            QCOMPARE(d.cdsProdutos->fieldByName("cdsNoLote").asString(), QString("L1"));
            // Cancel empties the buffer, clears the series and enables Capture again.
            d.btnCancelar->click();
            QCOMPARE(d.cdsProdutos->recordCount(), 0);
            QVERIFY(d.btnCapturar->isEnabled() && d.mskSerie->text().isEmpty());
        }
    }

    // Lowering a captured 10 to 6 adds a 4 of the same lot and compartment; the
    // capture is saved from the remittance screen as one unit.
    void divideESalva()
    {
        // Remittance 20 starts with no lines, so every line it ends with comes from this capture.
        remessa(20, "CAP-1");
        auto* f = abreRemessa(20);
        QVERIFY(f);
        RecordingMessages msgs;
        QString visto;
        // The hook replaces the dialog's modal run, so the lambda must drive the dialog and close
        // it itself. The first check shows the dialog was built for the current remittance, 20.
        TfrmCapturaPedidoEmbalagem::executa = [&](TfrmCapturaPedidoEmbalagem& d) {
            QCOMPARE(d.iidEmbalagem, std::int64_t(20));
            d.mskSerie->setText("SAI");
            d.mskNoPedido->setText("500");
            d.mskCaneca->setText("C1");
            d.btnCapturar->click();
            // 15 is the 10 screws plus the 5 nuts of exit 500.
            QCOMPARE(d.TotalDocumento(), Decimal::fromInteger(15));
            DataSet* b = d.cdsProdutos;
            QVERIFY(b->locate("cdsQuantidade", {Value(Decimal::fromInteger(10))}));
            b->edit();
            b->fieldByName("cdsQuantidade").setValue(Decimal::fromInteger(6));
            b->post();
            // Leaving the grid performs the split: the 10 lowered to 6 gains an appended record of
            // 10 − 6 = 4 with the same lot, compartment, series and number. That takes the buffer
            // from 2 records to 3.
            d.DBGrid1Exit();
            QCOMPARE(b->recordCount(), 3);
            b->last();
            visto = b->fieldByName("cdsCaneca").asString() + '/' + b->fieldByName("cdsQuantidade").asDecimal().toString() + '/'
                    + b->fieldByName("cdsNoLote").asString() + '/' + b->fieldByName("cdsSerie").asString() + '/'
                    + b->fieldByName("cdsNoPedido").asString();
            // Leaving again splits nothing more.
            d.DBGrid1Exit();
            // A second exit compares again and finds nothing short, so no fourth record appears.
            QCOMPARE(b->recordCount(), 3);
            // Saving writes the buffer and empties it, ready for another document.
            d.btnSalvar->click();
            QCOMPARE(d.cdsProdutos->recordCount(), 0);
            d.btnFechar->click();
        };
        QVERIFY(f->btnCapturaPedido->isEnabled());
        QCOMPARE(f->btnCapturaPedido->text(), QString("Ca&pturar Documento"));
        f->btnCapturaPedido->click();
        // The appended record read in the hook: compartment C1, 4 units, lot L1, series SAI,
        // number 500.
        QCOMPARE(visto, QString("C1/4.000/L1/SAI/500"));
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join('|')));
        // In key order: the lowered 6, the untouched 5 of L2, then the split 4.
        QCOMPARE(resumo(20), QString("C1/6.000/L1 C1/5.000/L2 C1/4.000/L1"));
        QCOMPARE(f->IBQ_ProdutoRemessa->recordCount(), 3); // the screen's list read again
    }

    // A quantity raised above the captured one, or lowered to nothing, is refused.
    void quantidadeRecusada_data()
    {
        QTest::addColumn<QString>("nova");
        QTest::addColumn<QStringList>("mensagens");
        QTest::addColumn<QString>("fica");
        // Raising 10 to 12 draws two messages, leaves the 12 in the buffer and saves nothing.
        QTest::newRow("above") << "12"
                               << QStringList{"A soma da Qtde não deve ser maior que a quantidade total do pedido.",
                                              "A quantidade informada ultrapassou a quantidade total do pedido."}
                               << "12";
        // Zero and negative quantities draw one message and put the 10 back.
        QTest::newRow("zero") << "0" << QStringList{"Informe uma quantidade maior que zero."} << "10";
        QTest::newRow("negative") << "-1" << QStringList{"Informe uma quantidade maior que zero."} << "10";
    }
    void quantidadeRecusada()
    {
        QFETCH(QString, nova);
        QFETCH(QStringList, mensagens);
        QFETCH(QString, fica);
        remessa(21, "CAP-2");
        RecordingMessages msgs;
        {
            TfrmCapturaPedidoEmbalagem d(21, 1);
            d.mskSerie->setText("SAI");
            d.mskNoPedido->setText("500");
            d.mskCaneca->setText("C1");
            d.btnCapturar->click();
            DataSet* b = d.cdsProdutos;
            QVERIFY(b->locate("cdsQuantidade", {Value(Decimal::fromInteger(10))}));
            b->edit();
            // parse is dereferenced directly, since every value in the data table parses.
            b->fieldByName("cdsQuantidade").setValue(*Decimal::parse(nova));
            b->post();
            // Leaving the grid may abort after its message; the abort is swallowed so the buffer
            // can still be checked.
            try {
                d.DBGrid1Exit();
            } catch (const platform::Abort&) {
            }
            // A refused quantity never splits, so the buffer keeps the two captured records.
            QCOMPARE(b->recordCount(), 2);
            QCOMPARE(b->fieldByName("cdsQuantidade").asDecimal(), *Decimal::parse(fica));
            d.btnSalvar->click();
        }
        // Only the leading messages are compared, because the save can add messages of its own
        // after them.
        QCOMPARE(msgs.texts().mid(0, mensagens.size()), mensagens);
        // Only the raised quantity blocks the save entirely. In the other rows lines are written,
        // and the deletes below remove them so every row can reuse id 21.
        if (mensagens.size() == 2)
            QCOMPARE(conta("select count(*) from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = 21"), 0);
        outra("delete from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = 21");
        outra("delete from MOV_EMBALAGEM where ID_EMBALAGEM = 21");
    }

    // A line the database refuses half way leaves none of the capture.
    void capturaRecusadaNaoGravaNada()
    {
        remessa(22, "CAP-3");
        // The trigger refuses only the quantity-5 line, the second of the two. The first line is
        // already inserted when the error comes, so the count of zero below shows that the whole
        // save was undone.
        outra("create exception E_EMBALAGEM_TESTE 'linha recusada pelo teste'");
        outra("create trigger T_EMBALAGEM_TESTE for MOV_EMBALAGEM_PRODUTO before insert as begin"
              " if (new.QT_PRODUTO = 5) then exception E_EMBALAGEM_TESTE; end");
        bool recusou = false;
        {
            TfrmCapturaPedidoEmbalagem d(22, 1);
            d.mskSerie->setText("SAI");
            d.mskNoPedido->setText("500");
            d.mskCaneca->setText("C1");
            d.btnCapturar->click();
            QCOMPARE(d.cdsProdutos->recordCount(), 2);
            try {
                // The handler is called directly so its database error reaches this catch, where
                // the message proves the trigger was the cause.
                d.btnSalvarClick();
            } catch (const platform::db::DatabaseError& e) {
                recusou = e.message().contains("linha recusada pelo teste");
            }
            QCOMPARE(d.cdsProdutos->recordCount(), 2); // the buffer stays for another try
        }
        // The trigger and exception are dropped before any check, because a failing QVERIFY
        // returns at once and would leave them for later tests.
        outra("drop trigger T_EMBALAGEM_TESTE");
        outra("drop exception E_EMBALAGEM_TESTE");
        QVERIFY(recusou);
        QCOMPARE(conta("select count(*) from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = 22"), 0);
    }

    // "Gerar Transferência" on the line screen opened from the remittance.
    void transferencia_data()
    {
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<QString>("manter");
        QTest::addColumn<QString>("destino");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("depois");
        // The kept quantity must lie strictly between 0 and the line's quantity, so 1 to 9 for 10.
        // Keeping 4 of 10.125 moves 10.125 − 4 = 6.125 to B2.
        QTest::newRow("keep all") << "10" << "10" << "B2" << "Informe a qtde que será mantida neste local, entre 1 e 9" << "A1/10.000/L1";
        QTest::newRow("keep none") << "10" << "0" << "B2" << "Informe a qtde que será mantida neste local, entre 1 e 9" << "A1/10.000/L1";
        QTest::newRow("no destination") << "10" << "4" << "" << "Informe o local da transferência." << "A1/10.000/L1";
        QTest::newRow("three decimals") << "10.125" << "4" << "B2" << "" << "A1/4.000/L1 B2/6.125/L1";
    }
    void transferencia()
    {
        QFETCH(QString, qtde);
        QFETCH(QString, manter);
        QFETCH(QString, destino);
        QFETCH(QString, mensagem);
        QFETCH(QString, depois);
        // Every data row reuses ids 30 and 300, so what the previous row left behind is removed
        // first.
        outra("delete from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = 30");
        outra("delete from MOV_EMBALAGEM where ID_EMBALAGEM = 30");
        remessa(30, "TR-1");
        linha(300, 30, "SAI", 500, qtde);
        auto* f = abreRemessa(30);
        QVERIFY(f);
        QCOMPARE(f->IBQ_ProdutoRemessa->recordCount(), 1);
        // BitBtn2 is enabled here because the remittance has a line; linhaDigitada shows it
        // disabled when there is none.
        QVERIFY(f->BitBtn2->isEnabled());
        f->BitBtn2->click();
        auto* l = ativa<TfrmProdutoRemessaEmbalagem>();
        QVERIFY(l);
        QVERIFY(!f->isEnabled()); // the remittance waits for its lines
        QCOMPARE(l->IBQ_ProdutoRemessa->fieldByName("ID_EMBALAGEM_PRODUTO").asInteger(), 300);
        QCOMPARE(l->lblTransfLocal->text(), QString("o restante transferir para Sub-Divisão"));
        RecordingMessages msgs;
        l->ceManterUnidades->setText(manter);
        l->edtTransfLocal->setText(destino);
        // Runs through w->Executa, under which a database error becomes one entry in avisos, as
        // transferenciaRecusadaNaoGravaNada checks.
        w->Executa([l] { l->btnGerarTransferenciaClick(); });
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(resumo(30), depois);
        // The resumo string has one space between lines, so its space count plus one is the
        // expected number of lines.
        QCOMPARE(l->IBQ_ProdutoRemessa->recordCount(), depois.count(' ') + 1);
        fechaTela(l);
        // Closing the line screen enables the remittance again, and its list is read again to show
        // the split.
        QVERIFY(f->isEnabled());
        QCOMPARE(f->IBQ_ProdutoRemessa->recordCount(), depois.count(' ') + 1);
    }

    // The update refused after the new line was written leaves neither.
    void transferenciaRecusadaNaoGravaNada()
    {
        remessa(31, "TR-2");
        linha(310, 31, "SAI", 500, "10");
        outra("create exception E_EMBALAGEM_TESTE 'update recusado pelo teste'");
        outra("create trigger T_EMBALAGEM_TESTE for MOV_EMBALAGEM_PRODUTO before update as begin exception E_EMBALAGEM_TESTE; end");
        auto* f = abreRemessa(31);
        QVERIFY(f);
        f->BitBtn1->click();
        auto* l = ativa<TfrmProdutoRemessaEmbalagem>();
        QVERIFY(l);
        w->bttMostrarTodosClick();
        QVERIFY(l->IBQ_ProdutoRemessa->locate("ID_EMBALAGEM_PRODUTO", {Value(310)}));
        l->ceManterUnidades->setText("3");
        l->edtTransfLocal->setText("B2");
        w->Executa([l] { l->btnGerarTransferenciaClick(); });
        // Dropped before the checks, for the same reason as in capturaRecusadaNaoGravaNada.
        outra("drop trigger T_EMBALAGEM_TESTE");
        outra("drop exception E_EMBALAGEM_TESTE");
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(resumo(31), QString("A1/10.000/L1"));
    }

    // A line typed on the line screen must name an existing stock document; its lot is cleaned.
    void linhaDigitada()
    {
        remessa(32, "LN-1");
        auto* f = abreRemessa(32);
        QVERIFY(f);
        // With no lines yet, only the include button of the line area is enabled.
        QVERIFY(f->BitBtn1->isEnabled() && !f->BitBtn2->isEnabled());
        f->BitBtn1->click();
        auto* l = ativa<TfrmProdutoRemessaEmbalagem>();
        QVERIFY(l);
        RecordingMessages msgs;
        w->bttIncluirClick();
        DataSet* ds = l->IBQ_ProdutoRemessa;
        QTest::keyClicks(l->edtLocal, "D4");
        l->lkCodigoProduto->setKeyValue(1);
        QCOMPARE(l->lkProduto->currentText(), QString("Parafuso"));
        l->lkApresentacao->setKeyValue(1);
        ds->fieldByName("QT_PRODUTO").setValue(Decimal::fromInteger(2));
        QTest::keyClicks(l->edtSerie, "sai");
        // Typed lower case, the series is stored upper case.
        QCOMPARE(ds->fieldByName("DS_SERIE").asString(), QString("SAI"));
        QTest::keyClicks(l->edtNumero, "999");
        l->edtLote->setFocus();
        QTest::keyClicks(l->edtLote, "l-9 x");
        // On leaving the lot field, "l-9 x" is upper-cased and its space removed, giving "L-9X".
        l->edtLoteExit();
        QCOMPARE(ds->fieldByName("NO_LOTE").asString(), QString("L-9X"));
        // Number 999 is no exit document, so the save is refused and the record stays in Insert.
        salva();
        QCOMPARE(msgs.texts(), QStringList{"O pedido informado não existe ou não é do tipo de saída"});
        QCOMPARE(ds->state(), DataSetState::Insert);
        // Exit 500 exists, so this save passes without adding a message; the count stays 1.
        ds->fieldByName("NO_PEDIDO").setValue(500);
        salva();
        QCOMPARE(msgs.count(), 1);
        QCOMPARE(resumo(32), QString("D4/2.000/L-9X"));
        fechaTela(l);
        QVERIFY(f->isEnabled());
        QCOMPARE(f->IBQ_ProdutoRemessa->recordCount(), 1);
        QVERIFY(f->BitBtn3->isEnabled());
        // The queued Yes answers the delete confirmation, whose text is then checked as the last
        // message.
        msgs.answer(Answer::Yes);
        f->BitBtn3->click();
        QCOMPARE(msgs.texts().last(), QString("Tem certeza que deseja excluir este registro?"));
        QCOMPARE(conta("select count(*) from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM = 32"), 0);
        QCOMPARE(f->IBQ_ProdutoRemessa->recordCount(), 0);
    }

    // Printing: only the exit documents are printed and marked; the phase event
    // moves the commercial document when a target is configured.
    void imprime_data()
    {
        QTest::addColumn<bool>("configurado");
        QTest::newRow("configured") << true;
        QTest::newRow("none") << false;
    }
    void imprime()
    {
        QFETCH(bool, configurado);
        // Two data rows need distinct ids: the commercial document gets id base, number base × 100
        // and nature base + 1.
        const int base = configurado ? 40 : 50;
        outra(QStringLiteral("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_NAT_OPERACAO, ID_SITUACAO_ORCAMENTO)"
                             " values (%1, '1', %2, %3, -3)")
                  .arg(base)
                  .arg(base * 100)
                  .arg(base + 1));
        // The phase rule says event -151 on nature base + 1 moves situation -3 to -4. Without it
        // the situation must stay -3.
        if (configurado)
            outra(QStringLiteral("insert into MOV_ATUALIZACAO_FASE_DOC (ID_NAT_OPERACAO, ID_EVENTO_FASE, ID_SITUACAO_ORCAMENTO)"
                                 " values (%1, -151, -4)")
                      .arg(base + 1));
        // Numbers far from the other tests' documents.
        const int saida = base * 10 + 5000, entrada = base * 10 + 5001;
        // For base 40, ids 400 and 401 with numbers 5400 and 5401; both are linked to commercial
        // document 40.
        documento(base * 10, "SAI", saida, 2, 1, "null", QString::number(base));
        documento(base * 10 + 1, "ENT", entrada, 1, 1, "null", QString::number(base));
        remessa(base, "PR-" + QString::number(base));
        // Exit line of 7 in C2 and entry line of 3 in C1, so any printed entry would show up in
        // the counts below.
        linha(base * 10, base, "SAI", saida, "7", "C2");
        linha(base * 10 + 1, base, "ENT", entrada, "3", "C1");
        Document doc;
        // The hook keeps the built document instead of showing a preview, so its pages and fields
        // can be inspected.
        PreviewDialog::run = [&doc](PreviewDialog& d) { doc = d.document(); };
        auto* f = abreRemessa(base);
        QVERIFY(f);
        RecordingMessages msgs;
        f->BitBtn4->click();
        QVERIFY2(msgs.isEmpty(), qPrintable(msgs.texts().join('|')));
        QCOMPARE(doc.title, QString("Mapa da Embalagem"));
        // A4 landscape, in millimetres.
        QCOMPARE(doc.pages.front().size, QSizeF(297, 210));
        const auto linhas = doc.inBand("rbDetalhe");
        // A single compartment field and a total of 7 show that the entry line of 3 was left out.
        QCOMPARE(doc.findAll("CD_SUBDIVISAO").size(), size_t(1));
        QCOMPARE(doc.findAll("qrlNumero").front()->text, QString::number(saida));
        QCOMPARE(doc.findAll("qreQtdeTotal").front()->text, QString("7"));
        QVERIFY(doc.texts().contains("Qtde Total:"));
        QVERIFY(doc.texts().contains("PR-" + QString::number(base)));
        QVERIFY(!linhas.empty());
        // Only the exit document gets today's date as its reference; the entry stays null.
        QCOMPARE(valor(QStringLiteral("select DT_REFERENCIA from MOV_ARMAZENA where ID_ARMAZENA = %1").arg(base * 10)).toDate(), Hoje());
        QVERIFY(valor(QStringLiteral("select DT_REFERENCIA from MOV_ARMAZENA where ID_ARMAZENA = %1").arg(base * 10 + 1)).isNull());
        QCOMPARE(conta(QStringLiteral("select ID_SITUACAO_ORCAMENTO from MOV_NF_COMERCIO where ID_NF_COMERCIO = %1").arg(base)),
                 configurado ? -4 : -3);
        // One log row, keyed by the commercial document's id, appears only when the phase actually
        // moved.
        QCOMPARE(conta(QStringLiteral("select count(*) from MOV_LOG_CONTROLE where ID_LOG_REGISTRO = %1").arg(base)), configurado ? 1 : 0);
    }

    // A remittance of entry documents only is not printed and marks nothing.
    void soEntradasNaoImprime()
    {
        documento(600, "ENT", 6600, 1, 1);
        remessa(60, "PR-60");
        linha(600, 60, "ENT", 6600, "3");
        int previas = 0;
        // Counts previews, to prove the refusal comes before any report is built.
        PreviewDialog::run = [&previas](PreviewDialog&) { ++previas; };
        auto* f = abreRemessa(60);
        QVERIFY(f);
        RecordingMessages msgs;
        f->BitBtn4->click();
        QCOMPARE(msgs.texts(), QStringList{NaoImprime});
        QCOMPARE(previas, 0);
        QVERIFY(valor("select DT_REFERENCIA from MOV_ARMAZENA where ID_ARMAZENA = 600").isNull());
    }

    // A line of series ID prints the commercial document's series and number.
    void serieId()
    {
        // The line's number 71 is the id of commercial document 71, whose series U and number 4321
        // should print instead of "ID" and 71.
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, DS_SERIE_NF, NR_NOTA_FISCAL, ID_SITUACAO_ORCAMENTO) values (71, 'U', 4321, -3)");
        documento(710, "ID", 71, 2, 1);
        documento(711, "SAI", 7711, 2, 1);
        remessa(70, "PR-70");
        linha(700, 70, "ID", 71, "2", "A1");
        linha(701, 70, "SAI", 7711, "1", "A2");
        Document doc;
        PreviewDialog::run = [&doc](PreviewDialog& d) { doc = d.document(); };
        auto* f = abreRemessa(70);
        QVERIFY(f);
        f->BitBtn4->click();
        QStringList series, numeros;
        for (const auto* i : doc.findAll("qrlSerie"))
            series << i->text;
        for (const auto* i : doc.findAll("qrlNumero"))
            numeros << i->text;
        // The lines print in compartment order, A1 before A2.
        QCOMPARE(series, QStringList({"U", "SAI"}));
        QCOMPARE(numeros, QStringList({"4321", "7711"}));
    }

    // The installation's captions: the grid's compartment, presentation and lot, the line
    // screen's labels, the map's lot and group heads.
    void legendas()
    {
        outra("update TAB_PARAMETRO set NM_SUB_DIVISAO_ARM = 'Caneca', DS_APRESENTACAO = 'Embalagem', NM_LOTE_PRODUTO = 'Partida',"
              " NM_GRUPO_PRODUTO = 'Família'");
        // Remittance 70 was built by serieId, which runs earlier.
        auto* f = abreRemessa(70);
        QVERIFY(f);
        QStringList titulos;
        for (int c = 0; c < f->grdProdutos->columnCount(); ++c)
            titulos << f->grdProdutos->columnTitle(c);
        // Seven grid columns, three of them taking the installation's captions.
        QCOMPARE(titulos, QStringList({"Caneca", "Série", "Nº Documento", "Produto", "Embalagem", "Partida", "Qtde"}));
        f->BitBtn1->click();
        auto* l = ativa<TfrmProdutoRemessaEmbalagem>();
        QVERIFY(l);
        // Read before closing, since the line screen is gone afterwards.
        const QStringList rotulos = {l->lblLocal->text(), l->lblApresentacao->text(), l->lblLote->text(), l->lblTransfLocal->text()};
        fechaTela(l);
        Document doc;
        PreviewDialog::run = [&doc](PreviewDialog& d) { doc = d.document(); };
        f->BitBtn4->click();
        outra("update TAB_PARAMETRO set NM_SUB_DIVISAO_ARM = null, DS_APRESENTACAO = null, NM_LOTE_PRODUTO = null, NM_GRUPO_PRODUTO = null");
        // The transfer label joins its fixed text with the compartment caption.
        QCOMPARE(rotulos, QStringList({"Caneca", "Embalagem", "Partida", "o restante transferir para Caneca"}));
        QCOMPARE(doc.findAll("lblLote").front()->text, QString("Partida"));
        QCOMPARE(doc.findAll("lblGrupo").front()->text, QString("Família"));
    }

    // A log row the database refuses leaves the documents unmarked and the phase as it was.
    void logRecusadoNaoMarca()
    {
        // Commercial document 80 of nature 81 has a phase rule, so a normal printing would move it
        // to -4 and write a log row, and that log insert is the one the trigger refuses.
        outra("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_NAT_OPERACAO, ID_SITUACAO_ORCAMENTO) values (80, 81, -3)");
        outra("insert into MOV_ATUALIZACAO_FASE_DOC (ID_NAT_OPERACAO, ID_EVENTO_FASE, ID_SITUACAO_ORCAMENTO) values (81, -151, -4)");
        documento(800, "SAI", 8800, 2, 1, "null", "80");
        remessa(80, "PR-80");
        linha(800, 80, "SAI", 8800, "1");
        outra("create exception E_EMBALAGEM_TESTE 'registro recusado pelo teste'");
        outra("create trigger T_EMBALAGEM_TESTE for MOV_LOG_CONTROLE before insert as begin exception E_EMBALAGEM_TESTE; end");
        PreviewDialog::run = [](PreviewDialog&) {};
        auto* f = abreRemessa(80);
        QVERIFY(f);
        // Under w->Executa the log failure becomes one warning.
        w->Executa([f] { f->BitBtn4Click(); });
        outra("drop trigger T_EMBALAGEM_TESTE");
        outra("drop exception E_EMBALAGEM_TESTE");
        QCOMPARE(avisos.size(), 1);
        // The reference date and the phase are undone together with the refused log row.
        QVERIFY(valor("select DT_REFERENCIA from MOV_ARMAZENA where ID_ARMAZENA = 800").isNull());
        QCOMPARE(conta("select ID_SITUACAO_ORCAMENTO from MOV_NF_COMERCIO where ID_NF_COMERCIO = 80"), -3);
    }

    // Another workstation holding one of the documents: the printing waits, gives up and
    // marks none of them (the other document included).
    void documentoPresoNaoMarcaNenhum()
    {
        documento(900, "SAI", 9900, 2, 1);
        documento(901, "SAI", 9901, 2, 1);
        remessa(90, "PR-90");
        linha(900, 90, "SAI", 9900, "1");
        linha(901, 90, "SAI", 9901, "1");
        // A second connection stands for the other workstation; its uncommitted update holds row
        // 901 locked.
        auto estacao = fx->attachAgain();
        platform::db::Transaction trava(*estacao);
        platform::db::Query::exec(trava, "update MOV_ARMAZENA set NO_REFERENCIA = 'OUTRA' where ID_ARMAZENA = 901");
        PreviewDialog::run = [](PreviewDialog&) {};
        auto* f = abreRemessa(90);
        QVERIFY(f);
        // The printing meets the lock on 901 and gives up with one warning, leaving 900 unmarked
        // as well.
        w->Executa([f] { f->BitBtn4Click(); });
        // Rolling back releases the lock for the second attempt.
        trava.rollback();
        QCOMPARE(avisos.size(), 1);
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where ID_ARMAZENA in (900, 901) and DT_REFERENCIA is not null"), 0);
        // Once the other workstation is done, printing marks both.
        avisos.clear();
        // The same printing now marks both documents.
        w->Executa([f] { f->BitBtn4Click(); });
        QVERIFY(avisos.isEmpty());
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where ID_ARMAZENA in (900, 901) and DT_REFERENCIA is not null"), 2);
    }

    // The remittance's rule never turns on a button the group has no right to.
    void direitosDoGrupo()
    {
        // The print right is revoked before the screen opens, so the screen's button rule applies
        // to it from the start.
        retiraDireito("frmLancamentoRemessaEmbalagem", "BitBtn4");
        auto* f = abreRemessa(70);
        QVERIFY(f);
        // States are read before the helpers change anything, and the checks come after the right
        // is restored below.
        const bool imprimir = f->BitBtn4->isEnabled(), incluir = f->BitBtn1->isEnabled();
        // In Insert the capture button becomes enabled while print stays off.
        w->bttIncluirClick();
        const bool imprimirNovo = f->BitBtn4->isEnabled(), capturarNovo = f->btnCapturaPedido->isEnabled();
        w->bttCancelarClick();
        fechaTelas();
        // Puts the right back by inserting its authorization row with the negated component id as
        // its key. This runs before the checks so a failing check cannot skip it.
        outra(QStringLiteral("insert into SIS_EVENTO_AUTORIZADO (ID_EVENTO_AUTORIZADO, ID_GR_USUARIO, ID_COMPONENTE)"
                             " select -c.ID_COMPONENTE, %1, c.ID_COMPONENTE from SIS_COMPONENTE c join SIS_FORMULARIO f"
                             " on f.ID_FORM = c.ID_FORM where f.NM_FORM = 'frmLancamentoRemessaEmbalagem' and c.NM_COMPONENTE = 'BitBtn4'")
                  .arg(sessao.grupousuario));
        QVERIFY(!imprimir);
        QVERIFY(incluir);
        QVERIFY(!imprimirNovo);
        QVERIFY(capturarNovo);
    }
};

// Creates the application and runs the private slots in declaration order, which the shared rows
// above rely on.
QTEST_MAIN(TestRemessaEmbalagem)
#include "tst_remessaembalagem.moc"
