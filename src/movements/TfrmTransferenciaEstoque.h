#pragma once

#include "forms/TfrmParametros.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace platform::data {
class DataSource;
class MemDataSet;
} // namespace platform::data

namespace platform::widgets {
class DBDateEdit;
class DBGrid;
class DBLookupComboBox;
} // namespace platform::widgets

// "Transferência de Estoque": items gathered in a list, each checked against its
// origin balance, then written as one transfer (an exit half and an entry half of
// one series and number).
class TfrmTransferenciaEstoque : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmTransferenciaEstoque(QWidget* parent = nullptr);

    QLineEdit *edtSerie, *edtNumero;
    platform::widgets::DBDateEdit* edtData;
    platform::widgets::DBLookupComboBox *lkMotivoSaida, *lkMotivoEntrada, *lkPessoaDestino, *lkPessoaOrigem;
    QPlainTextEdit* mmObservacao;

    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkProduto;
    QToolButton* btnConsultarEstoque;
    QLineEdit* edtQtde;
    QGroupBox *gbOrigem, *gbDestino;
    QLabel *lblApresentacaoOrigem, *lblLoteOrigem, *lblPadraoOrigem;
    QLabel *lblApresentacaoDestino, *lblLoteDestino, *lblPadraoDestino;
    platform::widgets::DBLookupComboBox *lkApresentacaoOrigem, *lkLocalOrigem, *lkPadraoOrigem;
    platform::widgets::DBLookupComboBox *lkApresentacaoDestino, *lkLocalDestino, *lkPadraoDestino;
    QLineEdit *edtLote, *edtLoteNovo;
    QPushButton *btnIncluirProduto, *btnExcluirProduto;
    platform::data::MemDataSet* cdsProdutos;
    platform::data::DataSource* dsProdutos;
    platform::widgets::DBGrid* grdProdutos;

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

    void btnConsultarEstoqueClick();
    void btnIncluirProdutoClick();
    void btnExcluirProdutoClick();
    // "&Gerar Transferência".
    void btnConfirmarClick();
    // The number box filled with the series' next number.
    void ProximoNumero();

private:
    void ligaCopias();
    QString mascaraQuantidade_;
};
