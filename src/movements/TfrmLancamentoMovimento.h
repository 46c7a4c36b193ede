#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <QHash>

#include <functional>

class QGridLayout;
class QGroupBox;
class QVBoxLayout;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::widgets {
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
} // namespace platform::widgets

// What tells an entry document screen from an exit one.
struct TipoDocumentoMovimento {
    QString tpMov;              // "E" or "S"
    QString titulo;             // the screen's caption
    QString rotuloNumero;       // "Nº Documento"
    QString rotuloData;         // "Data Entrada"
    QString rotuloPessoa;       // "Fornecedor"
    QString tipoPesquisa;       // the person search kind ("FE")
    QString dicaPesquisa;       // "Pesquisar Fornecedor"
    QString tituloLinhas;       // "Produtos da Entrada"
    QString nomeDirecao;        // "entrada": the spreadsheet capture's texts
    QString dicaIncluir, dicaAlterar, dicaExcluir;
    platform::data::DataSet* cabecalho = nullptr;
    platform::data::DataSet* consulta = nullptr;
    platform::data::DataSet* motivos = nullptr; // the reasons of the direction
    QString telaLinhas;                         // the line screen's component name
    std::function<QWidget*()> criaLinhas;       // creates the line screen
};

// A stock document: its header on the record page with the list of its lines
// below, and the buttons that open the line screen for it. A header linked to a
// commercial document is read only here.
class TfrmLancamentoMovimento : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    platform::widgets::DBEdit *edtSerie, *edtNumero;
    platform::widgets::DBDateEdit* edtData;
    platform::widgets::DBLookupComboBox *lkMotivo, *lkPessoa;
    QToolButton* btnPesquisarPessoa;
    platform::widgets::DBMemo* mmObservacao;
    QGroupBox* gbProdutos;
    platform::widgets::DBGrid* grdProdutos;
    platform::data::DataSource* dsConsultaProduto;
    QToolButton *btnIncluirProduto, *btnAlterarProduto, *btnExcluirProduto;
    QPushButton* btnCapturarProdutos; // "Capturar Produtos da Planilha"
    platform::widgets::DBGrid* DBGrid1;

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;
    void dsPadraoStateChange() override;

    // The shown header changed: line buttons, line list, read-only state, Delete.
    void MudouCabecalho();
    // Reopens the line list for the shown header, with the quantity mask.
    void AbreProdutos();
    void btnPesquisarPessoaClick();
    void btnIncluirProdutoClick();
    void btnAlterarProdutoClick();
    void btnExcluirProdutoClick();
    // Opens the spreadsheet capture for the shown header (saved first), or brings
    // the open one forward.
    void btnCapturarProdutosClick();
    // The document's line list as it is now, and an open line screen of it.
    void ReabreLinhas();
    // The line list this screen shows.
    platform::data::DataSet* ConsultaProdutos() const { return tipo_.consulta; }
    // The header with a commercial document is read only.
    bool DocumentoComercial() const;
    // The header's identity; 0 while it has none.
    std::int64_t IdCabecalho() const;
    // The line screen open for this document, or null.
    QWidget* TelaLinhas() const;

protected:
    explicit TfrmLancamentoMovimento(const TipoDocumentoMovimento& tipo, QWidget* parent = nullptr);
    // Saves a changed header first; false when the save was refused.
    bool SalvaCabecalho();
    // The line chosen in the list, once a changed header is saved; 0 when there is
    // none, the document is read only or the save was refused.
    std::int64_t LinhaEscolhida();
    // Opens the line screen (or brings it forward); null when it could not open.
    QWidget* AbreTelaLinhas(bool alteracao = false);
    void HabilitaBotoesLinha();
    // A person search into `campo` of the header (edit mode only when a person comes back).
    void PesquisaPessoaPara(const QString& tipoPesquisa, const QString& campo);
    // The lists reopened at show (besides the persons and the reasons).
    virtual QList<platform::data::DataSet*> ListasExtras() const { return {}; }
    TipoDocumentoMovimento tipo_;
    QString mascaraQuantidade_;
    // Where each direction puts its own header fields: the grid's rows from 6 on,
    // columns 0 to 2 (columns 3 and 4 hold the remarks from row 2 down).
    QGridLayout* gridCabecalho;
    QVBoxLayout* layoutFicha;
    // The header controls a commercial document makes read only.
    QList<QWidget*> controlesCabecalho;
    // A control on when the rule allows it and, for the screen's own buttons, the
    // user's group has the right to it.
    void Habilita(QWidget* controle, bool regra);

private:
    QHash<const QWidget*, bool> direitos_; // the buttons' rights, as the permission layer set them
};

// "Lançamento das Entradas".
class TfrmLancamentoEntrada : public TfrmLancamentoMovimento {
    Q_OBJECT
public:
    explicit TfrmLancamentoEntrada(QWidget* parent = nullptr);
    platform::widgets::DBEdit* edtReferencia;
    platform::widgets::DBDateEdit* edtPrevisao;
};
