#pragma once

#include "forms/TfrmCadastroPadrao.h"

namespace platform::widgets {
class DBCheckBox;
class DBEdit;
class DBGrid;
} // namespace platform::widgets

// "Tipos de Estoque": the stock types and their five rules, captioned with the
// installation's words for presentation and lot.
class TfrmTipoEstoque : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmTipoEstoque(QWidget* parent = nullptr);
    void FormShow() override;
    // The configured captions (presentation, lot) on the check boxes, grid titles and fields.
    void AplicaLegendas();
    platform::widgets::DBEdit* edtDescricao;
    platform::widgets::DBCheckBox *ckbMultiApres, *ckbMultiProduto, *ckbMultiLote, *ckbMultiLocal, *ckbDisponivelVenda;
    platform::widgets::DBGrid* DBGrid1;
};
