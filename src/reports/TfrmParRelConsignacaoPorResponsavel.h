#pragma once

#include "forms/TfrmParametros.h"

class QLabel;

namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

// "Relatório de Consignação por Responsável": the consignment stock of each
// responsible person at a position date, with the date and length of each consignment.
class TfrmParRelConsignacaoPorResponsavel : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelConsignacaoPorResponsavel(QWidget* parent = nullptr);

    QLabel* lblResponsavel;
    platform::widgets::DBLookupComboBox* lkResponsavel;
    QLabel* lblPosicaoEstoque;
    platform::widgets::DBDateEdit* dtPosicaoEstoque;

    void FormShow() override;
    void FormActivate() override;
    void btnConfirmarClick();
};
