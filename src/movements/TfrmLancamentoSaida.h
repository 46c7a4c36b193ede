#pragma once

#include "movements/TfrmLancamentoMovimento.h"

class QLineEdit;
class QPushButton;

// "Lançamento das Saídas": the exit documents, with the customer and the
// representative, the remittance date, a quick search, the remittance cancel and
// the printed exit document.
class TfrmLancamentoSaida : public TfrmLancamentoMovimento {
    Q_OBJECT
public:
    explicit TfrmLancamentoSaida(QWidget* parent = nullptr);

    platform::widgets::DBLookupComboBox* lkRepresentante;
    QToolButton* btnPesquisarRepresentante;
    platform::widgets::DBDateEdit* edtRemessa;
    QPushButton* btnCancelarRemessa;
    QPushButton* btnImprimir;
    QGroupBox* gbBuscaRapida;
    QLineEdit* edtBuscaTipo;
    QLineEdit* edtBuscaNumero;
    platform::widgets::DBDateEdit* edtBuscaData;
    QPushButton* btnPesquisar;

    // Leaving "Nº documento": warns when another header holds the same series and number.
    void edtNumeroExit();
    void btnPesquisarRepresentanteClick();
    // "BUSCA RÁPIDA": the exits of that series, number and date.
    void btnPesquisarClick();
    void btnCancelarRemessaClick();
    // The exit document and its summary per product, in one preview.
    void btnImprimirClick();

protected:
    QList<platform::data::DataSet*> ListasExtras() const override;

private:
    QString ultimoAviso_; // the series and number warned about last
};
