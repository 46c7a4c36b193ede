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

// "Consultar Estoque Físico Atual": the balance rows, with a quick search and the
// total quantity of what the list selects ("Resumo do Estoque").
class TfrmConsultaEstoqueAtual : public TfrmConsultaPadrao {
    Q_OBJECT
public:
    explicit TfrmConsultaEstoqueAtual(QWidget* parent = nullptr);

    // Record page.
    platform::widgets::DBEdit *edtCodigo, *edtNome, *edtApresentacao, *edtLocal, *edtLote, *edtPadrao;
    platform::widgets::DBNumberEdit* edtQtde;
    platform::widgets::DBDateEdit* edtDataLote;
    QLabel *lblApresentacao, *lblLote, *lblPadrao;
    // Table page.
    platform::widgets::DBGrid* DBGrid1;
    // Quick search.
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkTipoProduto, *lkGrupoProduto, *lkAtividade, *lkApresentacao,
        *lkPadraoQualidade;
    QLabel *lblBuscaGrupo, *lblBuscaApresentacao, *lblBuscaPadrao, *lblBuscaLote, *lblBuscaLocal, *lblBuscaDivisao, *lblBuscaSubDivisao;
    QLineEdit *edtBuscaLote, *edtBuscaLocal, *edtBuscaDivisao, *edtBuscaSubDivisao;
    EditInteiro *edtQtdeDe, *edtQtdeAte;
    // "Resumo do Estoque".
    QLineEdit* edtQtdeTotal;

    void FormShow() override;
    void FormActivate() override;
    void btnPesquisarClick() override;
    // The search's statement for the values given now.
    QString SqlPesquisa() const;

protected:
    void CalculaResumo(const QString& condicao, bool vazia) override;
};
