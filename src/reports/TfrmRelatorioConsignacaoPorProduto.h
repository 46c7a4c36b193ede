#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The consignment stock per product group at a position date: each product's
// balance with its responsible person, totals per group and a grand total.
// Balances that went back to zero or below are listed too.
class TfrmRelatorioConsignacaoPorProduto : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioConsignacaoPorProduto(QObject* parent = nullptr);

    platform::report::Item *qrlPosicao, *lblGrupo, *lblTotalGrupo;

    static ConsultaRelatorio Consulta(const QDate& posicao, const platform::db::Value& grupo);

private:
    void Layout();
};

extern TfrmRelatorioConsignacaoPorProduto* frmRelatorioConsignacaoPorProduto;
