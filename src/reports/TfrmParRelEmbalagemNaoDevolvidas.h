#pragma once

#include "forms/TfrmParametros.h"

#include <QStringList>

class QLabel;
class QPushButton;

namespace platform::data {
class DataSet;
}

class PlanilhaExcel;

// "Relatório de Embalagens não Devolvidas": the returnable packaging sent out
// to come back and not returned yet, printed (with a summary per product type)
// or written to a spreadsheet.
class TfrmParRelEmbalagemNaoDevolvidas : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelEmbalagemNaoDevolvidas(QWidget* parent = nullptr);

    QLabel* lblExplicacao;
    QPushButton* btnGerarArquivo; // "Gerar Planilha Excel"

    // The spreadsheet's heading row.
    static const QStringList CabecalhosPlanilha;
    // The cells of one record of the list in the spreadsheet's column order.
    static void LinhaPlanilha(PlanilhaExcel& p, platform::data::DataSet& ds);

    void btnConfirmarClick();
    void btnGerarArquivoClick();
};
