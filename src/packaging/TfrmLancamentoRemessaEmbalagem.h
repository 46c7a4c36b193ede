#pragma once

#include "forms/TfrmCadastroPadrao.h"

#include <QHash>

class QGroupBox;
class QLabel;
class QPushButton;

namespace platform::data {
class DataSet;
class DataSource;
struct UpdateSql;
} // namespace platform::data

namespace platform::widgets {
class DBCheckBox;
class DBDateEdit;
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBMemo;
} // namespace platform::widgets

// "Lançamento da Remessa de Embalagem": which packaging went to whom and when,
// whether it comes back, and the products of each compartment (the grid
// "Produtos da Remessa", filled by the line screen or captured from a stock
// document). "Imprimir" prints the packing map and completes the remittance.
class TfrmLancamentoRemessaEmbalagem : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmLancamentoRemessaEmbalagem(QWidget* parent = nullptr);
    ~TfrmLancamentoRemessaEmbalagem() override;

    // "select * from mov_embalagem order by dt_remessa desc", cached updates.
    platform::data::DataSet* IBQ_RemessaEmbalagem;
    // The remittance's lines (parameter idEmbalagem), read only.
    platform::data::DataSet* IBQ_ProdutoRemessa;
    platform::data::DataSource* dsProdutoRemessa;

    platform::widgets::DBDateEdit* edtDataRemessa;
    platform::widgets::DBLookupComboBox *lkCodigoDestinatario, *lkDestinatario;
    platform::widgets::DBLookupComboBox *lkCodigoEmbalagem, *lkTipoEmbalagem;
    platform::widgets::DBEdit* edtNumeroEmbalagem;
    platform::widgets::DBCheckBox* ckbRetorno;
    platform::widgets::DBDateEdit *edtDataPrevista, *edtDataRetorno;
    platform::widgets::DBLookupComboBox* lkTipoProduto;
    platform::widgets::DBEdit* edtLacre;
    platform::widgets::DBMemo* mmObservacao;
    QGroupBox* gbProdutos;
    platform::widgets::DBGrid* grdProdutos;
    QPushButton *BitBtn1, *BitBtn2, *BitBtn3, *btnCapturaPedido, *BitBtn4;
    platform::widgets::DBGrid* DBGrid1;

    void FormShow() override;
    void FormActivate() override;
    bool FormClose() override;

    // The remittance's identity; 0 while it has none.
    std::int64_t IdRemessa() const;
    // Reopens the line list for the shown remittance (closed without an id).
    void AbreProdutos();
    // The shown remittance changed: line list and buttons.
    void MudouRemessa();
    // "Irá Retornar" on: the two return dates can be typed.
    void HabilitaRetorno();

    void BitBtn1Click(); // "Incluir produtos da remessa"
    void BitBtn2Click(); // "Alterar produtos da remessa"
    void BitBtn3Click(); // "Excluir produtos da remessa"
    void btnCapturaPedidoClick();
    void BitBtn4Click(); // "Imprimir"

private:
    bool SalvaRemessa();
    void HabilitaBotoes();
    // Opens the line screen for the remittance (positioned on `linha` when given);
    // this screen stays disabled until it closes.
    void AbreLinhas(std::int64_t linha);
    void Habilita(QWidget* controle, bool regra);
    QHash<const QWidget*, bool> direitos_;
    platform::data::UpdateSql* IBU_RemessaEmbalagem;
};
