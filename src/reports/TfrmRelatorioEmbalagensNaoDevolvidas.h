#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The returnable packaging still out: every remittance marked to come back
// ("Irá Retornar") without a return date, with the days it is overdue
// (TfrmRelatorioEmbalagensNaoDevolvidas), followed by the count of those
// remittances per product type with their total
// (TfrmRelatorioEmbalagensNaoDevolvidas2), previewed as one document.
class TfrmRelatorioEmbalagensNaoDevolvidas : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEmbalagensNaoDevolvidas(QObject* parent = nullptr);

    // The delay (server's date minus the expected return date) prints only for a
    // remittance with an expected return date that today, by the program's clock,
    // is already past.
    platform::report::Item* qrdAtraso = nullptr;

    // The list: packaging article, number, remittance date, recipient, product
    // type, expected return date, delay and notes, in remittance-date order.
    static ConsultaRelatorio Consulta();

private:
    void Layout();
};

class TfrmRelatorioEmbalagensNaoDevolvidas2 : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEmbalagensNaoDevolvidas2(QObject* parent = nullptr);

    // Remittances without a product type print under this name.
    static const QString NaoIdentificado;

    // The same remittances counted per product type, ordered by the type's name.
    static ConsultaRelatorio Consulta();

private:
    void Layout();
};

extern TfrmRelatorioEmbalagensNaoDevolvidas* frmRelatorioEmbalagensNaoDevolvidas;
extern TfrmRelatorioEmbalagensNaoDevolvidas2* frmRelatorioEmbalagensNaoDevolvidas2;
