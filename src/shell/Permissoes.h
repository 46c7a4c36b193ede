#pragma once

// Access permissions. The suite's database records the screens of each
// application (SIS_FORMULARIO), their components: buttons and the record
// pseudo-components (SIS_COMPONENTE), and the components granted to each user
// group (SIS_EVENTO_AUTORIZADO). This module is application 2.
//
// The routines decide whether a group may open a screen, which of its buttons
// are enabled and which record commands it may use; and, for the registration
// user, they register the active screen with its buttons so that an
// administrator can grant them with the suite's permission editor.
//
// Every routine takes what it works on: the transaction (the main window's
// default transaction), the session's user or group (the caller passes
// Sessao().codusuario / Sessao().grupousuario) and the screen as a widget whose
// objectName() is its component name and windowTitle() its caption.

#include <QList>
#include <QString>

class QAbstractButton;
class QWidget;

namespace platform::db {
class Transaction;
}

// This module in the permission tables.
inline constexpr int IdAplicativo = 2;
// The user whose every screen activation registers the screen.
inline constexpr int UsuarioCadastro = -2;
// Opens every screen; holds every record right of a register screen; enables
// every button of report and processing screens.
inline constexpr int GrupoAdministrador = -1;
// Enables every button of register and plain screens without a lookup.
inline constexpr int GrupoLiberaBotoes = 1;

// The record pseudo-components of register screens.
inline const QString cpfIncluir = QStringLiteral("cpfIncluir");
inline const QString cpfAlterar = QStringLiteral("cpfAlterar");
inline const QString cpfExcluir = QStringLiteral("cpfExcluir");
inline const QString cpfConsulta = QStringLiteral("cpfConsulta");
inline const QString cpfExportaExcel = QStringLiteral("cpfExportaExcel");

// The four families of standard screens; they differ in which group enables all
// buttons without a lookup and in whether the lookup names the application.
enum class FamiliaTela {
    Cadastro,      // register screens (immediate base TfrmCadastroPadrao): group 1 enables all
    Relatorio,     // report parameter screens: group -1 enables all
    Processamento, // processing screens: group -1 enables all
    Padrao         // plain screens: group 1 enables all; the lookup ignores the application
};

// ------------------------------------------------------------------ opening a screen

// The group holds at least one right on the screen of this application. The
// name is cut before its first "_", if it has one.
bool VerificaUsuario(platform::db::Transaction& transacao, int grupo, const QString& NomeForm);

// May the group open the screen: group -1 always; otherwise VerificaUsuario.
// When refused, shows "Usuário sem permissão para acessar " + CaptionForm
// (warning) and returns false; the screen then closes itself.
bool VerificaPermissoes(platform::db::Transaction& transacao, int grupo, const QString& NomeForm, const QString& CaptionForm);

// ------------------------------------------------------------------ rights

// The right lookup: does the group hold the component (a button name or a
// pseudo-component) of the screen. comAplicativo = false leaves out the
// application condition, as the plain screens do.
bool TemDireito(platform::db::Transaction& transacao, int grupo, const QString& form, const QString& componente,
                bool comAplicativo = true);

// Whether the group (as text, as the register screens pass it) may use the
// component: the right lookup, or true for group -1.
bool EstadoBotao(platform::db::Transaction& transacao, const QString& grupo, const QString& form, const QString& componente);

// The record rights of a register screen, read at every activation.
struct DireitosRegistro {
    bool incluir = true;
    bool alterar = true;
    bool excluir = true;
    bool bGerarExcel = true;
    friend bool operator==(const DireitosRegistro&, const DireitosRegistro&) = default;
};

// All four start true; unless the group is -1, each of cpfIncluir, cpfAlterar,
// cpfExcluir and cpfExportaExcel is looked up and its flag cleared when the
// group does not hold it.
DireitosRegistro LeDireitosRegistro(platform::db::Transaction& transacao, int grupo, const QString& form);

// The buttons of a screen, in component order: its QPushButton and QToolButton
// descendants that have an objectName, leaving out the parts of composite
// controls (tab bars, spin boxes, combo boxes, line edits, calendars) and Qt's
// own "qt_" buttons.
QList<QAbstractButton*> BotoesTela(QWidget* tela);

// Enables each button of the screen whose component name the group holds and
// disables the others. Register and plain screens enable them all for group 1,
// report and processing screens for group -1; plain screens look the rights up
// without the application condition.
void PcPermissaoAcesso(platform::db::Transaction& transacao, QWidget* tela, int grupo,
                       FamiliaTela familia = FamiliaTela::Cadastro);

// ------------------------------------------------------------------ registration

// The text without the characters & and '.
QString RetiraCaracteresEspeciais(const QString& Texto);

// The name under which IncluiForm registers a screen: cut before its last "_"
// when fewer than three characters follow it.
QString NomeFormCadastro(const QString& nomeComponente);

// Registers the screen in SIS_FORMULARIO (application 2) or refreshes its name
// and caption; a new screen gets the lowest ID_FORM minus one (-1 when there is
// none below 0). Returns the screen's ID_FORM; 0 when there is no screen.
// Does not commit: IncluiEventos commits it.
int IncluiForm(platform::db::Transaction& transacao, QWidget* tela);

// Registers the screen's buttons (and, for register screens, the five record
// pseudo-components) in SIS_COMPONENTE with negative keys, commits retaining
// after every change, and deletes the components that disappeared from the
// screen one by one: a component still granted to a group stays, marked
// ST_ATIVO = 'N'. Nothing is registered when the screen's name (cut before its
// last "_") has no SIS_FORMULARIO row.
void IncluiEventos(platform::db::Transaction& transacao, QWidget* tela, bool telaCadastro);

// The registration run at each activation of a standard screen: only for the
// registration user (-2), and only when a screen is active. Hides the control
// panel (when given), then IncluiForm and IncluiEventos. Returns whether it
// registered.
bool IncluiObjetos(platform::db::Transaction& transacao, int usuario, QWidget* tela, bool telaCadastro,
                   QWidget* painelControle = nullptr);
