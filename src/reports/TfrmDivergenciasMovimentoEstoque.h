#pragma once

#include "reports/TfrmPlanilhaProdutoData.h"

#include "platform/db/Decimal.h"

#include <QHash>
#include <QList>

class PlanilhaExcel;

// "Divergências nos Movimentos Físico e Contábil": for one product, per day
// from a date up to today, the accounting entries and exits beside the
// physical ones and the divergence between them, with the period's totals,
// its result and the notes that explain it.
class TfrmDivergenciasMovimentoEstoque : public TfrmPlanilhaProdutoData {
    Q_OBJECT
public:
    explicit TfrmDivergenciasMovimentoEstoque(QWidget* parent = nullptr);

    // The four sums of one day.
    struct SomasDia {
        platform::db::Decimal entradasContabil, saidasContabil, entradasFisico, saidasFisico;
        bool vazio() const
        {
            return entradasContabil.isZero() && saidasContabil.isZero() && entradasFisico.isZero() && saidasFisico.isZero();
        }
    };
    // The days of the sheet: from `inicial` up to `hoje`, or `inicial` alone when it lies after it.
    static QList<QDate> Dias(const QDate& inicial, const QDate& hoje);
    // The product's sums per day from `inicial` to `final` (days without any movement are absent).
    static QHash<QDate, SomasDia> Somas(std::int64_t produto, const QDate& inicial, const QDate& final);

    // The sheet <Excel folder>/<nome>.xlsx of the product's days from `inicial`
    // up to `hoje`, quantities in `formato`: written, saved and closed. False
    // when the spreadsheet routine stopped at its message.
    static bool Gera(PlanilhaExcel& p, const QString& nome, std::int64_t produto, const QDate& inicial, const QDate& hoje,
                     const QString& formato);

    QString NomeProposto() const override;
    void btnConfirmarClick() override;
};
