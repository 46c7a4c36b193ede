#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <functional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::data {
class DataSet;
struct UpdateSql;
} // namespace platform::data

namespace platform::widgets {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNumberEdit;
} // namespace platform::widgets

// "Produtos da Remessa": the product lines of one remittance, each pointing to
// the stock document the goods left with. "Gerar Transferência" keeps part of a
// line in its compartment and moves the rest to another.
class TfrmProdutoRemessaEmbalagem : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmProdutoRemessaEmbalagem(std::int64_t idEmbalagem, QWidget* parent = nullptr);
    ~TfrmProdutoRemessaEmbalagem() override;

    std::int64_t iidEmbalagem;
    // "select * from mov_embalagem_produto where id_embalagem = :idEmbalagem", cached updates.
    platform::data::DataSet* IBQ_ProdutoRemessa;

    QLabel *lblLocal, *lblApresentacao, *lblLote, *lblTransfLocal;
    platform::widgets::DBEdit* edtLocal;
    platform::widgets::DBLookupComboBox *lkCodigoProduto, *lkProduto, *lkApresentacao;
    platform::widgets::DBNumberEdit* edtQtde;
    platform::widgets::DBEdit *edtSerie, *edtNumero, *edtLote;
    QGroupBox* gbTransferencia;
    QLineEdit* ceManterUnidades;
    QLineEdit* edtTransfLocal;
    QPushButton* btnGerarTransferencia;
    platform::widgets::DBGrid* DBGrid1;

    // Run once the screen has closed (the remittance screen waits for it).
    std::function<void()> aoFechar;

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

    // Leaving the lot: upper case, only the characters a lot may hold.
    void edtLoteExit();
    void btnGerarTransferenciaClick();

private:
    platform::data::UpdateSql* IBU_ProdutoRemessa;
};
