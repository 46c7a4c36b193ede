/*
 * Builds the filter dialog ("Pesquisar"). In each of three rows, a combo picks a dataset field by
 * caption, and the row gets an editor that fits the field. A text field gets a line edit, a number
 * or date gets a from/to range, a lookup gets a list of its rows, and a flag field gets a
 * checkbox. Each row's widgets and lookup copy live in a Linha: MontaConteudoPesquisa creates them
 * and limpa destroys them whenever the row's choice changes. MontaCondicao joins the filled rows
 * with "and" after the fixed condition mywhere_. Aplicar and Pesquisar reopen the dataset with its
 * statement cut before its own where/order clause and this new condition appended.
 */
#include "shell/TfrmPesquisa.h"

#include "common/Relogio.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/SqlText.h"
#include "platform/widgets/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

using platform::data::DataSet;
using platform::data::DataSource;
using platform::data::Field;
using platform::data::FieldKind;
using platform::data::FieldType;
using platform::db::Decimal;
namespace Messages = platform::widgets::Messages;

namespace {

// Same row positions as the sort dialog, so both windows line up.
constexpr int LinhaY[3] = {39, 66, 95};
// Editor column layout: a range uses 107 px for "from" (276–383), the "à" label at 393, and 107 px
// for "to" from 410; single editors span 276–540.
constexpr int EditorX = 276;
constexpr int LarguraEditor = 264;
constexpr int LarguraFaixa = 107;
constexpr int RotuloFaixaX = 393;
constexpr int AteX = 410;

// Typed values go into the statement between single quotes with their own quotes
// doubled, so that a quote is searched for instead of ending the text.
QString literal(const QString& texto)
{
    return platform::db::quoted(texto);
}

// The appended "%" makes the typed text a prefix match, e.g. "Sil" becomes 'Sil%'.
QString literalComCuringa(const QString& texto)
{
    return platform::db::quoted(texto + QLatin1Char('%'));
}

// A masked date editor left untouched shows only slashes and the mask's blank character (a space),
// so stripping both leaves nothing.
bool dataEmBranco(const QString& texto)
{
    QString digitos = texto;
    digitos.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    return digitos.isEmpty();
}

// The kind of row a field gets, none for a field the filter cannot use: a
// calculated field (no column to compare), a lookup without its list, or a
// kind of value it has no editor for.
std::optional<TfrmPesquisa::TipoCampo> tipoDoCampo(const Field* f)
{
    using T = TfrmPesquisa::TipoCampo;
    // A calculated field has no column in the statement to compare against.
    if (f->kind() == FieldKind::Calculated)
        return std::nullopt;
    if (f->kind() == FieldKind::Lookup) {
        // The row needs the lookup list and its transaction to build its own copy. A ";" key spans
        // several columns, which one chosen value cannot filter.
        if (!f->lookupDataSet() || !f->lookupDataSet()->transaction() || f->keyFields().isEmpty()
            || f->keyFields().contains(QLatin1Char(';')))
            return std::nullopt;
        return T::LookUp;
    }
    // A text field tagged 1 is treated as a flag: its row is a checkbox that filters on 'S' or
    // 'N'.
    if (f->type() == FieldType::String && f->tag() == 1)
        return T::Marcador;
    switch (f->type()) {
    case FieldType::String: return T::Texto;
    case FieldType::Memo: return T::Memo;
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Float: return T::Numero;
    case FieldType::Date:
    case FieldType::DateTime: return T::Data;
    // Blobs and any other type have no editor, so they are never offered.
    default: return std::nullopt;
    }
}

// The statement without its own filter and ordering: the text before its
// "where" clause, or before its "order by" when it has no filter.
QString SemFiltro(const QString& sql)
{
    // clausePosition finds the statement's own clause. Cutting at "where" also drops any "order
    // by" after it, e.g. "select a from t where x=1 order by a" becomes "select a from t ".
    qsizetype corte = platform::db::clausePosition(sql, QStringLiteral("where"));
    if (corte < 0)
        corte = platform::db::clausePosition(sql, QStringLiteral("order by"));
    return corte >= 0 ? sql.left(corte) : sql;
}

} // namespace

// Per-row state. campo is set only once the row's editors were built, and MontaCondicao skips rows
// whose campo is null.
struct TfrmPesquisa::Linha {
    QComboBox* cb = nullptr;
    QLabel* rotulo = nullptr;
    Field* campo = nullptr;
    TipoCampo tipo = TipoCampo::Texto;
    QWidget* de = nullptr;  // the value, or the start of the range
    QWidget* ate = nullptr; // the end of the range
    QLabel* lb = nullptr;   // "à" between them
    std::unique_ptr<DataSet> ib; // the lookup row's own copy of the lookup list
    DataSource* ds = nullptr;

    // Returns the row to "no field": the combo and the "1º" label stay, while the editors, the
    // range label, the data source and the list copy go.
    void limpa()
    {
        for (QWidget* w : {de, ate, static_cast<QWidget*>(lb)})
            delete w;
        de = ate = nullptr;
        lb = nullptr;
        delete ds;
        ds = nullptr;
        ib.reset();
        campo = nullptr;
    }
};

TfrmPesquisa::TfrmPesquisa(DataSet* dataSet, const QString& mywhere, std::function<void(const QString&)> erro, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint),
      ds_(dataSet), mywhere_(mywhere), erro_(std::move(erro))
{
    setObjectName(QStringLiteral("frmPesquisa"));
    setWindowTitle(QStringLiteral("Pesquisar"));
    setFixedSize(556, 172);

    auto* tituloCampo = new QLabel(QStringLiteral("Campo para Pesquisar"), this);
    tituloCampo->setGeometry(32, 16, 230, 17);
    auto* tituloConteudo = new QLabel(QStringLiteral("Conteúdo a Pesquisar"), this);
    tituloConteudo->setGeometry(EditorX, 16, 264, 17);

    QComboBox** combos[3] = {&cb1, &cb2, &cb3};
    for (int i = 0; i < 3; ++i) {
        auto l = std::make_unique<Linha>();
        l->rotulo = new QLabel(QStringLiteral("%1º").arg(i + 1), this);
        l->rotulo->setGeometry(8, LinhaY[i] + 3, 22, 17);
        l->cb = new QComboBox(this);
        l->cb->setObjectName(QStringLiteral("cb%1").arg(i + 1));
        l->cb->setToolTip(QStringLiteral("Selecione o Campo para Pesquisa"));
        l->cb->setGeometry(32, LinhaY[i], 233, 23);
        *combos[i] = l->cb;
        connect(l->cb, &QComboBox::currentIndexChanged, this, [this, i](int) {
            if (!montando_)
                escolheu(i + 1);
        });
        linhas_.push_back(std::move(l));
    }

    bttPesquisar = new QPushButton(QStringLiteral("&Pesquisar"), this);
    bttPesquisar->setObjectName(QStringLiteral("bttPesquisar"));
    bttMostrarTodos = new QPushButton(QStringLiteral("&Mostrar Todos"), this);
    bttMostrarTodos->setObjectName(QStringLiteral("bttMostrarTodos"));
    bttFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    bttFechar->setObjectName(QStringLiteral("bttFechar"));
    bttAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    bttAplicar->setObjectName(QStringLiteral("bttAplicar"));
    // Four buttons right-aligned like the sort dialog: x = 556 - 400 - 8 = 148, so the last one
    // ends at 544.
    int x = 556 - 4 * 100 - 8;
    for (QPushButton* b : {bttPesquisar, bttMostrarTodos, bttFechar, bttAplicar}) {
        b->setGeometry(x, 134, 96, 27);
        b->setAutoDefault(false);
        x += 100;
    }
    connect(bttPesquisar, &QPushButton::clicked, this, &TfrmPesquisa::bttPesquisarClick);
    connect(bttMostrarTodos, &QPushButton::clicked, this, &TfrmPesquisa::bttMostrarTodosClick);
    connect(bttFechar, &QPushButton::clicked, this, &QDialog::reject);
    connect(bttAplicar, &QPushButton::clicked, this, [this] { bttAplicarClick(); });

    // Rows are enabled by how many fields are offered (two fields leave the third row disabled);
    // this is decided only here.
    MontaCombos();
    const qsizetype n = camposOferecidos().size();
    cb1->setEnabled(n >= 1);
    cb2->setEnabled(n >= 2);
    cb3->setEnabled(n >= 3);
}

// The lookup copies are released before the dialog's children, which include the data sources.
TfrmPesquisa::~TfrmPesquisa()
{
    for (auto& l : linhas_)
        l->ib.reset(); // before the data sources that show them
}

// Offers a field only if every test passes: caption differs from name, not a blob, name not
// starting with "ID" (any case), usable by tipoDoCampo, not a key already shown by a lookup, and
// caption not yet taken. For a duplicate caption, the first field wins.
QList<Field*> TfrmPesquisa::camposOferecidos() const
{
    QList<Field*> campos;
    if (!ds_)
        return campos;
    const auto& todos = ds_->fields();
    // A key field captioned like the lookup that shows it is offered once, as
    // the lookup (whose row filters on that key).
    auto mostradoPorLookup = [&](const Field* f) {
        // The key comparison is against the whole keyFields text, ignoring case, so only
        // single-column keys are recognised.
        for (const Field* l : todos)
            if (l != f && l->kind() == FieldKind::Lookup && l->displayLabel() == f->displayLabel() && tipoDoCampo(l)
                && l->keyFields().compare(f->fieldName(), Qt::CaseInsensitive) == 0)
                return true;
        return false;
    };
    QStringList legendas;
    for (Field* f : todos) {
        if (f->displayLabel() == f->fieldName() || f->type() == FieldType::Blob
            || f->fieldName().startsWith(QLatin1String("ID"), Qt::CaseInsensitive) || !tipoDoCampo(f) || mostradoPorLookup(f)
            || legendas.contains(f->displayLabel()))
            continue;
        legendas << f->displayLabel();
        campos << f;
    }
    return campos;
}

// Offered fields are searched first, so a lookup wins over a key that shares its caption.
Field* TfrmPesquisa::campoPorLegenda(const QString& legenda) const
{
    for (Field* f : camposOferecidos())
        if (f->displayLabel() == legenda)
            return f;
    // Not offered: VerificaTipoCampo tells the user it cannot be used.
    if (ds_)
        for (Field* f : ds_->fields())
            if (f->displayLabel() == legenda)
                return f;
    return nullptr;
}

// Rows are 1 to 3; anything else, or a row without a usable field, gives null.
Field* TfrmPesquisa::CampoDaLinha(int linha) const
{
    return linha >= 1 && linha <= 3 ? linhas_[size_t(linha - 1)]->campo : nullptr;
}

// Unlike the sort dialog, rows are not enabled or disabled here; only rows showing nothing are
// refilled.
void TfrmPesquisa::MontaCombos()
{
    const bool antes = montando_;
    montando_ = true;
    QStringList legendas;
    for (Field* f : camposOferecidos())
        legendas << f->displayLabel();
    for (auto& l : linhas_) {
        if (l->cb->currentIndex() >= 0)
            continue;
        l->cb->clear();
        l->cb->addItems(legendas);
        l->cb->setCurrentIndex(-1);
    }
    montando_ = antes;
}

// Clears the chosen caption from the other rows along with their editors. It then builds this
// row's editors, removes editors left on empty rows, and refills the cleared combos.
void TfrmPesquisa::escolheu(int linha)
{
    const QString escolha = linhas_[size_t(linha - 1)]->cb->currentText();
    montando_ = true;
    for (int m = 1; m <= 3; ++m) {
        if (m == linha || linhas_[size_t(m - 1)]->cb->currentText() != escolha)
            continue;
        linhas_[size_t(m - 1)]->cb->setCurrentIndex(-1);
        ExcluiCamposSobrepostos(m);
    }
    montando_ = false;
    VerificaTipoCampo(linhas_[size_t(linha - 1)]->cb);
    VerificaCamposBrancos();
    MontaCombos();
}

// Finds the row that owns the combo; a combo that is not one of the three rows, or an unknown
// caption, does nothing.
void TfrmPesquisa::VerificaTipoCampo(QComboBox* combo)
{
    int linha = 0;
    for (int i = 0; i < 3; ++i)
        if (linhas_[size_t(i)]->cb == combo)
            linha = i + 1;
    Field* f = campoPorLegenda(combo->currentText());
    if (!linha || !f)
        return;
    const std::optional<TipoCampo> tipo = tipoDoCampo(f);
    // An unusable field leaves the row with no editors and a null campo, so MontaCondicao ignores
    // it.
    if (!tipo) {
        ExcluiCamposSobrepostos(linha);
        Messages::warning(QStringLiteral("Tipo de Campo não encontrado."));
        return;
    }
    // campo is set only when the editors were built; a lookup whose list has lost its transaction
    // leaves the row unused.
    if (MontaConteudoPesquisa(*tipo, linha))
        linhas_[size_t(linha - 1)]->campo = f;
}

bool TfrmPesquisa::MontaConteudoPesquisa(TipoCampo tipo, int linha)
{
    // Any previous editors go first, so choosing another field replaces them instead of stacking
    // new ones.
    ExcluiCamposSobrepostos(linha);
    Linha& l = *linhas_[size_t(linha - 1)];
    Field* f = campoPorLegenda(l.cb->currentText());
    if (!f)
        return false;
    const int y = LinhaY[linha - 1];
    l.tipo = tipo;
    switch (tipo) {
    case TipoCampo::Texto:
    case TipoCampo::Memo: {
        auto* e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("%1%2").arg(tipo == TipoCampo::Texto ? QStringLiteral("me") : QStringLiteral("memo")).arg(linha));
        e->setGeometry(EditorX, y, LarguraEditor, 23);
        l.de = e;
        break;
    }
    case TipoCampo::Numero:
    case TipoCampo::Data: {
        const bool numero = tipo == TipoCampo::Numero;
        const QString prefixo = numero ? QStringLiteral("ce") : QStringLiteral("de");
        auto* de = new QLineEdit(this);
        auto* ate = new QLineEdit(this);
        de->setObjectName(QStringLiteral("%1%2").arg(prefixo).arg(linha));
        ate->setObjectName(QStringLiteral("%1%2b").arg(prefixo).arg(linha));
        de->setGeometry(EditorX, y, LarguraFaixa, 23);
        ate->setGeometry(AteX, y, LarguraFaixa, 23);
        if (numero) {
            // Integers show "0" and other numbers "0.00". The defaults 0 to 9999999 make an
            // untouched row a "between 0 and 9999999" filter.
            const QString formato = f->type() == FieldType::Integer ? QStringLiteral("0") : QStringLiteral("0.00");
            de->setText(platform::data::formatNumber(formato, std::int64_t(0)));
            ate->setText(platform::data::formatNumber(formato, std::int64_t(9999999)));
            de->setAlignment(Qt::AlignRight);
            ate->setAlignment(Qt::AlignRight);
        } else {
            for (QLineEdit* e : {de, ate}) {
                // The mask's blank character is a space, which dataEmBranco strips to detect an
                // empty date. Both ends start at today's date.
                e->setInputMask(QStringLiteral("00/00/0000; "));
                e->setText(Hoje().toString(QStringLiteral("dd/MM/yyyy")));
            }
        }
        auto* lb = new QLabel(QStringLiteral("à"), this);
        lb->setObjectName(QStringLiteral("lb%1").arg(linha));
        QFont fonte = lb->font();
        fonte.setBold(true);
        fonte.setPointSize(10);
        lb->setFont(fonte);
        lb->setGeometry(RotuloFaixaX, y + 3, 14, 17);
        l.de = de;
        l.ate = ate;
        l.lb = lb;
        break;
    }
    case TipoCampo::LookUp: {
        DataSet* lista = f->lookupDataSet();
        if (!lista || !lista->transaction())
            return false;
        // The row lists the lookup rows from a copy of its own, so that the screen's list stays put.
        l.ib = std::make_unique<DataSet>(*lista->transaction(), lista->sql());
        l.ib->setObjectName(QStringLiteral("ib%1").arg(linha));
        for (const QString& p : lista->paramNames())
            l.ib->setParam(p, lista->param(p));
        l.ds = new DataSource(this);
        l.ds->setObjectName(QStringLiteral("ds%1").arg(linha));
        l.ds->setDataSet(l.ib.get());
        auto* lc = new QComboBox(this);
        lc->setObjectName(QStringLiteral("lc%1").arg(linha));
        lc->setMaxVisibleItems(10);
        lc->setGeometry(EditorX, y, LarguraEditor, 23);
        // A failing open is reported through erro_, yet the row still counts. With no items
        // loaded, the list stays unselected and filters on a null key.
        try {
            l.ib->open();
            const QString chave = f->lookupKeyFields();
            for (int r = 0; r < l.ib->recordCount(); ++r) {
                l.ib->setRecNo(r);
                // Each item shows the result field's text and carries the key as string data,
                // which MontaCondicao reads back.
                lc->addItem(l.ib->fieldByName(f->lookupResultField()).displayText(), l.ib->fieldByName(chave).value().toString());
            }
        } catch (const std::exception& e) {
            if (erro_)
                erro_(QString::fromUtf8(e.what()));
        }
        // Starts unselected, so a row left alone filters on "is Null".
        lc->setCurrentIndex(-1);
        l.de = lc;
        break;
    }
    case TipoCampo::Marcador: {
        auto* ch = new QCheckBox(this);
        ch->setObjectName(QStringLiteral("ch%1").arg(linha));
        ch->setGeometry(EditorX, y, LarguraEditor, 23);
        ch->setChecked(true);
        l.de = ch;
        break;
    }
    }
    // The widgets are created after construction, possibly while the dialog is visible, so they
    // must be shown explicitly.
    for (QWidget* w : {l.de, l.ate, static_cast<QWidget*>(l.lb)})
        if (w)
            w->show();
    // Tab order: the rows' editors in order, "from" before "to".
    QWidget* anterior = nullptr;
    // The tab order is rebuilt over all rows each time, so a row's new editors fall between the
    // editors of its neighbours.
    for (auto& outra : linhas_)
        for (QWidget* w : {outra->de, outra->ate}) {
            if (!w)
                continue;
            if (anterior)
                setTabOrder(anterior, w);
            anterior = w;
        }
    return true;
}

void TfrmPesquisa::ExcluiCamposSobrepostos(int linha)
{
    linhas_[size_t(linha - 1)]->limpa();
}

void TfrmPesquisa::VerificaCamposBrancos()
{
    for (int i = 1; i <= 3; ++i)
        if (linhas_[size_t(i - 1)]->cb->currentIndex() < 0)
            ExcluiCamposSobrepostos(i);
}

QString TfrmPesquisa::MontaCondicao()
{
    // Drops the first five characters of mywhere_ (its leading "where"), e.g. "where ativo='S'"
    // gives " ativo='S'".
    const QString fixo = mywhere_.mid(5);
    QString c = QStringLiteral(" where ");
    if (!mywhere_.isEmpty())
        c += fixo + QStringLiteral(" and ");
    bool algum = false;
    for (auto& l : linhas_)
        algum = algum || l->campo;
    // With no usable row, " where 0=1 " matches nothing, so applying an empty filter shows no
    // records.
    if (!algum) {
        c = QStringLiteral(" where 0=1 ");
        if (!mywhere_.isEmpty())
            c += QStringLiteral(" and ") + fixo;
        return c;
    }
    for (auto& l : linhas_) {
        if (!l->campo)
            continue;
        // A lookup row compares its key column in the main dataset, not the text the list
        // displays.
        const QString nomeColuna = l->tipo == TipoCampo::LookUp ? l->campo->keyFields() : l->campo->fieldName();
        const QString coluna = platform::db::selectExpression(ds_->sql(), nomeColuna);
        switch (l->tipo) {
        case TipoCampo::Texto:
        case TipoCampo::Memo: {
            const QString valor = static_cast<QLineEdit*>(l->de)->text();
            // Empty text matches nulls. Text fields match a case-insensitive prefix; memo fields
            // match a case-sensitive one.
            if (valor.isEmpty())
                c += coluna + QStringLiteral(" is Null and ");
            else if (l->tipo == TipoCampo::Texto)
                c += QStringLiteral("UPPER(") + coluna + QStringLiteral(") like UPPER(") + literalComCuringa(valor) + QStringLiteral(") and ");
            else
                c += coluna + QStringLiteral(" like ") + literalComCuringa(valor) + QStringLiteral(" and ");
            break;
        }
        case TipoCampo::Numero: {
            Decimal valores[2];
            QLineEdit* edits[2] = {static_cast<QLineEdit*>(l->de), static_cast<QLineEdit*>(l->ate)};
            for (int i = 0; i < 2; ++i) {
                const QString texto = edits[i]->text().trimmed();
                // An empty end counts as zero. Unparsable text warns, focuses that editor and
                // returns an empty string, which callers take as "refused".
                const auto v = texto.isEmpty() ? std::optional<Decimal>(Decimal()) : platform::data::parseNumber(texto);
                if (!v) {
                    Messages::warning(QStringLiteral("'%1' não é um número válido").arg(edits[i]->text()));
                    edits[i]->setFocus();
                    return {};
                }
                valores[i] = *v;
            }
            // A nonzero "to" gives a range; with "to" at zero, a nonzero "from" gives equality;
            // both zero match null or zero. E.g. "5" and "0" give "= 5".
            if (!valores[1].isZero())
                c += coluna + QStringLiteral(" between ") + valores[0].toPlainString() + QStringLiteral(" and ") + valores[1].toPlainString()
                     + QStringLiteral(" and ");
            else if (!valores[0].isZero())
                c += coluna + QStringLiteral(" = ") + valores[0].toPlainString() + QStringLiteral(" and ");
            else
                c += QStringLiteral(" ( ") + coluna + QStringLiteral(" is Null or ") + coluna + QStringLiteral(" = 0 )  and ");
            break;
        }
        case TipoCampo::Data: {
            QDate datas[2];
            QLineEdit* edits[2] = {static_cast<QLineEdit*>(l->de), static_cast<QLineEdit*>(l->ate)};
            for (int i = 0; i < 2; ++i) {
                // displayText keeps the mask's blanks, so an untouched editor is recognised as
                // blank and leaves that date invalid.
                const QString texto = edits[i]->displayText();
                if (dataEmBranco(texto))
                    continue;
                const QDate d = QDate::fromString(texto, QStringLiteral("dd/MM/yyyy"));
                if (!d.isValid()) {
                    Messages::warning(QStringLiteral("'%1' não é uma data válida").arg(texto));
                    edits[i]->setFocus();
                    return {};
                }
                datas[i] = d;
            }
            // The typed dates are day first but are written month first between quotes.
            auto data = [](const QDate& d) { return literal(d.toString(QStringLiteral("MM/dd/yyyy"))); };
            // A blank end leaves that side of the range open; both blank match null dates.
            const bool de = datas[0].isValid(), ate = datas[1].isValid();
            if (l->campo->type() == FieldType::DateTime) {
                // A moment belongs to its whole day: from the first day's start up to
                // the start of the day after the last one.
                if (de && ate)
                    c += coluna + QStringLiteral(" >= ") + data(datas[0]) + QStringLiteral(" and ") + coluna + QStringLiteral(" < ")
                         + data(datas[1].addDays(1)) + QStringLiteral(" and ");
                else if (de)
                    c += coluna + QStringLiteral(" >= ") + data(datas[0]) + QStringLiteral(" and ");
                else if (ate)
                    c += coluna + QStringLiteral(" < ") + data(datas[1].addDays(1)) + QStringLiteral(" and ");
                else
                    c += coluna + QStringLiteral(" is Null and ");
            } else if (de && ate)
                c += coluna + QStringLiteral(" between ") + data(datas[0]) + QStringLiteral(" and ") + data(datas[1]) + QStringLiteral(" and ");
            else if (de)
                c += coluna + QStringLiteral(" >= ") + data(datas[0]) + QStringLiteral(" and ");
            else if (ate)
                c += coluna + QStringLiteral(" <= ") + data(datas[1]) + QStringLiteral(" and ");
            else
                c += coluna + QStringLiteral(" is Null and ");
            break;
        }
        case TipoCampo::LookUp: {
            auto* lc = static_cast<QComboBox*>(l->de);
            // An unselected list filters on a null key.
            if (lc->currentIndex() < 0) {
                c += coluna + QStringLiteral(" is Null and ");
                break;
            }
            const QString chave = lc->currentData().toString();
            // The key is written as its column holds it: a text key between quotes.
            const Field* campoChave = ds_->findField(nomeColuna);
            const FieldType tipoChave = campoChave ? campoChave->type() : FieldType::Unknown;
            if (tipoChave != FieldType::Integer && tipoChave != FieldType::Numeric && tipoChave != FieldType::Float) {
                c += coluna + QStringLiteral(" = ") + literal(chave) + QStringLiteral(" and ");
            } else {
                const auto numero = Decimal::parse(chave);
                if (!numero) {
                    Messages::warning(QStringLiteral("'%1' não é um número válido").arg(chave));
                    return {};
                }
                c += coluna + QStringLiteral(" = ") + numero->toPlainString() + QStringLiteral(" and ");
            }
            break;
        }
        case TipoCampo::Marcador:
            c += coluna + (static_cast<QCheckBox*>(l->de)->isChecked() ? QStringLiteral(" = 'S' and ") : QStringLiteral(" = 'N' and "));
            break;
        }
    }
    // Removes the last " and " joiner left by the loop.
    if (c.endsWith(QLatin1String("and ")))
        c.chop(4);
    return c;
}

// Shared with the sort dialog. It sets the statement and opens the dataset, reporting a database
// error's own message (or the exception text) through erro and returning false. ds must not be
// null.
bool TfrmPesquisa::Reabre(DataSet* ds, const QString& sql, const std::function<void(const QString&)>& erro)
{
    ds->setSql(sql);
    try {
        ds->open();
        return true;
    } catch (const platform::db::DatabaseError& e) {
        if (erro)
            erro(e.message());
    } catch (const std::exception& e) {
        if (erro)
            erro(QString::fromUtf8(e.what()));
    }
    return false;
}

bool TfrmPesquisa::reabre(const QString& sql)
{
    return Reabre(ds_, sql, erro_);
}

// The dataset is left untouched when a value is refused. Otherwise it is closed, and its statement
// is cut before its own filter and given the new condition.
bool TfrmPesquisa::bttAplicarClick()
{
    if (!ds_)
        return false;
    const QString condicao = MontaCondicao();
    if (condicao.isEmpty())
        return false; // a value was refused: nothing changes
    ds_->close();
    return reabre(SemFiltro(ds_->sql()) + condicao);
}

// MontaCondicao runs here only to validate, so a refused value keeps the dialog open;
// bttAplicarClick builds the condition again.
void TfrmPesquisa::bttPesquisarClick()
{
    if (!ds_ || MontaCondicao().isEmpty())
        return; // the refused value is there to be corrected
    bttAplicarClick();
    accept();
}

// " where 0=0 " matches everything, so the fixed condition can follow with " and "; the dialog
// stays open.
void TfrmPesquisa::bttMostrarTodosClick()
{
    if (!ds_)
        return;
    ds_->close();
    QString novo = SemFiltro(ds_->sql()) + QStringLiteral(" where 0=0 ");
    if (!mywhere_.isEmpty())
        novo += QStringLiteral(" and ") + mywhere_.mid(5);
    reabre(novo);
}
