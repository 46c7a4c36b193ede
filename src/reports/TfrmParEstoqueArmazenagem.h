#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::data {
class DataSet;
}
namespace platform::widgets {
class DBLookupComboBox;
}

// "Planilha de Valor do Estoque Físico": one row per product and stock type
// with its quantity, unit cost, total cost, unit price and total price,
// written to <program folder>/Excel/<report name>.xls.
class TfrmParEstoqueArmazenagem : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParEstoqueArmazenagem(QWidget* parent = nullptr);
    ~TfrmParEstoqueArmazenagem() override;

    QLabel* lblNossaEmpresa;
    platform::widgets::DBLookupComboBox* lkNossaEmpresa; // empty: every company
    platform::data::DataSet* IBQ_Gen;                    // the statement, on the general transaction

    // The stock per product and stock type, over every location.
    static QString ComandoEstoque();
    // The unit cost of a product, by the server's cost procedure.
    static QString ComandoCusto();
    // The currency format of the cost and price totals.
    static QString FormatoMoeda();

    void FormShow() override;
    void FormActivate() override;
    void btnConfirmarClick();
};
