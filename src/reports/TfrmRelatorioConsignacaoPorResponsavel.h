#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The consignment stock per responsible person's location at a position date:
// each product's balance and value, since when it is held and for how long,
// with totals per location and a grand total.
class TfrmRelatorioConsignacaoPorResponsavel : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioConsignacaoPorResponsavel(QObject* parent = nullptr);

    // The consignment date of a row (parameters idProduto, iidResponsavel, DataReferencia).
    platform::data::DataSet* IBQ_DataConsignacao;
    // The position date of the run.
    QDate dDataPosicao;

    platform::report::Item *qrlPosicao, *qrlDataConsignacao, *qrlPermanencia;

    static ConsultaRelatorio Consulta(const QDate& posicao, const platform::db::Value& responsavel);
    // The date from which the person's entries of the product alone, up to the position
    // date, reach the person's balance of it then; invalid when no entry date does.
    QDate DataConsignacao(const platform::db::Value& produto, const platform::db::Value& responsavel, const QDate& posicao);

private:
    void Layout();
};

extern TfrmRelatorioConsignacaoPorResponsavel* frmRelatorioConsignacaoPorResponsavel;
