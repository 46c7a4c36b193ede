#pragma once

// What the stock document screen tests share: the main window on a fresh database
// with a few registers (persons, products, a presentation, a location, reasons, a
// quality standard), and the moves a clerk makes.

#include "support/JanelaDeTeste.h"

#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "shell/TfrmErroSistema.h"

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>

struct DocumentosDeTeste : JanelaDeTeste {
    QStringList avisos; // what the warning window showed

    qint64 conta(const QString& sql) { return fx->valueElsewhere(sql).toInteger(); }
    platform::db::Value valor(const QString& sql) { return fx->valueElsewhere(sql); }
    void outra(const QString& sql) { fx->execElsewhere(sql); }

    void montaDocumentos()
    {
        montaJanela(QSize(1200, 800));
        TfrmClassePrincipal::mostraAviso = [this](TfrmErroSistema& f) {
            f.show();
            avisos << f.mmErro->toPlainText();
            f.close();
        };
        outra("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_FORNECEDOR, CT_CLIENTE) values (1, '1', 'Ana Souza', 'ANA SOUZA', 'S', 'S')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')");
        outra("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (2, 'P2', 'Porca')");
        outra("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        outra("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
        outra("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'L1', 'Local 1', 1, 1)");
        outra("insert into TAB_OPCAO_TABELA (ID_OPCAO_TABELA, ID_TABELA, CD_OPCAO_TABELA, DS_OPCAO_TABELA) values (510, 51, 'A', 'Primeira')");
        liberaBotoes("LanamentodeEntradas1Click", "frmLancamentoEntrada");
        liberaBotoes("LanamentodeSadas1Click", "frmLancamentoSaida");
    }
    // Takes one button's right away from the test's group.
    void retiraDireito(const char* form, const char* botao)
    {
        outra(QStringLiteral("delete from SIS_EVENTO_AUTORIZADO where ID_GR_USUARIO = %1 and ID_COMPONENTE in (select c.ID_COMPONENTE"
                             " from SIS_COMPONENTE c join SIS_FORMULARIO f on f.ID_FORM = c.ID_FORM where f.NM_FORM = '%2'"
                             " and c.NM_COMPONENTE = '%3')")
                  .arg(sessao.grupousuario)
                  .arg(QLatin1String(form), QLatin1String(botao)));
    }
    void desmontaDocumentos()
    {
        TfrmClassePrincipal::mostraAviso = nullptr;
        desmontaJanela();
    }

    template <typename T> T* ativa()
    {
        QCoreApplication::processEvents();
        return w->mdi->activeSubWindow() ? qobject_cast<T*>(w->mdi->activeSubWindow()->widget()) : nullptr;
    }
    void fechaTelas()
    {
        for (QMdiSubWindow* sub : w->mdi->subWindowList())
            sub->close();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    // Closes one screen as its window's close box would.
    void fechaTela(QWidget* tela)
    {
        qobject_cast<QMdiSubWindow*>(tela->parentWidget())->close();
        QCoreApplication::processEvents();
    }
    // The toolbar's Save, as the button runs it (a refusal ends in its message).
    void salva() { w->Executa([this] { w->bttSalvarClick(); }); }
    // That header on a header screen (through Show all).
    void vaiPara(TfrmCadastroPadrao* f, int id)
    {
        w->bttMostrarTodosClick();
        QVERIFY(f->dsPadrao->dataSet()->locate("ID_ARMAZENA", {platform::db::Value(id)}));
        QCoreApplication::processEvents();
    }
    // A header typed on a document screen and saved (reason 1 is an entry's, 2 an
    // exit's; person 1); its id, or -1 when it was not saved.
    std::int64_t novoCabecalho(TfrmLancamentoMovimento* f, const QString& serie, int motivo, const QString& numero = {})
    {
        w->bttIncluirClick();
        platform::data::DataSet* ds = f->dsPadrao->dataSet();
        if (ds->state() != platform::data::DataSetState::Insert)
            return -1;
        f->edtSerie->setFocus();
        QTest::keyClicks(f->edtSerie, serie);
        if (!numero.isEmpty()) {
            f->edtNumero->setFocus();
            f->edtNumero->selectAll();
            QTest::keyClicks(f->edtNumero, numero);
            f->edtSerie->setFocus(); // leaving the number
        }
        f->lkMotivo->setKeyValue(motivo);
        f->lkPessoa->setKeyValue(1);
        salva();
        return ds->isEditing() ? -1 : ds->fieldByName("ID_ARMAZENA").asInteger();
    }
    // A line typed on the active line screen; the save is the caller's.
    void digitaLinha(TfrmProdutoMovimento* l, int produto, const QString& qtde, const QString& lote)
    {
        w->bttIncluirClick();
        l->lkCodigoProduto->setKeyValue(produto);
        l->lkApresentacao->setKeyValue(1);
        l->lkLocal->setKeyValue(1);
        l->edtQtde->setFocus();
        l->edtQtde->selectAll();
        QTest::keyClicks(l->edtQtde, qtde);
        l->edtLote->setFocus();
        QTest::keyClicks(l->edtLote, lote);
        l->edtQtde->setFocus(); // leaving the lot
        QCoreApplication::processEvents();
    }
};
