#pragma once

#include "forms/TfrmParametros.h"

class QLabel;
class QLineEdit;

namespace platform::data {
class DataSet;
}
namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Histórico do Movimento": the parameters of the movement history
// of one product (period, stock type, location, lot, quality standard) and its run.
class TfrmParRelHistoricoMovimento : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelHistoricoMovimento(QWidget* parent = nullptr);

    QLabel* lblCodigoProduto;
    platform::widgets::DBLookupComboBox* lkCodigoProduto;
    QLabel* lblProduto;
    platform::widgets::DBLookupComboBox* lkProduto;
    QLabel* lblPeriodo;
    platform::widgets::DBDateEdit* dtInicial;
    QLabel* lblA;
    platform::widgets::DBDateEdit* dtFinal;
    QLabel* lblTipoEstoque;
    platform::widgets::DBLookupComboBox* lkTipoEstoque;
    QLabel* lblLocalArmazenagem;
    platform::widgets::DBLookupComboBox* lkLocalArmazenagem;
    QLabel* lblLote; // the installation's caption of the lot
    QLineEdit* mskLote;
    QLabel* lblPadrao; // the installation's caption of the quality standard
    platform::widgets::DBLookupComboBox* lkPadraoQualidade;

    // Locations of the chosen stock type.
    platform::data::DataSet* IBQ_Gen;
    // The product's balance before the period.
    platform::data::DataSet* IBQ_SaldoInicial;

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks the parameters, assembles the history and shows its preview.
    void btnConfirmarClick();
    // The lot as the movement lines store it.
    void mskLoteExit();

private:
    void lkProdutoChange();
    void lkCodigoProdutoChange();
};
