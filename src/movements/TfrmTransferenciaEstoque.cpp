/*
 * Builds and runs the stock-transfer screen: a header (series, number, date, exit and entry
 * reasons, people), an item editor with origin and destination boxes, and an in-memory list shown
 * in a grid. FormShow clears the list, reopens the lookup lists through FormActivate, then takes
 * defaults from tab_parametro and the next number of the series. Each include click validates the
 * item, checks the origin balance less what the list already takes from it, and appends a row to
 * cdsProdutos. The confirm click turns every row into one exit line and one entry line, passes
 * them to GravaTransferencia, then clears the list and takes a new number.
 */
#include "movements/TfrmTransferenciaEstoque.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "movements/Transferencia.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::FieldType;
using platform::data::MemDataSet;
using platform::db::Decimal;
using platform::db::Query;
using platform::db::Value;

namespace {

// Builds a lookup box over `itens`, keyed by `chave` and showing `mostra`; a non-empty `vazio`
// adds a blank first choice with that text, as the quality-standard boxes use with "<Nenhum>".
DBLookupComboBox* lista(QWidget* pai, const char* nome, DataSet* itens, const char* chave, const char* mostra,
                        const QString& vazio = {})
{
    auto* l = new DBLookupComboBox(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setListDataSet(itens);
    l->setKeyField(QString::fromLatin1(chave));
    l->setListField(QString::fromLatin1(mostra));
    if (!vazio.isEmpty()) {
        l->setEmptyText(vazio);
        l->setEmptyChoice(true);
    }
    return l;
}

// Line edit limited to `tamanho` characters; with the validator below, the text is at most that
// many digits, so `edtQtde` (9) tops out at 999999999, well inside a 64-bit integer.
QLineEdit* digitos(QWidget* pai, const char* nome, int tamanho)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    // Digits only: any other key is ignored.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    return e;
}

// Shows the warning, moves focus to the offending control, and throws so the calling handler stops
// there; every check that follows a call to it runs only when the earlier checks passed.
void recusa(const QString& mensagem, QWidget* foco = nullptr)
{
    Messages::warning(mensagem);
    if (foco)
        foco->setFocus();
    throw platform::Abort();
}

// Key of a lookup box, with null read as 0, so callers treat 0 as "nothing chosen"; a real key of
// 0 cannot be told apart from an empty box through this helper.
std::int64_t chave(const DBLookupComboBox* l)
{
    const Value v = l->keyValue();
    return v.isNull() ? 0 : v.toInteger();
}

} // namespace

TfrmTransferenciaEstoque::TfrmTransferenciaEstoque(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QStringLiteral("frmTransferenciaEstoque"));
    setWindowTitle(QStringLiteral("Transferência de Estoque"));
    btnConfirmar->setText(QStringLiteral("&Gerar Transferência"));
    // A processing screen with no report name.
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    DataSet* pessoas = dmLookUp ? dmLookUp->IBQ_Pessoas : nullptr;
    DataSet* apresentacoes = dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr;
    DataSet* locais = dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr;
    DataSet* padroes = dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr;

    auto* layout = new QVBoxLayout(pnlParametros);
    auto* cab = new QGridLayout();
    edtSerie = new QLineEdit(pnlParametros);
    edtSerie->setObjectName(QStringLiteral("edtSerie"));
    edtSerie->setMaxLength(3);
    edtSerie->setMaximumWidth(60);
    // Uppercases the series as it is typed; setText would move the cursor to the end, so the
    // position is saved and put back, letting the user edit in the middle.
    connect(edtSerie, &QLineEdit::textEdited, edtSerie, [this](const QString& t) {
        const int c = edtSerie->cursorPosition();
        edtSerie->setText(t.toUpper());
        edtSerie->setCursorPosition(c);
    });
    edtNumero = digitos(pnlParametros, "edtNumero", 6);
    edtNumero->setMaximumWidth(90);
    edtData = new DBDateEdit(pnlParametros);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setMaximumWidth(100);
    lkMotivoSaida = lista(pnlParametros, "lkMotivoSaida", dmLookUp ? dmLookUp->IBQ_MotivoMovimentoSaida : nullptr, "ID_MOTIVO_MOV", "DS_MOTIVO_MOV");
    lkMotivoEntrada =
        lista(pnlParametros, "lkMotivoEntrada", dmLookUp ? dmLookUp->IBQ_MotivoMovimentoEntrada : nullptr, "ID_MOTIVO_MOV", "DS_MOTIVO_MOV");
    lkPessoaDestino = lista(pnlParametros, "lkPessoaDestino", pessoas, "ID_PESSOA", "NM_PESQUISA");
    lkPessoaOrigem = lista(pnlParametros, "lkPessoaOrigem", pessoas, "ID_PESSOA", "NM_PESQUISA");
    mmObservacao = new QPlainTextEdit(pnlParametros);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->setMaximumHeight(60);
    // Labels share the parameter panel as parent, so the panel owns and deletes them.
    auto rotulo = [this](const QString& t) { return new QLabel(t, pnlParametros); };
    cab->addWidget(rotulo(QStringLiteral("Série")), 0, 0);
    cab->addWidget(rotulo(QStringLiteral("Nº Documento")), 0, 1);
    cab->addWidget(rotulo(QStringLiteral("Data Transferência")), 0, 2);
    cab->addWidget(edtSerie, 1, 0);
    cab->addWidget(edtNumero, 1, 1);
    cab->addWidget(edtData, 1, 2);
    // Reasons span columns 0 to 2 under series, number and date; people sit in column 3 and the
    // notes box fills column 4 over rows 1 to 5.
    cab->addWidget(rotulo(QStringLiteral("Motivo da Saída")), 2, 0, 1, 3);
    cab->addWidget(lkMotivoSaida, 3, 0, 1, 3);
    cab->addWidget(rotulo(QStringLiteral("Motivo da Entrada")), 4, 0, 1, 3);
    cab->addWidget(lkMotivoEntrada, 5, 0, 1, 3);
    cab->addWidget(rotulo(QStringLiteral("Pessoa de Destino")), 2, 3);
    cab->addWidget(lkPessoaDestino, 3, 3);
    cab->addWidget(rotulo(QStringLiteral("Pessoa de Origem")), 4, 3);
    cab->addWidget(lkPessoaOrigem, 5, 3);
    cab->addWidget(rotulo(QStringLiteral("Observações")), 0, 4);
    cab->addWidget(mmObservacao, 1, 4, 5, 1);
    cab->setColumnStretch(3, 1);
    cab->setColumnStretch(4, 1);
    layout->addLayout(cab);

    // --- the item being typed
    auto* item = new QGridLayout();
    lkCodigoProduto = lista(pnlParametros, "lkCodigoProduto", dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr, "ID_PRODUTO", "CD_PRODUTO");
    lkCodigoProduto->setMaximumWidth(130);
    lkProduto = lista(pnlParametros, "lkProduto", dmLookUp ? dmLookUp->IBQ_Produto : nullptr, "ID_PRODUTO", "NM_PRODUTO");
    btnConsultarEstoque = new QToolButton(pnlParametros);
    btnConsultarEstoque->setObjectName(QStringLiteral("btnConsultarEstoque"));
    btnConsultarEstoque->setText(QStringLiteral("..."));
    btnConsultarEstoque->setToolTip(QStringLiteral("Consultar o estoque do produto"));
    edtQtde = digitos(pnlParametros, "edtQtde", 9);
    edtQtde->setMaximumWidth(90);
    auto* linhaProduto = new QHBoxLayout();
    linhaProduto->addWidget(lkCodigoProduto);
    linhaProduto->addWidget(lkProduto, 1);
    linhaProduto->addWidget(btnConsultarEstoque);
    item->addWidget(rotulo(QStringLiteral("Produto")), 0, 0);
    item->addLayout(linhaProduto, 1, 0);
    item->addWidget(rotulo(QStringLiteral("Qtde Transferência")), 0, 1);
    item->addWidget(edtQtde, 1, 1);

    // Builds the origin and destination boxes with one layout; the references hand the created
    // widgets back into the members, and `sufixo` ("Origem" or "Destino") makes the object names,
    // except the lot edits, which are named to match `edtLote` and `edtLoteNovo`.
    auto grupo = [this, apresentacoes, locais, padroes](const QString& titulo, const char* nome, QLabel*& lblApres, QLabel*& lblLote,
                                                        QLabel*& lblPadrao, DBLookupComboBox*& apres, DBLookupComboBox*& local,
                                                        QLineEdit*& lote, DBLookupComboBox*& padrao, const char* sufixo) {
        auto* g = new QGroupBox(titulo, pnlParametros);
        g->setObjectName(QString::fromLatin1(nome));
        auto* gl = new QGridLayout(g);
        const QString s = QString::fromLatin1(sufixo);
        lblApres = new QLabel(QStringLiteral("Apresentação"), g);
        lblApres->setObjectName(QStringLiteral("lblApresentacao") + s);
        lblLote = new QLabel(QStringLiteral("Lote"), g);
        lblLote->setObjectName(QStringLiteral("lblLote") + s);
        lblPadrao = new QLabel(QStringLiteral("Padrão"), g);
        lblPadrao->setObjectName(QStringLiteral("lblPadrao") + s);
        apres = lista(g, qPrintable(QStringLiteral("lkApresentacao") + s), apresentacoes, "ID_APRES_PRODUTO", "SG_APRES_PRODUTO");
        local = lista(g, qPrintable(QStringLiteral("lkLocal") + s), locais, "ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA");
        lote = new QLineEdit(g);
        lote->setObjectName(s == QLatin1String("Origem") ? QStringLiteral("edtLote") : QStringLiteral("edtLoteNovo"));
        lote->setMaxLength(20);
        padrao = lista(g, qPrintable(QStringLiteral("lkPadrao") + s), padroes, "ID_OPCAO_TABELA", "CD_OPCAO_TABELA", QStringLiteral("<Nenhum>"));
        gl->addWidget(lblApres, 0, 0);
        gl->addWidget(new QLabel(QStringLiteral("Local"), g), 0, 1);
        gl->addWidget(apres, 1, 0);
        gl->addWidget(local, 1, 1);
        gl->addWidget(lblLote, 2, 0);
        gl->addWidget(lblPadrao, 2, 1);
        gl->addWidget(lote, 3, 0);
        gl->addWidget(padrao, 3, 1);
        return g;
    };
    // Both boxes must exist before ligaCopias runs, since it connects their widgets.
    gbOrigem = grupo(QStringLiteral("1. Origem da Transferência"), "gbOrigem", lblApresentacaoOrigem, lblLoteOrigem, lblPadraoOrigem,
                     lkApresentacaoOrigem, lkLocalOrigem, edtLote, lkPadraoOrigem, "Origem");
    gbDestino = grupo(QStringLiteral("2. Destino da Transferência"), "gbDestino", lblApresentacaoDestino, lblLoteDestino, lblPadraoDestino,
                      lkApresentacaoDestino, lkLocalDestino, edtLoteNovo, lkPadraoDestino, "Destino");
    item->addWidget(gbOrigem, 2, 0);
    item->addWidget(gbDestino, 2, 1);
    auto* botoesItem = new QVBoxLayout();
    btnIncluirProduto = new QPushButton(QStringLiteral("Incluir o Produto na Transferência"), pnlParametros);
    btnIncluirProduto->setObjectName(QStringLiteral("btnIncluirProduto"));
    btnExcluirProduto = new QPushButton(QStringLiteral("Excluir o Produto da Transferência"), pnlParametros);
    btnExcluirProduto->setObjectName(QStringLiteral("btnExcluirProduto"));
    botoesItem->addWidget(btnIncluirProduto);
    botoesItem->addWidget(btnExcluirProduto);
    botoesItem->addStretch();
    item->addLayout(botoesItem, 2, 2);
    layout->addLayout(item);

    // --- the list, in memory only
    cdsProdutos = new MemDataSet(this);
    cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
    for (const char* c : {"ID_PRODUTO", "ID_APRES_PRODUTO", "ID_LOCAL_ORIGEM", "ID_LOCAL_DESTINO", "ID_PADRAO_ORIGEM", "ID_PADRAO_DESTINO",
                          "ID_APRES_DESTINO"})
        cdsProdutos->addDataField(QString::fromLatin1(c), FieldType::Integer);
    for (const char* c : {"CD_PRODUTO", "SG_APRES_PRODUTO", "SG_LOCAL_ORIGEM", "SG_LOCAL_DESTINO", "NO_LOTE", "CD_PADRAO_ORIGEM",
                          "NO_LOTE_NOVO", "CD_PADRAO_DESTINO", "SG_APRES_DESTINO"})
        cdsProdutos->addDataField(QString::fromLatin1(c), FieldType::String, 20);
    cdsProdutos->addDataField(QStringLiteral("QT_TRANSFERENCIA"), FieldType::Numeric, 0, 3);
    // The data set is opened here, before any append, and FormShow only empties it.
    cdsProdutos->open();
    dsProdutos = new platform::data::DataSource(cdsProdutos, this);
    dsProdutos->setObjectName(QStringLiteral("dsProdutos"));
    layout->addWidget(rotulo(QStringLiteral("Produtos a serem Transferidos:")));
    grdProdutos = new DBGrid(pnlParametros);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(dsProdutos);
    // Read-only grid: rows change only through the include and exclude buttons.
    grdProdutos->setOptions(DBGrid::ReadOnlyOptions);
    grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProdutos->addColumn(QStringLiteral("CD_PRODUTO"), QStringLiteral("Produto"), 90);
    grdProdutos->addColumn(QStringLiteral("QT_TRANSFERENCIA"), QStringLiteral("Qtde"), 70);
    grdProdutos->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apres. 1"), 60);
    grdProdutos->addColumn(QStringLiteral("SG_APRES_DESTINO"), QStringLiteral("Apres. 2"), 60);
    grdProdutos->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote 1"), 80);
    grdProdutos->addColumn(QStringLiteral("NO_LOTE_NOVO"), QStringLiteral("Lote 2"), 80);
    grdProdutos->addColumn(QStringLiteral("CD_PADRAO_ORIGEM"), QStringLiteral("Padrão 1"), 60);
    grdProdutos->addColumn(QStringLiteral("CD_PADRAO_DESTINO"), QStringLiteral("Padrão 2"), 60);
    grdProdutos->addColumn(QStringLiteral("SG_LOCAL_ORIGEM"), QStringLiteral("Local 1"), 60);
    grdProdutos->addColumn(QStringLiteral("SG_LOCAL_DESTINO"), QStringLiteral("Local 2"), 60);
    layout->addWidget(grdProdutos, 1);

    // The signal wiring comes after every widget exists, since the lambdas and slots reach members
    // created above.
    ligaCopias();
    connect(btnConsultarEstoque, &QToolButton::clicked, this, &TfrmTransferenciaEstoque::btnConsultarEstoqueClick);
    connect(btnIncluirProduto, &QPushButton::clicked, this, &TfrmTransferenciaEstoque::btnIncluirProdutoClick);
    connect(btnExcluirProduto, &QPushButton::clicked, this, &TfrmTransferenciaEstoque::btnExcluirProdutoClick);
    connect(btnConfirmar, &QPushButton::clicked, this, &TfrmTransferenciaEstoque::btnConfirmarClick);
    resize(900, 640);
}

// Copies values between paired boxes; the copying goes one way, from origin to destination, so a
// destination chosen afterwards stays as chosen until the origin changes again.
void TfrmTransferenciaEstoque::ligaCopias()
{
    // The two product boxes show the same product.
    connect(lkCodigoProduto, &DBLookupComboBox::keyValueChanged, this, [this] { lkProduto->setKeyValue(lkCodigoProduto->keyValue()); });
    connect(lkProduto, &DBLookupComboBox::keyValueChanged, this, [this] { lkCodigoProduto->setKeyValue(lkProduto->keyValue()); });
    // What the origin gets, the destination gets too (the user may change it afterwards).
    connect(lkApresentacaoOrigem, &DBLookupComboBox::keyValueChanged, this,
            [this] { lkApresentacaoDestino->setKeyValue(lkApresentacaoOrigem->keyValue()); });
    connect(lkLocalOrigem, &DBLookupComboBox::keyValueChanged, this, [this] { lkLocalDestino->setKeyValue(lkLocalOrigem->keyValue()); });
    connect(lkPadraoOrigem, &DBLookupComboBox::keyValueChanged, this, [this] { lkPadraoDestino->setKeyValue(lkPadraoOrigem->keyValue()); });
    // The origin lot is normalized in place and copied over the new lot every time editing
    // finishes, so an edited new lot is overwritten whenever the origin lot is edited again.
    connect(edtLote, &QLineEdit::editingFinished, this, [this] {
        edtLote->setText(NormalizaLote(edtLote->text()));
        edtLoteNovo->setText(edtLote->text());
    });
    connect(edtLoteNovo, &QLineEdit::editingFinished, this, [this] { edtLoteNovo->setText(NormalizaLote(edtLoteNovo->text())); });
}

// Runs the base show first; without access permission nothing of the screen is set up.
void TfrmTransferenciaEstoque::FormShow()
{
    TfrmParametroProcessamento::FormShow();
    if (!PermissaoAcesso)
        return;
    // A list left from an earlier showing is dropped without asking.
    cdsProdutos->emptyDataSet();
    if (dmPadrao) {
        DataSet* m = dmPadrao->IBQ_MascaraParametro;
        m->close();
        m->open();
        // With no parameter row the mask is empty and the quantity shows unformatted.
        mascaraQuantidade_ = m->isEmpty() ? QString() : m->fieldByName(QStringLiteral("FM_MASCARA_QUANTIDADE")).asString().trimmed();
    }
    cdsProdutos->fieldByName(QStringLiteral("QT_TRANSFERENCIA")).setDisplayFormat(mascaraQuantidade_);
    edtSerie->setText(QStringLiteral("TR"));
    edtData->setDate(Hoje());
    // Lists are reopened before defaults are chosen, since a key set on a box whose list is stale
    // may find no row to show.
    FormActivate(); // the lists, before the defaults choose in them
    {
        Query q(TransacaoGeral(), QStringLiteral(" select id_motivo_saida, id_motivo_entrada, id_empresa from tab_parametro"));
        q.open();
        if (q.next()) {
            // Null or 0 in tab_parametro means no default, so the box keeps its current choice.
            auto poe = [](DBLookupComboBox* l, const Value& v) {
                if (!v.isNull() && v.toInteger() != 0)
                    l->setKeyValue(v.toInteger());
            };
            poe(lkMotivoSaida, q.value(0));
            poe(lkMotivoEntrada, q.value(1));
            // Both people default to the same company id from tab_parametro.
            poe(lkPessoaDestino, q.value(2));
            poe(lkPessoaOrigem, q.value(2));
        }
    }
    // Runs after the series is set to "TR", because the next number depends on the series.
    ProximoNumero();
    // The installation's words for presentation, lot and quality standard.
    struct Legenda {
        const char* coluna;
        QString padrao;
        QLabel* origem;
        QLabel* destino;
        const char* campoOrigem;
        const char* campoDestino;
        QString prefixo;
    };
    const Legenda legendas[] = {
        {"DS_APRESENTACAO", QStringLiteral("Apresentação"), lblApresentacaoOrigem, lblApresentacaoDestino, "SG_APRES_PRODUTO", "SG_APRES_DESTINO", {}},
        {"NM_LOTE_PRODUTO", QStringLiteral("Lote"), lblLoteOrigem, lblLoteDestino, "NO_LOTE", "NO_LOTE_NOVO", {}},
        {"NM_PADRAO_PRODUTO", QStringLiteral("Padrão"), lblPadraoOrigem, lblPadraoDestino, "CD_PADRAO_ORIGEM", "CD_PADRAO_DESTINO", {}},
    };
    // The labels always take the legend; grid titles change only when it differs from the default
    // word, e.g. a lot legend of "Partida" turns "Lote 1"/"Lote 2" into "1 Partida"/"2 Partida",
    // while "Lote" keeps them.
    for (const Legenda& l : legendas) {
        const QString legenda = BuscaLegendaParametro(QString::fromLatin1(l.coluna));
        l.origem->setText(legenda);
        l.destino->setText(legenda);
        if (legenda != l.padrao) {
            grdProdutos->setColumnTitle(grdProdutos->columnOfField(QString::fromLatin1(l.campoOrigem)), QStringLiteral("1 ") + legenda);
            grdProdutos->setColumnTitle(grdProdutos->columnOfField(QString::fromLatin1(l.campoDestino)), QStringLiteral("2 ") + legenda);
        }
    }
}

// Closes and reopens all eight lookup lists so each activation sees rows written since the last
// one; with no lookup module only the base activation runs.
void TfrmTransferenciaEstoque::FormActivate()
{
    TfrmParametroProcessamento::FormActivate();
    if (!dmLookUp)
        return;
    for (DataSet* l : {dmLookUp->IBQ_MotivoMovimentoSaida, dmLookUp->IBQ_MotivoMovimentoEntrada, dmLookUp->IBQ_Pessoas, dmLookUp->IBQ_Produto,
                       dmLookUp->IBQ_CodigoProduto, dmLookUp->IBQ_ApresentacaoProduto, dmLookUp->IBQ_LocalArmazenagem,
                       dmLookUp->IBQ_PadraoQualidade}) {
        l->close();
        l->open();
    }
}

// Returning false keeps the form open; the base close runs only when the list is empty, inactive,
// the user lacks permission, or the user agrees to discard.
bool TfrmTransferenciaEstoque::FormClose()
{
    // Items gathered and not written yet are the user's work: closing asks first.
    if (PermissaoAcesso && cdsProdutos->isActive() && !cdsProdutos->isEmpty()
        && !Messages::question(QStringLiteral("Descartar os produtos da transferência?")))
        return false;
    return TfrmParametroProcessamento::FormClose();
}

// Clears first so a failing lookup leaves the box empty rather than showing the old number.
void TfrmTransferenciaEstoque::ProximoNumero()
{
    edtNumero->clear();
    edtNumero->setText(ProximoNumeroSerie(TransacaoGeral(), edtSerie->text().trimmed()));
}

// Opens the current-stock query filtered on the chosen product through the main window's search
// string; with no main window or no product nothing happens.
void TfrmTransferenciaEstoque::btnConsultarEstoqueClick()
{
    Principal* p = PrincipalAtual();
    const std::int64_t produto = chave(lkProduto);
    if (!p || produto == 0)
        return;
    // The filter is the column name, a comma and the quoted product id, placed where the menu
    // action reads it.
    p->ProcuraRegistro() = QStringLiteral("cp1.id_produto,") + platform::db::quoted(QString::number(produto));
    // When the menu action does not run, the search string is cleared so no filter is left behind
    // for a later menu.
    if (!p->ExecutaMenu(QStringLiteral("ConsultaEstoqueAtual1Click")))
        p->ProcuraRegistro().clear();
}

// Checks the item, checks stock, then appends one row; any failed check ends the click without
// touching the list.
void TfrmTransferenciaEstoque::btnIncluirProdutoClick()
{
    const std::int64_t produto = chave(lkProduto);
    if (produto == 0)
        recusa(QStringLiteral("Informe o Produto a ser Transeferido."), lkCodigoProduto);
    if (chave(lkApresentacaoOrigem) == 0)
        recusa(QStringLiteral("Informe a Apresentação do Produto."), lkApresentacaoOrigem);
    if (chave(lkLocalOrigem) == 0)
        recusa(QStringLiteral("Informe o Local de Origem."), lkLocalOrigem);
    if (chave(lkLocalDestino) == 0)
        recusa(QStringLiteral("Informe o Local de Destino."), lkLocalDestino);
    // The standard is checked for null only, unlike the other boxes, so a key of 0 passes here.
    if (lkPadraoOrigem->keyValue().isNull())
        recusa(QStringLiteral("Informe o Padrão."), lkPadraoOrigem);
    // A whole number above zero (the box takes digits only).
    const qlonglong quantidade = edtQtde->text().trimmed().toLongLong();
    if (quantidade <= 0)
        recusa(QStringLiteral("Informe a Qtde para ser Transferida."), edtQtde);

    // A blank lot becomes "0"; the same value is used for the stock lookup, the list comparison
    // and the stored row, so all three match.
    const QString lote = edtLote->text().trimmed().isEmpty() ? QStringLiteral("0") : NormalizaLote(edtLote->text());
    const std::int64_t apresentacao = chave(lkApresentacaoOrigem);
    const std::int64_t origem = chave(lkLocalOrigem);
    const std::int64_t padrao = lkPadraoOrigem->keyValue().toInteger();
    // The origin balance, less what the list already takes from the same balance.
    Query q(TransacaoGeral(), QStringLiteral(" select mea.qt_est_armazena from mov_est_armazena mea where mea.id_produto = :PRODUTO"
                                             " and mea.id_apres_produto = :APRES and mea.id_local_armazena = :LOCAL"
                                             " and mea.no_lote = :LOTE and mea.id_padrao_qualidade = :PADRAO"));
    q.setParam(QStringLiteral("PRODUTO"), produto);
    q.setParam(QStringLiteral("APRES"), apresentacao);
    q.setParam(QStringLiteral("LOCAL"), origem);
    q.setParam(QStringLiteral("LOTE"), lote);
    q.setParam(QStringLiteral("PADRAO"), padrao);
    q.open();
    // No balance row, or a null balance, both count as no stock and the item is refused.
    const bool temSaldo = q.next() && !q.value(0).isNull();
    // The balance is rounded to a whole number before comparing, matching the whole quantities in
    // the list.
    const std::int64_t saldo = temSaldo ? ArredondaInteiro(q.value(0).toDecimal()) : 0;
    q.close();
    std::int64_t listado = 0;
    // Sums the list rows drawing on the same balance: same product, presentation, origin location,
    // lot and standard.
    for (int i = 0; i < cdsProdutos->recordCount(); ++i) {
        auto campo = [this, i](const char* nome) { return cdsProdutos->valueAt(i, cdsProdutos->fieldByName(QString::fromLatin1(nome))); };
        if (campo("ID_PRODUTO").toInteger() == produto && campo("ID_APRES_PRODUTO").toInteger() == apresentacao
            && campo("ID_LOCAL_ORIGEM").toInteger() == origem && campo("NO_LOTE").toString() == lote
            && campo("ID_PADRAO_ORIGEM").toInteger() == padrao)
            listado += ArredondaInteiro(campo("QT_TRANSFERENCIA").toDecimal());
    }
    // Example: balance 10 and 4 already listed leave 6; a request of 6 passes, one of 7 is
    // refused.
    if (!temSaldo || saldo - listado < quantidade) {
        // Shown as an error with no focus change, then the same abort as the other checks.
        Messages::show({Messages::Icon::Error, Messages::Buttons::Ok,
                        QStringLiteral("Não existe estoque suficiente na origem para fazer esta transferência.")});
        throw platform::Abort();
    }

    // A destination presentation cleared by the user is the origin's, as the copy gave it.
    DBLookupComboBox* apresDestino = chave(lkApresentacaoDestino) != 0 ? lkApresentacaoDestino : lkApresentacaoOrigem;
    // A blank new lot keeps the origin lot, "0" included.
    const QString loteNovo = edtLoteNovo->text().trimmed().isEmpty() ? lote : NormalizaLote(edtLoteNovo->text());
    // Every field is set between append and post, so the new row is complete once posted.
    cdsProdutos->append();
    auto poe = [this](const char* nome, const Value& v) { cdsProdutos->fieldByName(QString::fromLatin1(nome)).setValue(v); };
    poe("ID_PRODUTO", produto);
    poe("CD_PRODUTO", lkCodigoProduto->displayValue());
    poe("ID_APRES_PRODUTO", apresentacao);
    poe("SG_APRES_PRODUTO", lkApresentacaoOrigem->displayValue());
    poe("ID_LOCAL_ORIGEM", origem);
    poe("SG_LOCAL_ORIGEM", lkLocalOrigem->displayValue());
    poe("ID_LOCAL_DESTINO", chave(lkLocalDestino));
    poe("SG_LOCAL_DESTINO", lkLocalDestino->displayValue());
    poe("QT_TRANSFERENCIA", Decimal::fromInteger(quantidade));
    poe("NO_LOTE", lote);
    poe("ID_PADRAO_ORIGEM", padrao);
    poe("CD_PADRAO_ORIGEM", lkPadraoOrigem->displayValue());
    poe("NO_LOTE_NOVO", loteNovo);
    poe("ID_PADRAO_DESTINO", lkPadraoDestino->keyValue().isNull() ? std::int64_t(-9) : lkPadraoDestino->keyValue().toInteger());
    poe("CD_PADRAO_DESTINO", lkPadraoDestino->displayValue());
    poe("ID_APRES_DESTINO", chave(apresDestino));
    poe("SG_APRES_DESTINO", apresDestino->displayValue());
    cdsProdutos->post();
}

// Deletes the list's current record, the one the grid cursor is on; an empty or closed list is
// left as is.
void TfrmTransferenciaEstoque::btnExcluirProdutoClick()
{
    if (cdsProdutos->isActive() && !cdsProdutos->isEmpty())
        cdsProdutos->deleteRecord();
}

// Validates the header and the list, builds the two halves, and writes them in one call.
void TfrmTransferenciaEstoque::btnConfirmarClick()
{
    if (edtSerie->text().trimmed().isEmpty())
        recusa(QStringLiteral("Informe o Tipo de Documento."), edtSerie);
    if (!edtData->date().isValid())
        recusa(QStringLiteral("Informe a Data Transferência."), edtData);
    if (lkMotivoSaida->keyValue().isNull())
        recusa(QStringLiteral("Informe o Motivo da Saída."), lkMotivoSaida);
    if (lkPessoaDestino->keyValue().isNull())
        recusa(QStringLiteral("Informe a Pessoa de Destino."), lkPessoaDestino);
    if (lkMotivoEntrada->keyValue().isNull())
        recusa(QStringLiteral("Informe o Motivo da Entrada."), lkMotivoEntrada);
    if (lkPessoaOrigem->keyValue().isNull())
        recusa(QStringLiteral("Informe a Pessoa de Origem."), lkPessoaOrigem);
    // The message has no focus target, since no single control holds the fault.
    if (cdsProdutos->isEmpty())
        recusa(QStringLiteral("A lista de produtos a serem transferidos está vazia."));
    // A number cleared by the user is refilled from the series before writing.
    if (edtNumero->text().trimmed().isEmpty())
        ProximoNumero();

    CabecalhoTransferencia c;
    c.serie = edtSerie->text().trimmed();
    c.numero = edtNumero->text().trimmed();
    c.data = edtData->date();
    c.motivoSaida = chave(lkMotivoSaida);
    c.motivoEntrada = chave(lkMotivoEntrada);
    c.pessoaDestino = chave(lkPessoaDestino);
    c.pessoaOrigem = chave(lkPessoaOrigem);
    c.observacao = mmObservacao->toPlainText();
    std::vector<LinhaTransferencia> saidas, entradas;
    // Each row gives one exit line from its origin fields and one entry line that copies it and
    // then replaces presentation, location, lot and standard with the destination values.
    for (int i = 0; i < cdsProdutos->recordCount(); ++i) {
        auto campo = [this, i](const char* nome) { return cdsProdutos->valueAt(i, cdsProdutos->fieldByName(QString::fromLatin1(nome))); };
        // Quantities are rounded again to whole numbers, so both halves carry the same integer
        // amount.
        const Decimal quantidade = Decimal::fromInteger(ArredondaInteiro(campo("QT_TRANSFERENCIA").toDecimal()));
        LinhaTransferencia s;
        s.produto = campo("ID_PRODUTO").toInteger();
        s.apresentacao = campo("ID_APRES_PRODUTO");
        s.local = campo("ID_LOCAL_ORIGEM").toInteger();
        s.quantidade = quantidade;
        s.lote = campo("NO_LOTE").toString();
        s.padrao = campo("ID_PADRAO_ORIGEM");
        saidas.push_back(s);
        LinhaTransferencia e = s;
        e.apresentacao = campo("ID_APRES_DESTINO");
        e.local = campo("ID_LOCAL_DESTINO").toInteger();
        const QString novo = campo("NO_LOTE_NOVO").toString();
        // An empty new lot falls back to the origin lot, so the entry half never loses the lot.
        e.lote = novo.isEmpty() ? s.lote : novo;
        e.padrao = campo("ID_PADRAO_DESTINO");
        entradas.push_back(e);
    }
    // One unit: on failure nothing is written and the error reaches the handler, the
    // list and the number staying as they are.
    GravaTransferencia(TransacaoGeral().database(), c, saidas, entradas);
    // Reached only after a successful write; the list is cleared and the next number taken for a
    // new transfer.
    cdsProdutos->emptyDataSet();
    ProximoNumero();
    Messages::warning(QStringLiteral("Transferência executada com sucesso."));
    edtSerie->setFocus();
}
