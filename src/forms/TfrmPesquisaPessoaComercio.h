#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform::data {
class DataSet;
class DataSource;
} // namespace platform::data
namespace platform::widgets {
class DBGrid;
class DBLookupComboBox;
} // namespace platform::widgets

// The person search: the operator finds a person of the shared register
// (CAD_PESSOA) by code, name, CNPJ/CPF, the city or state of the billing
// address and category, and chooses one. The caller's search type
// (sTipoPesquisa: "G", "C", "R", "E", "EM", "T", "M", "TE", "V", "FE", "CE")
// sets the caption line and the categories ticked at every reset.
//
// Statements run on the general transaction (TransacaoGeral). Typed criteria
// are written into them as quoted literals (quotes doubled); the name criteria
// are upper-cased here as the database's udf_upper does, which compares them.
class TfrmPesquisaPessoaComercio : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPesquisaPessoaComercio(QWidget* parent = nullptr);
    ~TfrmPesquisaPessoaComercio() override;

    QString sTipoPesquisa;
    int iidPessoa = 0; // the chosen person; 0 until one is chosen

    QLabel* lblLegendaParametro;
    QLineEdit* mskCodigo;
    QLineEdit* mskInicioNome;
    QLineEdit* mskParteNome;
    QLineEdit* mskParteCodigo;
    QLineEdit* mskCNPJ_CPF;
    platform::widgets::DBLookupComboBox* lkCidade;
    platform::widgets::DBLookupComboBox* lkEstado;
    QCheckBox* ckbApenasCategoriasAbaixo;
    QGroupBox* gbCategoria;
    QCheckBox* ckbCliente;
    QCheckBox* ckbFornecedor;
    QCheckBox* ckbTransportadora;
    QCheckBox* ckbMotorista;
    QCheckBox* ckbNossaEmpresa;
    QCheckBox* ckbVendedor;
    platform::widgets::DBGrid* DBGrid1;
    QLabel* lblQtdePessoas;
    QPushButton* BitBtn4; // "Pesquisar" (F12)
    QPushButton* BitBtn2; // "Confirmar" (Enter)
    QPushButton* BitBtn3; // "&Nova Pesquisa"
    QPushButton* BitBtn1; // "&Fechar"

    platform::data::DataSet* IBQ_PesquisaPessoa; // the result list
    platform::data::DataSet* IBQ_Cidade;
    platform::data::DataSet* IBQ_Estado;
    platform::data::DataSource* dsPesquisaPessoa;
    platform::data::DataSource* dsCidade;
    platform::data::DataSource* dsEstado;

    // Ticks the caption line and the categories of sTipoPesquisa.
    void AplicaTipoPesquisa();
    // The reset: search type, empty criteria, closed result list, "000.000",
    // focus on "Código". Boxes ticked by hand stay ticked ("Cliente" excepted for "G").
    void NovaPesquisa();
    // The ticked categories joined by "or" ("(pe.CT_CLIENTE = 'S')or (...)");
    // empty when "Apenas Pessoas das Categorias Abaixo" is cleared or none is ticked.
    QString ListaCategorias() const;
    // The search statement for the criteria as they stand (reads the exact-code setting).
    QString ComandoPesquisa();

    void BitBtn4Click(); // "Pesquisar"
    void BitBtn2Click(); // "Confirmar" (also Enter and a double click on the grid)
    void BitBtn3Click(); // "&Nova Pesquisa"
    void BitBtn1Click(); // "&Fechar"

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void vigiaTeclas(QWidget* w);
    void mostraQuantidade(int quantidade);
    void ckbApenasCategoriasAbaixoClick();
};

// Opens the person search for a search type and returns the chosen person's id,
// 0 when the operator closed it without choosing. (It lives here rather than
// with the shared routines of common/, which sit below the dialogs.)
int PesquisaPessoa(const QString& tipo);
