#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBLookupComboBox;
}

// "Relatório de Estoque Físico do Produto e Tipo de Estoque": one product's
// current stock per location, optionally of one stock type.
class TfrmParRelEstoqueProduto : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelEstoqueProduto(QWidget* parent = nullptr);

    QLabel *lblCodigoProduto, *lblProduto, *lblTipoEstoque;
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkProduto, *lkTipoEstoque;

    void FormActivate() override;
    void btnConfirmarClick();
};
