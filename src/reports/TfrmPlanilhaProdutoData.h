#pragma once

#include "forms/TfrmParametros.h"

#include <QDate>

class QLabel;
class QTabWidget;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// What the two spreadsheets of one product from a date share: page
// "1. Parâmetros Gerais" with the date and the product by name and by code
// (always the same product, no empty choice), page "2. Outras Opções" with the
// sheet's name, proposed again whenever the product or the date changes, and
// "&Gerar Planilha".
class TfrmPlanilhaProdutoData : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    QLabel *lblData, *lblNomeProduto, *lblCodigoProduto;
    platform::widgets::DBDateEdit* dtInicial;
    platform::widgets::DBLookupComboBox *lkNomeProduto, *lkCodigoProduto;

    // The product code as it goes into a proposed file name: the symbols
    // removed, then whatever a file name cannot hold, then its first 30 characters.
    static QString CodigoNoNome(const QString& codigo);
    // The name proposed for the chosen product and date.
    virtual QString NomeProposto() const = 0;
    void PropoeNome();

    void FormShow() override;
    void FormActivate() override;
    virtual void btnConfirmarClick() = 0;

protected:
    TfrmPlanilhaProdutoData(const QString& nome, const QString& titulo, const QString& rotuloData, QWidget* parent);
    // The chosen product; otherwise "Selecione um produto" with the focus on the
    // code box, then the silent abort.
    std::int64_t VerificaProduto();
    // The date; otherwise `mensagem` with the focus on it, then the silent abort.
    QDate VerificaData(const QString& mensagem);
    // The progress window of a generation ("Aguarde ...", the title, "Aguarde o
    // processamento...", 0 to `maximo`), shown.
    static TfrmProgresso* AbreProgresso(const QString& titulo, int maximo);
};
