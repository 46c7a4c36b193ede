#pragma once

#include "forms/Principal.h"

#include <QSize>
#include <QWidget>

class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// What the report, processing and plain base forms share: the permission check at
// show, the "Ficha" layout in the program INI (never below the design size for
// report and processing screens; only the position for plain ones), the form's own
// buttons enabled by right, Esc to close, and the close that hides the toolbar's
// record buttons when no other standard screen remains.
class TfrmFormBase : public QWidget, public TelaPadrao {
    Q_OBJECT
public:
    enum class Familia { Relatorio = 1, Processamento = 2, Padrao = 3 };

    bool PermissaoAcesso = true;
    void LeCFG();
    void GravaCFG();
    virtual void FormShow();
    virtual void FormActivate();
    virtual bool FormClose();
    // The MDI area made the screen the active one.
    void AtivaTela() override;
    bool Recusada() const override { return !PermissaoAcesso; }
    QSize tamanhoProjeto() const { return projeto_; }
    Familia familia() const { return familia_; }

protected:
    TfrmFormBase(Familia familia, QWidget* parent);
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;
    Familia familia_;

private:
    QSize projeto_;
    bool mostrado_ = false;
    bool fechando_ = false;
};

// The base of the report parameter screens: "&Imprimir" (btnConfirmar, handled by the
// screen) and "&Fechar" at the bottom, the report name above them.
class TfrmParametroRelatorio : public TfrmFormBase {
    Q_OBJECT
public:
    explicit TfrmParametroRelatorio(QWidget* parent = nullptr);
    QWidget* pnlBotoes;
    QFrame* Bevel1;
    QPushButton* btnConfirmar;
    QPushButton* btnFechar;
    QLabel* lblNomeRelatorio;
    QLineEdit* mskNomeRelatorio;
    QWidget* pnlParametros; // where the screen puts its parameters

protected:
    TfrmParametroRelatorio(Familia familia, QWidget* parent);
};

// The base of the processing screens: as the report screens, "&Processar".
class TfrmParametroProcessamento : public TfrmParametroRelatorio {
    Q_OBJECT
public:
    explicit TfrmParametroProcessamento(QWidget* parent = nullptr);
};

// The base of plain screens (the about box).
class TfrmFormPadrao : public TfrmFormBase {
    Q_OBJECT
public:
    explicit TfrmFormPadrao(QWidget* parent = nullptr);
};

// The progress window of the processing screens: one at a time.
class TfrmProgresso : public QWidget {
    Q_OBJECT
public:
    explicit TfrmProgresso(QWidget* parent = nullptr);
    ~TfrmProgresso() override;
    QLabel* lblTitulo;
    QProgressBar* ggProgresso;
    QLabel* lblRodape;
    // Moves the gauge one step and lets the window repaint.
    void Avanca();
};

extern TfrmProgresso* frmProgresso;
