#pragma once

#include <QDateTime>
#include <QDialog>

#include <functional>

class QGroupBox;
class QLineEdit;
class QPushButton;

// "Incluir Expedição": a new shipment batch for a carrier's collector. The
// number shown is a forecast (the batch gets the next free number when it is
// saved); the date and time shown when the dialog opens are the batch's time.
class TfrmIncluirExpedicao : public QDialog {
    Q_OBJECT
public:
    explicit TfrmIncluirExpedicao(QWidget* parent = nullptr);

    QLineEdit* mskNumeroControle;
    QLineEdit* mskDataHoraExpedicao;
    QGroupBox* gbResponsavel;
    QLineEdit* mskNomeResponsavel;
    QLineEdit* mskCPFResponsavel; // edit mask 000.000.000-00
    QPushButton* BitBtn5;         // "Validar CPF"
    QPushButton* BitBtn2;         // "Confirmar"
    QPushButton* BitBtn1;         // "Fechar"

    // The batch saved by "Confirmar", 0 while none was.
    int iidExpedicao = 0;

    // The forecast number and the batch's time, taken now.
    void FormShow();
    // The CPF's 11 digits as typed, without the mask's punctuation.
    QString CPF() const;
    // "Validar CPF": "CPF correto", or the error and the focus on the CPF.
    void BitBtn5Click();
    // "Confirmar": the checks, the batch written, the dialog closed.
    void BitBtn2Click();

    // Opens the dialog modally; the number of the batch saved, 0 when none was.
    static int Abre(QWidget* pai = nullptr);
    // How the dialog runs modally (empty: exec()); tests drive it without a loop.
    static std::function<void(TfrmIncluirExpedicao&)> executa;

private:
    // The CPF check; false after the error was shown.
    bool ValidaCPFResponsavel();
    QDateTime dataHora_;
};
