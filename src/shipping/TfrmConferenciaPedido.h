#pragma once

#include "forms/TfrmParametros.h"

#include <cstdint>
#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace platform::data {
class MemDataSet;
}
namespace platform::widgets {
class DBLookupComboBox;
}

// "Conferência de Pedidos": the operator chooses a separation location; the
// order waiting for checking there (phase -3) is checked for release (printed
// or archived, released by the commercial department and by finance) and its
// products are compared with the stock of the location. Without a difference
// the order goes to phase -4 and its item count opens; otherwise the
// divergence report lists what to return and what to collect, and the order
// stays where it was. The screen stays open for the next location.
class TfrmConferenciaPedido : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmConferenciaPedido(QWidget* parent = nullptr);
    ~TfrmConferenciaPedido() override;

    QLabel* lblLocalArmazenagem;
    platform::widgets::DBLookupComboBox* lkLocalArmazenagem;
    QLabel* lblLocaisComplementares;
    QLineEdit* mskLocaisComplementares;
    QLabel* lblAguarde;
    QProgressBar* Gauge1;

    // The order waiting in the chosen location, 0 when there is none.
    int iidPedido = 0;

    // The comparison, one record per product that differs: id_produto,
    // cd_produto, ds_produto_nf, qtde_pedido, qtde_armazenagem, qtde_diferenca
    // (whole units) and grupo (1 missing in the location, -1 surplus there).
    platform::data::MemDataSet* cdsRelatorio;

    // The item count of an order, opened modally once the order agrees with its
    // location: the order, the location's abbreviation and the complementary
    // locations. By default the counting dialog (TfrmContagemConferenciaPedido);
    // while it is empty nothing opens.
    using AbreContagem = std::function<void(int iidOperacaoComercial, const QString& localArmazenagem, const QString& locaisComplementares)>;
    static AbreContagem abreContagem;

    void FormActivate() override;
    // A change of location finds the order waiting there and its complementary locations.
    void lkLocalArmazenagemChange();
    // "Conferir Pedido": the checks, the comparison and what follows from it.
    void btnConfirmarClick();

    // The comparison of the order with the location's stock into cdsRelatorio.
    void ComparaPedidoLocal(std::int64_t idLocal);

private:
    void VerificaLiberacao(std::int64_t idLocal);
    void ImprimeDivergencias();
};

