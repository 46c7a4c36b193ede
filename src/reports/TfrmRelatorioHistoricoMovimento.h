#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The movement history of one product: its movement lines of a period grouped
// by day, with the day's entries and exits and the balance after each day,
// starting from the balance before the period.
class TfrmRelatorioHistoricoMovimento : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioHistoricoMovimento(QObject* parent = nullptr);

    // Balance of the product before the first day of the period (4 decimals).
    platform::db::Decimal cSaldoInicial;
    // Running balance while the report is generated.
    platform::db::Decimal cSaldoTotal;

    // Page header
    platform::report::Item *qrlDataInicial, *qrlDataFinal, *qrlProduto, *qrlTipoEstoque, *qrlLocalArmazenagem;
    platform::report::Item *lblLote, *qrlLote, *lblPadrao, *qrlPadrao;
    // Title, day footer, summary
    platform::report::Item *qrlSaldoInicial, *qrlSaldo, *qrlSaldoTotal;

    // The report query's base select, up to the product condition.
    static QString SelectBase(const QDate& inicial, const QDate& final, std::int64_t produto);
    // The initial balance's select, up to the product condition.
    static QString SelectSaldoInicial(const QDate& inicial, std::int64_t produto);

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioHistoricoMovimento* frmRelatorioHistoricoMovimento;
