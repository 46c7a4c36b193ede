/*
 * Builds the shared widgets of the report parameter screens and wires their behaviour. The
 * factories only create and name each widget under its parent, while ReabreListas, LigaProduto and
 * LigaComando attach list refresh, product synchronisation and click handling to widgets already
 * built.
 */
#include "reports/ControlesRelatorio.h"

#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"

#include <QLabel>
#include <QPushButton>

using platform::data::DataSet;
using platform::db::Value;
using platform::widgets::DBDateEdit;
using platform::widgets::DBLookupComboBox;

namespace relatorio {

DBLookupComboBox* Lookup(QWidget* pai, const QString& nome, DataSet* lista, const QString& chave, const QString& mostra, bool todos)
{
    auto* c = new DBLookupComboBox(pai);
    c->setObjectName(nome);
    c->setListDataSet(lista);
    c->setKeyField(chave);
    c->setListField(mostra);
    if (todos) {
        c->setEmptyText(QStringLiteral("<Todos>"));
        c->setEmptyChoice(true);
    }
    return c;
}

QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(nome);
    return l;
}

DBDateEdit* Data(QWidget* pai, const QString& nome)
{
    auto* d = new DBDateEdit(pai);
    d->setObjectName(nome);
    return d;
}

void ReabreListas(std::initializer_list<DBLookupComboBox*> caixas)
{
    for (DBLookupComboBox* c : caixas) {
        // Boxes without a list are skipped. The chosen key is saved before the reopen and put back
        // after it, since reopening the list would otherwise leave the box without its choice.
        if (DataSet* lista = c->listDataSet()) {
            const Value escolhido = c->keyValue();
            lista->close();
            lista->open();
            c->setKeyValue(escolhido);
        }
    }
}

void LigaProduto(DBLookupComboBox* nome, DBLookupComboBox* codigo)
{
    // Each handler copies only when the keys differ. Setting one box fires the other's handler
    // once, which finds the keys equal and stops instead of bouncing back and forth; each
    // connection uses the receiving box as context.
    QObject::connect(codigo, &DBLookupComboBox::keyValueChanged, nome, [nome, codigo] {
        if (!(nome->keyValue() == codigo->keyValue()))
            nome->setKeyValue(codigo->keyValue());
    });
    QObject::connect(nome, &DBLookupComboBox::keyValueChanged, codigo, [nome, codigo] {
        if (!(nome->keyValue() == codigo->keyValue()))
            codigo->setKeyValue(nome->keyValue());
    });
}

void LigaComando(QPushButton* botao, std::function<void()> acao)
{
    QObject::connect(botao, &QPushButton::clicked, botao, [acao = std::move(acao)] {
        // Only platform::Abort is swallowed; any other exception leaves the handler.
        try {
            acao();
        } catch (const platform::Abort&) {
            // refused: its message was shown
        }
    });
}

} // namespace relatorio
