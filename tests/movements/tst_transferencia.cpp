// The stock transfer driven as a clerk would: items checked against their origin
// balance, the transfer written as one unit, the next one proposed.
#include "DocumentosDeTeste.h"

#include "common/Relogio.h"
#include "movements/TfrmTransferenciaEstoque.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Value;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;
using Icon = platform::widgets::Messages::Icon;

class TestTransferencia : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    TfrmTransferenciaEstoque* abre()
    {
        // Opens the transfer screen through the main window's menu handler and returns it as the
        // active form.
        w->ExecutaMenu("TransfrenciadeEstoque1Click");
        return ativa<TfrmTransferenciaEstoque>();
    }
    // Inserts one balance with presentation 1 at location 1, unless another location is given. The
    // quantity goes in as text, so "4.6" becomes a decimal literal.
    void saldo(int produto, const char* lote, int padrao, const char* qt, int local = 1)
    {
        outra(QString("insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE,"
                      " QT_EST_ARMAZENA) values (%1, 1, %2, '%3', %4, %5)")
                  .arg(produto)
                  .arg(local)
                  .arg(QLatin1String(lote))
                  .arg(padrao)
                  .arg(QLatin1String(qt)));
    }
    // Sums the balances of one product, location and lot. Coalesce turns no matching row into 0,
    // and the lot is compared as stored, so a lot typed "c" must be looked up as "C".
    Decimal saldoDe(int produto, int local, const char* lote)
    {
        return valor(QString("select coalesce(sum(QT_EST_ARMAZENA), 0) from MOV_EST_ARMAZENA where ID_PRODUTO = %1 and ID_LOCAL_ARMAZENA = %2"
                             " and NO_LOTE = '%3'")
                         .arg(produto)
                         .arg(local)
                         .arg(QLatin1String(lote)))
            .toDecimal();
    }
    // An item typed into the screen and "Incluir" pressed.
    void item(TfrmTransferenciaEstoque* f, int produto, const QString& qtde, const QString& lote, int padrao = 510,
              const QString& loteNovo = {}, int padraoDestino = 0)
    {
        // Every item comes from presentation 1 at location 1 and goes to location 2.
        f->lkCodigoProduto->setKeyValue(produto);
        f->lkApresentacaoOrigem->setKeyValue(1);
        f->lkLocalOrigem->setKeyValue(1);
        f->lkPadraoOrigem->setKeyValue(padrao);
        f->lkLocalDestino->setKeyValue(2);
        // A zero leaves the destination standard as the screen sets it.
        if (padraoDestino)
            f->lkPadraoDestino->setKeyValue(padraoDestino);
        f->edtQtde->setText(qtde);
        f->edtLote->setText(lote);
        // setText emits no editingFinished, so the signal is emitted by hand. The lot is handled
        // when the box is left; the typed "c" later draws on balance "C".
        emit f->edtLote->editingFinished();
        if (!loteNovo.isEmpty()) {
            f->edtLoteNovo->setText(loteNovo);
            // The new lot goes through the same signal; "novo 1" is stored as "NOVO1".
            emit f->edtLoteNovo->editingFinished();
        }
        // The include handler is called through w->Executa, as is the confirm handler below.
        w->Executa([f] { f->btnIncluirProdutoClick(); });
    }
    void gera(TfrmTransferenciaEstoque* f)
    {
        w->Executa([f] { f->btnConfirmarClick(); });
    }

private slots:
    void initTestCase()
    {
        montaDocumentos();
        // Location 2 is the destination of every item in this suite.
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (2, 'L2', 'Local 2', 1, 1)");
        // A second standard, 511, in table 51; transferenciaCompleta gives it to the entry side.
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (511, 51, 'B', 'Segunda')");
        // The parameters point at company 1, which transferenciaCompleta expects as the person on
        // both headers.
        outra("update TAB_PARAMETRO set ID_EMPRESA = 1");
    }
    void init() { avisos.clear(); }
    void cleanup()
    {
        RecordingMessages msgs;
        // Up to three Yes answers are queued, so a screen closing with items, which asks before
        // discarding them, does not block the cleanup.
        msgs.answer({Answer::Yes, Answer::Yes, Answer::Yes});
        fechaTelas();
    }
    void cleanupTestCase() { desmontaDocumentos(); }

    // 4.6 counts as 5: adding 5 succeeds, 6 fails with the error icon; two items on one
    // balance of 10 cannot take 4 and then 7.
    void saldoDaOrigem()
    {
        // 4.6 of product 1 in lot A, counted as 5 by the screen.
        saldo(1, "A", 510, "4.6");
        // 10 of product 2 in lot B, shared by the two items below.
        saldo(2, "B", 510, "10");
        RecordingMessages msgs;
        auto* f = abre();
        QVERIFY(f);
        // 6 is more than the 5 that 4.6 counts as, and the lower-case "a" still finds lot A.
        item(f, 1, "6", "a");
        QCOMPARE(msgs.messages().size(), 1);
        QCOMPARE(msgs.last().icon, Icon::Error);
        QCOMPARE(msgs.last().text, QString("Não existe estoque suficiente na origem para fazer esta transferência."));
        // A refused item is not added to the list.
        QCOMPARE(f->cdsProdutos->recordCount(), 0);
        // 5 fits the rounded balance, so the item is listed.
        item(f, 1, "5", "A");
        QCOMPARE(f->cdsProdutos->recordCount(), 1);
        msgs.clear();
        item(f, 2, "4", "B");
        // The first item takes 4, and 4 + 7 = 11 exceeds 10. Items already in the list count
        // against the origin balance.
        item(f, 2, "7", "B");
        QCOMPARE(msgs.texts(), QStringList{"Não existe estoque suficiente na origem para fazer esta transferência."});
        // Two items: product 1 and the first of product 2.
        QCOMPARE(f->cdsProdutos->recordCount(), 2);
        // Letters and signs cannot be typed in the quantity; zero is no quantity.
        f->edtQtde->clear();
        // The box is cleared and focused, so keys typed next go through its input filter.
        f->edtQtde->setFocus();
        QTest::keyClicks(f->edtQtde, "-2,5x");
        // Only the digits are kept: "-2,5x" loses the minus, the comma and the letter.
        QCOMPARE(f->edtQtde->text(), QString("25"));
        msgs.clear();
        // A zero gets the same message as an empty quantity.
        item(f, 2, "0", "B");
        QCOMPARE(msgs.texts(), QStringList{"Informe a Qtde para ser Transferida."});
    }

    void verificacoesDoItem_data()
    {
        // falta is the index of the one field left empty. All the others get valid values, so
        // exactly one message is expected.
        QTest::addColumn<int>("falta");
        QTest::addColumn<QString>("mensagem");
        QTest::newRow("product") << 0 << "Informe o Produto a ser Transeferido.";
        QTest::newRow("presentation") << 1 << "Informe a Apresentação do Produto.";
        QTest::newRow("origin") << 2 << "Informe o Local de Origem.";
        QTest::newRow("destination") << 3 << "Informe o Local de Destino.";
        QTest::newRow("standard") << 4 << "Informe o Padrão.";
        QTest::newRow("quantity") << 5 << "Informe a Qtde para ser Transferida.";
    }
    void verificacoesDoItem()
    {
        QFETCH(int, falta);
        QFETCH(QString, mensagem);
        RecordingMessages msgs;
        auto* f = abre();
        // Each field is emptied only when its index equals falta: 0 product, 1 presentation, 2
        // origin, 3 destination, 4 standard, 5 quantity.
        f->lkCodigoProduto->setKeyValue(falta == 0 ? Value() : Value(1));
        f->lkApresentacaoOrigem->setKeyValue(falta == 1 ? Value() : Value(1));
        f->lkLocalOrigem->setKeyValue(falta == 2 ? Value() : Value(1));
        f->lkLocalDestino->setKeyValue(falta == 3 ? Value() : Value(2));
        f->lkPadraoOrigem->setKeyValue(falta == 4 ? Value() : Value(510));
        f->edtQtde->setText(falta == 5 ? QString() : QString("1"));
        w->Executa([f] { f->btnIncluirProdutoClick(); });
        // A single message, so the checks stop at the first missing field.
        QCOMPARE(msgs.texts(), QStringList{mensagem});
    }

    // The whole transfer: two headers of one series and number, the exit at the origin,
    // the entry at the destination with the new lot and standard, the balances moved, the
    // reasons remembered; an item without lot draws on the lot "0" balance.
    void transferenciaCompleta()
    {
        // 20 of product 1 in lot C; the item below moves 8 of it.
        saldo(1, "C", 510, "20");
        // 3 of product 2 in lot "0" under standard -9, for the item typed with no lot.
        saldo(2, "0", -9, "3");
        RecordingMessages msgs;
        auto* f = abre();
        // A fresh screen proposes series TR, number 1, today's date and person 1 as destination.
        QCOMPARE(f->edtSerie->text(), QString("TR"));
        QCOMPARE(f->edtNumero->text(), QString("1"));
        QCOMPARE(f->edtData->date(), Hoje());
        QCOMPARE(f->lkPessoaDestino->keyValue().toInteger(), qint64(1));
        f->lkMotivoSaida->setKeyValue(2);
        f->lkMotivoEntrada->setKeyValue(1);
        // 8 from lot "c" into new lot "novo 1", with destination standard 511.
        item(f, 1, "8", "c", 510, "novo 1", 511);
        QCOMPARE(f->cdsProdutos->recordCount(), 1);
        // With no lot typed, the item is listed with lot "0", and the lot-0 balance is what it
        // draws on.
        item(f, 2, "3", "", -9);
        QCOMPARE(f->cdsProdutos->recordCount(), 2);
        // The current record is the item just added.
        QCOMPARE(f->cdsProdutos->fieldByName("NO_LOTE").asString(), QString("0"));
        f->mmObservacao->setPlainText("Reposição");
        msgs.clear();
        gera(f);
        QVERIFY2(avisos.isEmpty(), qPrintable(avisos.join('|')));
        QCOMPARE(msgs.texts(), QStringList{"Transferência executada com sucesso."});
        // The success message comes with the warning icon.
        QCOMPARE(msgs.last().icon, Icon::Warning);
        // After success the list is emptied and the number moves on to 2.
        QCOMPARE(f->cdsProdutos->recordCount(), 0);
        QCOMPARE(f->edtNumero->text(), QString("2"));
        // Two headers share TR 1: the exit and the entry.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'TR' and NO_DOCUMENTO = 1"), qint64(2));
        // Both exit lines (factor -1) sit at location 1 under a header with exit reason 2 and
        // person 1, whose reference date equals its movement date.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO p join MOV_ARMAZENA m on m.ID_ARMAZENA = p.ID_ARMAZENA"
                       " where m.TP_DOCUMENTO = 'TR' and p.VL_FATOR_MOV = -1 and p.ID_LOCAL_ARMAZENA = 1 and m.ID_MOTIVO = 2"
                       " and m.ID_CLI_FOR = 1 and m.DT_REFERENCIA = m.DT_MOVIMENTO"),
                 qint64(2));
        // The entry line of the new lot, stored as "NOVO1", carries destination standard 511.
        QCOMPARE(valor("select p.ID_PADRAO_QUALIDADE from MOV_ARMAZENA_PRO p join MOV_ARMAZENA m on m.ID_ARMAZENA = p.ID_ARMAZENA"
                       " where m.TP_DOCUMENTO = 'TR' and p.VL_FATOR_MOV = 1 and p.NO_LOTE = 'NOVO1'")
                     .toInteger(),
                 qint64(511));
        // Product 2's exit line keeps the origin standard -9, since no destination standard was
        // given.
        QCOMPARE(valor("select p.ID_PADRAO_QUALIDADE from MOV_ARMAZENA_PRO p join MOV_ARMAZENA m on m.ID_ARMAZENA = p.ID_ARMAZENA"
                       " where m.TP_DOCUMENTO = 'TR' and p.VL_FATOR_MOV = -1 and p.ID_PRODUTO = 2")
                     .toInteger(),
                 qint64(-9));
        // 20 - 8 = 12 is left in lot C at the origin.
        QCOMPARE(saldoDe(1, 1, "C"), Decimal(12, 0));
        // The 8 arrive at location 2 under the new lot.
        QCOMPARE(saldoDe(1, 2, "NOVO1"), Decimal(8, 0));
        // All 3 of lot "0" left location 1 and arrived at location 2.
        QCOMPARE(saldoDe(2, 1, "0"), Decimal(0, 0));
        QCOMPARE(saldoDe(2, 2, "0"), Decimal(3, 0));
        // The observation is stored on the entry header, the one with reason 1.
        QCOMPARE(valor("select TX_OBSERVACAO from MOV_ARMAZENA where TP_DOCUMENTO = 'TR' and ID_MOTIVO = 1").toString(), QString("Reposição"));
        // Both reasons are saved into the parameters.
        QCOMPARE(conta("select ID_MOTIVO_SAIDA from TAB_PARAMETRO"), qint64(2));
        QCOMPARE(conta("select ID_MOTIVO_ENTRADA from TAB_PARAMETRO"), qint64(1));
        // The next one proposes those reasons and the next number.
        fechaTela(f);
        // A fresh screen reads the saved reasons back, and proposes 2 because TR 1 now exists.
        f = abre();
        QCOMPARE(f->lkMotivoSaida->keyValue().toInteger(), qint64(2));
        QCOMPARE(f->lkMotivoEntrada->keyValue().toInteger(), qint64(1));
        QCOMPARE(f->edtNumero->text(), QString("2"));
    }

    // A failure in the entry half leaves nothing: no header, no line, no balance moved;
    // the list and the number stay, and there is no success message.
    void falhaNaMetadeNaoDeixaNada()
    {
        saldo(1, "F", 510, "9");
        // The exception and trigger are created through fx->execElsewhere. The trigger refuses
        // only entry lines (factor 1) of lot F, so only the entry half of the transfer fails.
        fx->execElsewhere("create exception E_TESTE 'linha recusada pelo teste'");
        fx->execElsewhere("create trigger T_RECUSA for MOV_ARMAZENA_PRO before insert as begin"
                          " if (new.VL_FATOR_MOV = 1 and new.NO_LOTE = 'F') then exception E_TESTE; end");
        RecordingMessages msgs;
        auto* f = abre();
        f->edtSerie->setText("FL");
        // The next number is worked out for series FL, which has no document yet, so 1 is expected
        // below.
        f->ProximoNumero();
        f->lkMotivoSaida->setKeyValue(2);
        f->lkMotivoEntrada->setKeyValue(1);
        // 4 from lot F; with no new lot the entry line keeps lot F and hits the trigger.
        item(f, 1, "4", "F");
        msgs.clear();
        gera(f);
        // The trigger and exception are dropped before any assertion, so a failing check cannot
        // leave them behind for the retry or later cases.
        fx->execElsewhere("drop trigger T_RECUSA");
        fx->execElsewhere("drop exception E_TESTE");
        QVERIFY(!msgs.texts().contains("Transferência executada com sucesso."));
        // Exactly one warning: the server's refusal.
        QCOMPARE(avisos.size(), 1);
        // No FL header, no lot-F line and the 9 untouched, so the exit half was not kept either.
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'FL'"), qint64(0));
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA_PRO where NO_LOTE = 'F'"), qint64(0));
        QCOMPARE(saldoDe(1, 1, "F"), Decimal(9, 0));
        // The item and the number are kept, so the same transfer can be retried.
        QCOMPARE(f->cdsProdutos->recordCount(), 1);
        QCOMPARE(f->edtNumero->text(), QString("1"));
        // Written again, once the refusal is gone.
        msgs.clear();
        // The unchanged list is written again, now that the trigger is gone.
        gera(f);
        QCOMPARE(msgs.texts(), QStringList{"Transferência executada com sucesso."});
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where TP_DOCUMENTO = 'FL'"), qint64(2));
    }

    // A series with a quote is text like any other: the next number is "1".
    void serieComAspas()
    {
        RecordingMessages msgs;
        auto* f = abre();
        // A series containing a quote; ProximoNumero finds no document in it and proposes 1.
        f->edtSerie->setText("A'");
        f->ProximoNumero();
        QCOMPARE(f->edtNumero->text(), QString("1"));
        // No warning, so the quote did not break the lookup.
        QVERIFY(avisos.isEmpty());
    }

    // Closing with items asks first; No keeps the screen and its list.
    void fecharComItensPergunta()
    {
        saldo(2, "G", 510, "5");
        RecordingMessages msgs;
        auto* f = abre();
        item(f, 2, "1", "G");
        QCOMPARE(f->cdsProdutos->recordCount(), 1);
        // No is queued before closing, because the discard question is asked during the close.
        msgs.answer(Answer::No);
        fechaTela(f);
        QCOMPARE(msgs.last().text, QString("Descartar os produtos da transferência?"));
        // The screen is still the active one, with its item intact.
        QCOMPARE(ativa<TfrmTransferenciaEstoque>(), f);
        QCOMPARE(f->cdsProdutos->recordCount(), 1);
        // Yes discards the items and lets the screen close.
        msgs.answer(Answer::Yes);
        fechaTela(f);
        QVERIFY(!ativa<TfrmTransferenciaEstoque>());
    }
};

QTEST_MAIN(TestTransferencia)
#include "tst_transferencia.moc"
