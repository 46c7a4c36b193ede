#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <QDialog>

#include <functional>

class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data

namespace platform::widgets {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNumberEdit;
} // namespace platform::widgets

// What tells the entry line screen from the exit one.
struct TipoLinhaMovimento {
    QString tituloLinhas;                        // "Produtos da Entrada"
    QString tituloAlteracao;                     // the title when opened to change a line
    QString parametro = QStringLiteral("idArmazena"); // the lines statement's header parameter
    // Exits: a balance double-clicked into an empty line brings its quantity too.
    bool copiaQuantidade = false;
    platform::data::DataSet* linhas = nullptr;   // the lines dataset
    platform::data::DataSet* cabecalho = nullptr;
    platform::data::DataSet* consulta = nullptr; // the header screen's line list
    std::int64_t* iidArmazena = nullptr;         // where the lines' rules read the header
};

// The lines of one stock document, typed while the product's current balances
// show beside them. Closing it lists the negative balances of the warehouse.
class TfrmProdutoMovimento : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkProduto, *lkApresentacao, *lkLocal, *lkPadrao;
    QLabel *lblApresentacao, *lblLote, *lblPadrao;
    platform::widgets::DBNumberEdit* edtQtde;
    platform::widgets::DBEdit* edtLote;
    QGroupBox* gbEstoque;
    platform::widgets::DBGrid* grdEstoque;
    platform::data::DataSet* IBQ_EstoqueAtual;
    platform::data::DataSource* dsEstoqueAtual;
    platform::widgets::DBGrid* DBGrid1;

    std::int64_t iidArmazena = 0;
    // Hands the screen its header: the lines of that header, its title.
    void DefineCabecalho(std::int64_t idArmazena, const QString& serie, const QString& numero, bool alteracao = false);

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

    // The chosen product's balances.
    void AbreEstoqueAtual();
    // A balance row copied into a line still empty (never the quantity).
    void grdEstoqueDblClick();
    // Leaving the lot: upper case, only the characters a lot may hold.
    void edtLoteExit();

protected:
    explicit TfrmProdutoMovimento(const TipoLinhaMovimento& tipo, QWidget* parent = nullptr);
    TipoLinhaMovimento tipo_;
};

// "Produtos da Entrada".
class TfrmProdutoEntrada : public TfrmProdutoMovimento {
    Q_OBJECT
public:
    explicit TfrmProdutoEntrada(QWidget* parent = nullptr);
};

// "Produtos da Saída".
class TfrmProdutoSaida : public TfrmProdutoMovimento {
    Q_OBJECT
public:
    explicit TfrmProdutoSaida(QWidget* parent = nullptr);
};

// "Lista de Produtos com Estoque Negativo": every negative balance of the warehouse.
class TfrmListaProdutoEstoqueNegativo : public QDialog {
    Q_OBJECT
public:
    explicit TfrmListaProdutoEstoqueNegativo(QWidget* parent = nullptr);
    QLabel* lblAtencao;
    platform::widgets::DBGrid* grdProdutos;
    QPushButton* btnFechar;
    platform::data::DataSet* IBQ_EstoqueNegativo;
    platform::data::DataSource* dsEstoqueNegativo;

    // Shows the list modally when some balance is negative; nothing otherwise.
    // True when it was shown.
    static bool Mostra(QWidget* parent = nullptr);
    // How the list is shown (tests drive it instead of a modal loop).
    static std::function<void(TfrmListaProdutoEstoqueNegativo&)> executa;
};
