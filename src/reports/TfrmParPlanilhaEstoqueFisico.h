#pragma once

#include "forms/TfrmParametros.h"

#include <QDate>

class QCheckBox;
class QTabWidget;

namespace platform::widgets {
class DBDateEdit;
}

// "Planilha Detalhada do Estoque Físico": the stock per product, presentation,
// lot, quality standard and location, summed from the movement lines (so that
// a past day can be taken), optionally laid out as a physical count sheet whose
// adjustment columns the spreadsheet capture of the documents reads back.
class TfrmParPlanilhaEstoqueFisico : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmParPlanilhaEstoqueFisico(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2;
    // Page "1. Parâmetros Gerais": "Nome da Planilha" (the base's mskNomeRelatorio).
    // Page "2. Outras Opções".
    QCheckBox* ckbIgnorarMovimentos;
    platform::widgets::DBDateEdit* dtReferencia; // enabled only while ckbIgnorarMovimentos is checked
    QCheckBox* ckbUsarContagemFisicaEstoque;

    // The statement; the lines dated after `ate` are left out when it is valid.
    static QString MontaSQL(const QDate& ate);

    void FormShow() override;
    void btnConfirmarClick();
};
