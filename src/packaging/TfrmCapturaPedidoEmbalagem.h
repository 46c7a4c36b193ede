#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

namespace platform::data {
class DataSource;
class MemDataSet;
} // namespace platform::data

namespace platform::db {
class Decimal;
}

namespace platform::widgets {
class DBGrid;
}

// "Capturar Documento": reads the lines of a stock document into a buffer, where
// a line may be split between compartments by lowering its quantity, and writes
// the buffer into the remittance as one unit.
class TfrmCapturaPedidoEmbalagem : public QDialog {
    Q_OBJECT
public:
    TfrmCapturaPedidoEmbalagem(std::int64_t idEmbalagem, std::int64_t idDestinatario, QWidget* parent = nullptr);
    ~TfrmCapturaPedidoEmbalagem() override;

    std::int64_t iidEmbalagem;
    std::int64_t iidDestinatario;

    QLineEdit *mskSerie, *mskNoPedido, *mskCaneca;
    QPushButton *btnCapturar, *btnCancelar, *btnExcluirItem, *btnSalvar, *btnFechar;
    platform::data::MemDataSet* cdsProdutos;
    platform::data::DataSource* dsProdutos;
    platform::widgets::DBGrid* DBGrid1;

    // Shows the dialog modally (through `executa` when set, as tests drive it).
    void Executa();
    static std::function<void(TfrmCapturaPedidoEmbalagem&)> executa;

    void btnCapturarClick();
    void btnCancelarClick();
    void btnExcluirItemClick();
    void btnSalvarClick();
    // The focus left the buffer grid: lowered lines are split.
    void DBGrid1Exit();
    // The total of the document's lines as captured.
    const platform::db::Decimal& TotalDocumento() const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    struct Privado;
    Privado* d_;
};
