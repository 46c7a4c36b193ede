#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Declaração de Produtos em Poder de Terceiros": one signed declaration per
// responsible person of the consignment locations, at a position date.
class TfrmParRelDeclaracaoProdutosPoderTerceiros : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelDeclaracaoProdutosPoderTerceiros(QWidget* parent = nullptr);

    QLabel* lblRepresentante;
    platform::widgets::DBLookupComboBox* lkRepresentante;
    QLabel* lblPosicaoEstoque;
    platform::widgets::DBDateEdit* dtPosicaoEstoque;

    void FormShow() override;
    void FormActivate() override;
    void btnConfirmarClick();
};
