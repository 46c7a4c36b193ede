#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The current physical stock of one product in two reports previewed as one:
// its balances per location (TfrmRelatorioEstoque), then the summary per
// stock type with its total (TfrmRelatorioEstoque2). Locations of the stock
// types 4 and 5 are left out of both.
class TfrmRelatorioEstoque : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoque(QObject* parent = nullptr);

    platform::report::Item *qrlCodigo, *qrlProduto;

    static ConsultaRelatorio Consulta(std::int64_t produto);
    // Fills the page header with the product's code and name.
    void CabecalhoProduto(std::int64_t produto);

private:
    void Layout();
};

class TfrmRelatorioEstoque2 : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoque2(QObject* parent = nullptr);

    static ConsultaRelatorio Consulta(std::int64_t produto);

private:
    void Layout();
};

extern TfrmRelatorioEstoque* frmRelatorioEstoque;
extern TfrmRelatorioEstoque2* frmRelatorioEstoque2;
