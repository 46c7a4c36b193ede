#pragma once

#include "forms/TfrmParametros.h"

class QComboBox;
class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Pedidos não Remetidos": the exit lines of a period whose
// documents had not been remitted at the reference date, in one of four orders.
class TfrmParRelPedidosNaoRemetidos : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelPedidosNaoRemetidos(QWidget* parent = nullptr);

    QLabel* lblPeriodo;
    platform::widgets::DBDateEdit* dtInicial;
    QLabel* lblA;
    platform::widgets::DBDateEdit* dtFinal;
    QLabel* lblReferencia;
    platform::widgets::DBDateEdit* dtReferencia;
    QLabel* lblMotivo;
    platform::widgets::DBLookupComboBox* lkMotivo;
    QLabel* lblVendedor;
    platform::widgets::DBLookupComboBox* lkVendedor;
    QLabel* lblCliente;
    platform::widgets::DBLookupComboBox* lkCliente;
    QLabel* lblProduto;
    platform::widgets::DBLookupComboBox* lkProduto;
    QLabel* lblCodigoProduto;
    platform::widgets::DBLookupComboBox* lkCodigoProduto;
    QLabel* lblLocal;
    platform::widgets::DBLookupComboBox* lkLocal;
    QLabel* lblTipoEstoque;
    platform::widgets::DBLookupComboBox* lkTipoEstoque;
    QLabel* lblOrdenacao;
    QComboBox* cbOrdenacao;

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks the dates, assembles the report and shows its preview.
    void btnConfirmarClick();
};
