#pragma once

#include "reports/TfrmRelatorioPadrao.h"

namespace platform::data {
class MemDataSet;
}

// "Relatório Conferência Pedido": the divergences between an order and the
// stock of its separation location, the products to return (group -1,
// "PRODUTOS QUE ESTÃO SOBRANDO (DEVOLVER)") before the products to collect
// (group 1, "PRODUTOS QUE ESTÃO FALTANDO (COLETAR)"), each with its code,
// description and the quantity that differs.
class TfrmRelatorioConferenciaPedido : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioConferenciaPedido(QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Relatório Conferência Pedido"); }

    // The copy of the comparison the report prints, kept ordered by grupo.
    platform::data::MemDataSet* cdsRelatorio;

    // Header texts.
    platform::report::Item *qrlLocalSeparacao, *qrlLocaisComplementares;
    // The group heading and the quantity of a line.
    platform::report::Item *qrlGrupo, *qrdQtdeDiferenca;

    // Copies the comparison's records, the location's abbreviation, the
    // complementary locations and the quantity mask into the report.
    void Carrega(platform::data::MemDataSet& comparacao, const QString& localSeparacao, const QString& locaisComplementares,
                 const QString& mascaraQuantidade);

private:
    void Layout();
};

// Declares the seven fields of the comparison of an order with its location.
void CamposConferenciaPedido(platform::data::MemDataSet& cds);

extern TfrmRelatorioConferenciaPedido* frmRelatorioConferenciaPedido;
