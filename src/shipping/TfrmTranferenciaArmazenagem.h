#pragma once

#include "forms/TfrmParametros.h"

#include <cstdint>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTabWidget;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::widgets {
class DBGrid;
class DBLookupComboBox;
} // namespace platform::widgets

// "Transferência com Alteração de Produto": a guided transfer in three pages. The
// origin is addressed as location "." presentation; the whole content of that place
// or one product, lot and standard of it moves to the destination place, optionally
// re-identified as another product. The destination's stock type rules are checked
// before the transfer is written as one unit.
class TfrmTranferenciaArmazenagem : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmTranferenciaArmazenagem(QWidget* parent = nullptr);

    QString sApresentacao; // the presentation caption of the settings
    QString sMascaraQtde;  // the settings' quantity mask

    QTabWidget* pgcTransferencia;
    QWidget *tsOrigem, *tsOpcoes, *tsDestino;

    // page 1
    QGroupBox *gbOrigem, *gbEstoqueOrigem;
    QLabel *lblEnderecoOrigem, *lblApresentacaoOrigem;
    QLineEdit* edtEnderecoOrigem;
    platform::widgets::DBLookupComboBox *lkLocalOrigem, *lkApresentacaoOrigem;
    QPushButton* btnConsultarEstoque;
    platform::data::DataSet* IBQ_EstoqueOrigem;
    platform::data::DataSource* dsEstoqueOrigem;
    platform::widgets::DBGrid* grdEstoqueOrigem;

    // page 2
    QCheckBox* chkParcial;
    QGroupBox* gbParcial;
    QLineEdit *edtCodigoProduto, *edtDescricao, *edtClasseABC, *edtDemanda, *edtDias;
    QLabel *lblUnidade, *lblLote, *lblPadrao;
    platform::data::DataSet* IBQ_LocaisProduto;
    platform::data::DataSource* dsLocaisProduto;
    platform::widgets::DBGrid* grdLocaisProduto;
    QLineEdit *edtLote, *edtQtde;
    platform::widgets::DBLookupComboBox* lkPadrao;

    // page 3
    QPushButton* btnPermitirAlterar;
    QCheckBox* chkAlterarProduto;
    QGroupBox *gbAlteraProduto, *gbDestino;
    QLineEdit *edtCodigoProdutoNovo, *edtDescricaoNovo;
    QLabel *lblEnderecoDestino, *lblApresentacaoDestino;
    QLineEdit* edtEnderecoDestino;
    platform::data::DataSet* IBQ_LocalDestino; // locations with their stock type's flags
    platform::widgets::DBLookupComboBox *lkLocalDestino, *lkApresentacaoDestino;
    QPushButton *btnImprimirEtiqueta, *btnConfirmarTransferencia;

    platform::data::DataSet* IBQ_Parametros;

    void FormShow() override;
    void FormActivate() override;

    // Reading the address boxes (run when they are left).
    void edtEnderecoOrigemExit();
    void edtEnderecoDestinoExit();
    // "Consultar Estoque na Origem".
    void btnConsultarEstoqueClick();
    // Page 2 shown: what the origin holds proposed when it is one value.
    void PropoeParcial();
    void edtCodigoProdutoExit();
    void grdLocaisProdutoDblClick();
    void edtQtdeEnter();
    void edtQtdeExit();
    void btnPermitirAlterarClick();
    void chkAlterarProdutoClick();
    void edtCodigoProdutoNovoExit();
    void btnImprimirEtiquetaClick();
    void btnConfirmarTransferenciaClick();
    // "Nova Transferência".
    void NovaTransferencia();

private:
    void CarregaListas();
    // The origin balances of the location and presentation shown (closed when neither is).
    void CarregaEstoqueOrigem();
    void confirma();
    bool lendoEndereco_ = false;
};
