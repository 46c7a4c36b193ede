#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Consignação por Produto na Armazenagem": the consignment stock
// per product group at a position date.
class TfrmParRelConsignacaoPorProduto : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelConsignacaoPorProduto(QWidget* parent = nullptr);

    QLabel* lblPosicaoEstoque;
    platform::widgets::DBDateEdit* dtPosicaoEstoque;
    QLabel* lblGrupoProduto; // the installation's caption of the product group
    platform::widgets::DBLookupComboBox* lkGrupoProduto;

    void FormShow() override;
    void FormActivate() override;
    void btnConfirmarClick();
};
