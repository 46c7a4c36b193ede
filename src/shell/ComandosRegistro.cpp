// The toolbar of the main window and the record commands it runs on the data
// source the active child form handed over.

#include "shell/TfrmClassePrincipal.h"
#include "shell/TfrmOrdena.h"
#include "shell/TfrmPesquisa.h"
#include "shell/TfrmErroSistema.h"
#include "forms/UnParametroExcel.h"

#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>

using platform::data::DataSet;
using platform::db::DatabaseError;
using platform::db::Query;
namespace Messages = platform::widgets::Messages;

namespace {

// A null data source gives a null dataset, which each command below checks before touching
// records.
DataSet* dataSetOf(platform::data::DataSource* ds)
{
    return ds ? ds->dataSet() : nullptr;
}

// Where the statement's own lowercase clause `palavra` begins (outside literals and sub-selects), or -1.
qsizetype posicao(const QString& sql, const char* palavra)
{
    // The match is case-sensitive: in "select a from t where b in (select c from u where d=1)" the
    // outer where is found, while a statement with "WHERE" in capitals gives -1, and callers then
    // treat the clause as absent.
    return platform::db::clausePosition(sql, QString::fromLatin1(palavra), 0, Qt::CaseSensitive);
}

QToolButton* criaBotao(QToolBar* barra, const char* nome, const QString& texto, const QString& dica)
{
    // The toolbar shows or hides a widget through the action that carries it.
    auto* b = new QToolButton(barra);
    b->setObjectName(QString::fromLatin1(nome));
    b->setText(texto);
    b->setToolTip(dica);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setFixedSize(53, 36);
    QAction* a = barra->addWidget(b);
    // The action gets the button's name plus Acao, as bttIncluirAcao, so it can be found by name
    // to show or hide the button.
    a->setObjectName(QString::fromLatin1(nome) + QStringLiteral("Acao"));
    return b;
}

} // namespace

// Creates fifteen buttons in four groups split by three separators kept in separadores_; the order
// of the criaBotao calls is the order on the toolbar.
void TfrmClassePrincipal::CriaBarraFerramentas()
{
    tb1 = addToolBar(QStringLiteral("tb1"));
    tb1->setObjectName(QStringLiteral("tb1"));
    tb1->setMovable(false);
    QFont fonte = tb1->font();
    fonte.setPointSize(8); // captions under the buttons fit their 53 pixels
    tb1->setFont(fonte);
    bttIncluir = criaBotao(tb1, "bttIncluir", QStringLiteral("Incluir"), QStringLiteral("Inclui um Novo Registro (F2)"));
    bttSalvar = criaBotao(tb1, "bttSalvar", QStringLiteral("Salvar"), QStringLiteral("Salva as Alterações do Registro Atual (F3)"));
    bttAtualiza = criaBotao(tb1, "bttAtualiza", QStringLiteral("Atualizar"), QStringLiteral("Mostra os Dados Atualizados (F4)"));
    bttExcluir = criaBotao(tb1, "bttExcluir", QStringLiteral("Excluir"), QStringLiteral("Exclui o Registro Atual (F5)"));
    bttCancelar = criaBotao(tb1, "bttCancelar", QStringLiteral("Cancelar"), QStringLiteral("Cancela as Alterações do Registro Atual (F6)"));
    separadores_ << tb1->addSeparator();
    bttMostrarTodos = criaBotao(tb1, "bttMostrarTodos", QStringLiteral("Todos"), QStringLiteral("Mostra Todos os Registros da Tabela (F7)"));
    bttPesquisa = criaBotao(tb1, "bttPesquisa", QStringLiteral("Pesquisar"), QStringLiteral("Pesquisa os Registros da Tabela (F8)"));
    bttOrdena = criaBotao(tb1, "bttOrdena", QStringLiteral("Ordenar"), QStringLiteral("Ordena os Registros da Tabela (F9)"));
    bttFicha = criaBotao(tb1, "bttFicha", QStringLiteral("Tabela"), QStringLiteral("Mostra os Dados no Formato de Tabela (F12)"));
    bttExcel = criaBotao(tb1, "bttExcel", QStringLiteral("Excel"), QStringLiteral("Exporta Dados para o Excel"));
    separadores_ << tb1->addSeparator();
    bttPrimeiro = criaBotao(tb1, "bttPrimeiro", QStringLiteral("Primeiro"), QStringLiteral("Posiciona no Primeiro Registro (Alt+Home)"));
    bttAnterior = criaBotao(tb1, "bttAnterior", QStringLiteral("Anterior"), QStringLiteral("Posiciona no Registro Anterior (Alt + <--)"));
    bttSeguinte = criaBotao(tb1, "bttSeguinte", QStringLiteral("Seguinte"), QStringLiteral("Posiciona no Registro Seguinte (Alt + -->)"));
    bttUltimo = criaBotao(tb1, "bttUltimo", QStringLiteral("Último"), QStringLiteral("Posiciona no Último Registro (Alt + End)"));
    separadores_ << tb1->addSeparator();
    bttFechar = criaBotao(tb1, "bttFechar", QStringLiteral("Fechar"), QStringLiteral("Fecha a Rotina e Sai (Esc)"));

    // Every command reports its failures through the application-wide handler.
    auto liga = [this](QToolButton* b, void (TfrmClassePrincipal::*comando)()) {
        // Each click goes through Executa, so an exception raised by a command is shown by the
        // handler there instead of leaving the slot.
        connect(b, &QToolButton::clicked, this, [this, comando] { Executa([this, comando] { (this->*comando)(); }); });
    };
    liga(bttIncluir, &TfrmClassePrincipal::bttIncluirClick);
    liga(bttSalvar, &TfrmClassePrincipal::bttSalvarClick);
    liga(bttAtualiza, &TfrmClassePrincipal::bttAtualizaClick);
    liga(bttExcluir, &TfrmClassePrincipal::bttExcluirClick);
    liga(bttCancelar, &TfrmClassePrincipal::bttCancelarClick);
    liga(bttMostrarTodos, &TfrmClassePrincipal::bttMostrarTodosClick);
    liga(bttPrimeiro, &TfrmClassePrincipal::bttPrimeiroClick);
    liga(bttAnterior, &TfrmClassePrincipal::bttAnteriorClick);
    liga(bttSeguinte, &TfrmClassePrincipal::bttSeguinteClick);
    liga(bttUltimo, &TfrmClassePrincipal::bttUltimoClick);
    liga(bttFechar, &TfrmClassePrincipal::bttFecharClick);
    liga(bttFicha, &TfrmClassePrincipal::bttFichaClick);
    liga(bttPesquisa, &TfrmClassePrincipal::bttPesquisaClick);
    liga(bttOrdena, &TfrmClassePrincipal::bttOrdenaClick);
    liga(bttExcel, &TfrmClassePrincipal::bttExcelClick);
    // No child form is active yet: the record buttons are hidden.
    MostraBotoesRegistro(false);
}

QList<QToolButton*> TfrmClassePrincipal::botoesRegistro() const
{
    return {bttIncluir, bttSalvar, bttAtualiza, bttExcluir, bttCancelar, bttMostrarTodos, bttPesquisa, bttOrdena,
            bttFicha, bttExcel, bttPrimeiro, bttAnterior, bttSeguinte, bttUltimo, bttFechar};
}

// Runs one command and turns each kind of failure into its message: Abort stays silent, a
// cancelled database call shows only the first line of its message as a warning, and any other
// database, data or standard error goes to ErroSistema.
void TfrmClassePrincipal::Executa(const std::function<void()>& comando)
{
    try {
        comando();
    } catch (const platform::Abort&) {
        // A refused action already showed its message.
    } catch (const DatabaseError& e) {
        // The user cancelled a call the server kept waiting: nothing to report to support.
        if (e.kind() == DatabaseError::Kind::Cancelled)
            Messages::warning(e.message().section(QLatin1Char('\n'), 0, 0));
        else
            ErroSistema(this, e.message());
    } catch (const platform::data::DataError& e) {
        ErroSistema(this, e.message());
    } catch (const std::exception& e) {
        ErroSistema(this, QString::fromUtf8(e.what()));
    }
}

std::function<void(TfrmErroSistema&)> TfrmClassePrincipal::mostraAviso;

void TfrmClassePrincipal::ErroSistema(QObject* sender, const QString& mensagem)
{
    Q_UNUSED(sender);
    if (mensagem == QLatin1String("JPEG error #41") || mensagem == QLatin1String("Dataset open"))
        return;
    // tratandoErro_ stays set for the whole handling below; a message raised meanwhile is appended
    // to the open window as detail, or dropped if that window is not yet built.
    if (tratandoErro_) {
        // Raised while the warning window handles an error (inside its modal
        // loop or its mail exchange): no second window, no recursion.
        if (avisoAberto_)
            avisoAberto_->AcrescentaDetalhe(mensagem);
        return;
    }
    tratandoErro_ = true;
    // Libera resets tratandoErro_ when the function leaves by any path, including an exception the
    // catch below does not take, so one failed report never blocks later ones.
    struct Libera {
        bool& tratando;
        ~Libera() { tratando = false; }
    } libera{tratandoErro_};
    try {
        // The screen is captured before the warning window covers it; jpggerado holds the file
        // path, removed at the end.
        jpggerado = CapturaTela();
        TfrmErroSistema frm(this);
        // Points at the local window only until the end of this function, where it is cleared.
        avisoAberto_ = &frm;
        frm.mmErro->setPlainText(mensagem);
        // mostraAviso, when set, replaces the modal exec and receives the filled window.
        if (mostraAviso)
            mostraAviso(frm);
        else
            frm.exec();
    } catch (const std::exception&) {
        // The warning window could not be shown: the plain message at least.
        Messages::error(mensagem);
    }
    avisoAberto_ = nullptr;
    if (!jpggerado.isEmpty())
        QFile::remove(jpggerado);
}

int TfrmClassePrincipal::AdicionaID(const QString& Tabela, const QString& Campo)
{
    // The highest key plus one, 1 when there is none above 0 (on the default
    // transaction), read by the program's one key routine.
    return ProximoID(IBTransaction, Tabela, Campo);
}

// A record in edit is saved before the new one starts; with no dataset only the count is
// refreshed.
void TfrmClassePrincipal::bttIncluirClick()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (ds) {
        if (ds->isEditing())
            bttSalvarClick();
        // The first control of the active form takes the focus (its first page first).
        if (QMdiSubWindow* sub = mdi->currentSubWindow()) {
            QWidget* form = sub->widget();
            // Only tab widgets with more than two pages return to their first page; those with one
            // or two keep the page shown.
            for (QTabWidget* pc : form->findChildren<QTabWidget*>())
                if (pc->count() > 2)
                    pc->setCurrentIndex(0);
            // Walks the focus chain from the form, skipping what takes no Tab focus, tab widgets,
            // check boxes and widgets outside the form, then stops at the first remaining one,
            // giving it focus only if it is enabled and visible.
            for (QWidget* w = form->nextInFocusChain(); w && w != form; w = w->nextInFocusChain()) {
                if (!(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QTabWidget*>(w) || qobject_cast<QCheckBox*>(w)
                    || !form->isAncestorOf(w))
                    continue;
                if (w->isEnabled() && w->isVisible())
                    w->setFocus();
                break;
            }
        }
        ds->insert();
    }
    TotalRegistros();
}

void TfrmClassePrincipal::bttSalvarClick()
{
    Salva(dataSetOf(dsAtual));
}

// Posts an edit, gives a new record a key when the dataset has no generator, applies the updates
// and commits retaining. An update conflict becomes a warning plus Abort, which Executa keeps
// silent; other errors reach Executa unchanged.
void TfrmClassePrincipal::Salva(DataSet* ds)
{
    // A change the database refused earlier and still pending is tried again too.
    if (!ds || !(ds->isEditing() || (ds->isActive() && ds->updatesPending())))
        return;
    platform::db::Transaction* tr = ds->transaction();
    if (tr)
        tr->ensureStarted();
    const bool novo = ds->state() == platform::data::DataSetState::Insert;
    QString tabela, chave;
    // Only an insert without a generator and with at least one field gets a key here. Example: a
    // first field ID_PESSOA with origin "CAD_PESSOA"."ID_PESSOA" gives tabela CAD_PESSOA, and the
    // field receives AdicionaID(CAD_PESSOA, ID_PESSOA). An origin with no table part leaves tabela
    // empty and the key untouched.
    if (novo && !ds->generatorField().isSet() && ds->fieldCount() > 0) {
        // The key: the first field; the table: the first part of its origin "TABLE"."FIELD".
        const platform::data::Field& primeiro = ds->field(0);
        chave = primeiro.fieldName();
        tabela = primeiro.origin().section(QLatin1Char('.'), 0, 0).remove(QLatin1Char('"'));
        if (!tabela.isEmpty())
            ds->field(0).setValue(AdicionaID(tabela, chave));
    }
    // A save the database refuses leaves the record in edit with what was typed (the
    // dataset reopens it), so that F3 tries it again and nothing is left pending.
    if (ds->isEditing())
        ds->post();
    try {
        // The retry path needs a key computed here and a transaction; otherwise the updates are
        // applied once.
        if (novo && !tabela.isEmpty() && tr) {
            // Another workstation may take the same key a moment before: the next one
            // is tried after a short pause, never shown to the user.
            bool primeira = true;
            GravaComNovaChave(*tr, tabela, chave, [&](int id) {
                if (!primeira && tr->isActive())
                    tr->commitRetaining();
                primeira = false;
                // After a refusal the record is back in insert with the key that failed.
                if (ds->isEditing() || ds->field(0).asInteger() != id) {
                    if (!ds->isEditing())
                        ds->edit();
                    ds->field(0).setValue(id);
                    ds->post();
                }
                ds->applyUpdates();
            });
        } else {
            ds->applyUpdates();
        }
    } catch (const platform::data::UpdateConflict& e) {
        // Someone else changed the same data meanwhile: nothing was written.
        Messages::warning(e.message());
        // Abort after the warning stops this method too: the commit and the count below are
        // skipped, and Executa shows nothing more.
        throw platform::Abort();
    }
    if (tr)
        tr->commitRetaining();
    QApplication::restoreOverrideCursor();
    TotalRegistros();
}

void TfrmClassePrincipal::bttAtualizaClick()
{
    DataSet* ds = dataSetOf(dsAtual);
    // Only a dataset with a non-blank refresh statement is refreshed: its text from the lowercase
    // from on is kept and prefixed, so "select a, b from t where id = :id" becomes "Select * from
    // t where id = :id". A refresh statement without a lowercase from is ignored.
    if (ds && ds->isActive() && ds->updateObject() && !ds->updateObject()->refreshSql.trimmed().isEmpty()) {
        const QString sql = ds->updateObject()->refreshSql;
        const qsizetype from = posicao(sql, "from");
        if (from >= 0) {
            if (ds->transaction())
                ds->transaction()->ensureStarted();
            ds->refreshRecord(QStringLiteral("Select * ") + sql.mid(from));
        }
    }
    TotalRegistros();
}

void TfrmClassePrincipal::bttExcluirClick()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (!ds || !bttExcluir->isEnabled() || !ds->isActive())
        return;
    if (!Messages::question(QStringLiteral("Excluir este registro ?")))
        return;
    if (ds->transaction())
        ds->transaction()->ensureStarted();
    // The first field is taken as the key and kept to find the record again. A positive key is
    // deleted, a negative one is refused with a warning, and 0, or a dataset without fields,
    // deletes nothing, yet applyUpdates below still runs.
    const std::int64_t chave = ds->fieldCount() > 0 ? ds->field(0).asInteger() : 0;
    const QString nomeChave = ds->fieldCount() > 0 ? ds->field(0).fieldName() : QString();
    bool parou = false;
    if (chave > 0) {
        try {
            ds->deleteRecord();
        } catch (const std::exception&) {
            parou = true; // a handler of the form refused, or the database did: silently
        }
    } else if (chave < 0) {
        Messages::warning(QStringLiteral("Exclusão não permitida. Registro necessário para funções internas do sistema."));
        parou = true;
    }
    QString recusa;
    // On a refusal cancelUpdates brings the record back, and the error text is kept to be shown
    // after the count is redrawn.
    try {
        ds->applyUpdates();
        if (ds->transaction())
            ds->transaction()->commitRetaining();
    } catch (const DatabaseError& e) {
        // The database refused (a record still used elsewhere): the record comes back and the
        // user learns why through the error handler.
        ds->cancelUpdates();
        parou = true;
        recusa = e.message();
    } catch (const std::exception& e) {
        ds->cancelUpdates();
        parou = true;
        recusa = QString::fromUtf8(e.what());
    }
    // After any stop the cursor returns to the kept key: a refused delete of key 12 leaves the
    // user on record 12 again.
    if (parou && !nomeChave.isEmpty())
        ds->locate(nomeChave, {chave});
    TotalRegistros();
    if (!recusa.isEmpty())
        ErroSistema(this, recusa);
}

void TfrmClassePrincipal::bttPesquisaClick()
{
    // A pending change is saved (or asked about) before the rows are read again.
    if (!SalvaNavegacao())
        return;
    // The search window gets the dataset and mywhere and reports its errors through ErroSistema;
    // it is modal, so the count is refreshed once it closes.
    TfrmPesquisa frmPesquisa(dataSetOf(dsAtual), mywhere, [this](const QString& m) { ErroSistema(this, m); }, this);
    frmPesquisa.exec();
    TotalRegistros();
}

void TfrmClassePrincipal::bttOrdenaClick()
{
    if (!SalvaNavegacao())
        return;
    TfrmOrdena frmOrdena(dataSetOf(dsAtual), [this](const QString& m) { ErroSistema(this, m); }, this);
    frmOrdena.exec();
    TotalRegistros();
}

void TfrmClassePrincipal::bttExcelClick()
{
    QMdiSubWindow* sub = mdi->currentSubWindow();
    QWidget* form = sub ? sub->widget() : nullptr;
    // TfrmParametroExcel::executa, when set, replaces the modal exec; the proposed file name comes
    // from the active form's title, or from an empty title when no child window is open.
    auto* frmParametroExcel = new TfrmParametroExcel(form, dsAtual, [this](const QString& m) { ErroSistema(this, m); }, this);
    frmParametroExcel->mskNomeArquivo->setText(TfrmParametroExcel::NomeProposto(form ? form->windowTitle() : QString()));
    if (TfrmParametroExcel::executa)
        TfrmParametroExcel::executa(*frmParametroExcel);
    else
        frmParametroExcel->exec();
}

void TfrmClassePrincipal::bttCancelarClick()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (ds && ds->isActive()) {
        // cancel ends an edit or insert and cancelUpdates drops changes posted but not yet
        // applied; the refresh then rereads the current record.
        ds->cancel();
        ds->cancelUpdates();
    }
    bttAtualizaClick();
}

void TfrmClassePrincipal::bttMostrarTodosClick()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (!ds)
        return;
    if (!SalvaNavegacao())
        return;
    // The statement is cut at its own where, or failing that at its order by, and rebuilt with
    // only the form's fixed condition and ordering. Example: "select * from t where x=1 order by
    // a" becomes "select * from t  where 0=0 " plus mywhere and myorderby; with no where, "select
    // * from t order by a" keeps " order by a" unless myorderby is set.
    ds->close();
    QString sql = ds->sql();
    const qsizetype where = posicao(sql, "where");
    QString ordemPropria; // a statement without a where keeps its own ordering after the condition
    if (where >= 0) {
        sql = sql.left(where);
    } else if (const qsizetype ordem = posicao(sql, "order by"); ordem >= 0) {
        ordemPropria = QLatin1Char(' ') + sql.mid(ordem);
        sql = sql.left(ordem);
    }
    // where 0=0 gives a where clause every later condition can join with and, whether mywhere is
    // empty or not.
    sql += QStringLiteral(" where 0=0 ");
    // mid(5) and mid(9) drop the first five and nine characters of mywhere and myorderby, so each
    // must start with a prefix of exactly that length, which the text added here replaces.
    if (!mywhere.isEmpty())
        sql += QStringLiteral(" and ") + mywhere.mid(5);
    if (!myorderby.isEmpty())
        sql += QStringLiteral(" order by ") + myorderby.mid(9);
    else
        sql += ordemPropria;
    ds->setSql(sql);
    ds->open();
    TotalRegistros();
}

// Returns false only when the user cancels the question; otherwise a record in edit is saved or,
// on No, cancelled, and true lets the caller go on. Without dmPadrao, or with ST_CONFIRMA_SAIR
// other than S, the record is saved without asking.
bool TfrmClassePrincipal::SalvaNavegacao()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (!ds || !ds->isEditing())
        return true;
    QString confirma;
    if (dmPadrao) {
        DataSet* p = dmPadrao->IBQ_Parametros;
        if (!p->isActive())
            p->open();
        confirma = p->fieldByName(QStringLiteral("ST_CONFIRMA_SAIR")).asString();
    }
    if (confirma == QLatin1String("S")) {
        switch (Messages::questionYesNoCancel(QStringLiteral("Salvar alterações ?"))) {
        case Messages::Answer::Cancel:
            return false;
        case Messages::Answer::Yes:
            bttSalvarClick();
            return true;
        case Messages::Answer::No:
            ds->cancel();
            return true;
        }
    }
    bttSalvarClick();
    return true;
}

void TfrmClassePrincipal::Navegacao()
{
    DataSet* ds = dataSetOf(dsAtual);
    for (QToolButton* b : {bttPrimeiro, bttAnterior, bttSeguinte, bttUltimo})
        b->setEnabled(true);
    if (!ds)
        return;
    // recNo is compared as zero-based here: on a dataset of 10 rows, recNo 9 disables Último and
    // Seguinte, recNo 0 disables Primeiro and Anterior, and an empty dataset disables all four.
    if (ds->eof() || ds->isEmpty() || ds->recNo() == ds->recordCount() - 1) {
        bttUltimo->setEnabled(false);
        bttSeguinte->setEnabled(false);
    }
    if (ds->bof() || ds->isEmpty() || ds->recNo() == 0) {
        bttPrimeiro->setEnabled(false);
        bttAnterior->setEnabled(false);
    }
}

void TfrmClassePrincipal::Navega(void (DataSet::*mover)())
{
    // A record in edit is saved first; when the user cancels the question the cursor stays and the
    // buttons are not recomputed.
    if (DataSet* ds = dataSetOf(dsAtual); ds && SalvaNavegacao()) {
        (ds->*mover)();
        Navegacao();
    }
}

void TfrmClassePrincipal::bttPrimeiroClick()
{
    Navega(&DataSet::first);
}

void TfrmClassePrincipal::bttAnteriorClick()
{
    Navega(&DataSet::prior);
}

void TfrmClassePrincipal::bttSeguinteClick()
{
    Navega(&DataSet::next);
}

void TfrmClassePrincipal::bttUltimoClick()
{
    Navega(&DataSet::last);
}

void TfrmClassePrincipal::bttFecharClick()
{
    if (QMdiSubWindow* sub = mdi->currentSubWindow())
        sub->close();
}

void TfrmClassePrincipal::mostraTotal(int total)
{
    nTotalRegistros = total;
    setStatus(0, QStringLiteral("Registros Encontrados: ") + platform::data::formatNumber(QStringLiteral("000,000"), std::int64_t(total)));
}

void TfrmClassePrincipal::TotalRegistros()
{
    DataSet* ds = dataSetOf(dsAtual);
    if (!ds)
        return;
    try {
        // The count is taken in memory only when the dataset is browsing, has fetched every row,
        // is not filtered and holds no pending updates; otherwise its recordCount could differ
        // from what the statement returns.
        if (ds->state() == platform::data::DataSetState::Browse && ds->allFetched() && !ds->filtered()
            && !ds->updatesPending()) {
            // The dataset holds every row of its statement, as read just now: its own count is the
            // statement's count, without reading the table again.
            mostraTotal(ds->recordCount());
            return;
        }
        const QString sql = ds->sql();
        const qsizetype from = posicao(sql, "from");
        if (from < 0)
            return;
        const qsizetype orderBy = posicao(sql, "order by");
        // The count reuses the statement from its from up to any order by: "select a from t where
        // x = :p order by a" becomes " select count(*) as total from t where x = :p ", and each
        // parameter takes the dataset's value of the same name.
        const QString parte = orderBy >= 0 ? sql.mid(from, orderBy - from) : sql.mid(from);
        Query IBQ_Gen(IBTransaction, QStringLiteral(" select count(*) as total ") + parte);
        for (const QString& p : IBQ_Gen.paramNames())
            IBQ_Gen.setParam(p, ds->param(p));
        IBQ_Gen.open();
        if (!IBQ_Gen.next())
            return;
        mostraTotal(int(IBQ_Gen.value(0).toInteger()));
    } catch (const std::exception&) {
        // The count never reports errors; the panel stays as it was.
    }
}

// Returns true when the key belongs to the toolbar, even if its button is disabled, so the key is
// consumed without running anything. F6, F12, Esc and the Alt keys run without checking their
// buttons; the Alt keys apply only when Alt is the sole modifier, and any other Alt combination
// returns false.
bool TfrmClassePrincipal::ExecutaTecla(int tecla, Qt::KeyboardModifiers modificadores)
{
    auto se = [this](QToolButton* b, void (TfrmClassePrincipal::*comando)()) {
        if (b->isEnabled())
            Executa([this, comando] { (this->*comando)(); });
        return true;
    };
    if (modificadores == Qt::AltModifier) {
        switch (tecla) {
        case Qt::Key_Home: Executa([this] { bttPrimeiroClick(); }); return true;
        case Qt::Key_Left: Executa([this] { bttAnteriorClick(); }); return true;
        case Qt::Key_Right: Executa([this] { bttSeguinteClick(); }); return true;
        case Qt::Key_End: Executa([this] { bttUltimoClick(); }); return true;
        default: return false;
        }
    }
    switch (tecla) {
    case Qt::Key_F2: return se(bttIncluir, &TfrmClassePrincipal::bttIncluirClick);
    case Qt::Key_F3: return se(bttSalvar, &TfrmClassePrincipal::bttSalvarClick);
    case Qt::Key_F4: return se(bttAtualiza, &TfrmClassePrincipal::bttAtualizaClick);
    case Qt::Key_F5: return se(bttExcluir, &TfrmClassePrincipal::bttExcluirClick);
    case Qt::Key_F6: Executa([this] { bttCancelarClick(); }); return true;
    case Qt::Key_F7: return se(bttMostrarTodos, &TfrmClassePrincipal::bttMostrarTodosClick);
    case Qt::Key_F8: return se(bttPesquisa, &TfrmClassePrincipal::bttPesquisaClick);
    case Qt::Key_F9: return se(bttOrdena, &TfrmClassePrincipal::bttOrdenaClick);
    case Qt::Key_F12: Executa([this] { bttFichaClick(); }); return true;
    case Qt::Key_Escape: Executa([this] { bttFecharClick(); }); return true;
    default: return false;
    }
}
