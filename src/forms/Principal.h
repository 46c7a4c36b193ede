#pragma once

#include <QString>

#include <functional>

class QKeyEvent;
class QTabWidget;
class QWidget;

namespace platform::data {
class DataSource;
}

// What the standard child forms need of the main window, which sits above them:
// the main window implements it and registers itself with DefinePrincipal.
class Principal {
public:
    virtual ~Principal() = default;

    // The active child hands over its data source, filter, ordering and page control.
    virtual void RecebeForm(platform::data::DataSource* ds, const QString& mywhere, const QString& myorderby, QTabWidget* pc) = 0;
    // Forgets a child that closes.
    virtual void LiberaForm(platform::data::DataSource* ds) = 0;
    virtual void MostraBotoesRegistro(bool visivel) = 0;
    virtual void MostraBotaoExcel(bool visivel) = 0;
    // Toolbar buttons by name ("bttSalvar", ...).
    virtual void HabilitaBotao(const QString& nome, bool habilitado) = 0;
    virtual bool BotaoHabilitado(const QString& nome) const = 0;
    virtual void MostraBotao(const QString& nome, bool visivel) = 0;
    // The record/table view switch (the toolbar's "Tabela"/"Ficha").
    virtual void FichaClick() = 0;
    virtual void MostraPainelControle(bool visivel) = 0;
    virtual void LimpaStatus() = 0;
    virtual void TotalRegistros() = 0;
    virtual void SalvaRegistro() = 0; // the Save command
    virtual void IncluiRegistro() = 0; // the Include command
    virtual bool ExecutaTecla(int tecla, int modificadores) = 0;
    virtual QString& ProcuraRegistro() = 0;
    virtual QString& FichaTabela() = 0; // "F" record view, "T" table view
    // TAB_PARAMETRO.ST_CONFIRMA_SAIR as the settings query holds it.
    virtual QString ConfirmaSair() = 0;
    virtual QString MascaraValor() const = 0;
    virtual QString MascaraQuantidade() const = 0;
    // Access rights of the user's group (permission tables).
    virtual bool VerificaPermissoes(QWidget* form) = 0;
    virtual bool TemDireito(const QString& form, const QString& componente) = 0;
    // The form's own buttons by right (familia: 0 register, 1 report, 2 processing,
    // 3 plain); the registration of its components for the registration user.
    virtual void PcPermissaoAcesso(QWidget* form, int familia = 0) = 0;
    virtual void IncluiObjetos(QWidget* form) = 0;
    // The standard child forms open now (their top-level widgets).
    virtual QList<QWidget*> FormsAbertos() const = 0;
};

void DefinePrincipal(Principal* principal);
Principal* PrincipalAtual();

// What every standard form does the same way:
// the window that frames a form (its MDI sub-window, or the form itself);
QWidget* JanelaDoForm(QWidget* form);
// the close of a form whose user has no access to it: the control panel comes
// back and the form goes away;
void FechaSemPermissao(QWidget* form);
// whether another visible standard screen of a kind that keeps the record
// buttons remains open beside `form` (a different component name).
bool OutroFormAberto(QWidget* form, bool (*conta)(QWidget* outro));
// Lets a form see the keys released in any of its controls before the control
// does (its own key release still comes to it as usual): `teclaSolta` runs first,
// and a key it returns true for reaches no control. Controls created later are
// watched as they are added.
void PreviaTeclas(QWidget* form, std::function<bool(QKeyEvent*)> teclaSolta);
