#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The exit lines of a period whose documents were not yet remitted at a
// reference date: date, product, location, quantity, presentation, document,
// representative, customer, lot and quality standard. No totals.
class TfrmRelatorioPedidosNaoRemetidos : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioPedidosNaoRemetidos(QObject* parent = nullptr);

    // The report query (the form's IBQ_Relatorio under its own name).
    platform::data::DataSet* IBQ_Pedido;

    platform::report::Item *qrlDataInicial, *qrlDataFinal, *qrlDataReferencia;

    // The base select up to the reference-date condition, which is always there.
    static QString SelectBase(const QDate& inicial, const QDate& final, const QDate& referencia);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioPedidosNaoRemetidos* frmRelatorioPedidosNaoRemetidos;
