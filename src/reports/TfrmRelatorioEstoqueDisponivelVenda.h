#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The stock available for sale at a position date, in two reports previewed as
// one: the products per product type and product group with their total, not
// available and available quantities and the totals of each group and type
// (TfrmRelatorioEstoqueDisponivelVenda); then the same quantities summed per
// product type (TfrmRelatorioEstoqueDisponivelVenda2). The quantities are the
// whole units of the stock procedure.
class TfrmRelatorioEstoqueDisponivelVenda : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueDisponivelVenda(QObject* parent = nullptr);

    // "Posição do Estoque no dia:" and the date; printed only for a chosen date.
    platform::report::Item *lblPosicao, *qrlDataReferencia;
    // The observations; their band is left out when they are blank.
    platform::report::Item* QRMemo1;

    // "Total do Grupo " / "Total do Tipo " + the first 30 characters of the name + ":".
    static QString TextoTotal(const QString& prefixo, const QString& nome);

private:
    void Layout();
};

class TfrmRelatorioEstoqueDisponivelVenda2 : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioEstoqueDisponivelVenda2(QObject* parent = nullptr);

private:
    void Layout();
};

extern TfrmRelatorioEstoqueDisponivelVenda* frmRelatorioEstoqueDisponivelVenda;
extern TfrmRelatorioEstoqueDisponivelVenda2* frmRelatorioEstoqueDisponivelVenda2;
