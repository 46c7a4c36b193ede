#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBRadioGroup;
}

// "Gerar Acertos no Estoque Contábil": two spreadsheets with the entries the
// accounting stock needs to match the stock for sale in the warehouse: the
// surpluses of the accounting stock and its shortages, per product with the
// quantity and the register cost.
class TfrmGeraPlanilhasDiferencaEstoque : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmGeraPlanilhasDiferencaEstoque(QWidget* parent = nullptr);

    QLabel* lblTexto;
    platform::widgets::DBRadioGroup* rgIdentificacaoProduto; // "Código Interno", "Código Fabricante"

    static const QString NomeSobras; // "Sobras no Estoque Contábil"
    static const QString NomeFaltas; // "Faltas no Estoque Contábil"

    // The difference statement: the products whose accounting stock minus their
    // stock at locations available for sale compares with 0 by `comparacao`
    // ("> 0" surpluses, "< 0" shortages). A product without an accounting stock
    // row counts 0 there.
    static QString Consulta(const QString& comparacao);

    void btnConfirmarClick();
};
