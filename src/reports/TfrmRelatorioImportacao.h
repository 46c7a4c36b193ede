#pragma once

#include "reports/TfrmRelatorioPadrao.h"

#include <optional>

// The quarterly import report of one company of the group, in two reports
// previewed as one: the products with their stock before the quarter, the
// quantity bought in it, the quantity sold and the stock at its end
// (TfrmRelatorioImportacao); then the number of purchase lines per product
// group with their total (TfrmRelatorioImportacao2).

// The quarter of a year: its first and last day and the day before it.
struct TrimestreImportacao {
    int trimestre = 1; // 1 to 4
    int ano = 0;
    QDate inicio, fim, anterior;
    // The quarter's dates, built as "dd/mm/" + the year typed; nothing when the
    // year is not four digits or gives no valid date.
    static std::optional<TrimestreImportacao> De(int trimestre, const QString& ano);
    // "1º Trimestre 2024"
    QString Titulo() const;
};

class TfrmRelatorioImportacao : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioImportacao(QObject* parent = nullptr);

    // Page header: the company's name and producer code, its address, the quarter.
    platform::report::Item *qrlNomeEmpresa, *qrlProdutor, *qrlEndereco, *qrlTrimestre;

    // The whole statement of the product list.
    static QString Select(std::int64_t empresa, const TrimestreImportacao& t);
    // The condition both reports share: stock before the quarter, a purchase in
    // it, or stock at its end.
    static QString Condicao(std::int64_t empresa, const TrimestreImportacao& t);
    // The address line: street, ", Nº " and the number when there is one, " - "
    // and the complement when there is one, " - " city " - " state.
    static QString TextoEndereco(const QString& logradouro, const QString& numero, const QString& complemento, const QString& cidade,
                                 const QString& estado);
    // Fills the page header with the company's data and the quarter.
    void CabecalhoEmpresa(std::int64_t empresa, const TrimestreImportacao& t);

private:
    void Layout();
};

class TfrmRelatorioImportacao2 : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioImportacao2(QObject* parent = nullptr);

    // Purchase lines counted so far; starts again at the title of every generation.
    std::int64_t iTotalComercio = 0;
    platform::report::Item* qrlTotal;

    static QString Select(std::int64_t empresa, const TrimestreImportacao& t);

private:
    void Layout();
};

extern TfrmRelatorioImportacao* frmRelatorioImportacao;
extern TfrmRelatorioImportacao2* frmRelatorioImportacao2;
