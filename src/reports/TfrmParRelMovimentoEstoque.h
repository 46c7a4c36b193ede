#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
class DBRadioGroup;
} // namespace platform::widgets

// "Relatório de Movimentos do Estoque": the movement lines of a period, by
// product, direction, location and presentation.
class TfrmParRelMovimentoEstoque : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelMovimentoEstoque(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    platform::widgets::DBDateEdit* dtInicial;
    QLabel* lblA;
    platform::widgets::DBDateEdit* dtFinal;
    QLabel* lblProduto;
    platform::widgets::DBLookupComboBox* lkProduto;
    QLabel* lblCodigoProduto;
    platform::widgets::DBLookupComboBox* lkCodigoProduto;
    platform::widgets::DBRadioGroup* RadioGroup1; // "Entrada", "Saída", "Todos"
    QLabel* lblLocal;
    platform::widgets::DBLookupComboBox* lkLocal;
    QLabel* lblApresentacao; // the installation's caption of the presentation
    platform::widgets::DBLookupComboBox* lkApresentacao;

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks the period, assembles the report and shows its preview.
    void btnConfirmarClick();
};
