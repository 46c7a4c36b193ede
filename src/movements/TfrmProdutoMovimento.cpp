/*
 * Builds the line screen of a stock document, shared by entries and exits through a
 * TipoLinhaMovimento description that each variant fills before the base is built. The record page
 * holds lookups for product, presentation, location and quality standard, along with quantity and
 * lot. Beside them is a grid of the chosen product's current balances, read by IBQ_EstoqueAtual in
 * the lines' transaction. DefineCabecalho ties the screen to one header id, and FormActivate
 * limits the base's listing to it. FormClose reopens the header screen's line list and then runs
 * the negative-balance dialog, which appears only when some balance is below zero. Double-clicking
 * a balance fills an empty line from it, and the exit variant also copies the quantity.
 */
#include "movements/TfrmProdutoMovimento.h"

#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::DataSource;
using platform::db::Value;

namespace {

// The quantity mask of the settings, trimmed.
QString mascaraQuantidade()
{
    // Closes and reopens the parameters query on each call, so a mask changed since the last call
    // is used. With no dmPadrao, or no parameters row, the mask is empty.
    if (!dmPadrao)
        return {};
    DataSet* m = dmPadrao->IBQ_MascaraParametro;
    m->close();
    m->open();
    return m->isEmpty() ? QString() : m->fieldByName(QStringLiteral("FM_MASCARA_QUANTIDADE")).asString().trimmed();
}

// The list comes from itens, keyed by chave and showing mostra, while the box writes to campo of
// ds. Field and key share a name everywhere here except the quality standard, which writes
// ID_PADRAO_QUALIDADE from ID_OPCAO_TABELA.
DBLookupComboBox* lista(QWidget* pai, DataSource* ds, const char* nome, const char* campo, DataSet* itens, const char* chave,
                        const char* mostra)
{
    auto* l = new DBLookupComboBox(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setListDataSet(itens);
    l->setKeyField(QString::fromLatin1(chave));
    l->setListField(QString::fromLatin1(mostra));
    l->setDataSource(ds);
    l->setDataField(QString::fromLatin1(campo));
    return l;
}

} // namespace

// tipo_ is built before the base, so everything below reads the description. NomeDataSet hands the
// base the lines dataset, and with no dmLookUp the lookup boxes get no list.
TfrmProdutoMovimento::TfrmProdutoMovimento(const TipoLinhaMovimento& tipo, QWidget* parent)
    : TfrmCadastroPadrao(parent), tipo_(tipo)
{
    setWindowTitle(tipo_.tituloLinhas);
    NomeDataSet = tipo_.linhas;
    MostrarTodos = QStringLiteral("S");

    auto* ficha = new QHBoxLayout(tsFicha);
    auto* g = new QGridLayout();
    DataSet* produtos = dmLookUp ? dmLookUp->IBQ_Produto : nullptr;
    // Both boxes write ID_PRODUTO: one lists codes, the other names, so both show the same
    // product.
    lkCodigoProduto = lista(tsFicha, dsPadrao, "lkCodigoProduto", "ID_PRODUTO", dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                            "ID_PRODUTO", "CD_PRODUTO");
    lkCodigoProduto->setMaximumWidth(130);
    lkProduto = lista(tsFicha, dsPadrao, "lkProduto", "ID_PRODUTO", produtos, "ID_PRODUTO", "NM_PRODUTO");
    auto* linhaProduto = new QHBoxLayout();
    linhaProduto->addWidget(lkCodigoProduto);
    linhaProduto->addWidget(lkProduto, 1);
    g->addWidget(new QLabel(QStringLiteral("Produto"), tsFicha), 0, 0, 1, 2);
    g->addLayout(linhaProduto, 1, 0, 1, 2);

    lblApresentacao = new QLabel(QStringLiteral("Apresentação"), tsFicha);
    lblApresentacao->setObjectName(QStringLiteral("lblApresentacao"));
    lkApresentacao = lista(tsFicha, dsPadrao, "lkApresentacao", "ID_APRES_PRODUTO", dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr,
                           "ID_APRES_PRODUTO", "SG_APRES_PRODUTO");
    lkLocal = lista(tsFicha, dsPadrao, "lkLocal", "ID_LOCAL_ARMAZENA", dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr,
                    "ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA");
    g->addWidget(lblApresentacao, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Local"), tsFicha), 2, 1);
    g->addWidget(lkApresentacao, 3, 0);
    g->addWidget(lkLocal, 3, 1);

    edtQtde = new DBNumberEdit(tsFicha);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtQtde->setDataSource(dsPadrao);
    edtQtde->setDataField(QStringLiteral("QT_ARMAZENA_PRO"));
    lblLote = new QLabel(QStringLiteral("Lote"), tsFicha);
    lblLote->setObjectName(QStringLiteral("lblLote"));
    edtLote = new DBEdit(tsFicha);
    edtLote->setObjectName(QStringLiteral("edtLote"));
    edtLote->setCharCase(DBEdit::CharCase::Upper);
    edtLote->setMaxLength(20);
    edtLote->setDataSource(dsPadrao);
    edtLote->setDataField(QStringLiteral("NO_LOTE"));
    g->addWidget(new QLabel(QStringLiteral("Qtde"), tsFicha), 4, 0);
    g->addWidget(lblLote, 4, 1);
    g->addWidget(edtQtde, 5, 0);
    g->addWidget(edtLote, 5, 1);

    lblPadrao = new QLabel(QStringLiteral("Padrão"), tsFicha);
    lblPadrao->setObjectName(QStringLiteral("lblPadrao"));
    lkPadrao = lista(tsFicha, dsPadrao, "lkPadrao", "ID_PADRAO_QUALIDADE", dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr,
                     "ID_OPCAO_TABELA", "CD_OPCAO_TABELA");
    // Of the four lookup boxes built here, only this one gets setEmptyChoice.
    lkPadrao->setEmptyChoice(true);
    g->addWidget(lblPadrao, 6, 0);
    g->addWidget(lkPadrao, 7, 0);
    // The empty row 8 takes the spare height, keeping the fields at the top.
    g->setRowStretch(8, 1);
    ficha->addLayout(g, 1);

    // The product's balances, everywhere in the warehouse.
    gbEstoque = new QGroupBox(QStringLiteral("Estoque Atual do Produto"), tsFicha);
    gbEstoque->setObjectName(QStringLiteral("gbEstoque"));
    auto* ge = new QVBoxLayout(gbEstoque);
    // Built on the lines' transaction when there is one, otherwise as a dataset with no
    // transaction. It is owned by this screen.
    platform::db::Transaction* tr = tipo_.linhas ? tipo_.linhas->transaction() : nullptr;
    IBQ_EstoqueAtual = tr ? new DataSet(*tr, QString(), this) : new DataSet(this);
    IBQ_EstoqueAtual->setObjectName(QStringLiteral("IBQ_EstoqueAtual"));
    IBQ_EstoqueAtual->setSql(QStringLiteral(
        "select mea.id_est_armazena, mea.qt_est_armazena, tap.sg_apres_produto, tap.id_apres_produto, tla.sg_local_armazena,"
        " tla.id_local_armazena, mea.no_lote, tot.cd_opcao_tabela, tot.id_opcao_tabela from mov_est_armazena mea"
        " inner join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
        " where mea.id_produto = :idProduto order by tap.sg_apres_produto, tla.sg_local_armazena"));
    IBQ_EstoqueAtual->declareField(QStringLiteral("ID_EST_ARMAZENA")).setDisplayFormat(QStringLiteral("###,###,##0"));
    IBQ_EstoqueAtual->declareField(QStringLiteral("QT_EST_ARMAZENA")).setDisplayLabel(QStringLiteral("Qtde"));
    dsEstoqueAtual = new DataSource(IBQ_EstoqueAtual, this);
    dsEstoqueAtual->setObjectName(QStringLiteral("dsEstoqueAtual"));
    dsEstoqueAtual->setProperty("tag", 1);
    grdEstoque = new DBGrid(gbEstoque);
    grdEstoque->setObjectName(QStringLiteral("grdEstoque"));
    grdEstoque->setDataSource(dsEstoqueAtual);
    grdEstoque->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 70);
    grdEstoque->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    grdEstoque->addColumn(QStringLiteral("CD_OPCAO_TABELA"), QStringLiteral("Padrão"), 60);
    grdEstoque->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Local"), 70);
    grdEstoque->addColumn(QStringLiteral("QT_EST_ARMAZENA"), QStringLiteral("Qtde"), 80);
    ge->addWidget(grdEstoque);
    ficha->addWidget(gbEstoque, 1);

    connect(grdEstoque, &DBGrid::doubleClicked, this, &TfrmProdutoMovimento::grdEstoqueDblClick);
    connect(edtLote, &QLineEdit::editingFinished, this, &TfrmProdutoMovimento::edtLoteExit);
    // Another product chosen (in either box), another line shown, or one saved or deleted:
    // that product's balances as they are now; none when the product is cleared.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](platform::data::Field* f) {
        // isVisible keeps the query from running while the screen is hidden; FormShow opens the
        // balances itself at its end.
        if ((!f || f->fieldName() == QLatin1String("ID_PRODUTO")) && isVisible())
            AbreEstoqueAtual();
    });
    // Connected only when the description has a lines dataset. After updates are applied, the same
    // product's balances are reopened to show the new amounts.
    if (tipo_.linhas)
        connect(tipo_.linhas, &DataSet::updatesApplied, this, [this] {
            if (isVisible())
                AbreEstoqueAtual();
        });

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("lkNomeProduto"), QStringLiteral("Produto"), 220);
    DBGrid1->addColumn(QStringLiteral("lkApresentacao"), QStringLiteral("Apresentação"), 80);
    DBGrid1->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    DBGrid1->addColumn(QStringLiteral("lkPadraoQualidade"), QStringLiteral("Padrão"), 60);
    DBGrid1->addColumn(QStringLiteral("lkLocal"), QStringLiteral("Local"), 70);
    DBGrid1->addColumn(QStringLiteral("QT_ARMAZENA_PRO"), QStringLiteral("Qtde"), 80);
    tabela->addWidget(DBGrid1);
    resize(760, 380);
}

// Stores the id here and in the shared dmPadrao field, then sets the lines' parameter named by
// tipo_.parametro. The change title is used only when alteracao is set and one exists; entries
// have none. Example: exits, alteracao, series A, number 15 give "Produtos da Saida  - A - 15".
void TfrmProdutoMovimento::DefineCabecalho(std::int64_t idArmazena, const QString& serie, const QString& numero, bool alteracao)
{
    iidArmazena = idArmazena;
    if (tipo_.iidArmazena)
        *tipo_.iidArmazena = idArmazena;
    const QString titulo = alteracao && !tipo_.tituloAlteracao.isEmpty() ? tipo_.tituloAlteracao : tipo_.tituloLinhas;
    setWindowTitle(titulo + QStringLiteral("  - ") + serie + QStringLiteral(" - ") + numero);
    if (tipo_.linhas)
        tipo_.linhas->setParam(tipo_.parametro, idArmazena);
}

// Reopens the five lookup lists so that rows added elsewhere appear in the boxes.
void TfrmProdutoMovimento::FormShow()
{
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_Produto, dmLookUp->IBQ_CodigoProduto, dmLookUp->IBQ_ApresentacaoProduto, dmLookUp->IBQ_LocalArmazenagem,
                           dmLookUp->IBQ_PadraoQualidade}) {
            l->close();
            l->open();
        }
    // The installation's words for presentation, lot and quality: labels, both grids and
    // the fields (which the filter and sort dialogs show).
    const QString apresentacao = BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO"));
    const QString lote = BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO"));
    const QString padrao = BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO"));
    lblApresentacao->setText(apresentacao);
    lblLote->setText(lote);
    lblPadrao->setText(padrao);
    // columnOfField looks each column up by its field, so the titles follow the fields wherever
    // the columns sit.
    const std::pair<const char*, QString> linhas[] = {{"lkApresentacao", apresentacao}, {"NO_LOTE", lote}, {"lkPadraoQualidade", padrao}};
    for (const auto& [campo, titulo] : linhas)
        DBGrid1->setColumnTitle(DBGrid1->columnOfField(QString::fromLatin1(campo)), titulo);
    const std::pair<const char*, QString> saldos[] = {{"SG_APRES_PRODUTO", apresentacao}, {"NO_LOTE", lote}, {"CD_OPCAO_TABELA", padrao}};
    for (const auto& [campo, titulo] : saldos)
        grdEstoque->setColumnTitle(grdEstoque->columnOfField(QString::fromLatin1(campo)), titulo);
    if (DataSet* ds = tipo_.linhas) {
        ds->declareField(QStringLiteral("ID_APRES_PRODUTO")).setDisplayLabel(apresentacao);
        ds->declareField(QStringLiteral("NO_LOTE")).setDisplayLabel(lote);
        ds->declareField(QStringLiteral("ID_PADRAO_QUALIDADE")).setDisplayLabel(padrao);
        // The lookup fields may not exist in the lines dataset, so findField is used here instead
        // of declareField. The ternary gives lkApresentacao the presentation word and
        // lkPadraoQualidade the standard word.
        for (const char* c : {"lkApresentacao", "lkPadraoQualidade"})
            if (platform::data::Field* f = ds->findField(QString::fromLatin1(c)))
                f->setDisplayLabel(QString::fromLatin1(c) == QLatin1String("lkApresentacao") ? apresentacao : padrao);
    }
    const QString mascara = mascaraQuantidade();
    edtQtde->setDisplayFormat(mascara);
    // The same mask goes on the quantity box and the balance column; it is empty when there is no
    // parameters row.
    IBQ_EstoqueAtual->declareField(QStringLiteral("QT_EST_ARMAZENA")).setDisplayFormat(mascara);
    // The base's show runs before the balances are read, so AbreEstoqueAtual reads the line as the
    // base leaves it.
    TfrmCadastroPadrao::FormShow();
    AbreEstoqueAtual();
}

// Example: iidArmazena 40 gives the clause " and id_armazena = 40". The shared id field is written
// again on each activation because DefineCabecalho on another screen of the same direction may
// have changed it. Entries and exits use separate fields.
void TfrmProdutoMovimento::FormActivate()
{
    // Show all, filter and sort keep to this document's lines; new lines take it.
    mywhere = QStringLiteral(" and id_armazena = %1").arg(iidArmazena);
    if (tipo_.iidArmazena)
        *tipo_.iidArmazena = iidArmazena;
    TfrmCadastroPadrao::FormActivate();
}

bool TfrmProdutoMovimento::FormClose()
{
    // A close the base refuses leaves the header list and the negative-balance check untouched.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // The header screen's list shows the lines as they are now.
    if (DataSet* c = tipo_.consulta; c && tipo_.cabecalho && tipo_.cabecalho->isActive()) {
        c->close();
        // A header being inserted counts as present even when the dataset has no saved rows; an
        // empty header not in insert passes 0.
        const bool temCabecalho = !tipo_.cabecalho->isEmpty() || tipo_.cabecalho->state() == platform::data::DataSetState::Insert;
        c->setParam(QStringLiteral("idArmazena"),
                    temCabecalho ? tipo_.cabecalho->fieldByName(QStringLiteral("ID_ARMAZENA")).asInteger() : std::int64_t(0));
        c->open();
    }
    // The check runs on every close that goes through, and a dialog appears only when some balance
    // is below zero.
    TfrmListaProdutoEstoqueNegativo::Mostra(window());
    return true;
}

// With no line, or a line without a product, the balance grid is closed and stays empty. For the
// same product it is reopened as it stands, picking up saved changes; for another product the
// parameter is set between close and open.
void TfrmProdutoMovimento::AbreEstoqueAtual()
{
    DataSet* ds = dsPadrao->dataSet();
    const Value produto = ds && ds->isActive() && (!ds->isEmpty() || ds->isEditing())
                              ? ds->fieldByName(QStringLiteral("ID_PRODUTO")).value()
                              : Value();
    if (produto.isNull()) {
        IBQ_EstoqueAtual->close();
        return;
    }
    if (IBQ_EstoqueAtual->isActive() && IBQ_EstoqueAtual->param(QStringLiteral("idProduto")) == produto) {
        IBQ_EstoqueAtual->reopen();
        return;
    }
    IBQ_EstoqueAtual->close();
    IBQ_EstoqueAtual->setParam(QStringLiteral("idProduto"), produto);
    IBQ_EstoqueAtual->open();
}

// Needs an open lines dataset holding a record or editing one, and a balance row under the cursor.
// Any field already filled blocks the whole copy. For exits a lot already typed blocks it too, and
// a numeric zero counts as empty. Example: an exit line with quantity 0 and no lot, double-clicked
// on a balance of 12.5, takes quantity 12; 13.5 gives 14.
void TfrmProdutoMovimento::grdEstoqueDblClick()
{
    DataSet* ds = dsPadrao->dataSet();
    DataSet* e = IBQ_EstoqueAtual;
    if (!ds || !ds->isActive() || !e->isActive() || e->isEmpty())
        return;
    if (!ds->isEditing() && ds->isEmpty())
        return;
    // Only into a line still empty: what the user typed is never overwritten.
    auto vazio = [ds, this](const char* c) {
        const platform::data::Field& f = ds->fieldByName(QString::fromLatin1(c));
        if (f.isNull())
            return true;
        // Exits count a zero as empty too.
        return tipo_.copiaQuantidade && f.type() != platform::data::FieldType::String && f.asDecimal().isZero();
    };
    if (!vazio("ID_APRES_PRODUTO") || !vazio("ID_LOCAL_ARMAZENA") || !vazio("ID_PADRAO_QUALIDADE") || !vazio("QT_ARMAZENA_PRO"))
        return;
    if (tipo_.copiaQuantidade && !ds->fieldByName(QStringLiteral("NO_LOTE")).asString().isEmpty())
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("ID_APRES_PRODUTO")).setValue(e->fieldByName(QStringLiteral("ID_APRES_PRODUTO")).value());
    ds->fieldByName(QStringLiteral("ID_LOCAL_ARMAZENA")).setValue(e->fieldByName(QStringLiteral("ID_LOCAL_ARMAZENA")).value());
    if (tipo_.copiaQuantidade) {
        // The whole balance, as a whole number (halves to the even neighbour).
        const Value saldo = e->fieldByName(QStringLiteral("QT_EST_ARMAZENA")).value();
        if (!saldo.isNull())
            ds->fieldByName(QStringLiteral("QT_ARMAZENA_PRO")).setValue(platform::db::Decimal::fromInteger(ArredondaInteiro(saldo.toDecimal())));
    }
    // The standard and the lot are copied only when the balance has them, so the line keeps its
    // null value otherwise.
    if (const Value padrao = e->fieldByName(QStringLiteral("ID_OPCAO_TABELA")).value(); !padrao.isNull())
        ds->fieldByName(QStringLiteral("ID_PADRAO_QUALIDADE")).setValue(padrao);
    if (const Value lote = e->fieldByName(QStringLiteral("NO_LOTE")).value(); !lote.isNull() && !lote.toString().isEmpty())
        ds->fieldByName(QStringLiteral("NO_LOTE")).setValue(lote);
}

// Acts only while the line is being edited and the lot is not null. The value is written back only
// when NormalizaLote changes it, and a result with no characters is stored as null, which clears
// the field.
void TfrmProdutoMovimento::edtLoteExit()
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds || !ds->isEditing())
        return;
    platform::data::Field& f = ds->fieldByName(QStringLiteral("NO_LOTE"));
    if (f.isNull())
        return;
    const QString lote = f.asString();
    const QString normalizado = NormalizaLote(lote);
    if (normalizado != lote)
        f.setValue(normalizado.isEmpty() ? Value() : Value(normalizado));
}

// ------------------------------------------------------------------ entries

namespace {

// Leaves parametro, tituloAlteracao and copiaQuantidade at their defaults. CamposListaEntrada is
// called before the datasets are taken, and with no dmPadrao the lines, header, list and shared id
// are all null.
TipoLinhaMovimento tipoLinhaEntrada()
{
    TipoLinhaMovimento t;
    t.tituloLinhas = QStringLiteral("Produtos da Entrada");
    if (dmPadrao) {
        dmPadrao->CamposListaEntrada();
        t.linhas = dmPadrao->IBQ_ProdutoEntrada;
        t.cabecalho = dmPadrao->IBQ_LancamentoEntrada;
        t.consulta = dmPadrao->IBQ_ConsultaProdutoEntrada;
        t.iidArmazena = &dmPadrao->iidArmazenaEntrada;
    }
    return t;
}

} // namespace

TfrmProdutoEntrada::TfrmProdutoEntrada(QWidget* parent) : TfrmProdutoMovimento(tipoLinhaEntrada(), parent)
{
    setObjectName(QStringLiteral("frmProdutoEntrada"));
}

// ------------------------------------------------------------------ exits

namespace {

// copiaQuantidade switches on the quantity copy and the zero-as-empty rule in grdEstoqueDblClick.
// The exit also names its own lines parameter and shared id field, and has a separate title used
// when changing lines.
TipoLinhaMovimento tipoLinhaSaida()
{
    TipoLinhaMovimento t;
    t.tituloLinhas = QStringLiteral("Produtos da Saída");
    t.tituloAlteracao = QStringLiteral("Produtos da Saida");
    t.parametro = QStringLiteral("idArmazana");
    t.copiaQuantidade = true;
    if (dmPadrao) {
        dmPadrao->CamposListaSaida();
        t.linhas = dmPadrao->IBQ_ProdutoSaida;
        t.cabecalho = dmPadrao->IBQ_LancamentoSaida;
        t.consulta = dmPadrao->IBQ_ConsultaProdutoSaida;
        t.iidArmazena = &dmPadrao->iidArmazenaSaida;
    }
    return t;
}

} // namespace

TfrmProdutoSaida::TfrmProdutoSaida(QWidget* parent) : TfrmProdutoMovimento(tipoLinhaSaida(), parent)
{
    setObjectName(QStringLiteral("frmProdutoSaida"));
}

// ------------------------------------------------------------------ negative balances

std::function<void(TfrmListaProdutoEstoqueNegativo&)> TfrmListaProdutoEstoqueNegativo::executa;

// The query runs in the parameters dataset's transaction when dmPadrao exists. Column titles for
// presentation, lot and standard are read from the legends once, when the dialog is built, and the
// grid is read only. Fechar accepts the dialog.
TfrmListaProdutoEstoqueNegativo::TfrmListaProdutoEstoqueNegativo(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmListaProdutoEstoqueNegativo"));
    setWindowTitle(QStringLiteral("Lista de Produtos com Estoque Negativo"));
    auto* layout = new QVBoxLayout(this);
    lblAtencao = new QLabel(QStringLiteral("ATENÇÃO: Existem estoques negativos na armazenagem."), this);
    lblAtencao->setObjectName(QStringLiteral("lblAtencao"));
    QFont negrito = lblAtencao->font();
    negrito.setBold(true);
    lblAtencao->setFont(negrito);
    layout->addWidget(lblAtencao);
    platform::db::Transaction* tr = dmPadrao ? dmPadrao->IBQ_Parametros->transaction() : nullptr;
    IBQ_EstoqueNegativo = tr ? new DataSet(*tr, QString(), this) : new DataSet(this);
    IBQ_EstoqueNegativo->setObjectName(QStringLiteral("IBQ_EstoqueNegativo"));
    IBQ_EstoqueNegativo->setSql(QStringLiteral(
        "select cp1.cd_produto, cp1.nm_produto, tap.sg_apres_produto, tla.sg_local_armazena, mea.qt_est_armazena, mea.no_lote,"
        " tot.cd_opcao_tabela from mov_est_armazena mea left join cad_produto cp1 on (cp1.id_produto = mea.id_produto)"
        " left join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
        " left join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
        " where mea.qt_est_armazena < 0 order by cp1.cd_produto, tap.sg_apres_produto, tla.sg_local_armazena"));
    IBQ_EstoqueNegativo->declareField(QStringLiteral("QT_EST_ARMAZENA")).setDisplayFormat(mascaraQuantidade());
    dsEstoqueNegativo = new DataSource(IBQ_EstoqueNegativo, this);
    grdProdutos = new DBGrid(this);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(dsEstoqueNegativo);
    grdProdutos->setOptions(DBGrid::ReadOnlyOptions);
    grdProdutos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdProdutos->addColumn(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 80);
    grdProdutos->addColumn(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 220);
    grdProdutos->addColumn(QStringLiteral("SG_APRES_PRODUTO"), BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO")), 80);
    grdProdutos->addColumn(QStringLiteral("NO_LOTE"), BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO")), 90);
    grdProdutos->addColumn(QStringLiteral("CD_OPCAO_TABELA"), BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO")), 60);
    grdProdutos->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Local"), 70);
    grdProdutos->addColumn(QStringLiteral("QT_EST_ARMAZENA"), QStringLiteral("Estoque"), 80);
    layout->addWidget(grdProdutos, 1);
    auto* botoes = new QHBoxLayout();
    btnFechar = new QPushButton(QStringLiteral("Fechar"), this);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addStretch();
    botoes->addWidget(btnFechar);
    layout->addLayout(botoes);
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);
    resize(700, 360);
}

// Builds a new dialog on the stack for each call and returns false, without showing anything, when
// no balance is negative. When executa is set it gets the dialog in place of exec. The dialog is
// destroyed as Mostra returns, so executa cannot keep it.
bool TfrmListaProdutoEstoqueNegativo::Mostra(QWidget* parent)
{
    TfrmListaProdutoEstoqueNegativo lista(parent);
    lista.IBQ_EstoqueNegativo->open();
    if (lista.IBQ_EstoqueNegativo->isEmpty())
        return false;
    if (executa)
        executa(lista);
    else
        lista.exec();
    return true;
}
