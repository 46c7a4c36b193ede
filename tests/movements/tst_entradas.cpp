// The entry documents driven as a clerk would: the header screen, its line screen,
// the balances while typing and the negative-balance list after closing.
#include "DocumentosDeTeste.h"

#include "common/Relogio.h"
#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "forms/TfrmPesquisaPessoaComercio.h"
#include "shell/TfrmErroSistema.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QApplication>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Value;
using platform::widgets::RecordingMessages;
using Answer = platform::widgets::Messages::Answer;

class TestEntradas : public QObject, public DocumentosDeTeste {
    Q_OBJECT

    int listasNegativas = 0; // times the negative-balance list was shown
    QStringList negativos;   // the product codes it listed the last time

    TfrmLancamentoEntrada* abreEntradas()
    {
        w->ExecutaMenu("LanamentodeEntradas1Click");
        auto* f = ativa<TfrmLancamentoEntrada>();
        return f;
    }
private slots:
    void initTestCase()
    {
        montaDocumentos();
        TfrmListaProdutoEstoqueNegativo::executa = [this](TfrmListaProdutoEstoqueNegativo& l) {
            ++listasNegativas;
            negativos.clear();
            DataSet* ds = l.IBQ_EstoqueNegativo;
            for (ds->first(); !ds->eof(); ds->next())
                negativos << ds->fieldByName("CD_PRODUTO").asString();
            QCOMPARE(l.lblAtencao->text(), QString("ATENÇÃO: Existem estoques negativos na armazenagem."));
            QCOMPARE(l.grdProdutos->model()->headerData(6, Qt::Horizontal).toString(), QString("Estoque"));
            l.btnFechar->click();
        };
        // A header of an exit (never listed here) with a high identity and a low number.
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (40, 'NF', 3, 2, '01.12.2026', 1)");
    }
    void init()
    {
        avisos.clear();
        listasNegativas = 0;
    }
    void cleanup() { fechaTelas(); }
    void cleanupTestCase()
    {
        TfrmListaProdutoEstoqueNegativo::executa = nullptr;
        desmontaDocumentos();
    }

    // A new header proposes the highest identity + 1 (not its series' next number);
    // a line without a standard is stored with -9, its lot normalised, the balance moved
    // by the server; the line list shows it with an empty quality code.
    void entradaCompleta()
    {
        RecordingMessages msgs;
        auto* f = abreEntradas();
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QString("Lançamento das Entradas"));
        QVERIFY(!f->btnIncluirProduto->isEnabled());
        w->bttIncluirClick();
        DataSet* ds = f->dsPadrao->dataSet();
        QCOMPARE(ds->fieldByName("NO_DOCUMENTO").asInteger(), qint64(41));
        QCOMPARE(ds->fieldByName("DT_MOVIMENTO").asDate(), Hoje());
        QVERIFY(f->btnIncluirProduto->isEnabled()); // insert mode: lines may follow at once
        QVERIFY(!f->btnAlterarProduto->isEnabled());
        // Letters cannot be typed into the number.
        f->edtNumero->setFocus();
        f->edtNumero->selectAll();
        QTest::keyClicks(f->edtNumero, "12a3");
        QCOMPARE(f->edtNumero->text(), QString("123"));
        QTest::keyClicks(f->edtSerie, "nf");
        f->lkMotivo->setKeyValue(1);
        f->lkPessoa->setKeyValue(1);
        // "Incluir produto da entrada" saves the header first, then opens its lines.
        f->btnIncluirProduto->click();
        QVERIFY2(!ds->isEditing(), qPrintable(msgs.texts().join('|')));
        const qint64 id = ds->fieldByName("ID_ARMAZENA").asInteger();
        QCOMPARE(id, qint64(41));
        QCOMPARE(conta("select NO_DOCUMENTO from MOV_ARMAZENA where ID_ARMAZENA = 41"), qint64(123));
        auto* l = ativa<TfrmProdutoEntrada>();
        QVERIFY(l);
        QCOMPARE(l->windowTitle(), QString("Produtos da Entrada  - NF - 123"));

        digitaLinha(l, 1, "5", "ab c/1");
        QCOMPARE(l->lkProduto->displayValue(), QString("Parafuso")); // the boxes agree
        QCOMPARE(l->edtLote->text(), QString("ABC/1"));
        salva();
        QVERIFY2(!l->dsPadrao->dataSet()->isEditing(), qPrintable(msgs.texts().join('|')));
        QCOMPARE(conta("select ID_PADRAO_QUALIDADE from MOV_ARMAZENA_PRO where ID_ARMAZENA = 41"), qint64(-9));
        QCOMPARE(valor("select NO_LOTE from MOV_ARMAZENA_PRO where ID_ARMAZENA = 41").toString(), QString("ABC/1"));
        QCOMPARE(conta("select VL_FATOR_MOV from MOV_ARMAZENA_PRO where ID_ARMAZENA = 41"), qint64(1));
        QCOMPARE(valor("select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA where ID_PRODUTO = 1").toDecimal(), platform::db::Decimal(5, 0));
        // The balances beside the line show the new balance.
        QVERIFY(l->IBQ_EstoqueAtual->isActive());
        QCOMPARE(l->IBQ_EstoqueAtual->recordCount(), 1);
        QCOMPARE(l->IBQ_EstoqueAtual->fieldByName("QT_EST_ARMAZENA").asDecimal(), platform::db::Decimal(5, 0));
        QCOMPARE(l->IBQ_EstoqueAtual->fieldByName("NO_LOTE").asString(), QString("ABC/1"));

        fechaTela(l);
        l = nullptr;
        QCoreApplication::processEvents();
        QCOMPARE(listasNegativas, 0); // no balance is negative
        DataSet* c = dmPadrao->IBQ_ConsultaProdutoEntrada;
        QVERIFY(c->isActive());
        QCOMPARE(c->recordCount(), 1);
        QVERIFY(c->fieldByName("CD_OPCAO_TABELA").isNull());
        QCOMPARE(c->fieldByName("NO_LOTE").asString(), QString("ABC/1"));
        QVERIFY(f->btnAlterarProduto->isEnabled());
        QVERIFY(f->btnExcluirProduto->isEnabled());
        QVERIFY(avisos.isEmpty());
    }

    void quantidadeNegativaRecusada_data()
    {
        QTest::addColumn<QString>("qtde");
        QTest::addColumn<bool>("aceita");
        QTest::newRow("minus one") << "-1" << false;
        QTest::newRow("minus a fraction") << "-0,4" << false;
        QTest::newRow("zero") << "0" << true;
    }
    void quantidadeNegativaRecusada()
    {
        QFETCH(QString, qtde);
        QFETCH(bool, aceita);
        RecordingMessages msgs;
        auto* f = abreEntradas();
        const auto id = novoCabecalho(f, "Q", 1);
        QVERIFY(id > 0);
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        QVERIFY(l);
        digitaLinha(l, 2, qtde, "");
        msgs.clear();
        salva();
        DataSet* linhas = l->dsPadrao->dataSet();
        if (aceita) {
            QVERIFY(msgs.isEmpty());
            QCOMPARE(conta(QString("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)), qint64(1));
        } else {
            QCOMPARE(msgs.texts(), QStringList{"Quantidade inválida."});
            QCOMPARE(linhas->state(), DataSetState::Insert);
            QCOMPARE(conta(QString("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)), qint64(0));
            linhas->cancel();
        }
    }

    // A missing required field names its caption and the record stays in edit.
    void campoObrigatorio()
    {
        RecordingMessages msgs;
        auto* f = abreEntradas();
        w->bttIncluirClick();
        f->lkMotivo->setKeyValue(1); // no supplier
        salva();
        DataSet* ds = f->dsPadrao->dataSet();
        QCOMPARE(ds->state(), DataSetState::Insert);
        QVERIFY2(msgs.texts().join('|').contains("Fornecedor") || avisos.join('|').contains("Fornecedor"),
                 qPrintable(msgs.texts().join('|') + avisos.join('|')));
        ds->cancel();
    }

    // A header of the commercial module: lines shown, nothing to add, change or remove;
    // the toolbar's Delete is off and F5 deletes nothing.
    void documentoComercialSoLeitura()
    {
        outra("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR, ID_NF_COMERCIO)"
              " values (60, 'NFE', 900, 1, '02.12.2026', 1, 7)");
        outra("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV, ID_PADRAO_QUALIDADE) values (600, 60, 1, 1, 1, 2, 1, 510)");
        RecordingMessages msgs;
        msgs.answer(Answer::Yes); // were a delete asked, it would be confirmed
        auto* f = abreEntradas();
        vaiPara(f, 60);
        QCOMPARE(dmPadrao->IBQ_ConsultaProdutoEntrada->recordCount(), 1);
        for (QWidget* c : std::initializer_list<QWidget*>{f->btnIncluirProduto, f->btnAlterarProduto, f->btnExcluirProduto, f->btnPesquisarPessoa,
                                                          f->edtSerie, f->lkMotivo, f->mmObservacao})
            QVERIFY2(!c->isEnabled(), qPrintable(c->objectName()));
        QVERIFY(!w->bttExcluir->isEnabled());
        QTest::keyClick(f->grdProdutos, Qt::Key_F5);
        QCoreApplication::processEvents();
        QCOMPARE(conta("select count(*) from MOV_ARMAZENA where ID_ARMAZENA = 60"), qint64(1));
        // Another header of the list gives the buttons back.
        vaiPara(f, 41);
        QVERIFY(f->edtSerie->isEnabled());
        QVERIFY(f->btnIncluirProduto->isEnabled());
        QVERIFY(w->bttExcluir->isEnabled());
    }

    // Show all keeps to entry documents, also after another screen was in front.
    void mostrarTodosSoEntradas()
    {
        auto* f = abreEntradas();
        w->ExecutaMenu("TiposdeEstoque1Click");
        QVERIFY(ativa<QWidget>() != f);
        w->mdi->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(f->parentWidget()));
        QCOMPARE(ativa<TfrmLancamentoEntrada>(), f);
        w->bttMostrarTodosClick();
        DataSet* ds = f->dsPadrao->dataSet();
        QVERIFY(ds->recordCount() > 0);
        for (ds->first(); !ds->eof(); ds->next())
            QVERIFY(ds->fieldByName("ID_MOTIVO").asInteger() == 1);
        QVERIFY(!ds->locate("ID_ARMAZENA", {Value(40)}));
    }

    // Deleting a line: confirmed, gone at once with its balance, and the header screen
    // still on the same header.
    void excluirLinha()
    {
        RecordingMessages msgs;
        auto* f = abreEntradas();
        const auto id = novoCabecalho(f, "EX", 1);
        QVERIFY(id > 0);
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        digitaLinha(l, 2, "7", "X1");
        salva();
        digitaLinha(l, 2, "3", "X2");
        salva();
        fechaTela(l);
        QCoreApplication::processEvents();
        const auto saldo = [this] {
            return valor("select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA where ID_PRODUTO = 2 and NO_LOTE = 'X1'").toDecimal();
        };
        QCOMPARE(saldo(), platform::db::Decimal(7, 0));
        DataSet* c = dmPadrao->IBQ_ConsultaProdutoEntrada;
        QCOMPARE(c->recordCount(), 2);
        QVERIFY(c->locate("NO_LOTE", {Value("X1")}));
        // "No" keeps it.
        msgs.answer(Answer::No);
        f->btnExcluirProduto->click();
        QCOMPARE(msgs.last().text, QString("Tem certeza que deseja excluir este registro?"));
        QCOMPARE(conta(QString("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)), qint64(2));
        msgs.answer(Answer::Yes);
        f->btnExcluirProduto->click();
        QCOMPARE(conta(QString("select count(*) from MOV_ARMAZENA_PRO where ID_ARMAZENA = %1").arg(id)), qint64(1));
        QCOMPARE(saldo(), platform::db::Decimal(0, 0));
        QCOMPARE(c->recordCount(), 1);
        DataSet* ds = f->dsPadrao->dataSet();
        QVERIFY(ds->isActive());
        QCOMPARE(ds->fieldByName("ID_ARMAZENA").asInteger(), id);
        QVERIFY(avisos.isEmpty());
    }

    // "Alterar" (also the double click) opens the lines on the chosen one.
    void alterarVaiParaALinha()
    {
        RecordingMessages msgs;
        auto* f = abreEntradas();
        const auto id = novoCabecalho(f, "ALT", 1);
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        digitaLinha(l, 1, "1", "A");
        salva();
        digitaLinha(l, 2, "2", "B");
        salva();
        fechaTela(l);
        QCoreApplication::processEvents();
        DataSet* c = dmPadrao->IBQ_ConsultaProdutoEntrada;
        QVERIFY(c->locate("NO_LOTE", {Value("A")}));
        const auto linha = c->fieldByName("ID_ARMAZENA_PRO").asInteger();
        emit f->grdProdutos->doubleClicked();
        l = ativa<TfrmProdutoEntrada>();
        QVERIFY(l);
        QCOMPARE(l->dsPadrao->dataSet()->recordCount(), 2);
        QCOMPARE(l->dsPadrao->dataSet()->fieldByName("ID_ARMAZENA_PRO").asInteger(), linha);
        QCOMPARE(l->IBQ_EstoqueAtual->param("idProduto").toInteger(), qint64(1));
        Q_UNUSED(id);
    }

    // A balance row copied into an empty line: presentation, location, standard and lot,
    // never the quantity; a line with something typed is left alone.
    void duploCliqueNoSaldo()
    {
        RecordingMessages msgs;
        outra("insert into MOV_EST_ARMAZENA (ID_EST_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE, ID_PADRAO_QUALIDADE,"
              " QT_EST_ARMAZENA) values (gen_id(GEN_MOV_EST_ARMAZENA, 1), 2, 1, 1, 'S9', 510, 4)");
        auto* f = abreEntradas();
        novoCabecalho(f, "DC", 1);
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        w->bttIncluirClick();
        l->lkProduto->setKeyValue(2);
        DataSet* e = l->IBQ_EstoqueAtual;
        QVERIFY(e->isActive());
        QVERIFY(e->locate("NO_LOTE", {Value("S9")}));
        emit l->grdEstoque->doubleClicked();
        DataSet* ds = l->dsPadrao->dataSet();
        QCOMPARE(ds->fieldByName("ID_APRES_PRODUTO").asInteger(), qint64(1));
        QCOMPARE(ds->fieldByName("ID_LOCAL_ARMAZENA").asInteger(), qint64(1));
        QCOMPARE(ds->fieldByName("ID_PADRAO_QUALIDADE").asInteger(), qint64(510));
        QCOMPARE(ds->fieldByName("NO_LOTE").asString(), QString("S9"));
        QVERIFY(ds->fieldByName("QT_ARMAZENA_PRO").isNull());
        ds->fieldByName("NO_LOTE").setValue("OUTRO");
        ds->fieldByName("ID_LOCAL_ARMAZENA").clear();
        ds->fieldByName("ID_PADRAO_QUALIDADE").clear();
        ds->fieldByName("QT_ARMAZENA_PRO").setValue(platform::db::Decimal(1, 0));
        emit l->grdEstoque->doubleClicked();
        QCOMPARE(ds->fieldByName("NO_LOTE").asString(), QString("OUTRO"));
        QVERIFY(ds->fieldByName("ID_LOCAL_ARMAZENA").isNull());
        ds->cancel();
    }

    // "Pesquisar Fornecedor": the search's person goes into the header (put in edit);
    // closing the search without a choice leaves the header untouched.
    void pesquisarFornecedor()
    {
        RecordingMessages msgs;
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR) values (2, '2', 'Bruno Lima', 'BRUNO LIMA', 'S')");
        auto* f = abreEntradas();
        vaiPara(f, 41);
        DataSet* ds = f->dsPadrao->dataSet();
        QString tipo;
        auto escolhe = [&tipo](int pessoa) {
            QTimer::singleShot(0, [&tipo, pessoa] {
                auto* p = qobject_cast<TfrmPesquisaPessoaComercio*>(QApplication::activeModalWidget());
                QVERIFY(p);
                tipo = p->sTipoPesquisa;
                p->iidPessoa = pessoa;
                p->done(pessoa ? QDialog::Accepted : QDialog::Rejected);
            });
        };
        escolhe(0);
        f->btnPesquisarPessoa->click();
        QCOMPARE(tipo, QString("FE"));
        QCOMPARE(ds->state(), DataSetState::Browse);
        QCOMPARE(ds->fieldByName("ID_CLI_FOR").asInteger(), qint64(1));
        escolhe(2);
        f->btnPesquisarPessoa->click();
        QCOMPARE(ds->state(), DataSetState::Edit);
        QCOMPARE(f->lkPessoa->displayValue(), QString("BRUNO LIMA"));
        salva();
        QCOMPARE(conta("select ID_CLI_FOR from MOV_ARMAZENA where ID_ARMAZENA = 41"), qint64(2));
    }

    // After the line screen closes, the list shows every negative balance of the warehouse.
    void listaDeNegativosAoFechar()
    {
        RecordingMessages msgs;
        auto* f = abreEntradas();
        novoCabecalho(f, "NG", 1);
        f->btnIncluirProduto->click();
        auto* l = ativa<TfrmProdutoEntrada>();
        // Another workstation takes more of product 2 than there is.
        outra("insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
              " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (900, 40, 2, 1, 1, 50, -1, 'NEG', -9)");
        fechaTela(l);
        QCoreApplication::processEvents();
        QCOMPARE(listasNegativas, 1);
        QCOMPARE(negativos, QStringList{"P2"});
        outra("delete from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = 900");
    }

    // A button the user's group has no right to stays off, whatever the header rule says.
    void semDireitoOBotaoFicaDesligado()
    {
        retiraDireito("frmLancamentoEntrada", "btnExcluirProduto");
        auto* f = abreEntradas();
        vaiPara(f, 41); // a header with lines
        QVERIFY(f->btnAlterarProduto->isEnabled());
        QVERIFY(!f->btnExcluirProduto->isEnabled());
    }
};

QTEST_MAIN(TestEntradas)
#include "tst_entradas.moc"
