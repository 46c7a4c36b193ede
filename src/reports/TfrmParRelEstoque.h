#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBLookupComboBox;
}

// "Relatório de Estoque Físico do Produto": one product's current stock per
// location, followed by its summary per stock type.
class TfrmParRelEstoque : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelEstoque(QWidget* parent = nullptr);

    QLabel *lblCodigoProduto, *lblProduto;
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkProduto;

    void FormActivate() override;
    void btnConfirmarClick();
};
