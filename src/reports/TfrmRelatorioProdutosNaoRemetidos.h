#pragma once

#include "reports/TfrmRelatorioPadrao.h"

// The products of the exit documents of a period not yet remitted at a
// reference date: per product, each document with its customer, date,
// quantity, and the invoice number, date and value of the matching commercial
// document (found by its order text).
class TfrmRelatorioProdutosNaoRemetidos : public TfrmRelatorioPadrao {
    Q_OBJECT
public:
    explicit TfrmRelatorioProdutosNaoRemetidos(QObject* parent = nullptr);

    // The report query (the form's IBQ_Relatorio under its own name).
    platform::data::DataSet* IBQ_Produtos;

    platform::report::Item *qrlDataInicial, *qrlDataFinal, *qrlDataReferencia;

    // The base select up to the reference-date condition.
    static QString SelectBase(const QDate& inicial, const QDate& final, const QDate& referencia);
    // The grouping and ordering lines that close the statement.
    static QStringList Fechamento();

protected:
    void InicioRelatorio() override;

private:
    void Layout();
};

extern TfrmRelatorioProdutosNaoRemetidos* frmRelatorioProdutosNaoRemetidos;
