#pragma once

#include <QDialog>

class QLineEdit;
class QToolButton;

// The connection-notice dialog: shown when the program INI names no connection
// INI. Nothing reads the file chosen in it; when it closes the program ends.
class TfrmLocalIni : public QDialog {
    Q_OBJECT
public:
    explicit TfrmLocalIni(QWidget* parent = nullptr);
    QLineEdit* fe;
    QToolButton* btnProcurar;
};

extern TfrmLocalIni* frmLocalIni;
