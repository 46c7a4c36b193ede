#pragma once

#include "forms/TfrmCadastroPadrao.h"

class QLabel;
class QPushButton;

namespace platform::widgets {
class DBEdit;
class DBGrid;
class DBLookupComboBox;
class DBNumberEdit;
} // namespace platform::widgets

// "Locais de Armazenagem": every place where stock can lie, with its stock type,
// responsible person, ABC class, three-level address and dimensions.
class TfrmLocalArmazenagem : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmLocalArmazenagem(QWidget* parent = nullptr);

    platform::widgets::DBEdit *edtSigla, *edtDescricao;
    platform::widgets::DBLookupComboBox *lkResponsavel, *lkTipoEstoque, *lkClasseABC;
    QLabel *lblCodigoLocal, *lblCodigoDivisao, *lblSubDivisao;
    platform::widgets::DBEdit *edtCodigoLocal, *edtCodigoDivisao, *edtSubDivisao;
    platform::widgets::DBNumberEdit *edtComprimento, *edtLargura, *edtAltura, *edtVolumeMax;
    QPushButton *btnDuplicar, *btnImprimirEtiqueta;
    platform::widgets::DBGrid* DBGrid1;

    void FormShow() override;
    void FormActivate() override;
    // The configured captions of the three address levels, or the screen's own.
    void AplicaLegendas();
    // Leaving a dimension: the maximum volume when all three are above zero.
    void CalculaVolume();
    void btnDuplicarClick();
    void btnImprimirEtiquetaClick();
};
