#pragma once

#include "platform/db/Decimal.h"

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <optional>

class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

// The counted quantity: typed in Brazilian notation, shown with the quantity
// mask when the field is left, the typed value kept whole (the mask may show
// fewer decimals than were typed).
class EditQuantidadeContagem : public QLineEdit {
    Q_OBJECT
public:
    explicit EditQuantidadeContagem(QWidget* parent = nullptr);
    void setMascara(const QString& mascara);
    // The typed number; nothing when the text is empty or not a number.
    std::optional<platform::db::Decimal> valor() const;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString mascara_;
    QString digitado_; // the text as typed
    QString mostrado_; // the masked text shown while the field is not being edited
    bool formatado_ = false;
};

// "Contagem para Conferência": the operator counts an order item by item. He
// types the quantity, then the product's code and Enter, then decides: the
// product agrees (the quantity is added to the product's count), a recount
// (the quantity replaces it) or the product does not agree (nothing counted).
// The end of the count compares the counts with the order: without divergence
// the stock exit that empties the separation location is written together with
// the order's move to phase -5 and the shipping labels follow; with divergence
// the order goes back to phase -3 and the divergence report is shown.
class TfrmContagemConferenciaPedido : public QDialog {
    Q_OBJECT
public:
    explicit TfrmContagemConferenciaPedido(QWidget* parent = nullptr);
    ~TfrmContagemConferenciaPedido() override;

    // The order being counted.
    int iidOperacaoComercial = 0;
    // The product whose code was last accepted (0: none since the last clearing).
    int iidProduto = 0;
    // The accepted product's attached document: a file path or a web address.
    QString sDocumentoAnexo;

    QLineEdit* mskLocalSeparacao;
    QLineEdit* mskLocaisComplementares;
    EditQuantidadeContagem* ceQuantidade;
    QLineEdit* mskCodigoProduto;
    QLineEdit* mskDescricaoProduto;
    QGroupBox* gbEspecificacaoTecnica;
    QPlainTextEdit* meEspecificacaoTecnica;
    QPushButton* btnAbrirAnexo;
    QGroupBox* gbFotoProduto;
    QLabel* imgProduto;
    QPushButton* btnMostrarFotoProduto;
    QPushButton* btnProdutoConfere;
    QPushButton* btnRecontagemProduto;
    QPushButton* btnProdutoNaoConfere;
    QPushButton* btnEncerrarContagem;

    // Opens the count of an order: the fields set, the order's counts reset.
    // Modal; returns when the dialog closes.
    static void Abre(int iidOperacaoComercial, const QString& localSeparacao, const QString& locaisComplementares);

    // The shipping label screen of an order, opened modally after a count
    // without divergence: TfrmParEtiquetaExpedicao::Abre unless replaced; while
    // it is empty nothing opens.
    static std::function<void(int iidOperacaoComercial)> abreEtiquetaExpedicao;
    // How the dialog runs modally (empty: exec()); tests drive it without a loop.
    static std::function<void(TfrmContagemConferenciaPedido&)> executa;
    // The shell's "open" for the attached document (tests replace it).
    static std::function<bool(const QString&)> abreDocumento;

    // Opening: the quantity mask, the order's counts set to 0 (committed), the fields cleared.
    void FormShow();
    // Enter in the code field.
    void mskCodigoProdutoEnter();
    void btnProdutoConfereClick();
    void btnRecontagemProdutoClick();
    void btnProdutoNaoConfereClick();
    void btnEncerrarContagemClick();
    void btnAbrirAnexoClick();
    void btnMostrarFotoProdutoClick();

    // Empties the description, memo, attachment, thumbnail, quantity and code
    // and returns to the quantity.
    void LimpaCampos();

private:
    // The quantity typed, or the refusal.
    platform::db::Decimal QuantidadeInformada();
    void VerificaEntrada();
    void Registra(bool acumula);
    void LimpaProduto();
    void CarregaMiniatura(const QString& codigo);
    void EncerraSemDivergencia();
    void ImprimeDivergencias();
};

// The photo file of a product code: "Produtos" + code + ".JPG" in the folder
// of the connection INI; a file named ".jpg" is found too on a file system
// that tells the cases apart. Empty when the folder is unknown.
QString ArquivoFotoProduto(const QString& codigo);

// "<code>.JPG": the product photo at its natural size, the window taking the
// picture's size; empty when there is no file. Esc closes it.
class TfrmFotoProdutoConferencia : public QDialog {
    Q_OBJECT
public:
    explicit TfrmFotoProdutoConferencia(QWidget* parent = nullptr);

    QString sCodigoProduto;
    QLabel* imgFoto;

    // Loads the photo of sCodigoProduto (before showing).
    void FormShow();

    // Shows the photo window for a code modally.
    static void Mostra(const QString& codigo, QWidget* pai = nullptr);
    // How the window runs modally (empty: exec()).
    static std::function<void(TfrmFotoProdutoConferencia&)> executa;
};
