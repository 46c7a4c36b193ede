#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The current physical stock of one product, summed per location, lot and
// quality standard, with its total. Locations of the stock types 4 and 5 are
// left out.
class TfrmRelatorioEstoqueProduto : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueProduto(QObject* parent = nullptr);

    // Header: the product's name and code, the stock type chosen.
    platform::report::Item *qrlProduto, *qrlCodigo, *qrlTipoEstoque;
    // The total; its mask is set when the report starts.
    platform::report::Item* qreTotal;

    static ConsultaRelatorio Consulta(std::int64_t produto, const platform::db::Value& tipoEstoque);
    // The product's code ("" when there is no such product).
    static QString CodigoProduto(std::int64_t produto);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioEstoqueProduto* frmRelatorioEstoqueProduto;
