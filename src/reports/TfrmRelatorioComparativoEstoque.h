#pragma once

#include "reports/TfrmRelatorioPadrao.h"

#include <functional>

// The physical stock of every product beside its accounting stock (and the
// accounting exits still pending), with the adjustment the accounting stock
// needs: negative adjustments are shortages, positive ones surpluses.
class TfrmRelatorioComparativoEstoque : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioComparativoEstoque(QObject* parent = nullptr);

    // Set by the parameter screen before the report is generated.
    bool ConsiderarSaida = false;  // pending exits count as already gone
    bool MostrarProdDiver = true;  // products whose adjustment is 0 are left out

    // Totals of the run (4 decimals), zeroed when the report starts.
    platform::db::Decimal cTotalFaltas;    // the adjustments below 1
    platform::db::Decimal cTotalSobras;    // the others
    platform::db::Decimal cTotalDiferenca; // all adjustments

    // The adjustment column: its expression's text and the function that
    // computes it from the row, both set when the report starts.
    QString sExpressaoAcerto;
    std::function<platform::db::Decimal(platform::data::DataSet&)> ExpressaoAcerto;

    // The adjustment of the current row from its three quantities taken as
    // whole numbers (halves to the even neighbour), pending exits only when counted.
    static platform::db::Decimal AcertoInteiro(platform::data::DataSet& ds, bool considerarSaida);

    platform::report::Item *qrlTipoProduto, *lblSaidaPendente, *SAIDA_PENDENTE, *qreAcerto;
    platform::report::Item *qreEstoqueFat, *qreSaidaPendente, *qreEstoqueArmaz;
    platform::report::Item *qrlTotalFaltas, *qrlTotalSobras, *qrlTotalDiferenca;

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioComparativoEstoque* frmRelatorioComparativoEstoque;
