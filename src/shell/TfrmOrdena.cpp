/*
 * Builds the sort dialog: three rows, each a combo of dataset field captions plus an "Ordem
 * inversa" check. The combos list each caption once, and only for fields whose caption differs
 * from their field name. Choosing a caption in one row clears that caption from the other rows.
 * MontaQuery maps each chosen caption back to a field and replaces the statement's own "order by"
 * with the chosen columns. It then reopens the dataset through TfrmPesquisa::Reabre. "Ordenar"
 * applies the ordering and closes the dialog; "Aplicar" applies it and stays open.
 */
#include "shell/TfrmOrdena.h"

#include "platform/data/DataSet.h"
#include "platform/db/SqlText.h"
#include "shell/TfrmPesquisa.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

using platform::data::DataSet;
using platform::data::Field;
using platform::data::FieldKind;

namespace {
// Top y of the three rows; each row's "1º" label sits 3 px lower to line up with the combo's text.
constexpr int LinhaY[3] = {39, 66, 95};
}

TfrmOrdena::TfrmOrdena(DataSet* dataSet, std::function<void(const QString&)> erro, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::MSWindowsFixedSizeDialogHint),
      ds_(dataSet), erro_(std::move(erro))
{
    setObjectName(QStringLiteral("frmOrdena"));
    setWindowTitle(QStringLiteral("Ordenar"));
    setFixedSize(400, 172);
    auto* titulo = new QLabel(QStringLiteral("Campos Para Ordenar"), this);
    titulo->setGeometry(32, 16, 230, 17);
    QComboBox** combos[3] = {&cb1, &cb2, &cb3};
    QCheckBox** marcas[3] = {&ckbOrdem1, &ckbOrdem2, &ckbOrdem3};
    for (int i = 0; i < 3; ++i) {
        auto* rotulo = new QLabel(QStringLiteral("%1º").arg(i + 1), this);
        rotulo->setGeometry(8, LinhaY[i] + 3, 22, 17);
        auto* cb = new QComboBox(this);
        cb->setObjectName(QStringLiteral("cb%1").arg(i + 1));
        cb->setToolTip(QStringLiteral("Selecione o Campo para Ordenar"));
        cb->setGeometry(32, LinhaY[i], 233, 23);
        *combos[i] = cb;
        auto* ck = new QCheckBox(QStringLiteral("Ordem inversa"), this);
        ck->setObjectName(QStringLiteral("ckbOrdem%1").arg(i + 1));
        ck->setGeometry(276, LinhaY[i], 116, 23);
        *marcas[i] = ck;
        // montando_ is set while the combos are filled or cleared in code, so those index changes
        // do not re-enter escolheu.
        connect(cb, &QComboBox::currentIndexChanged, this, [this, i](int) {
            if (!montando_)
                escolheu(i + 1);
        });
    }
    bttOrdena = new QPushButton(QStringLiteral("&Ordenar"), this);
    bttOrdena->setObjectName(QStringLiteral("bttOrdena"));
    bttAplicar = new QPushButton(QStringLiteral("&Aplicar"), this);
    bttAplicar->setObjectName(QStringLiteral("bttAplicar"));
    bttFechar = new QPushButton(QStringLiteral("&Fechar"), this);
    bttFechar->setObjectName(QStringLiteral("bttFechar"));
    // The buttons are right-aligned, 96 px wide and 100 px apart: x starts at 400 - 300 - 8 = 92,
    // giving 92, 192 and 292.
    int x = 400 - 3 * 100 - 8;
    for (QPushButton* b : {bttOrdena, bttAplicar, bttFechar}) {
        b->setGeometry(x, 134, 96, 27);
        b->setAutoDefault(false);
        x += 100;
    }
    connect(bttOrdena, &QPushButton::clicked, this, [this] {
        MontaQuery();
        accept();
    });
    connect(bttAplicar, &QPushButton::clicked, this, [this] { MontaQuery(); });
    connect(bttFechar, &QPushButton::clicked, this, &QDialog::reject);
    MontaCombos();
}

// Rows are numbered 1 to 3; any other number falls through to the third row.
QComboBox* TfrmOrdena::combo(int linha) const
{
    return linha == 1 ? cb1 : linha == 2 ? cb2 : cb3;
}

QCheckBox* TfrmOrdena::inversa(int linha) const
{
    return linha == 1 ? ckbOrdem1 : linha == 2 ? ckbOrdem2 : ckbOrdem3;
}

// Applies the same rule as MontaCombos (caption differs from name); the first field in fields()
// with that caption wins.
Field* TfrmOrdena::campoPorLegenda(const QString& legenda) const
{
    if (!ds_)
        return nullptr;
    for (Field* f : ds_->fields())
        if (f->displayLabel() != f->fieldName() && f->displayLabel() == legenda)
            return f;
    return nullptr;
}

void TfrmOrdena::MontaCombos()
{
    // The flag is saved and restored rather than cleared, so a call made while it is already set
    // leaves it set.
    const bool antes = montando_;
    montando_ = true;
    QStringList legendas;
    if (ds_)
        for (Field* f : ds_->fields())
            if (f->displayLabel() != f->fieldName() && !legendas.contains(f->displayLabel()))
                legendas << f->displayLabel(); // a lookup and its key may share a caption: listed once
    for (int i = 1; i <= 3; ++i) {
        QComboBox* cb = combo(i);
        // A row with a choice keeps its list and selection; only rows showing nothing are
        // refilled.
        if (cb->currentIndex() >= 0)
            continue;
        cb->clear();
        cb->addItems(legendas);
        cb->setCurrentIndex(-1);
        // Row i is enabled only when at least i captions exist, e.g. two captions leave the third
        // row disabled.
        cb->setEnabled(legendas.size() >= i);
    }
    montando_ = antes;
}

void TfrmOrdena::escolheu(int linha)
{
    // After clearing the duplicates, MontaCombos refills the rows that were cleared with the full
    // caption list.
    const QString escolha = combo(linha)->currentText();
    montando_ = true;
    for (int m = 1; m <= 3; ++m)
        if (m != linha && combo(m)->currentText() == escolha)
            combo(m)->setCurrentIndex(-1);
    montando_ = false;
    MontaCombos();
}

bool TfrmOrdena::MontaQuery()
{
    if (!ds_)
        return false;
    // Closed before its statement is replaced; Reabre sets the new text and opens it.
    ds_->close();
    QString sql = ds_->sql();
    // The statement's own ordering, never words inside a filter's typed value.
    const qsizetype order = platform::db::clausePosition(sql, QStringLiteral("order by"));
    QString ordem;
    for (int i = 1; i <= 3; ++i) {
        Field* f = campoPorLegenda(combo(i)->currentText());
        if (!f)
            continue;
        // A lookup sorts by its key columns in the main dataset; a ";"-separated key gives several
        // names, each resolved through selectExpression against the statement and joined with
        // commas before the direction.
        QStringList colunas = (f->kind() == FieldKind::Lookup ? f->keyFields() : f->fieldName()).split(QLatin1Char(';'));
        for (QString& c : colunas)
            c = platform::db::selectExpression(sql, c);
        const QString coluna = colunas.join(QLatin1Char(','));
        ordem += coluna + (inversa(i)->isChecked() ? QStringLiteral(" desc ") : QStringLiteral(" asc ")) + QLatin1Char(',');
    }
    // With no row chosen, the statement's existing ordering is cut off and nothing replaces it.
    if (ordem.isEmpty()) {
        if (order >= 0)
            sql = sql.left(order);
    } else {
        // Drops the trailing comma, e.g. "A asc ,B desc ," becomes " order by A asc ,B desc ",
        // which replaces the old ordering.
        ordem.chop(1);
        ordem = QStringLiteral(" order by ") + ordem;
        sql = (order >= 0 ? sql.left(order) : sql) + ordem;
    }
    return TfrmPesquisa::Reabre(ds_, sql, erro_);
}
