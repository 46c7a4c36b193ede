#pragma once

#include "forms/TfrmParametros.h"

class QLabel;
class QLineEdit;

namespace platform::widgets {
class DBLookupComboBox;
class DBRadioGroup;
} // namespace platform::widgets

// "Relatório de Importação": the quarterly import report of one company of
// the group (product list, then the sales summary per product group).
class TfrmParRelImportacao : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParRelImportacao(QWidget* parent = nullptr);

    QLabel* lblEmpresa;
    platform::widgets::DBLookupComboBox* lkEmpresa;
    platform::widgets::DBRadioGroup* rdbTrimestre; // "1º" … "4º"
    QLabel* lblAno;
    QLineEdit* mskAno;

    void FormShow() override;
    void FormActivate() override;
    // "&Imprimir": checks company and year, assembles both reports and previews them as one.
    void btnConfirmarClick();
};
