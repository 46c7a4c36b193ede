#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// "Mapa da Embalagem": the packing map of one remittance (A4 landscape). The
// title band holds the remittance (date, recipient, packaging number and article,
// product type, expected return, seal) with its notes in a child band; one line
// per product line whose stock document is an exit, ordered by compartment, and
// the total quantity.
class TfrmRelatorioMapaEmbalagem : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioMapaEmbalagem(QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Mapa da Embalagem"); }

    platform::report::Item *qrmObservacao, *qrlSerie, *qrlNumero;

    // Opens the map of the remittance; false when it has no exit line.
    bool Carrega(std::int64_t idEmbalagem);

private:
    void Layout();
};

extern TfrmRelatorioMapaEmbalagem* frmRelatorioMapaEmbalagem;
