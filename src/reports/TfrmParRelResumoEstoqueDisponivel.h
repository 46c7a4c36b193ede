#pragma once

#include "forms/TfrmParametros.h"

class QCheckBox;
class QGroupBox;
class QLabel;

namespace platform::data {
class DataSet;
}
namespace platform::widgets {
class DBLookupComboBox;
}

// "Relatório de Estoque Físico por Tipo de Estoque": the products for sale
// with stock in the chosen stock types, grouped by product group, three
// products per row with the group's total, written to an .xls workbook.
class TfrmParRelResumoEstoqueDisponivel : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelResumoEstoqueDisponivel(QWidget* parent = nullptr);

    QLabel* lblTipoProduto;
    platform::widgets::DBLookupComboBox* lkTipoProduto; // "<Todos>"
    QGroupBox* gbTiposEstoque;
    // The boxes in their captions' order; the stock type each selects is
    // CodigoTipoEstoque (the captions' numbers are not the codes).
    QCheckBox *ck1, *ck2, *ck3, *ck4, *ck5, *ck6;
    platform::data::DataSet* IBQ_Documento;

    int iLinha = 1;      // current cell
    int iColuna = 1;
    int iTotalGrupo = 0; // whole-number total of the current product group

    // The stock type code of check box 1 to 6.
    static int CodigoTipoEstoque(int caixa);
    // The statement for the screen's choices; empty when no stock type is ticked.
    QString MontaSQL() const;

    void FormActivate() override;
    void btnConfirmarClick();

private:
    QList<QCheckBox*> caixas() const { return {ck1, ck2, ck3, ck4, ck5, ck6}; }
};
