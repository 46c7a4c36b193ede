/*
 * Builds the register screen base on top of the Principal interface. Every step reaches the main
 * window through PrincipalAtual and skips it when none is registered. The constructor wires the
 * record keys and the dataset's state signal. The first showEvent runs FormShow once and then
 * FormActivate; later activations come from AtivaTela or, outside an MDI area, from
 * WindowActivate. FormShow rewrites and opens the statement, and FormActivate hands dsPadrao over
 * before dsPadraoStateChange sets the toolbar. The flags mostrado_ and fechando_ gate each entry
 * point, and closeEvent defers to FormClose unless a refusal or an earlier close already set
 * fechando_.
 */
#include "forms/TfrmCadastroPadrao.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "forms/LayoutIni.h"
#include "forms/Principal.h"
#include "forms/TfrmParametros.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/IniFile.h"
#include "platform/widgets/Messages.h"
#include "platform/os/System.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
namespace Messages = platform::widgets::Messages;

namespace {

// The INI path is derived from the executable's path on each call; LeCFG and GravaCFG each open
// their own IniFile on it.
QString iniPrograma()
{
    return platform::os::programIniPath(CaminhoExecutavel());
}

} // namespace

TfrmCadastroPadrao::TfrmCadastroPadrao(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Cadastro Padrão"));
    // The record keys work from any control of the screen.
    PreviaTeclas(this, [](int tecla, int modificadores) {
        Principal* p = PrincipalAtual();
        return p && p->ExecutaTecla(tecla, modificadores);
    });
    // dsPadrao is the only data source handed to the main window; the screen's other DataSource
    // children are only snapshotted in FormShow and put back in FormClose.
    dsPadrao = new DataSource(this);
    dsPadrao->setObjectName(QStringLiteral("dsPadrao"));
    pc = new QTabWidget(this);
    pc->setObjectName(QStringLiteral("pc"));
    // The tab widget takes no focus, and FormShow hides both tabs, so the page changes only from
    // code, as in LeCFG.
    pc->setFocusPolicy(Qt::NoFocus);
    tsFicha = new QWidget(pc);
    tsFicha->setObjectName(QStringLiteral("tsFicha"));
    tsTabela = new QWidget(pc);
    tsTabela->setObjectName(QStringLiteral("tsTabela"));
    pc->addTab(tsFicha, QStringLiteral("Ficha"));
    pc->addTab(tsTabela, QStringLiteral("Tabela"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(pc);
    // The toolbar belongs to the active screen: a state change of a screen behind it leaves it alone.
    connect(dsPadrao, &DataSource::stateChanged, this, [this] {
        Principal* p = PrincipalAtual();
        // The toolbar is also left alone before the first show and during a close; FormActivate
        // runs dsPadraoStateChange itself once the source has been handed over.
        if (mostrado_ && !fechando_ && p && p->DadosAtivos(dsPadrao))
            dsPadraoStateChange();
    });
}

TfrmCadastroPadrao::~TfrmCadastroPadrao()
{
    // The main window forgets dsPadrao here too, so this also happens when the screen is deleted
    // without going through FormClose.
    if (Principal* p = PrincipalAtual())
        p->LiberaForm(dsPadrao);
}

void TfrmCadastroPadrao::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // mostrado_ makes later shows, such as a restore from minimized, skip the statement rewrite
    // and the opening.
    if (!mostrado_) {
        mostrado_ = true;
        // FormActivate returns at once when FormShow refused the screen, so a refused screen does
        // not hand over its data source.
        FormShow();
        FormActivate();
    }
}

bool TfrmCadastroPadrao::event(QEvent* e)
{
    // Inside the main window the MDI area tells which screen is active (AtivaTela); a screen
    // shown on its own activates with its window.
    if (e->type() == QEvent::WindowActivate && mostrado_ && !fechando_ && !qobject_cast<QMdiSubWindow*>(parentWidget()))
        FormActivate();
    return QWidget::event(e);
}

void TfrmCadastroPadrao::AtivaTela()
{
    // This is ignored before the first show, because FormShow must open the dataset first. It is
    // also ignored while closing, so a closing screen does not take the toolbar back.
    if (mostrado_ && !fechando_)
        FormActivate();
}

void TfrmCadastroPadrao::FormShow()
{
    Principal* principal = PrincipalAtual();
    // A dataset given in NomeDataSet is attached only when dsPadrao has none yet.
    if (NomeDataSet && !dsPadrao->dataSet())
        dsPadrao->setDataSet(NomeDataSet);
    // With no main window every right is granted. A refusal sets fechando_, so closeEvent accepts
    // without FormClose, and AtivaTela and the state signal ignore the screen.
    PermissaoAcesso = !principal || principal->VerificaPermissoes(this);
    if (!PermissaoAcesso) {
        fechando_ = true;
        FechaSemPermissao(this);
        return;
    }
    // Each register screen opens on its record page, and the main window's view flag is reset to
    // match.
    if (principal)
        principal->FichaTabela() = QStringLiteral("F");
    pc->tabBar()->setTabVisible(0, false);
    pc->tabBar()->setTabVisible(1, false);
    LeCFG(0);

    DataSet* ds = dsPadrao->dataSet();
    if (!ds)
        return;
    try {
        bool semLinhas = false; // the statement's only condition is " 0=1 "
        // SqlOriginal is captured only once. passagem 1 marks a statement that still holds its
        // designed text and must be rewritten; 2 marks one already opened.
        if (SqlOriginal.isEmpty()) {
            SqlOriginal = ds->sql();
            passagem = 1;
        }
        if (passagem == 1) {
            QString sql = ds->sql();
            // The first lowercase "where" splits the statement. Example: "select * from t where
            // a=1 order by b" gives mywhere "where a=1" and sql "select * from t order by b".
            const qsizetype where = sql.indexOf(QLatin1String("where"));
            if (where >= 0) {
                mywhere = sql.mid(where);
                const qsizetype orderNoWhere = mywhere.indexOf(QLatin1String(" order by"));
                if (sql.indexOf(QLatin1String("order by")) < 0) {
                    sql = sql.left(where);
                } else {
                    if (orderNoWhere >= 0)
                        mywhere = mywhere.left(orderNoWhere);
                    sql = (sql.left(where) + sql.mid(sql.indexOf(QLatin1String("order by")))).trimmed();
                }
            }
            // Continuing the example, myorderby becomes "order by b" and sql becomes "select *
            // from t ". The ordering is appended back only after all conditions.
            const qsizetype order = sql.indexOf(QLatin1String("order by"));
            if (order >= 0) {
                myorderby = sql.mid(order);
                sql = sql.left(order);
            }
            const bool pedido = principal && !principal->ProcuraRegistro().isEmpty();
            // " 0=1 " opens the screen empty. A Show-all flag of "S", or a record request on the
            // form or on the main window, opens it with every row the filter allows.
            const QString condicao = (MostrarTodos == QLatin1String("S") || pedido || !ProcuraRegistro.isEmpty())
                                         ? QStringLiteral(" 0=0 ")
                                         : QStringLiteral(" 0=1 ");
            // The example becomes "select * from t where a=1 and  0=1 "; with no designed filter
            // the condition arrives with its own " where ".
            if (!mywhere.isEmpty())
                sql += mywhere + QStringLiteral(" and ") + condicao;
            else
                sql += QStringLiteral(" where ") + condicao;
            // A record request: "field, value".
            if (!ProcuraRegistro.isEmpty() && principal)
                principal->ProcuraRegistro() = ProcuraRegistro;
            // The form's own request has just been copied over the main window's one, so it wins.
            // The main window's slot is cleared after use so the next screen does not inherit it.
            const QString pedidoTexto = principal ? principal->ProcuraRegistro() : ProcuraRegistro;
            if (!pedidoTexto.isEmpty()) {
                // Example: "CODIGO, 15" gives the condition "CODIGO = 15". It is added with " and
                // ", since by now the statement already carries a where.
                const qsizetype virgula = pedidoTexto.indexOf(QLatin1Char(','));
                const QString campo = virgula >= 0 ? pedidoTexto.left(virgula) : pedidoTexto;
                const QString valor = virgula >= 0 ? pedidoTexto.mid(virgula + 1).trimmed() : QString();
                const QString condicaoPedido = campo + QStringLiteral(" = ") + valor;
                // The contains check keeps a condition the statement already carries from being
                // added twice.
                if (!sql.contains(condicaoPedido))
                    sql += (sql.contains(QLatin1String("where")) ? QStringLiteral(" and ") : QStringLiteral(" where ")) + condicaoPedido;
                // The request stays on the form after the main window's copy is cleared.
                ProcuraRegistro = pedidoTexto;
                if (principal)
                    principal->ProcuraRegistro().clear();
            }
            sql += myorderby;
            ds->setSql(sql);
            // semLinhas holds only for the bare opening condition; a designed filter or a request
            // makes the statement run.
            semLinhas = mywhere.isEmpty() && pedidoTexto.isEmpty() && condicao == QLatin1String(" 0=1 ");
        }
        // A statement whose only condition is " 0=1 " returns nothing, but the server would still
        // read the whole table to find that out: the dataset opens empty without running it.
        // Fields know their types once the statement is described: masks go on right after opening,
        // before anything is painted.
        if (semLinhas)
            ds->openEmpty();
        else
            ds->open();
        AlteraMascaraCampos();
        passagem = 2;
        // Every other data source's statement is snapshotted by object name so FormClose can put
        // it back. The lists are rebuilt on each FormShow.
        MatrizNomeDataSet.clear();
        MatrizSqlDataSet.clear();
        for (DataSource* outro : findChildren<DataSource*>()) {
            if (outro == dsPadrao)
                continue;
            MatrizNomeDataSet << outro->objectName();
            MatrizSqlDataSet << (outro->dataSet() ? outro->dataSet()->sql() : QString());
        }
        for (platform::widgets::DBGrid* g : findChildren<platform::widgets::DBGrid*>()) {
            // Every grid of the screen is made read-only.
            g->setOptions(platform::widgets::DBGrid::ReadOnlyOptions);
            // A double click on the table shows the record.
            if (g->objectName() == QLatin1String("DBGrid1") && !gradeLigada_) {
                // gradeLigada_ keeps the double-click from being connected more than once.
                gradeLigada_ = true;
                connect(g, &platform::widgets::DBGrid::doubleClicked, this, [] {
                    if (Principal* p = PrincipalAtual())
                        p->FichaClick();
                });
            }
        }
        // A dataset still in an editing state is cancelled, so the screen starts in browse state
        // with Save and Cancel off.
        if (ds->isEditing())
            ds->cancel();
    } catch (const std::exception&) {
        Messages::error(QStringLiteral("DataSet não pode ser aberto !"));
    }
    if (principal) {
        principal->HabilitaBotao(QStringLiteral("bttFicha"), true);
        principal->PcPermissaoAcesso(this);
    }
}

void TfrmCadastroPadrao::FormActivate()
{
    if (!PermissaoAcesso)
        return;
    Principal* principal = PrincipalAtual();
    if (principal) {
        // Session user -2 registers the screen's components instead of hiding the control panel.
        if (Sessao().codusuario == -2)
            principal->IncluiObjetos(this);
        else
            principal->MostraPainelControle(false);
    }
    // Rights are reset to allowed on each activation and read again unless the user's group is -1,
    // which keeps them all. FormFechado is cleared so the next close restores the statements
    // again.
    incluir = alterar = excluir = bGerarExcel = true;
    FormFechado = false;
    if (Sessao().grupousuario != -1 && principal) {
        incluir = principal->TemDireito(objectName(), QStringLiteral("cpfIncluir"));
        alterar = principal->TemDireito(objectName(), QStringLiteral("cpfAlterar"));
        excluir = principal->TemDireito(objectName(), QStringLiteral("cpfExcluir"));
        bGerarExcel = principal->TemDireito(objectName(), QStringLiteral("cpfExportaExcel"));
    }
    if (principal) {
        principal->RecebeForm(dsPadrao, mywhere, myorderby, pc);
        principal->MostraBotoesRegistro(true);
    }
    // The toolbar is set directly here, because the state signal acts only once the main window
    // reports dsPadrao as its active data.
    dsPadraoStateChange();
    if (principal)
        principal->TotalRegistros();
}

void TfrmCadastroPadrao::dsPadraoStateChange()
{
    Principal* principal = PrincipalAtual();
    DataSet* ds = dsPadrao->dataSet();
    if (!principal || !ds)
        return;
    const bool editando = ds->isEditing();
    // Navigation, ordering and Excel need an open dataset with at least one row; Refresh needs
    // browse state.
    const bool temRegistros = ds->isActive() && ds->recordCount() > 0;
    principal->HabilitaBotao(QStringLiteral("bttSalvar"), editando);
    principal->HabilitaBotao(QStringLiteral("bttCancelar"), editando);
    principal->HabilitaBotao(QStringLiteral("bttAtualiza"), ds->state() == DataSetState::Browse);
    for (const char* b : {"bttPrimeiro", "bttAnterior", "bttSeguinte", "bttUltimo", "bttOrdena"})
        principal->HabilitaBotao(QString::fromLatin1(b), temRegistros);
    principal->HabilitaBotao(QStringLiteral("bttExcel"), temRegistros && bGerarExcel);
    principal->HabilitaBotao(QStringLiteral("bttIncluir"), incluir);
    principal->HabilitaBotao(QStringLiteral("bttExcluir"), excluir);
    // A dataset entering edit or insert without the right is cancelled, and the warning is shown
    // before Messages::abort. The buttons above were already set for that state.
    if (ds->state() == DataSetState::Edit && !alterar) {
        ds->cancel();
        Messages::warning(QStringLiteral("Usuário sem permissão para alterar !"));
        Messages::abort();
    }
    if (ds->state() == DataSetState::Insert && !incluir) {
        ds->cancel();
        Messages::warning(QStringLiteral("Usuário sem permissão para Inserir !"));
        Messages::abort();
    }
}

void TfrmCadastroPadrao::AlteraMascaraCampos()
{
    Principal* principal = PrincipalAtual();
    DataSet* ds = dsPadrao->dataSet();
    if (!principal || !ds)
        return;
    for (platform::data::Field* f : ds->fields()) {
        if (f->type() != platform::data::FieldType::Numeric && f->type() != platform::data::FieldType::Float)
            continue;
        // Only numeric and float fields with tag 1 (value) or tag 2 (quantity) take the main
        // window's masks, for display and editing alike; any other tag keeps its own format.
        if (f->tag() == 1) {
            f->setDisplayFormat(principal->MascaraValor());
            f->setEditFormat(principal->MascaraValor());
        } else if (f->tag() == 2) {
            f->setDisplayFormat(principal->MascaraQuantidade());
            f->setEditFormat(principal->MascaraQuantidade());
        }
    }
}

// ------------------------------------------------------------------ layout

void TfrmCadastroPadrao::GravaCFG(int pagina)
{
    platform::IniFile ini(iniPrograma());
    // An index of -1 (no page) is saved as the record page.
    if (pc->currentIndex() < 0)
        pc->setCurrentIndex(0);
    ini.writeString(objectName(), QStringLiteral("FichaTabela"), QString::number(pc->currentIndex()));
    const QWidget* w = JanelaDoForm(this);
    // The top comes first. A frame at x 10, y 20, 600 wide and 400 high gives "20,10,400,600". The
    // table page appends the state (1 minimized, 2 maximized, 0 otherwise), as in
    // "20,10,400,600,2".
    const QString geo = QStringLiteral("%1,%2,%3,%4").arg(w->y()).arg(w->x()).arg(w->height()).arg(w->width());
    if (pagina == 0)
        ini.writeString(objectName(), QStringLiteral("Ficha"), geo);
    else
        ini.writeString(objectName(), QStringLiteral("Tabela"),
                        geo + QLatin1Char(',') + QString::number(w->isMinimized() ? 1 : (w->isMaximized() ? 2 : 0)));
}

void TfrmCadastroPadrao::LeCFG(int pagina)
{
    platform::IniFile ini(iniPrograma());
    // FichaTabela serves here only as the first-time marker; the page to show comes from pagina.
    FichaTabela = ini.readString(objectName(), QStringLiteral("FichaTabela"), QStringLiteral("-1"));
    if (FichaTabela == QLatin1String("-1")) {
        // First time: both views are written before they are applied.
        const int atual = pc->currentIndex();
        pc->setCurrentIndex(0);
        GravaCFG(0);
        pc->setCurrentIndex(1);
        GravaCFG(1);
        // The page that was current before the first write is restored, or the record page when
        // there was none.
        pc->setCurrentIndex(atual < 0 ? 0 : atual);
    }
    ini.reload(); // the first-time layout was just written by GravaCFG
    pc->setCurrentIndex(pagina);
    const QString valor = ini.readString(objectName(), pagina == 1 ? QStringLiteral("Tabela") : QStringLiteral("Ficha"));
    // A damaged value leaves the screen as designed; the next GravaCFG mends it.
    const std::optional<LayoutTela> layout = LeLayoutTela(valor, pagina == 1);
    if (!layout)
        return;
    QWidget* w = JanelaDoForm(this);
    w->setGeometry(layout->geometria);
    // Only the table page's layout carries a window state to restore.
    if (pagina == 1) {
        if (layout->estado == 1)
            w->showMinimized();
        else if (layout->estado == 2)
            w->showMaximized();
    }
}

void TfrmCadastroPadrao::AtualizaConfiguracoesTela()
{
    // A tag of 0 or more reads that page's layout. -1 saves the record layout and -2 saves the
    // table layout; other negatives do nothing.
    if (tag >= 0)
        LeCFG(tag);
    else if (tag == -1)
        GravaCFG(0);
    else if (tag == -2)
        GravaCFG(1);
}

// ------------------------------------------------------------------ keys and close

void TfrmCadastroPadrao::keyPressEvent(QKeyEvent* e)
{
    // An Esc press that no control took propagates up to the form. Accepting it here ends the
    // propagation, so the widgets above the form do not get it.
    if (e->key() == Qt::Key_Escape) {
        e->accept(); // the Esc character reaches no control
        return;
    }
    QWidget::keyPressEvent(e);
}

void TfrmCadastroPadrao::closeEvent(QCloseEvent* e)
{
    // fechando_ comes from a refusal or an earlier FormClose, so a repeated close is accepted
    // without asking again. An ignored event keeps the screen open.
    if (fechando_ || FormClose()) {
        e->accept();
        return;
    }
    e->ignore();
}

bool TfrmCadastroPadrao::FormClose()
{
    Principal* principal = PrincipalAtual();
    // A refused screen never opened its data or took the toolbar, so it only brings the control
    // panel back.
    if (!PermissaoAcesso) {
        if (principal)
            principal->MostraPainelControle(true);
        return true;
    }
    DataSet* ds = dsPadrao->dataSet();
    if (ds && ds->isEditing()) {
        const QString confirma = principal ? principal->ConfirmaSair() : QString();
        // With the confirm setting "S" the user decides. Otherwise pending changes are saved
        // without asking, and with no main window they are neither saved nor cancelled.
        if (confirma == QLatin1String("S")) {
            switch (Messages::questionYesNoCancel(QStringLiteral("Salvar alterações ?"))) {
            case Messages::Answer::Cancel:
                return false;
            case Messages::Answer::Yes:
                // principal is not null here, because confirma can be "S" only when it came from
                // the main window.
                if (!principal->SalvaRegistro(dsPadrao))
                    return false; // the save failed: the screen stays with what was typed
                break;
            case Messages::Answer::No:
                // No drops both the current edit and any cached updates before the dataset closes.
                ds->cancel();
                ds->cancelUpdates();
                break;
            }
        } else if (principal && !principal->SalvaRegistro(dsPadrao)) {
            return false;
        }
    }
    GravaCFG(pc->currentIndex() < 0 ? 0 : pc->currentIndex());
    // From here on the state signal and AtivaTela ignore this screen.
    fechando_ = true;
    if (principal) {
        // Another register or report screen keeps the record buttons.
        const bool outro = OutroFormAberto(this, [](QWidget* f) {
            auto* base = qobject_cast<TfrmFormBase*>(f);
            return qobject_cast<TfrmCadastroPadrao*>(f) || (base && base->familia() == TfrmFormBase::Familia::Relatorio);
        });
        if (!outro) {
            principal->MostraBotoesRegistro(false);
            principal->MostraPainelControle(true);
        }
        principal->LimpaStatus();
        // A pending record request dies with the screen, so the next screen does not open on it.
        principal->ProcuraRegistro().clear();
        principal->LiberaForm(dsPadrao);
    }
    if (ds)
        ds->close();
    // FormFechado makes the restore run once per activation. The dataset gets its designed
    // statement back, and each other data source recorded at FormShow whose tag property is 0 is
    // closed and given its recorded statement.
    if (!FormFechado) {
        if (ds)
            ds->setSql(SqlOriginal);
        for (DataSource* outro : findChildren<DataSource*>()) {
            const int i = int(MatrizNomeDataSet.indexOf(outro->objectName()));
            if (outro == dsPadrao || i < 0 || !outro->dataSet() || outro->property("tag").toInt() != 0)
                continue;
            outro->dataSet()->close();
            outro->dataSet()->setSql(MatrizSqlDataSet.at(i));
        }
        FormFechado = true;
    }
    return true;
}
