#pragma once

#include "forms/TfrmCadastroPadrao.h"
#include "platform/db/Decimal.h"

#include <QLineEdit>

class QGroupBox;
class QLabel;
class QPushButton;
class QHBoxLayout;

namespace platform::widgets {
class DBLookupComboBox;
}
namespace platform::data {
class DataSet;
}

// A whole number typed by the user, shown "###,##0" while it has no focus; 0 when empty.
class EditInteiro : public QLineEdit {
    Q_OBJECT
public:
    explicit EditInteiro(QWidget* parent = nullptr);
    std::int64_t valor() const;
    void setValor(std::int64_t v);

protected:
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
};

// The conditions of a quick search, in the order they are given: " where " before
// the first, " and " before each further one.
class CondicoesBusca {
public:
    void adiciona(const QString& condicao);
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// The condition of a list's statement: the text after its "where", without its
// "order by", trimmed; empty when it has none. Clause words inside literals (a typed
// value) do not count.
QString CondicaoDaLista(const QString& sql);

// The first column of the statement's first row, run on the general transaction; zero
// when it yields no value.
platform::db::Decimal SomaConsulta(const QString& sql);

// A drop-down of a lookup list for a quick search: "<Todos>" when nothing is chosen.
platform::widgets::DBLookupComboBox* ListaBusca(QWidget* pai, const char* nome, platform::data::DataSet* lista, const char* chave,
                                                 const char* mostra);
// A text box of an address level: upper case, at most 3 characters.
QLineEdit* TextoNivel(QWidget* pai, const char* nome);
// A lot box: at most 20 characters, normalised when the user leaves it.
QLineEdit* TextoLote(QWidget* pai, const char* nome);

// A read-only register screen over a query of the shared data module, with a quick
// search ("BUSCA RÁPIDA") and a summary of what the list selects. The record
// commands that would change data are hidden and disabled whenever the screen is
// active and whenever its row changes, so their keys (F2 to F6) do nothing here.
//
// The summary follows the list's statement: it is computed each time the list is
// opened (the quick search, Show all, the filter and the sort) and, when the row
// changes, only if the statement is not the one it was computed for.
class TfrmConsultaPadrao : public TfrmCadastroPadrao {
    Q_OBJECT
public:
    QWidget* pnlBusca;
    QGroupBox* gbBuscaRapida;
    QPushButton* btnPesquisar;

    // The summary may be switched off (it is on by default).
    bool ResumoAtivo = true;

    void FormActivate() override;
    void dsPadraoStateChange() override;

    // "Pesquisar": the screen's statement with the conditions of the given values.
    virtual void btnPesquisarClick() = 0;
    // Computes the summary for the list's current statement.
    void AtualizaResumo();
    // Hides and disables Incluir, Salvar, Excluir, Cancelar and Atualizar while the
    // screen is the active one.
    void EscondeBotoesEdicao();

protected:
    explicit TfrmConsultaPadrao(platform::data::DataSet* dados, QWidget* parent = nullptr);
    // The summary for `condicao` (the list's condition, possibly empty). `vazia`: the
    // list holds every row of its statement and has none, so every figure is zero.
    virtual void CalculaResumo(const QString& condicao, bool vazia) = 0;
    // Opens the list with `sql`, refreshes the record count (the summary follows the opening).
    void AbreLista(const QString& sql);
    // The quick search group's grid, and the row where the summary group goes beside it.
    QHBoxLayout* linhaBusca_;
    QString sqlResumo_; // the statement the summary was computed for

private:
    void MudouLinha();
};
