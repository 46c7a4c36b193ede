#pragma once

// What the parameter screens of the reports share: their lookup boxes over the
// shared lookup datasets (with "<Todos>" when they may be left empty), labels,
// date edits, the lists reopened at activation, the product boxes by name and
// by code kept on the same product, and "&Imprimir" run as a command whose
// refusal ends quietly once its message was shown.

#include <QString>

#include <functional>
#include <initializer_list>

class QLabel;
class QPushButton;
class QWidget;

namespace platform::data {
class DataSet;
}
namespace platform::widgets {
class DBDateEdit;
class DBLookupComboBox;
} // namespace platform::widgets

namespace relatorio {

// A lookup box named `nome` over `lista`, storing `chave` and showing `mostra`.
platform::widgets::DBLookupComboBox* Lookup(QWidget* pai, const QString& nome, platform::data::DataSet* lista, const QString& chave,
                                            const QString& mostra, bool todos);
QLabel* Rotulo(QWidget* pai, const QString& nome, const QString& texto);
platform::widgets::DBDateEdit* Data(QWidget* pai, const QString& nome);

// Reopens the boxes' lists, so that register entries added meanwhile show up; the choices stay.
void ReabreListas(std::initializer_list<platform::widgets::DBLookupComboBox*> caixas);

// The code box and the name box always show the same product.
void LigaProduto(platform::widgets::DBLookupComboBox* nome, platform::widgets::DBLookupComboBox* codigo);

// Runs `acao` on a click of the button; a refusal (the silent abort) ends it quietly.
void LigaComando(QPushButton* botao, std::function<void()> acao);

} // namespace relatorio
