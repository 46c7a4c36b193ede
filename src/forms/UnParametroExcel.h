#pragma once

// "Exporta Dados para o Excel": the main window's Excel button copies the
// table grid ("DBGrid1") of the active screen into an .xls workbook in the
// folder "Excel" beside the program, one row per record of the screen's
// statement, and opens it.

#include <QDialog>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace platform::data {
class DataSource;
}

class TfrmParametroExcel : public QDialog {
    Q_OBJECT
public:
    // formAtivo: the active screen, whose grid is copied; dsAtual: the data
    // source it handed to the main window. erro: the application's handler,
    // which receives the errors of "Gerar Arquivo".
    TfrmParametroExcel(QWidget* formAtivo, platform::data::DataSource* dsAtual,
                       std::function<void(const QString&)> erro, QWidget* parent = nullptr);

    QLabel* lblNomeArquivo;
    QLineEdit* mskNomeArquivo;
    QPushButton* btnGerarArquivo;
    QPushButton* BitBtn1; // "Fechar"
    QLabel* lblAguarde;
    QProgressBar* Gauge1;
    int iQtdeRegistros = 0;

    // The file name proposed for a screen's caption: the text before the first
    // "-", trimmed; the whole caption when it has none.
    static QString NomeProposto(const QString& caption);

    // "Gerar Arquivo". Throws what went wrong (the button hands it to the
    // handler); a refusal ends after its message.
    void btnGerarArquivoClick();

    // How the main window shows the dialog: modally when empty (tests set it
    // to drive the dialog without a modal loop). The dialog is freed when
    // closed either way.
    static std::function<void(TfrmParametroExcel&)> executa;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    QWidget* form_;
    platform::data::DataSource* ds_;
    std::function<void(const QString&)> erro_;
};
