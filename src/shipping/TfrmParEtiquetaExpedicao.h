#pragma once

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace platform::widgets {
class DBLookupComboBox;
}

// "Etiqueta para Expedição": after a count without divergence the operator
// gives the order's number of volumes and the transport modality; "Imprimir"
// cancels the order's earlier labels, numbers the volumes with tracking codes
// of the modality's range, writes the order's transport data (all one unit)
// and prints one shipping label per volume.
class TfrmParEtiquetaExpedicao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmParEtiquetaExpedicao(QWidget* parent = nullptr);

    // The order being labelled.
    int iidOperacaoComercial = 0;

    QLineEdit* mskQtdeVolume;
    platform::widgets::DBLookupComboBox* lkModalidadeTransporte;
    QCheckBox* ckbAR;
    QLineEdit* mskNumNF;
    QPushButton* btnImprimirEtiqueta;

    // Opens the dialog for an order, modally.
    static void Abre(int iidOperacaoComercial);
    // How the dialog runs modally (empty: exec()); tests drive it without a loop.
    static std::function<void(TfrmParEtiquetaExpedicao&)> executa;

    // Before showing: the modality of the order's carrier preselected, the order's number shown.
    void FormShow();
    // The modalities read again, the choice kept.
    void FormActivate();
    // "Imprimir": checks, writes the volumes and the order's transport data, prints, closes.
    void btnImprimirEtiquetaClick();

protected:
    bool event(QEvent* e) override;
};
