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

    // Whether `ds` is the data source the main window's commands work on now
    // (the one the active screen handed over).
    virtual bool DadosAtivos(const platform::data::DataSource* ds) const = 0;
    // A screen without record data (report, processing, plain) became the active
    // one: the record commands act on nothing until a register screen is active
    // again.
    virtual void SemDadosAtivos() = 0;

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
    // The Save command on `ds` (the active data source when null). Never throws:
    // a refused or failed save is reported and answers false, the record staying
    // as typed.
    virtual bool SalvaRegistro(platform::data::DataSource* ds = nullptr) = 0;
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
    // Whether a screen of that component name is open; when it is, it comes to the front.
    virtual bool VerificaFormAtivo(const QString& nome) = 0;
    // Opens a screen once, as the main menu does (the open one comes to the front), then
    // sets the main window's fixed filter and ordering when they are not null. Null when
    // the screen was refused at its opening.
    virtual QWidget* AbreTela(const QString& nome, const std::function<QWidget*()>& cria, const QString& where = {},
                              const QString& orderBy = {}) = 0;
    // The Show all command on the active screen.
    virtual void MostraTodos() = 0;
    // Runs the main menu's entry of that handler ("ConsultaEstoqueAtual1Click"); false
    // when the menu has no such entry.
    virtual bool ExecutaMenu(const QString& comando) = 0;
};

// What the main window asks of a standard screen (register, report,
// processing, plain): the MDI area made it the active screen.
class TelaPadrao {
public:
    virtual ~TelaPadrao() = default;
    virtual void AtivaTela() = 0;
    // Refused at its opening (no access right): it is going away.
    virtual bool Recusada() const { return false; }
    // The record rights of a register screen for its user's group.
    virtual bool DireitoIncluir() const { return false; }
    virtual bool DireitoExcluir() const { return false; }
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
// The record keys: F2 to F12, Esc, and Alt alone with Home, End, Left or Right.
bool TeclaDeRegistro(int tecla, int modificadores);
// Lets a form see the record keys released in any of its controls (or on
// itself) before they do: `teclaSolta` runs on the release of a record key whose
// press came to the same form, with the modifiers held at the press. A record
// key's release never goes further (neither to the control nor to the windows
// behind the form), whether the form acted on it or not, so that a key pressed
// in a dialog or on one screen cannot act on another. The press of an Alt
// navigation key reaches no control either (a radio group would move its
// option). Pop-up windows of the form's controls (open lists) keep their keys.
// Controls created later are watched as they are added.
void PreviaTeclas(QWidget* form, std::function<bool(int tecla, int modificadores)> teclaSolta);
