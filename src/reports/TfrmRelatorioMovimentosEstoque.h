#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The movement lines of the stock in a period: date, product, location,
// quantity, direction, presentation, document, lot and quality standard. No totals.
class TfrmRelatorioMovimentosEstoque : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioMovimentosEstoque(QObject* parent = nullptr);

    // The report query (the form's IBQ_Relatorio under its own name).
    platform::data::DataSet* IBQ_MovimentoEstoque;

    // The base select, up to the period condition.
    static QString SelectBase(const QDate& inicial, const QDate& final);

private:
    void Layout();
};

extern TfrmRelatorioMovimentosEstoque* frmRelatorioMovimentosEstoque;
