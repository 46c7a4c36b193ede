#pragma once

#include "forms/TfrmParametros.h"

class QCheckBox;
class QLabel;
class QPushButton;

namespace platform::widgets {
class DBLookupComboBox;
}
namespace platform::db {
class Value;
}

// "Divergências nos Estoques Físico e Contábil": every product's accounting
// stock, pending accounting exits and physical stock with the adjustment the
// accounting stock needs, printed or written to a spreadsheet.
class TfrmParRelComparativoEstoque : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelComparativoEstoque(QWidget* parent = nullptr);

    QLabel* lblTipoProduto;
    platform::widgets::DBLookupComboBox* lkTipoProduto; // "<Todos>"
    QCheckBox* ckbConsiderarSaida;                       // pending exits count as exits
    QCheckBox* ckbMostrarProdDiver;                      // only products with a divergence
    QPushButton* btnGerarPlanilha;

    // The comparison statement, for every product or those of one product type.
    static QString Consulta(const platform::db::Value& tipoProduto);

    void FormActivate() override;
    void btnConfirmarClick();
    void btnGerarPlanilhaClick();
};
