/*
 * Builds the settings screen over the single row of dmPadrao->IBQ_CadastroParametro: a hidden key
 * edit, seven caption edits in two group boxes, and a grid of the three location captions. The
 * helper caixa creates, binds and labels each edit. DesabilitaBotoes hides the main window's
 * record buttons and disables three of them. It runs when the key text changes, after every data
 * source state change, and after activation, each time after the base handler.
 */
#include "stock/TfrmConfiguracoesGerais.h"

#include "forms/Principal.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmPadrao.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

using namespace platform::widgets;

namespace {

// Creates a DBEdit under pai, bound to campo of ds and limited to tamanho characters, and adds it
// as a labelled row of grupo. The edit is returned so the caller can keep it as a member. nome and
// campo are read as Latin-1.
DBEdit* caixa(QWidget* pai, platform::data::DataSource* ds, QFormLayout* grupo, const char* nome, const QString& rotulo,
              const char* campo, int tamanho)
{
    auto* e = new DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(campo));
    e->setMaxLength(tamanho);
    grupo->addRow(new QLabel(rotulo, pai), e);
    return e;
}

} // namespace

TfrmConfiguracoesGerais::TfrmConfiguracoesGerais(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmConfiguracoesGerais"));
    setWindowTitle(QStringLiteral("Configurações da Armazenagem"));
    NomeDataSet = dmPadrao ? dmPadrao->IBQ_CadastroParametro : nullptr;

    auto* ficha = new QVBoxLayout(tsFicha);
    // The row's key: loading the row hides the record buttons again.
    edtIdParametro = new DBEdit(tsFicha);
    edtIdParametro->setObjectName(QStringLiteral("edtIdParametro"));
    edtIdParametro->setDataSource(dsPadrao);
    edtIdParametro->setDataField(QStringLiteral("ID_PARAMETRO"));
    // Read-only and hidden, so the user never edits the key; its only job is to raise textChanged
    // when a different row's key is shown.
    edtIdParametro->setReadOnly(true);
    edtIdParametro->setVisible(false);
    // Always passes false, so every row load hides the buttons; nothing in this file ever passes
    // true.
    connect(edtIdParametro, &QLineEdit::textChanged, this, [this] { DesabilitaBotoes(false); });

    auto* locacao = new QGroupBox(QStringLiteral("Legenda Personalizada para Locação Física"), tsFicha);
    auto* gl = new QFormLayout(locacao);
    edtLocal = caixa(locacao, dsPadrao, gl, "edtLocal", QStringLiteral("Local"), "NM_LOCAL_ARM", 20);
    edtDivisao = caixa(locacao, dsPadrao, gl, "edtDivisao", QStringLiteral("Divisão"), "NM_DIVISAO_ARM", 20);
    edtSubDivisao = caixa(locacao, dsPadrao, gl, "edtSubDivisao", QStringLiteral("Sub-Divisão"), "NM_SUB_DIVISAO_ARM", 20);
    auto* especificacoes = new QGroupBox(QStringLiteral("Legenda Personalizada das Especificações"), tsFicha);
    auto* ge = new QFormLayout(especificacoes);
    edtLote = caixa(especificacoes, dsPadrao, ge, "edtLote", QStringLiteral("Lote"), "NM_LOTE_PRODUTO", 20);
    edtPadrao = caixa(especificacoes, dsPadrao, ge, "edtPadrao", QStringLiteral("Padrão"), "NM_PADRAO_PRODUTO", 20);
    edtGrupoProduto = caixa(especificacoes, dsPadrao, ge, "edtGrupoProduto", QStringLiteral("Grupo do Produto"), "NM_GRUPO_PRODUTO", 20);
    edtApresentacao = caixa(especificacoes, dsPadrao, ge, "edtApresentacao", QStringLiteral("Apresentação"), "DS_APRESENTACAO", 40);
    // The hidden edit still goes into the layout so that it has a place in the page; it takes no
    // visible room.
    ficha->addWidget(edtIdParametro);
    ficha->addWidget(locacao);
    ficha->addWidget(especificacoes);
    ficha->addStretch();

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("NM_LOCAL_ARM"), QStringLiteral("Local"), 140);
    DBGrid1->addColumn(QStringLiteral("NM_DIVISAO_ARM"), QStringLiteral("Divisão"), 140);
    DBGrid1->addColumn(QStringLiteral("NM_SUB_DIVISAO_ARM"), QStringLiteral("Sub-Divisão"), 140);
    tabela->addWidget(DBGrid1);
    resize(460, 340);
}

// Does nothing when there is no current main window. visivel only drives MostraBotao for the
// thirteen listed buttons. The second loop always disables its three, so even a call with true
// shows Incluir, Excluir and MostrarTodos without enabling them.
void TfrmConfiguracoesGerais::DesabilitaBotoes(bool visivel)
{
    Principal* p = PrincipalAtual();
    if (!p)
        return;
    for (const char* b : {"bttIncluir", "bttSalvar", "bttAtualiza", "bttExcluir", "bttCancelar", "bttMostrarTodos", "bttPesquisa",
                          "bttOrdena", "bttPrimeiro", "bttAnterior", "bttSeguinte", "bttUltimo", "bttFechar"})
        p->MostraBotao(QString::fromLatin1(b), visivel);
    // Hidden buttons still answer their keys: those that would add, remove or leave the row are off.
    for (const char* b : {"bttIncluir", "bttExcluir", "bttMostrarTodos"})
        p->HabilitaBotao(QString::fromLatin1(b), false);
}

void TfrmConfiguracoesGerais::dsPadraoStateChange()
{
    // The base handler runs first, so this call gets the last word on the buttons for each new
    // state.
    TfrmCadastroPadrao::dsPadraoStateChange();
    DesabilitaBotoes(false);
}

void TfrmConfiguracoesGerais::FormActivate()
{
    // Same order as the state change: base activation first, then the buttons are hidden.
    TfrmCadastroPadrao::FormActivate();
    // Coming back to the screen shows the record buttons again: the single row keeps them hidden.
    DesabilitaBotoes(false);
}
