#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBLookupComboBox;
}

// "Imprimir Etiqueta do Volume": prints the label of one presentation in one
// storage location on the label printer. A caller may preset the location and
// the presentation (idLocal, sgApresentacao, then CarregaCampos).
class TfrmParImprimirEtiquetaVolume : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmParImprimirEtiquetaVolume(QWidget* parent = nullptr);

    QLabel* lblLocal;
    platform::widgets::DBLookupComboBox* lkLocal;
    QLabel* lblApresentacao;
    platform::widgets::DBLookupComboBox* lkApresentacao;
    // Shows the label in the preview instead of sending it.
    QPushButton* btnVisualizar;

    int idLocal = 0;        // a location id, 0 for none
    QString sgApresentacao; // a presentation abbreviation, empty for none
    // Puts each preset value that is not empty into its lookup.
    void CarregaCampos();

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks the choices, warns about the printer, prints one label.
    void btnConfirmarClick();
    void btnVisualizarClick();

private:
    void Imprime(bool visualizar);
};
