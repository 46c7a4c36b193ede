#pragma once

#include "movements/TfrmConsultaPadrao.h"

class QLabel;
class QLineEdit;

namespace platform::widgets {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNumberEdit;
} // namespace platform::widgets

// "Consultar Movimentos de Estoque": the movement lines with their document, a quick
// search and the entries, exits and their difference for what the list selects
// ("Resumo dos Movimentos"). Quantities are listed unsigned; a transfer counts in
// both totals.
class TfrmConsultaMovimentoEstoque : public TfrmConsultaPadrao {
    Q_OBJECT
public:
    explicit TfrmConsultaMovimentoEstoque(QWidget* parent = nullptr);

    // Record page.
    platform::widgets::DBDateEdit* edtData;
    platform::widgets::DBNumberEdit* edtQtde;
    platform::widgets::DBEdit *edtSerie, *edtNumero, *edtFornecedor, *edtCodigo, *edtProduto, *edtMotivo, *edtLocal, *edtApresentacao,
        *edtLote, *edtPadrao;
    QLabel *lblApresentacao, *lblLote, *lblPadrao;
    // Table page.
    platform::widgets::DBGrid* DBGrid1;
    // Quick search.
    platform::widgets::DBDateEdit *dtInicial, *dtFinal;
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkMotivoBusca, *lkTipoProduto, *lkGrupoProduto, *lkAtividade, *lkApresentacao,
        *lkPadraoQualidade;
    QLabel *lblBuscaGrupo, *lblBuscaApresentacao, *lblBuscaPadrao, *lblBuscaLote, *lblBuscaLocal, *lblBuscaDivisao, *lblBuscaSubDivisao;
    QLineEdit *edtBuscaLote, *edtBuscaLocal, *edtBuscaDivisao, *edtBuscaSubDivisao;
    EditInteiro *edtQtdeDe, *edtQtdeAte;
    // "Resumo dos Movimentos".
    QLineEdit *edtTotalEntradas, *edtTotalSaidas, *edtResultado;

    void FormShow() override;
    void FormActivate() override;
    void btnPesquisarClick() override;
    QString SqlPesquisa() const;

protected:
    void CalculaResumo(const QString& condicao, bool vazia) override;
};
