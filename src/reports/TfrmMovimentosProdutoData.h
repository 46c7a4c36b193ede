#pragma once

#include "reports/TfrmPlanilhaProdutoData.h"

// "Movimentos Físico e Contábil do Produto em uma Data": the accounting and the
// physical movements of one product on one day, one row each.
class TfrmMovimentosProdutoData : public TfrmPlanilhaProdutoData {
    Q_OBJECT
public:
    explicit TfrmMovimentosProdutoData(QWidget* parent = nullptr);

    // The day's accounting movements and physical movements of the product.
    static QString ConsultaContabil(std::int64_t produto, const QDate& dia);
    static QString ConsultaFisico(std::int64_t produto, const QDate& dia);

    QString NomeProposto() const override;
    void btnConfirmarClick() override;
};
