#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Produtos não Remetidos": per product, the exit documents of a
// period not remitted at the reference date, with their commercial document.
class TfrmParRelProdutosNaoRemetidos : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelProdutosNaoRemetidos(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    platform::widgets::DBDateEdit* dtInicial;
    QLabel* lblA;
    platform::widgets::DBDateEdit* dtFinal;
    QLabel* lblReferencia;
    platform::widgets::DBDateEdit* dtReferencia;
    QLabel* lblMotivo;
    platform::widgets::DBLookupComboBox* lkMotivo;
    QLabel* lblProduto;
    platform::widgets::DBLookupComboBox* lkProduto;
    QLabel* lblCodigoProduto;
    platform::widgets::DBLookupComboBox* lkCodigoProduto;

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks the dates, assembles the report and shows its preview.
    void btnConfirmarClick();
};
