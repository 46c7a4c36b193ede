#pragma once

#include "forms/TfrmParametros.h"

#include <QDate>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Estoque Físico Disponível para Venda": the stock available for
// sale per product type and group at a position date, printed (with a summary
// per product type) or written to a spreadsheet.
class TfrmParRelEstoqueDisponivelVenda : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelEstoqueDisponivelVenda(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    // Page "1. Parâmetros Gerais".
    QLabel *lblGrupoProduto, *lblNomeRelatorio2;
    platform::widgets::DBLookupComboBox* lkGrupoProduto;
    QLineEdit* mskNomeRelatorio2; // the report's title and the spreadsheet's file name
    // Page "2. Outras Opções".
    QCheckBox* ckbIgnorarMov;
    platform::widgets::DBDateEdit* dtReferencia; // enabled only while ckbIgnorarMov is checked
    QCheckBox* ckbProdutosSemEstoque;
    QLabel* lblObservacoes;
    QPlainTextEdit* Memo1;
    QPushButton* BitBtn1; // "&Gerar Planilha"

    // What the statement is for, and which of the report's statements.
    enum TipoSaida { saidaRelatorio, saidaPlanilha };
    enum Variante { varDetalhe, varResumo };
    // The statement for the output and variant (the spreadsheet has one), from
    // the screen's choices and the position date.
    QString MontaSQL(TipoSaida tipoSaida, Variante variante, const QDate& posicao) const;
    // The position date: the reference date while "Ignorar os movimentos após
    // o dia" is checked (invalid when empty), otherwise 31/12/3000.
    QDate DataPosicao() const;

    void FormShow() override;
    void FormActivate() override;
    void btnConfirmarClick();
    void GeraPlanilha();

private:
    // The position date, refusing an empty reference date.
    QDate VerificaDataPosicao();
};
