#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The current non-zero physical stock per storage location, ordered by the
// location's codes, with totals per sub-division, division and location and a
// grand total. Locations of the stock types 4 and 5 are left out.
class TfrmRelatorioEstoqueLocal : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueLocal(QObject* parent = nullptr);

    // The codes typed on the parameter screen; blank ones filter nothing. They
    // reach the statement only as quoted literals.
    static ConsultaRelatorio Consulta(const QString& local, const QString& divisao, const QString& subDivisao);

private:
    void Layout();
};

extern TfrmRelatorioEstoqueLocal* frmRelatorioEstoqueLocal;
