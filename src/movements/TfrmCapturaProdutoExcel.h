#pragma once

#include "forms/TfrmParametros.h"

#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;

// "Capturar Produtos da Planilha": fills a saved stock document with the lines of
// a workbook's first sheet (see CapturaPlanilha). Opened by the entry and exit
// header screens, one at a time, freed when it closes.
//
// A capture is one unit of work: its register rows and lines are committed
// together at the end; a row that stops it rolls everything of the run back and
// the screen stays open for the corrected sheet.
class TfrmCapturaProdutoExcel : public TfrmParametroProcessamento {
    Q_OBJECT
public:
    explicit TfrmCapturaProdutoExcel(QWidget* parent = nullptr);

    // Set by the opening screen.
    int iidArmazena = 0;
    int iidResponsavel = 0;
    int iidTipoMovEstoque = 1;

    QLabel* Label1;
    QLineEdit* feArquivo; // chosen through its browse button only
    QLabel* lblTitulo;
    QCheckBox* ckbContagemFisica;
    QLabel* lblAguarde;
    QProgressBar* geProgresso;

    // The browse button of feArquivo.
    void feArquivoBrowse();
    // "&Capturar Produtos".
    void btnConfirmarClick();

    // How the file is chosen ("Selecione o Arquivo"); empty when nothing was
    // chosen. Tests replace it.
    static std::function<QString(QWidget* parent)> escolheArquivo;

    static constexpr const char* Nome = "frmCapturaProdutoExcel";

private:
    void ReabreLinhas();
};
