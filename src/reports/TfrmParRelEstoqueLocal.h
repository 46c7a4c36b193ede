#pragma once

#include "forms/TfrmParametros.h"

class QLabel;
class QLineEdit;

// "Relatório de Estoque Físico por Local": the current stock per storage
// location, optionally of one location, division or sub-division code.
class TfrmParRelEstoqueLocal : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelEstoqueLocal(QWidget* parent = nullptr);

    QLabel *lblLocal, *lblDivisao, *lblSubDivisao;
    // Upper case, at most 3 characters each, all optional.
    QLineEdit *mskLocal, *mskDivisao, *mskSubDivisao;

    void btnConfirmarClick();
};
