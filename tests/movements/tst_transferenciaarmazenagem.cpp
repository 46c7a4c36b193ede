// The guided transfer driven as a clerk would: the place typed as location "."
// presentation, the whole content or one balance moved, the destination's stock type
// rules, and the transfer written as one unit.
#include "DocumentosDeTeste.h"

#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageCaption.h"
#include "platform/widgets/Messages.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "shipping/TfrmTranferenciaArmazenagem.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

using platform::db::Decimal;
using platform::db::Value;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

// Keeps the caption of every box shown.
struct Legendas : platform::widgets::MessageBackend {
    // The captions in the order the boxes were shown.
    QStringList vistas;
    // Answers Yes to every box, recording the caption current when the box is shown.
    Answer show(const platform::widgets::Messages::Message&) override
    {
        vistas << platform::widgets::Messages::currentCaption();
        return Answer::Yes;
    }
};

class TestTransferenciaArmazenagem : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    TfrmTranferenciaArmazenagem* abre()
    {
        // Opens the guided transfer by its menu handler name and returns the active form.
        w->ExecutaMenu("TransfernciacomAlteraodeProduto1Click");
        return ativa<TfrmTranferenciaArmazenagem>();
    }
    // Inserts one balance row; location comes before lot, and presentation 1 with standard 510 are
    // the defaults.
    void saldo(int produto, int local, const char* lote, const char* qt, int apres = 1, int padrao = 510)
    {
        outra(QString("insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE,"
                      " QT_EST_ARMAZENA) values (%1, %2, %3, '%4', %5, %6)")
                  .arg(produto)
                  .arg(apres)
                  .arg(local)
                  .arg(QLatin1String(lote))
                  .arg(padrao)
                  .arg(QLatin1String(qt)));
    }
    // Sums the balances of product, location and lot, with coalesce giving 0 when no row matches.
    Decimal saldoDe(int produto, int local, const char* lote)
    {
        return valor(QString("select coalesce(sum(QT_EST_ARMAZENA), 0) from MOV_EST_ARMAZENA where ID_PRODUTO = %1 and ID_LOCAL_ARMAZENA = %2"
                             " and NO_LOTE = '%3'")
                         .arg(produto)
                         .arg(local)
                         .arg(QLatin1String(lote)))
            .toDecimal();
    }
    // Headers plus lines in one number, compared before and after a confirm to show that nothing
    // was written.
    qint64 documentos() { return conta("select count(*) from MOV_ARMAZENA") + conta("select count(*) from MOV_ARMAZENA_PRO"); }
    // Typed into an address box and Enter pressed (which leaves the box).
    void endereco(TfrmTranferenciaArmazenagem* f, QLineEdit* caixa, QWidget* pagina, const QString& texto)
    {
        // The box's page is shown first, so the box can take focus.
        f->pgcTransferencia->setCurrentWidget(pagina);
        // The warning window of an earlier case may have taken the activation.
        QApplication::setActiveWindow(w.get());
        // Pending events are processed before the box takes focus.
        QCoreApplication::processEvents();
        caixa->setFocus();
        caixa->selectAll();
        // The box's whole text was selected, so the typed address replaces it.
        QTest::keyClicks(caixa, texto);
        QTest::keyClick(caixa, Qt::Key_Return);
        // Processing events lets the handling that Return starts finish before the caller asserts.
        QCoreApplication::processEvents();
    }
    // The origin box lives on page tsOrigem.
    void origem(TfrmTranferenciaArmazenagem* f, const QString& texto) { endereco(f, f->edtEnderecoOrigem, f->tsOrigem, texto); }
    // The destination box lives on page tsDestino.
    void destino(TfrmTranferenciaArmazenagem* f, const QString& texto) { endereco(f, f->edtEnderecoDestino, f->tsDestino, texto); }
    void parcial(TfrmTranferenciaArmazenagem* f, const QString& codigo, const QString& lote, const QString& qtde)
    {
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        f->edtCodigoProduto->setText(codigo);
        // setText does not run the box's exit handler, so it is called by hand; it fills the
        // description from the code.
        f->edtCodigoProdutoExit();
        f->edtLote->setText(lote);
        // The partial item always uses standard 510.
        f->lkPadrao->setKeyValue(510);
        f->edtQtde->setText(qtde);
    }
    void confirma(TfrmTranferenciaArmazenagem* f)
    {
        w->Executa([f] { f->btnConfirmarTransferenciaClick(); });
        // The button is enabled again after every confirm, whether it succeeded or was refused.
        QCOMPARE(f->btnConfirmarTransferencia->isEnabled(), true);
    }

private slots:
    void initTestCase()
    {
        montaDocumentos();
        // Presentation 2, CX, is the one init sets as the parameters' presentation.
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (2, 'CX', 'Caixa')");
        // Product 3 is what the whole content is re-identified as.
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (3, 'P3', 'Prego')");
        // Each product can be found by its own code, and product 1 also by "789001".
        for (const char* c : {"(1, 'P1')", "(2, 'P2')", "(3, 'P3')", "(1, '789001')"})
            outra(QString("insert into CAD_PRODUTO_CODIGO (ID_PRODUTO, CD_PRODUTO) values ") + c);
        // Stock types: one presentation only (7), one lot per product (8).
        outra("insert into TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES, ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL)"
              " values (7, 'Uma Apresentacao', 'N', 'S', 'S', 'S')");
        // Both stock types allow many products and locations; only the presentation rule (7) or
        // the lot rule (8) is restricted.
        outra("insert into TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES, ST_MULTI_PRODUTO, ST_MULTI_LOTE, ST_MULTI_LOCAL)"
              " values (8, 'Um Lote', 'S', 'S', 'N', 'S')");
        // 10 A01 origin, 11 B01 and 14 F01 any content, 12 C01 and 15 E01 one product, 13 D01 one presentation, 16 G01 one lot.
        for (const char* l : {"(10, 'A01', 'Local A01', 3)", "(11, 'B01', 'Local B01', 3)", "(12, 'C01', 'Local C01', 1)",
                              "(13, 'D01', 'Local D01', 7)", "(14, 'F01', 'Local F01', 3)", "(15, 'E01', 'Local E01', 1)",
                              "(16, 'G01', 'Local G01', 8)"})
            outra(QString("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE,"
                          " ID_RESPONSAVEL) values ")
                  + QString(l).replace(QLatin1String(")"), QLatin1String(", 1)")));
        // Both screens this suite opens, the transfer and the volume label, are passed to
        // liberaBotoes by menu handler and form name.
        liberaBotoes("TransfernciacomAlteraodeProduto1Click", "frmTranferenciaArmazenagem");
        liberaBotoes("ImprimirEtiquedadoVolume1Click", "frmParImprimirEtiquetaVolume");
    }
    void init()
    {
        avisos.clear();
        // The parameters are reset before each case, because nadaGravado empties them.
        outra("update TAB_PARAMETRO set ID_EMPRESA = 1, ID_MOTIVO_SAIDA = 2, ID_MOTIVO_ENTRADA = 1, ID_APRES_PRODUTO = 2");
        // Lines go before headers, then balances, so each case starts with no document and no
        // balance; the TR 1 and count checks rely on this.
        outra("delete from MOV_ARMAZENA_PRO");
        outra("delete from MOV_ARMAZENA");
        outra("delete from MOV_EST_ARMAZENA");
    }
    void cleanup() { fechaTelas(); }
    void cleanupTestCase() { desmontaDocumentos(); }

    // The address box sets the drop-downs and lists the balances of that place.
    void enderecoDaOrigem_data()
    {
        // linhas -1 means the balances query must be closed, not just empty.
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<int>("local");
        QTest::addColumn<int>("apresentacao");
        QTest::addColumn<int>("linhas");
        QTest::addColumn<QString>("mensagem");
        // A01 is location 10 and UN presentation 1; two balances are stored at A01.
        QTest::newRow("location and presentation") << "A01.UN" << 10 << 1 << 2 << "";
        // Only presentation 1 is stored at A01, so typing the location alone proposes it.
        QTest::newRow("one presentation stored") << "A01" << 10 << 1 << 2 << "";
        // D01 has stock type 7 (one presentation), and the presentation stored there, 2, is taken.
        QTest::newRow("type of one presentation") << "D01" << 13 << 2 << 1 << "";
        // An unknown location sets neither drop-down and leaves the balances closed.
        QTest::newRow("unknown location") << "Z99.UN" << 0 << 0 << -1 << "Local Inválido.";
        // A quote inside the location is just a location that does not exist.
        QTest::newRow("a quote is data") << "A0'1.UN" << 0 << 0 << -1 << "Local Inválido.";
        // The location is kept and its balances are listed, but the presentation stays empty.
        QTest::newRow("unknown presentation") << "A01.ZZ" << 10 << 0 << 2 << "Apresentação Inválida.";
    }
    void enderecoDaOrigem()
    {
        QFETCH(QString, digitado);
        QFETCH(int, local);
        QFETCH(int, apresentacao);
        QFETCH(int, linhas);
        QFETCH(QString, mensagem);
        // Two balances at A01 in presentation 1, and one at D01 in presentation 2.
        saldo(1, 10, "L1", "10");
        saldo(2, 10, "L2", "5");
        saldo(2, 13, "L2", "7", 2);
        RecordingMessages msgs;
        auto* f = abre();
        QVERIFY(f);
        // The label shows the format the box expects.
        QCOMPARE(f->lblEnderecoOrigem->text(), QString("Local.Apresentação"));
        origem(f, digitado);
        // When mensagem is empty, no box at all may appear.
        QCOMPARE(msgs.texts(), mensagem.isEmpty() ? QStringList() : QStringList{mensagem});
        QCOMPARE(f->lkLocalOrigem->keyValue(), local ? Value(local) : Value());
        QCOMPARE(f->lkApresentacaoOrigem->keyValue(), apresentacao ? Value(apresentacao) : Value());
        // A closed query is checked with isActive, because its record count would mean nothing.
        if (linhas < 0)
            QVERIFY(!f->IBQ_EstoqueOrigem->isActive());
        else
            QCOMPARE(f->IBQ_EstoqueOrigem->recordCount(), linhas);
    }

    // The whole content re-identified as another product: every positive balance
    // moves, the one below zero writes no line.
    void transferenciaTotalComNovoProduto()
    {
        // Three balances at A01, one of them below zero.
        saldo(1, 10, "L1", "10");
        saldo(2, 10, "L2", "5");
        saldo(1, 10, "L3", "-2");
        RecordingMessages msgs;
        auto* f = abre();
        origem(f, "A01.UN");
        // The listing includes the negative balance.
        QCOMPARE(f->IBQ_EstoqueOrigem->recordCount(), 3);
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        // Unchecking partial disables the partial group, so the whole content moves.
        f->chkParcial->setChecked(false);
        QVERIFY(!f->gbParcial->isEnabled());
        destino(f, "B01.UN");
        // The product change is locked until it is permitted.
        QVERIFY(!f->chkAlterarProduto->isEnabled());
        // The permit button both enables and checks the change option.
        f->btnPermitirAlterar->click();
        QVERIFY(f->chkAlterarProduto->isChecked());
        QVERIFY(f->gbAlteraProduto->isEnabled());
        f->edtCodigoProdutoNovo->setText("P3");
        // The exit handler is called by hand, as setText does not run it.
        f->edtCodigoProdutoNovoExit();
        QCOMPARE(f->edtDescricaoNovo->text(), QString("Prego"));
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Transferência executada com sucesso."});
        QCOMPARE(avisos, QStringList());
        // One TR 1 pair of headers for the whole content.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'TR' and NO_DOCUMENTO = 1"), 2);
        // Two exit lines: the balance of -2 wrote none.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where VL_FATOR_MOV = -1 and ID_LOCAL_ARMAZENA = 10"), 2);
        // Both entry lines at B01 are product 3 with the origin's presentation 1, not the
        // parameters' 2.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where VL_FATOR_MOV = 1 and ID_LOCAL_ARMAZENA = 11 and ID_PRODUTO = 3"
                       " and ID_APRES_PRODUTO = 1"),
                 2);
        // No line with a quantity of zero or less was written.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where QT_ARMAZENA_PRO <= 0"), 0);
        QCOMPARE(saldoDe(1, 10, "L1"), Decimal());
        QCOMPARE(saldoDe(2, 10, "L2"), Decimal());
        // The negative balance stays where it was.
        QCOMPARE(saldoDe(1, 10, "L3"), Decimal::fromInteger(-2));
        QCOMPARE(saldoDe(3, 11, "L1"), Decimal::fromInteger(10));
        // The lots are kept under the new product at location 11.
        QCOMPARE(saldoDe(3, 11, "L2"), Decimal::fromInteger(5));
        // The reasons kept, the company as both persons.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where ID_CLI_FOR = 1 and ((ID_MOTIVO = 2 and ID_ARMAZENA in (select ID_ARMAZENA"
                       " from MOV_ARMAZENA_PRO where VL_FATOR_MOV = -1)) or (ID_MOTIVO = 1 and ID_ARMAZENA in (select ID_ARMAZENA from"
                       " MOV_ARMAZENA_PRO where VL_FATOR_MOV = 1)))"),
                 2);
        // "Nova Transferência" came after.
        QCOMPARE(f->pgcTransferencia->currentWidget(), f->tsOrigem);
        // After success the screen is reset: origin page shown, boxes emptied, partial checked
        // again, product change locked, balances closed.
        QVERIFY(f->edtEnderecoOrigem->text().isEmpty());
        QVERIFY(f->edtCodigoProdutoNovo->text().isEmpty());
        QVERIFY(f->chkParcial->isChecked());
        QVERIFY(!f->chkAlterarProduto->isEnabled());
        QVERIFY(!f->IBQ_EstoqueOrigem->isActive());
    }

    // The destination's stock type refuses what it cannot hold; nothing is written.
    void regrasDoDestino_data()
    {
        // ehParcial chooses a partial of 4 of P1 from L1, or the whole content; inicio is the
        // start the message must have.
        QTest::addColumn<bool>("ehParcial");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("inicio");
        // C01 holds one product and already has product 2, so P1 cannot arrive.
        QTest::newRow("another product there") << true << "C01.UN" << "Local e Apresentação inválidos.";
        // E01 is empty but allows one product, and the whole content brings P1 and P2.
        QTest::newRow("two products arriving") << false << "E01.UN" << "Local e Apresentação inválidos.";
        // G01 allows one lot, and the whole content brings P1's lots L1 and L4.
        QTest::newRow("two lots arriving") << false << "G01.UN" << "Lote inválido.";
        // D01 allows one presentation, and UN is not the parameters' default presentation, CX.
        QTest::newRow("not the default presentation") << false << "D01.UN" << "Apresentação inválido(a). Neste Tipo";
    }
    void regrasDoDestino()
    {
        QFETCH(bool, ehParcial);
        QFETCH(QString, local);
        QFETCH(QString, inicio);
        // For G01 a second lot of P1 replaces product 2, so only the lot rule can trip.
        saldo(1, 10, "L1", "10");
        if (local.startsWith("G01"))
            saldo(1, 10, "L4", "3");
        else
            saldo(2, 10, "L2", "5");
        // Product 2 already stored at C01, for the first row.
        saldo(2, 12, "L2", "1");
        RecordingMessages msgs;
        auto* f = abre();
        origem(f, "A01.UN");
        // The partial item is typed on the options page.
        if (ehParcial)
            parcial(f, "P1", "L1", "4");
        else {
            f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
            f->chkParcial->setChecked(false);
        }
        destino(f, local);
        // The count is taken after the destination is set, so only the confirm can change it.
        const qint64 antes = documentos();
        msgs.clear();
        confirma(f);
        // One message, and the L1 balance of 10 is untouched.
        QCOMPARE(msgs.count(), 1);
        QVERIFY2(msgs.last().text.startsWith(inicio), qPrintable(msgs.last().text));
        QCOMPARE(documentos(), antes);
        QCOMPARE(saldoDe(1, 10, "L1"), Decimal::fromInteger(10));
    }

    // The partial quantity as shown (thousands dots, decimal comma), up to the whole balance.
    void quantidadeParcial_data()
    {
        QTest::addColumn<QString>("digitado");
        QTest::addColumn<QString>("mensagem");
        QTest::addColumn<QString>("resta");
        // "1.234,5" reads as 1234.5, the whole balance, leaving 0.
        QTest::newRow("whole balance shown") << "1.234,5" << "Transferência executada com sucesso." << "0";
        // 1234.5 - 34.5 = 1200 left at the origin.
        QTest::newRow("part, no dots") << "34,5" << "Transferência executada com sucesso." << "1200";
        // 0.1 above the balance is refused.
        QTest::newRow("above the balance") << "1.234,6" << "Não existe estoque suficiente para a transferência." << "1234.5";
        // Two commas make no number, and it is refused with the same message as zero.
        QTest::newRow("not a number") << "1,2,3" << "A quantidade para transferência parcial deve ser maior que 0,0." << "1234.5";
        QTest::newRow("zero") << "0" << "A quantidade para transferência parcial deve ser maior que 0,0." << "1234.5";
    }
    void quantidadeParcial()
    {
        QFETCH(QString, digitado);
        QFETCH(QString, mensagem);
        QFETCH(QString, resta);
        // Product 1 has 1234.5 in lot L9, and product 2 also sits at A01, so the partial has to
        // pick.
        saldo(1, 10, "L9", "1234.5");
        saldo(2, 10, "L2", "5");
        RecordingMessages msgs;
        auto* f = abre();
        origem(f, "A01.UN");
        // Any of the product's codes.
        parcial(f, "789001", "L9", digitado);
        // Product 1 is found by its other code, and its description is shown.
        QCOMPARE(f->edtDescricao->text(), QString("Parafuso"));
        // Demand shows 0 when there is none.
        QCOMPARE(f->edtDemanda->text(), QString("0"));
        destino(f, "B01.UN");
        msgs.clear();
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{mensagem});
        // The remaining balance equals resta for every row.
        QCOMPARE(saldoDe(1, 10, "L9"), *Decimal::parse(resta));
        // Whatever left the origin arrived at B01. For "34,5": 34.5 + 1200 = 1234.5.
        if (resta != "1234.5")
            QCOMPARE(saldoDe(1, 11, "L9") + *Decimal::parse(resta), *Decimal::parse("1234.5"));
        else
            QCOMPARE(conta("select count(*) from MOV_ARMAZENA"), 0);
    }

    // The quantity box: dots gone on entering, the mask on leaving, only digits and comma typed.
    void caixaDaQuantidade()
    {
        // A mask with three decimals, applied when the box is left.
        outra("update TAB_PARAMETRO set FM_MASCARA_QUANTIDADE = '###,##0.000'");
        auto* f = abre();
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        f->edtQtde->setFocus();
        // Letters, the minus and the dot are dropped, leaving "1234,5".
        QTest::keyClicks(f->edtQtde, "1a2-3.4,5");
        QCOMPARE(f->edtQtde->text(), QString("1234,5"));
        f->edtLote->setFocus();
        // Leaving the box applies the mask: thousands dot and three decimals.
        QCOMPARE(f->edtQtde->text(), QString("1.234,500"));
        f->edtQtde->setFocus();
        // Entering the box removes the thousands dot but keeps the decimals.
        QCOMPARE(f->edtQtde->text(), QString("1234,500"));
        f->edtQtde->clear();
        f->edtLote->setFocus();
        // An empty box becomes zero in the mask.
        QCOMPARE(f->edtQtde->text(), QString("0,000"));
        // The mask is reset so later cases see the quantities unformatted.
        outra("update TAB_PARAMETRO set FM_MASCARA_QUANTIDADE = null");
    }

    // Without reasons or company in the settings nothing is written; a line the server
    // refuses half way leaves nothing either.
    void nadaGravado_data()
    {
        QTest::addColumn<QString>("configuracao");
        QTest::addColumn<bool>("recusaLinha");
        // Each of these rows clears one setting; init restores all of them for the next case.
        QTest::newRow("no exit reason") << "ID_MOTIVO_SAIDA = null" << false;
        // A zero reason counts as missing, the same as null.
        QTest::newRow("no entry reason") << "ID_MOTIVO_ENTRADA = 0" << false;
        QTest::newRow("no company") << "ID_EMPRESA = null" << false;
        // Settings unchanged, but the server refuses entry lines of lot F.
        QTest::newRow("line refused") << "" << true;
    }
    void nadaGravado()
    {
        QFETCH(QString, configuracao);
        QFETCH(bool, recusaLinha);
        if (!configuracao.isEmpty())
            outra("update TAB_PARAMETRO set " + configuracao);
        if (recusaLinha) {
            // The same refusal as in the stock transfer suite. Product 2's balance in lot F makes
            // the whole content include a refused line.
            fx->execElsewhere("create exception E_TESTE 'linha recusada pelo teste'");
            fx->execElsewhere("create trigger T_RECUSA for MOV_ARMAZENA_PRO before insert as begin"
                              " if (new.VL_FATOR_MOV = 1 and new.NO_LOTE = 'F') then exception E_TESTE; end");
        }
        saldo(1, 10, "L1", "10");
        saldo(2, 10, "F", "5");
        RecordingMessages msgs;
        auto* f = abre();
        origem(f, "A01.UN");
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        f->chkParcial->setChecked(false);
        destino(f, "B01.UN");
        confirma(f);
        if (recusaLinha) {
            // Dropped before any assertion, so a failing check does not leave the trigger behind.
            fx->execElsewhere("drop trigger T_RECUSA");
            fx->execElsewhere("drop exception E_TESTE");
            // Exactly one warning: the server's refusal.
            QCOMPARE(avisos.size(), 1);
            QVERIFY(!msgs.texts().contains("Transferência executada com sucesso."));
        } else {
            QCOMPARE(msgs.texts(), QStringList{"Os motivos de transferência ou a empresa não estão definidos nas configurações. Faça uma"
                                               " Transferência de Estoque para defini-los."});
        }
        // No header and no line in either case, and L1 still holds 10 at A01 with nothing at B01.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA"), 0);
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO"), 0);
        QCOMPARE(saldoDe(1, 10, "L1"), Decimal::fromInteger(10));
        QCOMPARE(saldoDe(1, 11, "L1"), Decimal());
    }

    // The origin changed by hand after the box: the balances and the exit lines follow it.
    void origemMudadaAMao()
    {
        // P1 at A01, and P2 at F01 (location 14).
        saldo(1, 10, "L1", "10");
        saldo(2, 14, "L5", "6");
        RecordingMessages msgs;
        auto* f = abre();
        origem(f, "A01.UN");
        // The location is changed by hand after the box set A01; the balances are requeried for
        // F01.
        f->lkLocalOrigem->setKeyValue(14);
        QCOMPARE(f->IBQ_EstoqueOrigem->recordCount(), 1);
        // F01's only balance is P2, in the first cell.
        QCOMPARE(f->grdEstoqueOrigem->cellText(0, 0), QString("P2"));
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        f->chkParcial->setChecked(false);
        destino(f, "B01.UN");
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Transferência executada com sucesso."});
        // The exit line comes from location 14, and nothing is taken from A01.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where VL_FATOR_MOV = -1 and ID_LOCAL_ARMAZENA = 14 and ID_PRODUTO = 2"), 1);
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where ID_LOCAL_ARMAZENA = 10"), 0);
        QCOMPARE(saldoDe(1, 10, "L1"), Decimal::fromInteger(10));
        QCOMPARE(saldoDe(2, 14, "L5"), Decimal());
        // All 6 of L5 arrive at B01.
        QCOMPARE(saldoDe(2, 11, "L5"), Decimal::fromInteger(6));
    }

    // The checks before any rule, each on its page.
    void verificacoes()
    {
        saldo(1, 10, "L1", "10");
        RecordingMessages msgs;
        auto* f = abre();
        // With nothing filled in, the first check is the origin stock.
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Não existe estoque disponível no local de origem."});
        origem(f, "A01.UN");
        msgs.clear();
        // With the origin set and no destination, the destination check answers.
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Informe o Local e Apresentação do destino"});
        destino(f, "B01.UN");
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        // The product code is emptied on the options page, then the destination page is shown
        // again.
        f->edtCodigoProduto->clear();
        f->pgcTransferencia->setCurrentWidget(f->tsDestino);
        msgs.clear();
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Informe o Código do Produto para a transferência parcial."});
        // The screen switches to the page of the field that failed.
        QCOMPARE(f->pgcTransferencia->currentWidget(), f->tsOpcoes);
        {
            Legendas legendas;
            // Captions are recorded by swapping the message backend, and the previous backend is
            // restored before asserting.
            auto* anterior = platform::widgets::setMessageBackend(&legendas);
            f->pgcTransferencia->setCurrentWidget(f->tsDestino);
            f->edtCodigoProduto->clear();
            confirma(f);
            f->pgcTransferencia->setCurrentWidget(f->tsOrigem);
            // The origin location is emptied so the second confirm fails on the origin page.
            f->lkLocalOrigem->setKeyValue(Value());
            confirma(f);
            platform::widgets::setMessageBackend(anterior);
            // Two different captions, compared exactly as the screen sets them.
            QCOMPARE(legendas.vistas, QStringList({"Aviso do Ssitema", "Aviso do Sistema"}));
            // The origin location is put back, so the next checks pass the origin.
            f->lkLocalOrigem->setKeyValue(10);
        }
        // Lot L7 has no balance at A01.
        parcial(f, "P1", "L7", "1");
        msgs.clear();
        confirma(f);
        QCOMPARE(msgs.texts(), QStringList{"Produto não encontrado no local de origem com esse Produto, Lote e Padrão selecionado na"
                                           " transferência parcial."});
        // Every refusal so far left nothing written.
        QCOMPARE(documentos(), 0);
        // Without a destination location the label cannot be printed.
        f->pgcTransferencia->setCurrentWidget(f->tsDestino);
        // The destination location is emptied before printing the label.
        f->lkLocalDestino->setKeyValue(Value());
        msgs.clear();
        f->btnImprimirEtiqueta->click();
        QCOMPARE(msgs.texts(), QStringList{"Informe o Local."});
        // With one, the volume label screen opens on the destination.
        f->lkLocalDestino->setKeyValue(11);
        // Destination B01 with presentation 1, as a key.
        f->lkApresentacaoDestino->setKeyValue(1);
        f->btnImprimirEtiqueta->click();
        auto* etiqueta = ativa<TfrmParImprimirEtiquetaVolume>();
        QVERIFY(etiqueta);
        QCOMPARE(etiqueta->lkLocal->keyValue(), Value(11));
        // The label screen shows the presentation by its abbreviation, "UN", not by its key.
        QCOMPARE(etiqueta->lkApresentacao->keyValue(), Value("UN"));
    }

    // Page 2 proposes what the origin holds when it is one value; a stored location's
    // row gives its lot, standard and balance, never its location.
    void propostasDaPagina2()
    {
        // Three-decimal mask, for the quantity copied below.
        outra("update TAB_PARAMETRO set FM_MASCARA_QUANTIDADE = '###,##0.000'");
        saldo(1, 10, "L1", "1234.5");
        // A second balance of P1 at B01 in lot L8, shown among the product's places.
        saldo(1, 11, "L8", "7");
        auto* f = abre();
        origem(f, "A01.UN");
        f->pgcTransferencia->setCurrentWidget(f->tsOpcoes);
        // The origin holds one product, lot and standard, so page 2 proposes each of them.
        QCOMPARE(f->edtCodigoProduto->text(), QString("P1"));
        QCOMPARE(f->edtDescricao->text(), QString("Parafuso"));
        QCOMPARE(f->edtLote->text(), QString("L1"));
        QCOMPARE(f->lkPadrao->keyValue(), Value(510));
        // Both places of P1 are listed.
        QCOMPARE(f->IBQ_LocaisProduto->recordCount(), 2);
        QVERIFY(f->IBQ_LocaisProduto->locate("NO_LOTE", {Value("L8")}));
        // The grid handler is called with L8's row current.
        f->grdLocaisProdutoDblClick();
        QCOMPARE(f->edtLote->text(), QString("L8"));
        // The balance of 7 is copied with the mask.
        QCOMPARE(f->edtQtde->text(), QString("7,000"));
        // The origin location stays at A01.
        QCOMPARE(f->lkLocalOrigem->keyValue(), Value(10));
        // The mask is reset for later cases.
        outra("update TAB_PARAMETRO set FM_MASCARA_QUANTIDADE = null");
    }
};

QTEST_MAIN(TestTransferenciaArmazenagem)
#include "tst_transferenciaarmazenagem.moc"
