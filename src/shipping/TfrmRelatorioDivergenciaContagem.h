#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// "Relatório de Divergências da Contagem": the products of an order whose
// count differs from the ordered quantity, with what was ordered, what was
// counted and the difference (positive when goods are missing), and what to do
// about it.
class TfrmRelatorioDivergenciaContagem : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioDivergenciaContagem(QObject* parent = nullptr);

    static QString Caption() { return QStringLiteral("Relatório de Divergências da Contagem"); }

    platform::report::Item *qrlLocalSeparacao, *qrlLocaisComplementares, *qrlSerie, *qrlPedido;
    platform::report::Item *qrdPedido, *qrdContagem, *qrdDiferenca;

    // Reads the order's series and number, opens the divergences of the order
    // and sets the header texts and the quantity mask. False when no product differs.
    bool Carrega(int pedido, const QString& localSeparacao, const QString& locaisComplementares, const QString& mascaraQuantidade);

private:
    void Layout();
};

extern TfrmRelatorioDivergenciaContagem* frmRelatorioDivergenciaContagem;
