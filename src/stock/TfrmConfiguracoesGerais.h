#pragma once

#include "forms/TfrmCadastroPadrao.h"

namespace platform::widgets {
class DBEdit;
class DBGrid;
} // namespace platform::widgets

// "Configurações da Armazenagem": the installation's own words for the location
// levels and the product specifications, on the single settings row. The row is
// never added, removed or left, so the record buttons stay hidden.
class TfrmConfiguracoesGerais : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmConfiguracoesGerais(QWidget* parent = nullptr);

    platform::widgets::DBEdit* edtIdParametro;
    platform::widgets::DBEdit *edtLocal, *edtDivisao, *edtSubDivisao;
    platform::widgets::DBEdit *edtLote, *edtPadrao, *edtGrupoProduto, *edtApresentacao;
    platform::widgets::DBGrid* DBGrid1;

    // Shows or hides the record buttons of the toolbar (all but "Tabela" and "Excel").
    void DesabilitaBotoes(bool visivel);
    void FormActivate() override;
    // Incluir, Excluir and Todos stay disabled whatever the state: there is one row.
    void dsPadraoStateChange() override;
};
