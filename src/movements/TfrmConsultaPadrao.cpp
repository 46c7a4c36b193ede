/*
 * Two kinds of code live here: small quick-search pieces (a whole-number box, a condition builder,
 * lookup and text boxes, and a one-value query) and the base of the read-only list screens. The
 * screen puts its search panel at the top of the form and runs the subclass's btnPesquisarClick
 * from the button. Each reset of the list dataset recomputes the summary through AtualizaResumo.
 * AtualizaResumo takes the current statement's condition with CondicaoDaLista and hands it to the
 * subclass's CalculaResumo. The edit commands of the main window are hidden again on activation,
 * on a state change and on each row change.
 */
#include "movements/TfrmConsultaPadrao.h"

#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/db/SqlText.h"
#include "platform/widgets/DBControls.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::widgets::DBLookupComboBox;

// ------------------------------------------------------------------ whole numbers

EditInteiro::EditInteiro(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Digits, with the thousands points the box shows; nine digits fit any quantity.
    setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.]{0,11}")), this));
}

std::int64_t EditInteiro::valor() const
{
    // Points are removed and at most nine digits are read, so "1.234.567" gives 1234567 and
    // "12345678901" gives 123456789; text with no digits fails to convert and gives 0.
    QString digitos = text();
    digitos.remove(QLatin1Char('.'));
    bool ok = false;
    const std::int64_t v = digitos.left(9).toLongLong(&ok);
    return ok ? v : 0;
}

void EditInteiro::setValor(std::int64_t v)
{
    // Without focus a zero shows as an empty box and any other value as "###,##0"; with focus the
    // plain digits are shown so typing does not meet thousands points.
    setText(v == 0 && !hasFocus() ? QString() : (hasFocus() ? QString::number(v) : platform::data::formatNumber(QStringLiteral("###,##0"), v)));
}

void EditInteiro::focusInEvent(QFocusEvent* e)
{
    // The value is read before the text is replaced, because valor() parses the formatted text
    // that is about to go.
    const std::int64_t v = valor();
    setText(text().isEmpty() ? QString() : QString::number(v));
    QLineEdit::focusInEvent(e);
}

void EditInteiro::focusOutEvent(QFocusEvent* e)
{
    QLineEdit::focusOutEvent(e);
    if (!text().isEmpty())
        setText(platform::data::formatNumber(QStringLiteral("###,##0"), valor()));
}

// ------------------------------------------------------------------ search helpers

void CondicoesBusca::adiciona(const QString& condicao)
{
    // Two calls with "a=1" and "b=2" build " where a=1 and b=2".
    texto_ += (texto_.isEmpty() ? QStringLiteral(" where ") : QStringLiteral(" and ")) + condicao;
}

QString CondicaoDaLista(const QString& sql)
{
    const qsizetype where = platform::db::clausePosition(sql, QStringLiteral("where"), 0, Qt::CaseSensitive);
    if (where < 0)
        return {};
    // Adding 5 skips the word "where" itself; the search is case sensitive, so only a lower-case
    // "where" is found.
    QString condicao = sql.mid(where + 5);
    const qsizetype ordem = platform::db::clausePosition(condicao, QStringLiteral("order by"), 0, Qt::CaseSensitive);
    if (ordem >= 0)
        condicao = condicao.left(ordem);
    return condicao.trimmed();
}

platform::db::Decimal SomaConsulta(const QString& sql)
{
    DataSet consulta;
    AbreConsulta(consulta, sql);
    platform::db::Decimal soma;
    // If there is no row, no column or a null value, soma keeps the value it was constructed with.
    if (!consulta.isEmpty() && consulta.fieldCount() > 0 && !consulta.field(0).isNull())
        soma = consulta.field(0).asDecimal();
    consulta.close();
    return soma;
}

DBLookupComboBox* ListaBusca(QWidget* pai, const char* nome, DataSet* lista, const char* chave, const char* mostra)
{
    auto* c = new DBLookupComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setListDataSet(lista);
    c->setKeyField(QString::fromLatin1(chave));
    c->setListField(QString::fromLatin1(mostra));
    c->setEmptyText(QStringLiteral("<Todos>"));
    c->setEmptyChoice(true);
    return c;
}

QLineEdit* TextoNivel(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(3);
    e->setMaximumWidth(50);
    // textEdited fires only on the user's typing, so the setText below does not call this handler
    // again.
    QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& texto) {
        const QString maiusculas = MaiusculasLatin1(texto);
        if (maiusculas != texto) {
            // setText puts the cursor at the end, so its position is saved and restored to keep
            // typing in place.
            const int cursor = e->cursorPosition();
            e->setText(maiusculas);
            e->setCursorPosition(cursor);
        }
    });
    return e;
}

QLineEdit* TextoLote(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(20);
    QObject::connect(e, &QLineEdit::editingFinished, e, [e] {
        const QString normal = NormalizaLote(e->text());
        // The text is only set when normalising changes it.
        if (normal != e->text())
            e->setText(normal);
    });
    return e;
}

// ------------------------------------------------------------------ the screen

TfrmConsultaPadrao::TfrmConsultaPadrao(DataSet* dados, QWidget* parent) : TfrmCadastroPadrao(parent)
{
    NomeDataSet = dados;
    pnlBusca = new QWidget(this);
    pnlBusca->setObjectName(QStringLiteral("pnlBusca"));
    linhaBusca_ = new QHBoxLayout(pnlBusca);
    gbBuscaRapida = new QGroupBox(QStringLiteral("BUSCA RÁPIDA"), pnlBusca);
    gbBuscaRapida->setObjectName(QStringLiteral("gbBuscaRapida"));
    linhaBusca_->addWidget(gbBuscaRapida, 1);
    btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), this);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    // The search panel goes first in the form's vertical layout, above the pages.
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, pnlBusca);
    connect(btnPesquisar, &QPushButton::clicked, this, [this] {
        try {
            btnPesquisarClick();
        } catch (const platform::Abort&) {
            // refused: its message was shown
        }
    });
    if (dados) {
        // Every opening of the list (search, Show all, filter, sort) computes the summary.
        connect(dados, &DataSet::rowsReset, this, [this, dados] {
            // The summary is skipped when it is switched off or the screen is hidden.
            if (dados->isActive() && ResumoAtivo && isVisible())
                AtualizaResumo();
        });
        connect(dados, &DataSet::scrolled, this, [this] { MudouLinha(); });
    }
}

void TfrmConsultaPadrao::MudouLinha()
{
    if (!isVisible())
        return;
    // The edit buttons are hidden again on each row change, as well as on activation and state
    // change.
    EscondeBotoesEdicao();
    DataSet* ds = dsPadrao->dataSet();
    // The same statement gives the same figures: moving through the list reuses them.
    if (ResumoAtivo && ds && ds->isActive() && ds->sql() != sqlResumo_)
        AtualizaResumo();
}

void TfrmConsultaPadrao::AtualizaResumo()
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds)
        return;
    // The statement is stored before the summary is computed, so later row changes on the same
    // list compare equal and skip the work.
    sqlResumo_ = ds->sql();
    // An empty list that holds all of its statement sums to nothing: the server is not asked
    // (it would read the whole table to answer the opening's " 0=1 ").
    const bool vazia = ds->isActive() && ds->allFetched() && !ds->filtered() && !ds->updatesPending() && ds->recordCount() == 0;
    CalculaResumo(CondicaoDaLista(sqlResumo_), vazia);
}

void TfrmConsultaPadrao::AbreLista(const QString& sql)
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds)
        return;
    // The dataset is closed before the statement changes; reopening it emits rowsReset, and that
    // reset computes the summary.
    ds->close();
    ds->setSql(sql);
    ds->open();
    // The record count is refreshed only while the main window works on this screen's data.
    if (Principal* p = PrincipalAtual(); p && p->DadosAtivos(dsPadrao))
        p->TotalRegistros();
}

void TfrmConsultaPadrao::EscondeBotoesEdicao()
{
    Principal* p = PrincipalAtual();
    // Nothing is hidden while another screen's data is the active one.
    if (!p || !p->DadosAtivos(dsPadrao))
        return;
    // Hidden buttons still answer their keys: they are disabled too.
    for (const char* b : {"bttIncluir", "bttSalvar", "bttExcluir", "bttCancelar", "bttAtualiza"}) {
        p->MostraBotao(QString::fromLatin1(b), false);
        p->HabilitaBotao(QString::fromLatin1(b), false);
    }
}

void TfrmConsultaPadrao::FormActivate()
{
    // The base runs first, and any buttons it sets up are then hidden again.
    TfrmCadastroPadrao::FormActivate();
    EscondeBotoesEdicao();
}

void TfrmConsultaPadrao::dsPadraoStateChange()
{
    // The base runs first and may enable buttons, so they are hidden afterwards.
    TfrmCadastroPadrao::dsPadraoStateChange();
    EscondeBotoesEdicao();
}
