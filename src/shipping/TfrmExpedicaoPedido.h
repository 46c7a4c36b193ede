#pragma once

#include "forms/TfrmParametros.h"

class QButtonGroup;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace platform::data {
class DataSet;
class DataSource;
}
namespace platform::widgets {
class DBGrid;
}

// "Expedição de Pedidos": the shipment batches handed to carriers' collectors.
// Tab 1 lists every batch, newest first, creates one (the new-batch dialog),
// cancels one (its volumes are freed) and prints one: the checks that every
// order of the batch is complete, printed or archived, in a shipping phase and
// released by finance, then its orders moved to phase -6 with their log rows,
// then the receipt the collector signs. Tab 2 scans tracking codes into and
// out of the batch chosen on tab 1.
class TfrmExpedicaoPedido : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmExpedicaoPedido(QWidget* parent = nullptr);
    ~TfrmExpedicaoPedido() override;

    QTabWidget* pc;
    QWidget* tsExpedicoes;
    QWidget* tsVolumes;

    // Tab 1.
    platform::data::DataSet* IBQ_Expedicao;
    platform::data::DataSource* dsExpedicao;
    platform::widgets::DBGrid* DBGrid1;
    QPushButton* btnIncluirExpedicao;
    QPushButton* btnCancelarExpedicao;
    QPushButton* BitBtn2; // "Imprimir"

    // Tab 2.
    QLabel* lblExpedicao;
    QGroupBox* rgTipoMovimento;
    QRadioButton* rbIncluirVolume;
    QRadioButton* rbExcluirVolume;
    QButtonGroup* bgTipoMovimento;
    QLabel* lblTipoMovimento;
    QLabel* lblRastreamento;
    QLineEdit* mskRastreamento;
    QPushButton* btnConfirmarMovimento;
    platform::data::DataSet* IBQ_VolumeExpedicao;
    platform::data::DataSource* dsVolumeExpedicao;
    platform::widgets::DBGrid* DBGrid2;

    void FormShow() override;

    // The batch selected on tab 1; 0 when there is none.
    int ExpedicaoSelecionada() const;
    // Reloads the list of batches (every row fetched), staying on `expedicao` when given.
    void CarregaExpedicoes(int expedicao = 0);
    // Tab 2 for the selected batch: its heading and its volumes.
    void CarregaVolumes();
    // Follows the radio group: "INCLUIR VOLUME" in green or "EXCLUIR VOLUME" in red.
    void rgTipoMovimentoClick();

    void btnIncluirExpedicaoClick();
    void btnCancelarExpedicaoClick();
    void BitBtn2Click();
    // "Confirmar" (or Enter in the code): the code scanned into or out of the batch.
    void btnConfirmarMovimentoClick();

private:
    void pcChange(int pagina);
};
