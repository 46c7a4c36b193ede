/*
 * Checks a user group's rights to open screens and to use their buttons, and registers a screen
 * with its buttons so such rights can be granted. Each check queries sis_evento_autorizado joined
 * to sis_componente and sis_formulario through the caller's Transaction. Opening a screen needs a
 * grant on any of its components, a button needs one on its own component, and fixed groups skip
 * the queries. Registration runs only for UsuarioCadastro and calls IncluiForm before
 * IncluiEventos. It commits with commit retain after nearly each statement and gives new rows
 * negative keys below the lowest key in use.
 */
#include "shell/Permissoes.h"

#include "common/UnFuncoes.h"

#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/Messages.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <functional>

using platform::db::DatabaseError;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::quoted;

namespace {

// Width of the caption columns of SIS_FORMULARIO and SIS_COMPONENTE: a longer
// caption or hint is registered cut, rather than failing the registration.
constexpr int LarguraCaption = 100;

// How often a negative key taken meanwhile by another registration is retried.
constexpr int TentativasChave = 50;

// Integer to decimal text for splicing into SQL; a number needs no quoting, unlike the strings
// passed through quoted.
QString numero(std::int64_t n)
{
    return QString::number(n);
}

void commitRetain(Transaction& tr)
{
    // Makes the work done so far permanent while keeping the transaction open for the statements
    // that follow, so the same Transaction can go on being used.
    Query(tr, QStringLiteral(" commit retain")).execute();
}

void executa(Transaction& tr, const QString& sql)
{
    Query(tr, sql).execute();
}

// The first column of the first row as an integer; 0 when there is no row.
std::int64_t primeiroInteiro(Transaction& tr, const QString& sql)
{
    Query q(tr, sql);
    q.open();
    // Only a missing row becomes 0 here, so callers read 0 as "not found"; a real key of 0 would
    // look the same as no row.
    return q.next() ? q.value(0).toInteger() : 0;
}

// A new key of the registration: the lowest key minus one, or -1 when the
// lowest is 0 or more (or the table is empty).
int MenorIDMenosUm(Transaction& tr, const QString& tabela, const QString& coluna)
{
    // min() over an empty table still yields one row, holding NULL, which the next check maps to
    // -1 just like a missing row.
    Query q(tr, QStringLiteral(" select min(") + coluna + QStringLiteral(") as ultimo") + QStringLiteral(" from ") + tabela);
    q.open();
    if (!q.next() || q.value(0).isNull())
        return -1;
    const std::int64_t menor = q.value(0).toInteger();
    // Examples: lowest key -7 gives -8; lowest key 12 gives -1; an empty table gives -1. The cast
    // to int assumes the key fits in 32 bits.
    return menor >= 0 ? -1 : int(menor - 1);
}

// Inserts a row under a new negative key. The lowest key is read without a
// lock, so another registration may take the same key at the same moment (a
// key violation, or a lock conflict while its insert is not committed yet):
// the insert is tried again below the key that failed.
int InsereComChaveNegativa(Transaction& tr, const QString& tabela, const QString& coluna,
                           const std::function<QString(int)>& insert)
{
    // falhou holds the key of the last attempt that clashed. 0 means no clash yet, which works as
    // a marker because every key tried here is negative.
    int falhou = 0;
    for (int vez = 0;; ++vez) {
        int id = MenorIDMenosUm(tr, tabela, coluna);
        // A clashing insert that is not yet committed is invisible to min(), so the next read can
        // return the same key again. Stepping below the failed key avoids retrying it. Example:
        // the lowest key is -7, so -8 is tried and clashes; min() still gives -8, which is >= -8,
        // so -9 is tried next.
        if (falhou != 0 && id >= falhou)
            id = falhou - 1;
        try {
            executa(tr, insert(id));
            return id;
        } catch (const DatabaseError& e) {
            // Only a clash over the key is retried; any other database error goes straight back to
            // the caller.
            const bool disputa = e.kind() == DatabaseError::Kind::UniqueViolation || e.kind() == DatabaseError::Kind::LockConflict;
            // vez counts from 0, so the insert runs at most TentativasChave times, and the last
            // failure is rethrown unchanged.
            if (!disputa || vez + 1 >= TentativasChave)
                throw;
            falhou = id;
            // Called before the next try with the 1-based count of failures so far.
            PausaDisputaDeChave(vez + 1);
        }
    }
}

// The caption or hint of a button as registered; empty when it has neither.
QString DescricaoBotao(const QAbstractButton* botao)
{
    QString descricao = botao->text().trimmed();
    // A caption of "..." is treated like no caption, so the tooltip is used instead. For example,
    // text "..." with tooltip "Pesquisar" gives "Pesquisar".
    if (descricao.isEmpty() || descricao == QStringLiteral("..."))
        descricao = botao->toolTip();
    // The tooltip is returned untrimmed; only the emptiness test trims it, so a blank tooltip
    // leaves the button without a description.
    if (descricao.trimmed().isEmpty())
        return {};
    return descricao;
}

// A button that is a part of a composite control (the scroll arrows of a tab
// bar, the clear button of an edit, ...) rather than a button of the screen.
bool ParteDeControle(const QWidget* botao, const QWidget* tela)
{
    // Walks the ancestors strictly between the button and the screen. The loop also ends at a null
    // parent, so a button outside tela never counts as part of a control.
    for (const QWidget* w = botao->parentWidget(); w && w != tela; w = w->parentWidget()) {
        if (qobject_cast<const QTabBar*>(w) || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QLineEdit*>(w) || qobject_cast<const QCalendarWidget*>(w))
            return true;
    }
    return false;
}

// Pairs a record pseudo-component's name with the caption it is registered under. nome is a
// reference, so it must bind to an object that outlives the array, as the cpf constants do.
struct PseudoComponente {
    const QString& nome;
    QString caption;
};

} // namespace

// ------------------------------------------------------------------ opening a screen

bool VerificaUsuario(Transaction& transacao, int grupo, const QString& NomeForm)
{
    // Only the part before the first '_' is looked up: "frmTipoEstoque_2" checks the grants of
    // "frmTipoEstoque", so every suffixed copy of a screen shares one set of rights.
    QString nome = NomeForm;
    const int sublinhado = nome.indexOf(QLatin1Char('_'));
    if (sublinhado >= 0)
        nome = nome.left(sublinhado);
    const QString sql = QStringLiteral(" select count(*) as total ") + QStringLiteral(" from sis_evento_autorizado sea, ")
                        + QStringLiteral("      sis_componente sc,       ") + QStringLiteral("       sis_formulario sf ")
                        + QStringLiteral(" where sea.id_gr_usuario = ") + numero(grupo)
                        + QStringLiteral(" and sea.id_componente = sc.id_componente ") + QStringLiteral(" and sc.id_form = sf.id_form ")
                        + QStringLiteral(" and sf.nm_form = ") + quoted(nome) + QStringLiteral(" and sf.id_aplicativo = ")
                        + numero(IdAplicativo);
    // A grant on any single component of the screen, within this application, is enough to open
    // it.
    return primeiroInteiro(transacao, sql) > 0;
}

bool VerificaPermissoes(Transaction& transacao, int grupo, const QString& NomeForm, const QString& CaptionForm)
{
    // Administrators skip the query entirely, so they can open a screen even if it was never
    // registered.
    if (grupo == GrupoAdministrador)
        return true;
    if (VerificaUsuario(transacao, grupo, NomeForm))
        return true;
    // Only the refusal is shown, using the caption the caller supplies. The caller must still act
    // on false to stop the screen from opening.
    platform::widgets::Messages::warning(QStringLiteral("Usuário sem permissão para acessar ") + CaptionForm);
    return false;
}

// ------------------------------------------------------------------ rights

bool TemDireito(Transaction& transacao, int grupo, const QString& form, const QString& componente, bool comAplicativo)
{
    // Unlike VerificaUsuario, form is compared exactly as given, with no '_' cut, and only whether
    // some row exists matters.
    QString sql = QStringLiteral(" select sea.id_evento_autorizado as total ")
                  + QStringLiteral(" from sis_evento_autorizado sea, sis_componente sc, sis_formulario sf ")
                  + QStringLiteral(" where sea.id_gr_usuario = ") + numero(grupo)
                  + QStringLiteral(" and   sea.id_componente = sc.id_componente ") + QStringLiteral(" and    sc.id_form       = sf.id_form ")
                  + QStringLiteral(" and nm_form = ") + quoted(form) + QStringLiteral(" and sc.nm_componente = ") + quoted(componente);
    // Without this filter, a grant on a screen of the same name in any application counts.
    if (comAplicativo)
        sql += QStringLiteral(" and sf.id_aplicativo = ") + numero(IdAplicativo);
    Query q(transacao, sql);
    q.open();
    return q.next();
}

bool EstadoBotao(Transaction& transacao, const QString& grupo, const QString& form, const QString& componente)
{
    bool ok = false;
    // The group arrives as text. " 3 " is accepted after trimming, while an empty or non-numeric
    // value gives false before the administrator check is even reached.
    const int g = grupo.trimmed().toInt(&ok);
    if (!ok)
        return false; // not a group: no right can be found for it
    return g == GrupoAdministrador || TemDireito(transacao, g, form, componente);
}

DireitosRegistro LeDireitosRegistro(Transaction& transacao, int grupo, const QString& form)
{
    DireitosRegistro d;
    // The administrator gets d unchanged, so DireitosRegistro's own defaults decide its rights;
    // every other group costs four queries.
    if (grupo == GrupoAdministrador)
        return d;
    d.incluir = TemDireito(transacao, grupo, form, cpfIncluir);
    d.alterar = TemDireito(transacao, grupo, form, cpfAlterar);
    d.excluir = TemDireito(transacao, grupo, form, cpfExcluir);
    d.bGerarExcel = TemDireito(transacao, grupo, form, cpfExportaExcel);
    return d;
}

QList<QAbstractButton*> BotoesTela(QWidget* tela)
{
    QList<QAbstractButton*> botoes;
    if (!tela)
        return botoes;
    // Depth first, in creation order: the component order of the screen.
    for (QAbstractButton* b : tela->findChildren<QAbstractButton*>()) {
        // Only push buttons and tool buttons count, so check boxes and radio buttons are never
        // registered or disabled.
        if (!qobject_cast<QPushButton*>(b) && !qobject_cast<QToolButton*>(b))
            continue;
        const QString nome = b->objectName();
        // A nameless button cannot be matched to a component row, and names starting with "qt_"
        // belong to Qt's internal children.
        if (nome.isEmpty() || nome.startsWith(QStringLiteral("qt_")) || ParteDeControle(b, tela))
            continue;
        botoes << b;
    }
    return botoes;
}

void PcPermissaoAcesso(Transaction& transacao, QWidget* tela, int grupo, FamiliaTela familia)
{
    if (!tela)
        return;
    // Register and standard screens unlock every button for GrupoLiberaBotoes, and other families
    // for GrupoAdministrador. On register and standard screens, the administrator group is
    // therefore still checked against the grant table.
    const bool cadastroOuPadrao = familia == FamiliaTela::Cadastro || familia == FamiliaTela::Padrao;
    const bool todos = grupo == (cadastroOuPadrao ? GrupoLiberaBotoes : GrupoAdministrador);
    // Standard screens accept grants on a screen of the same name in any application.
    const bool comAplicativo = familia != FamiliaTela::Padrao;
    // The object name is used whole here, suffix included, unlike the first-'_' cut of
    // VerificaUsuario.
    const QString form = tela->objectName();
    for (QAbstractButton* b : BotoesTela(tela))
        b->setEnabled(todos || TemDireito(transacao, grupo, form, b->objectName(), comAplicativo));
}

// ------------------------------------------------------------------ registration

QString RetiraCaracteresEspeciais(const QString& Texto)
{
    QString r = Texto;
    // Every '&' mnemonic marker and every apostrophe go, so "&Sair" becomes "Sair".
    r.remove(QLatin1Char('&'));
    r.remove(QLatin1Char('\''));
    return r;
}

QString NomeFormCadastro(const QString& nomeComponente)
{
    const int sublinhado = nomeComponente.lastIndexOf(QLatin1Char('_'));
    // A suffix of at most two characters after the last '_' is cut: "frmX_1" gives "frmX", while
    // "frmTela_Nova" stays whole.
    if (sublinhado >= 0 && nomeComponente.size() - sublinhado - 1 < 3)
        return nomeComponente.left(sublinhado);
    return nomeComponente;
}

int IncluiForm(Transaction& transacao, QWidget* tela)
{
    if (!tela)
        return 0;
    const QString nome = NomeFormCadastro(tela->objectName());
    QString caption = tela->windowTitle();
    // A title such as "Tipos de Estoque - Consulta" keeps only "Tipos de Estoque " (trailing space
    // included); the cut falls at the first '-' in the title.
    if (caption.contains(QStringLiteral(" -")))
        caption = caption.left(caption.indexOf(QLatin1Char('-')));
    caption = RetiraCaracteresEspeciais(caption).left(LarguraCaption);

    const int idForm = int(primeiroInteiro(transacao, QStringLiteral(" select id_form ") + QStringLiteral(" from sis_formulario ")
                                                          + QStringLiteral(" where nm_form = ") + quoted(nome)
                                                          + QStringLiteral(" and id_aplicativo = ") + numero(IdAplicativo)));
    // An existing row keeps its key; only its caption is refreshed, and it is flagged as modified.
    if (idForm != 0) {
        executa(transacao, QStringLiteral(" update sis_formulario set nm_form =") + quoted(nome) + QStringLiteral(",")
                               + QStringLiteral(" ds_Caption = ") + quoted(caption) + QStringLiteral(",")
                               + QStringLiteral(" st_modificado = ") + QStringLiteral("'S'") + QStringLiteral(" where id_form = ")
                               + numero(idForm));
        return idForm;
    }
    // The insert lists no columns, so the values must follow the table's column order: key, name,
    // caption, application, modified flag.
    return InsereComChaveNegativa(transacao, QStringLiteral("sis_formulario"), QStringLiteral("id_form"), [&](int id) {
        return QStringLiteral(" insert into sis_formulario values ( ") + numero(id) + QStringLiteral(",") + quoted(nome)
               + QStringLiteral(",") + quoted(caption) + QStringLiteral(", ") + numero(IdAplicativo) + QStringLiteral(",")
               + QStringLiteral("'S'") + QStringLiteral(" )");
    });
}

void IncluiEventos(Transaction& transacao, QWidget* tela, bool telaCadastro)
{
    if (!tela)
        return;
    commitRetain(transacao); // also commits the work of IncluiForm

    QString nome = tela->objectName();
    const int sublinhado = nome.lastIndexOf(QLatin1Char('_'));
    // The name is cut at the last '_' whatever the suffix's length, so "frmX_abc" looks up "frmX".
    if (sublinhado >= 0)
        nome = nome.left(sublinhado);
    const int idForm = int(primeiroInteiro(transacao, QStringLiteral(" select id_form ") + QStringLiteral(" from sis_formulario ")
                                                          + QStringLiteral(" where nm_form = ") + quoted(nome)
                                                          + QStringLiteral(" and id_aplicativo = ") + numero(IdAplicativo)));
    if (idForm == 0)
        return; // no screen row to hang the components on
    const QString sqlForm = numero(idForm);

    // Every component of the screen is first marked inactive. The passes below reactivate those
    // still present, so whatever remains 'N' is what has vanished from the screen.
    executa(transacao, QStringLiteral(" update sis_componente ") + QStringLiteral(" set st_ativo = 'N'")
                           + QStringLiteral(" where id_form = ") + sqlForm);
    // Committed before the loops, so the reset is kept even if a later insert fails.
    commitRetain(transacao);

    const auto procura = [&](const QString& componente) {
        return int(primeiroInteiro(transacao, QStringLiteral(" select id_componente ") + QStringLiteral(" from sis_componente ")
                                                  + QStringLiteral(" where nm_componente = ") + quoted(componente)
                                                  + QStringLiteral(" and   id_form = ") + sqlForm));
    };
    const auto insere = [&](const QString& componente, const QString& classe, const QString& caption) {
        InsereComChaveNegativa(transacao, QStringLiteral("sis_componente"), QStringLiteral("id_componente"), [&](int id) {
            // Positional values again: key, screen, name, class, caption and two 'S' flags.
            return QStringLiteral(" insert into sis_componente values ( ") + numero(id) + QStringLiteral(",") + sqlForm
                   + QStringLiteral(",") + quoted(componente) + QStringLiteral(",") + quoted(classe) + QStringLiteral(",")
                   + quoted(caption) + QStringLiteral(",") + QStringLiteral("'S'") + QStringLiteral(",") + QStringLiteral("'S'")
                   + QStringLiteral(" ) ");
        });
    };

    // The buttons of the screen.
    for (QAbstractButton* b : BotoesTela(tela)) {
        const QString descricao = DescricaoBotao(b);
        // A button with neither caption nor tooltip is skipped, so it stays inactive and becomes a
        // deletion candidate below.
        if (descricao.isEmpty())
            continue;
        const QString caption = RetiraCaracteresEspeciais(descricao).left(LarguraCaption);
        // The lookup is by component name within this screen only, so buttons with the same name
        // on other screens do not interfere.
        const int id = procura(b->objectName());
        if (id != 0)
            executa(transacao, QStringLiteral(" update sis_componente ") + QStringLiteral(" set st_ativo = 'S', ds_caption = ")
                                   + quoted(caption) + QStringLiteral(",") + QStringLiteral(" st_modificado = ")
                                   + QStringLiteral("'S'") + QStringLiteral(" where id_componente = ") + numero(id));
        else
            insere(b->objectName(), QString::fromLatin1(b->metaObject()->className()), caption);
        // Committing after each button makes its row and its negative key visible before the next
        // insert reads min().
        commitRetain(transacao);
    }
    commitRetain(transacao);

    // The record pseudo-components of a register screen.
    if (telaCadastro) {
        // These named rows carry the include, change, delete, query and export rights of a
        // register screen; their class column holds the name itself.
        const PseudoComponente pseudo[] = {{cpfIncluir, QStringLiteral("Incluir")},
                                           {cpfAlterar, QStringLiteral("Alterar")},
                                           {cpfExcluir, QStringLiteral("Excluir")},
                                           {cpfConsulta, QStringLiteral("Consulta")},
                                           {cpfExportaExcel, QStringLiteral("Exportar para Excel")}};
        for (const PseudoComponente& p : pseudo) {
            const int id = procura(p.nome);
            // A pseudo-component that is found again is only reactivated; its stored caption is
            // left as it was.
            if (id != 0)
                executa(transacao, QStringLiteral(" update sis_componente ") + QStringLiteral(" set st_ativo = ")
                                       + QStringLiteral("'S'") + QStringLiteral(" where id_componente = ") + numero(id));
            else
                insere(p.nome, p.nome, p.caption);
            commitRetain(transacao);
        }
    }

    // The components that disappeared from the screen, one by one: a component
    // still granted to a group cannot go (its grants refer to it) and stays,
    // marked ST_ATIVO = 'N'; the others go all the same.
    std::vector<std::int64_t> sumidos;
    {
        // The ids are read into sumidos, and the query is destroyed before any delete, so no open
        // result set is being read while rows are removed and committed.
        Query q(transacao, QStringLiteral(" select id_componente from sis_componente ") + QStringLiteral(" where id_form = ") + sqlForm
                               + QStringLiteral(" and st_ativo = ") + QStringLiteral("'N'") + QStringLiteral(" order by id_componente"));
        q.open();
        while (q.next())
            sumidos.push_back(q.value(0).toInteger());
    }
    for (std::int64_t id : sumidos) {
        try {
            // Repeating st_ativo = 'N' here means a row reactivated since the select is left
            // alone.
            executa(transacao, QStringLiteral(" delete from sis_componente ") + QStringLiteral(" where id_componente = ") + numero(id)
                                   + QStringLiteral(" and st_ativo = ") + QStringLiteral("'N'"));
            commitRetain(transacao);
        } catch (const DatabaseError& e) {
            // Connection and misuse errors still abort the registration; any other failure on one
            // row is swallowed, and the loop moves on to the next id.
            if (e.kind() == DatabaseError::Kind::Connection || e.kind() == DatabaseError::Kind::Misuse)
                throw;
            // Still granted (or held by another workstation): it stays for now.
        }
    }
    commitRetain(transacao);
}

bool IncluiObjetos(Transaction& transacao, int usuario, QWidget* tela, bool telaCadastro, QWidget* painelControle)
{
    // Registration happens only when the user is UsuarioCadastro; anyone else gets false, and
    // nothing changes.
    if (usuario != UsuarioCadastro)
        return false;
    // The panel is hidden before the null check, so it disappears even when there is no screen to
    // register.
    if (painelControle)
        painelControle->hide();
    if (!tela)
        return false;
    IncluiForm(transacao, tela);
    // IncluiEventos finds the screen row by name and returns early if IncluiForm has not created
    // it, so this order is required.
    IncluiEventos(transacao, tela, telaCadastro);
    // true means registration ran. Errors are not turned into false here; a rethrown DatabaseError
    // leaves this function.
    return true;
}
