#pragma once

#include "forms/Principal.h"
#include "platform/data/DataSource.h"

#include <QStringList>
#include <QWidget>

class QTabWidget;

namespace platform::data {
class DataSet;
}

// The base of every register screen: an MDI child with a record page ("Ficha")
// and a table page ("Tabela"). At its first show it rewrites its statement
// (filter, ordering, opening condition, record request), opens it and hands its
// data source to the main window whenever it becomes active; the toolbar follows
// the dataset's state and the user's rights; its layout is kept in the program
// INI; its close saves pending changes and puts the shared statements back.
class TfrmCadastroPadrao : public QWidget, public TelaPadrao {
    Q_OBJECT
public:
    explicit TfrmCadastroPadrao(QWidget* parent = nullptr);
    ~TfrmCadastroPadrao() override;

    platform::data::DataSource* dsPadrao;
    QTabWidget* pc;
    QWidget* tsFicha;
    QWidget* tsTabela;

    platform::data::DataSet* NomeDataSet = nullptr;
    QString MostrarTodos;
    QString mywhere;
    QString myorderby;
    QString SqlOriginal;
    QString ProcuraRegistro;
    int passagem = 0;
    bool PermissaoAcesso = true;
    bool incluir = true, alterar = true, excluir = true, bGerarExcel = true;
    QString FichaTabela;
    bool FormFechado = false;
    QStringList MatrizNomeDataSet;
    QStringList MatrizSqlDataSet;

    virtual void FormShow();
    virtual void FormActivate();
    // Returns false when the close was cancelled (the form stays open).
    virtual bool FormClose();
    // The toolbar by state and rights; run on every state change while the screen is the active one.
    virtual void dsPadraoStateChange();
    // The MDI area made the screen the active one.
    void AtivaTela() override;
    bool Recusada() const override { return !PermissaoAcesso; }
    bool DireitoIncluir() const override { return incluir; }
    bool DireitoExcluir() const override { return excluir; }
    void LeCFG(int pagina);
    void GravaCFG(int pagina);
    void AtualizaConfiguracoesTela();
    void AlteraMascaraCampos();
    int tag = 0; // layout selector of AtualizaConfiguracoesTela

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool event(QEvent* e) override;

private:
    bool mostrado_ = false;
    bool fechando_ = false;
    bool gradeLigada_ = false;
};
