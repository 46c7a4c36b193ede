#pragma once

#include "forms/TfrmCadastroPadrao.h"

namespace platform::widgets {
class DBEdit;
class DBGrid;
class DBRadioGroup;
} // namespace platform::widgets

// "Motivos de Movimento": the movement reasons, entry ('E') or exit ('S').
class TfrmMotivoMovimento : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    explicit TfrmMotivoMovimento(QWidget* parent = nullptr);
    platform::widgets::DBEdit* edtDescricao;
    platform::widgets::DBRadioGroup* rgTipo;
    platform::widgets::DBGrid* DBGrid1;
};
