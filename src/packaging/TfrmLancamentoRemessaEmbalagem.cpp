/*
 * Records packaging remittances (rows of MOV_EMBALAGEM) and shows each remittance's product lines
 * in a read-only grid below its record. The remittance dataset keeps cached updates behind
 * dsPadrao, while a second query, keyed by IdRemessa, reads that remittance's lines. Signals from
 * dsPadrao and from applied updates run MudouRemessa, which reopens the lines through AbreProdutos
 * and then sets the buttons through HabilitaBotoes. Each line button first saves a pending
 * remittance with SalvaRemessa. It then opens the line screen, deletes a line, captures lines from
 * a document, or prints the packing map and marks its documents remitted. A button is enabled only
 * when the remittance rule allows it and the right recorded in direitos_ during FormShow allows it
 * too.
 */
#include "packaging/TfrmLancamentoRemessaEmbalagem.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "packaging/RemessaEmbalagem.h"
#include "packaging/TfrmCapturaPedidoEmbalagem.h"
#include "packaging/TfrmProdutoRemessaEmbalagem.h"
#include "packaging/TfrmRelatorioMapaEmbalagem.h"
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
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::UpdateSql;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

namespace {

// Without dmPadrao there is no transaction, and callers then build datasets that are not tied to
// one.
platform::db::Transaction* transacaoPrincipal()
{
    return dmPadrao ? dmPadrao->IBQ_Parametros->transaction() : nullptr;
}

// Either way the dataset ends up holding the SQL: with a transaction it goes to the constructor,
// and without one it is set afterwards. The object name is set in both cases.
DataSet* novoDataSet(QObject* dono, const char* nome, const QString& sql)
{
    platform::db::Transaction* tr = transacaoPrincipal();
    auto* ds = tr ? new DataSet(*tr, sql, dono) : new DataSet(dono);
    if (!tr)
        ds->setSql(sql);
    ds->setObjectName(QString::fromLatin1(nome));
    return ds;
}

// Builds a lookup combo whose rows come from `itens`, keyed by `chave` and shown by `mostra`, and
// which writes the chosen key into `campo` of ds's current record. `itens` is null whenever
// dmLookUp is missing.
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

// A function-static list built once. Its order gives both the insert column order and the update
// assignment order, and ID_EMBALAGEM is included so that an insert writes the key.
const QStringList& colunasRemessa()
{
    static const QStringList c = {QStringLiteral("ID_EMBALAGEM"),     QStringLiteral("DT_REMESSA"),          QStringLiteral("ID_VENDEDOR"),
                                  QStringLiteral("ID_TP_EMBALAGEM"),  QStringLiteral("NO_EMBALAGEM"),        QStringLiteral("OP_RETORNO"),
                                  QStringLiteral("DT_RETORNO"),       QStringLiteral("DT_PREVISTA_RETORNO"), QStringLiteral("ID_TP_PRODUTO"),
                                  QStringLiteral("NO_LACRE"),         QStringLiteral("TX_OBSERVACAO")};
    return c;
}

} // namespace

TfrmLancamentoRemessaEmbalagem::TfrmLancamentoRemessaEmbalagem(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmLancamentoRemessaEmbalagem"));
    setWindowTitle(QStringLiteral("Lançamento da Remessa de Embalagem"));

    // The remittances, written through parameterised statements on all columns.
    QStringList parametros, atribuicoes;
    // For NO_LACRE, for example, this adds ":NO_LACRE" to parametros and "NO_LACRE = :NO_LACRE" to
    // atribuicoes.
    for (const QString& c : colunasRemessa()) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // Update and delete find the stored row by OLD_ID_EMBALAGEM, the key as it was before editing;
    // the refresh statement uses the current key. This object has no Qt parent, which is why the
    // destructor deletes it.
    IBU_RemessaEmbalagem = new UpdateSql{
        QStringLiteral("insert into MOV_EMBALAGEM (%1) values (%2)").arg(colunasRemessa().join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
        QStringLiteral("update MOV_EMBALAGEM set %1 where ID_EMBALAGEM = :OLD_ID_EMBALAGEM").arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("delete from MOV_EMBALAGEM where ID_EMBALAGEM = :OLD_ID_EMBALAGEM"),
        QStringLiteral("select * from MOV_EMBALAGEM where ID_EMBALAGEM = :ID_EMBALAGEM")};
    IBQ_RemessaEmbalagem = novoDataSet(this, "IBQ_RemessaEmbalagem", QStringLiteral("select * from mov_embalagem order by dt_remessa desc"));
    IBQ_RemessaEmbalagem->setUpdateObject(IBU_RemessaEmbalagem);
    // Edits stay in the dataset until they are applied; the updatesApplied signal, connected
    // below, reloads the lines when that happens.
    IBQ_RemessaEmbalagem->setCachedUpdates(true);
    const std::pair<const char*, const char*> legendas[] = {
        {"DT_REMESSA", "Data da Remessa"},       {"ID_VENDEDOR", "Destinatário"},         {"ID_TP_EMBALAGEM", "Tipo de Embalagem"},
        {"NO_EMBALAGEM", "Nº Embalagem"},        {"OP_RETORNO", "Irá Retornar"},          {"DT_RETORNO", "Data que Retornou"},
        {"DT_PREVISTA_RETORNO", "Data Prevista do Retorno"}, {"ID_TP_PRODUTO", "Tipo de Produto"}, {"NO_LACRE", "Nº Lacre"},
        {"TX_OBSERVACAO", "Observações"}};
    for (const auto& [campo, legenda] : legendas)
        IBQ_RemessaEmbalagem->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    for (const char* data : {"DT_REMESSA", "DT_RETORNO", "DT_PREVISTA_RETORNO"})
        IBQ_RemessaEmbalagem->declareField(QString::fromLatin1(data)).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    // Without dmLookUp the lk* fields are never declared, even though DBGrid1 still names
    // lkDestinatario, lkTipoProduto and lkTipoEmbalagem as columns.
    if (dmLookUp) {
        IBQ_RemessaEmbalagem->addLookupField(QStringLiteral("lkDestinatario"), QStringLiteral("ID_VENDEDOR"), dmLookUp->IBQ_Pessoas,
                                             QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"))
            .setDisplayLabel(QStringLiteral("Destinatário"));
        IBQ_RemessaEmbalagem->addLookupField(QStringLiteral("lkTipoProduto"), QStringLiteral("ID_TP_PRODUTO"), dmLookUp->IBQ_TipoProduto,
                                             QStringLiteral("ID_TP_PRODUTO"), QStringLiteral("NM_TP_PRODUTO"))
            .setDisplayLabel(QStringLiteral("Tipo de Produto"));
        IBQ_RemessaEmbalagem->addLookupField(QStringLiteral("lkTipoEmbalagem"), QStringLiteral("ID_TP_EMBALAGEM"),
                                             dmLookUp->IBQ_ProdutoEmbalagem, QStringLiteral("ID_PRODUTO"), QStringLiteral("NM_PRODUTO"))
            .setDisplayLabel(QStringLiteral("Tipo de Embalagem"));
    }
    // A new remittance starts as "N", which is ckbRetorno's unchecked value, so both return dates
    // start disabled.
    IBQ_RemessaEmbalagem->onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("OP_RETORNO")).setValue(QStringLiteral("N")); };
    // A packaging number still out with another remittance cannot go out again.
    IBQ_RemessaEmbalagem->beforePost = [](DataSet& d) {
        VerificaEmbalagemEmTransito(d.fieldByName(QStringLiteral("ID_EMBALAGEM")).asInteger(),
                                    d.fieldByName(QStringLiteral("NO_EMBALAGEM")).asString());
    };
    NomeDataSet = IBQ_RemessaEmbalagem;

    // The inner joins carry the product and presentation names into the grid; a line whose product
    // or presentation row is missing does not appear. AbreProdutos sets idEmbalagem before each
    // open.
    IBQ_ProdutoRemessa = novoDataSet(
        this, "IBQ_ProdutoRemessa",
        QStringLiteral("select mep.id_embalagem_produto, mep.cd_subdivisao, cp.nm_produto, tap.ds_apres_produto, tap.sg_apres_produto,"
                       " mep.qt_produto, mep.ds_serie, mep.no_pedido, cp.nm_produto_reduzido, mep.no_lote"
                       " from mov_embalagem_produto mep"
                       " inner join cad_produto cp on (cp.id_produto = mep.id_produto)"
                       " inner join tab_apres_produto tap on (tap.id_apres_produto = mep.id_apres_produto)"
                       " where mep.id_embalagem = :idEmbalagem"
                       " order by mep.cd_subdivisao, mep.ds_serie, mep.no_pedido, cp.nm_produto_reduzido, tap.ds_apres_produto, mep.no_lote"));

    // --- record page
    auto rotulo = [this](const QString& texto) { return new QLabel(texto, tsFicha); };
    auto* ficha = new QVBoxLayout(tsFicha);
    auto* g = new QGridLayout();
    edtDataRemessa = new DBDateEdit(tsFicha);
    edtDataRemessa->setObjectName(QStringLiteral("edtDataRemessa"));
    edtDataRemessa->setMaximumWidth(100);
    edtDataRemessa->setDataSource(dsPadrao);
    edtDataRemessa->setDataField(QStringLiteral("DT_REMESSA"));
    g->addWidget(rotulo(QStringLiteral("Data da Remessa")), 0, 0);
    g->addWidget(edtDataRemessa, 1, 0);

    // Both combos edit ID_VENDEDOR, one showing the person's code and the other the name. Picking
    // in either one writes the same key, so the other follows it.
    lkCodigoDestinatario = lista(tsFicha, dsPadrao, "lkCodigoDestinatario", "ID_VENDEDOR", dmLookUp ? dmLookUp->IBQ_CodigoPessoa : nullptr,
                                 "ID_PESSOA", "CD_PESSOA");
    lkCodigoDestinatario->setMaximumWidth(110);
    lkDestinatario = lista(tsFicha, dsPadrao, "lkDestinatario", "ID_VENDEDOR", dmLookUp ? dmLookUp->IBQ_Pessoas : nullptr, "ID_PESSOA",
                           "NM_PESQUISA");
    auto* linhaDestinatario = new QHBoxLayout();
    linhaDestinatario->addWidget(lkCodigoDestinatario);
    linhaDestinatario->addWidget(lkDestinatario, 1);
    g->addWidget(rotulo(QStringLiteral("Destinatário")), 2, 0, 1, 3);
    g->addLayout(linhaDestinatario, 3, 0, 1, 3);

    // The packaging type is a product: both combos store an ID_PRODUTO from the same list into
    // ID_TP_EMBALAGEM.
    DataSet* embalagens = dmLookUp ? dmLookUp->IBQ_ProdutoEmbalagem : nullptr;
    lkCodigoEmbalagem = lista(tsFicha, dsPadrao, "lkCodigoEmbalagem", "ID_TP_EMBALAGEM", embalagens, "ID_PRODUTO", "CD_PRODUTO");
    lkCodigoEmbalagem->setMaximumWidth(110);
    lkTipoEmbalagem = lista(tsFicha, dsPadrao, "lkTipoEmbalagem", "ID_TP_EMBALAGEM", embalagens, "ID_PRODUTO", "NM_PRODUTO");
    auto* linhaEmbalagem = new QHBoxLayout();
    linhaEmbalagem->addWidget(lkCodigoEmbalagem);
    linhaEmbalagem->addWidget(lkTipoEmbalagem, 1);
    g->addWidget(rotulo(QStringLiteral("Tipo de Embalagem")), 4, 0, 1, 2);
    g->addLayout(linhaEmbalagem, 5, 0, 1, 2);
    edtNumeroEmbalagem = new DBEdit(tsFicha);
    edtNumeroEmbalagem->setObjectName(QStringLiteral("edtNumeroEmbalagem"));
    edtNumeroEmbalagem->setMaxLength(30);
    edtNumeroEmbalagem->setDataSource(dsPadrao);
    edtNumeroEmbalagem->setDataField(QStringLiteral("NO_EMBALAGEM"));
    g->addWidget(rotulo(QStringLiteral("Nº Embalagem")), 4, 2);
    g->addWidget(edtNumeroEmbalagem, 5, 2);

    // The box stores "S" or "N" in OP_RETORNO; HabilitaRetorno reads the box's checked state, not
    // the field.
    ckbRetorno = new DBCheckBox(QStringLiteral("Irá Retornar"), tsFicha);
    ckbRetorno->setObjectName(QStringLiteral("ckbRetorno"));
    ckbRetorno->setValueChecked(QStringLiteral("S"));
    ckbRetorno->setValueUnchecked(QStringLiteral("N"));
    ckbRetorno->setDataSource(dsPadrao);
    ckbRetorno->setDataField(QStringLiteral("OP_RETORNO"));
    edtDataPrevista = new DBDateEdit(tsFicha);
    edtDataPrevista->setObjectName(QStringLiteral("edtDataPrevista"));
    edtDataPrevista->setMaximumWidth(100);
    edtDataPrevista->setDataSource(dsPadrao);
    edtDataPrevista->setDataField(QStringLiteral("DT_PREVISTA_RETORNO"));
    edtDataRetorno = new DBDateEdit(tsFicha);
    edtDataRetorno->setObjectName(QStringLiteral("edtDataRetorno"));
    edtDataRetorno->setMaximumWidth(100);
    edtDataRetorno->setDataSource(dsPadrao);
    edtDataRetorno->setDataField(QStringLiteral("DT_RETORNO"));
    g->addWidget(ckbRetorno, 7, 0);
    g->addWidget(rotulo(QStringLiteral("Data Prevista do Retorno")), 6, 1);
    g->addWidget(rotulo(QStringLiteral("Data que Retornou")), 6, 2);
    g->addWidget(edtDataPrevista, 7, 1);
    g->addWidget(edtDataRetorno, 7, 2);

    lkTipoProduto = lista(tsFicha, dsPadrao, "lkTipoProduto", "ID_TP_PRODUTO", dmLookUp ? dmLookUp->IBQ_TipoProduto : nullptr,
                          "ID_TP_PRODUTO", "NM_TP_PRODUTO");
    // With the empty choice, the product type can be left blank, and it is then shown as "<Não
    // Identificado>".
    lkTipoProduto->setEmptyText(QStringLiteral("<Não Identificado>"));
    lkTipoProduto->setEmptyChoice(true);
    edtLacre = new DBEdit(tsFicha);
    edtLacre->setObjectName(QStringLiteral("edtLacre"));
    edtLacre->setMaxLength(30);
    edtLacre->setDataSource(dsPadrao);
    edtLacre->setDataField(QStringLiteral("NO_LACRE"));
    g->addWidget(rotulo(QStringLiteral("Tipo de Produto")), 8, 0, 1, 2);
    g->addWidget(rotulo(QStringLiteral("Nº Lacre")), 8, 2);
    g->addWidget(lkTipoProduto, 9, 0, 1, 2);
    g->addWidget(edtLacre, 9, 2);

    mmObservacao = new DBMemo(tsFicha);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->setDataSource(dsPadrao);
    mmObservacao->setDataField(QStringLiteral("TX_OBSERVACAO"));
    g->addWidget(rotulo(QStringLiteral("Observações")), 0, 3);
    // The memo spans rows 1 to 9 of column 3, and that column alone takes the spare width.
    g->addWidget(mmObservacao, 1, 3, 9, 1);
    g->setColumnStretch(3, 1);
    ficha->addLayout(g);

    // --- the remittance's products
    gbProdutos = new QGroupBox(QStringLiteral("Produtos da Remessa"), tsFicha);
    gbProdutos->setObjectName(QStringLiteral("gbProdutos"));
    auto* gp = new QHBoxLayout(gbProdutos);
    dsProdutoRemessa = new DataSource(IBQ_ProdutoRemessa, this);
    dsProdutoRemessa->setObjectName(QStringLiteral("dsProdutoRemessa"));
    dsProdutoRemessa->setProperty("tag", 1); // the screen's own statement: the close leaves it
    grdProdutos = new DBGrid(gbProdutos);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(dsProdutoRemessa);
    grdProdutos->addColumn(QStringLiteral("CD_SUBDIVISAO"), QStringLiteral("Local"), 50);
    grdProdutos->addColumn(QStringLiteral("DS_SERIE"), QStringLiteral("Série"), 45);
    grdProdutos->addColumn(QStringLiteral("NO_PEDIDO"), QStringLiteral("Nº Documento"), 85);
    grdProdutos->addColumn(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 220);
    grdProdutos->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 80);
    grdProdutos->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    grdProdutos->addColumn(QStringLiteral("QT_PRODUTO"), QStringLiteral("Qtde"), 80);
    gp->addWidget(grdProdutos, 1);
    auto* botoes = new QVBoxLayout();
    // Each call appends to the same vertical layout, so the order of the calls below is the
    // on-screen order of the buttons.
    auto botao = [this, botoes](const char* nome, const QString& texto, const QString& dica) {
        auto* b = new QPushButton(texto, gbProdutos);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        botoes->addWidget(b);
        return b;
    };
    BitBtn1 = botao("BitBtn1", QStringLiteral("Incluir"), QStringLiteral("Incluir produtos da remessa"));
    BitBtn2 = botao("BitBtn2", QStringLiteral("Alterar"), QStringLiteral("Alterar produtos da remessa"));
    BitBtn3 = botao("BitBtn3", QStringLiteral("Excluir"), QStringLiteral("Excluir produtos da remessa"));
    // The ampersand makes P the mnemonic, which gives the Alt+P named in the tooltip.
    btnCapturaPedido = botao("btnCapturaPedido", QStringLiteral("Ca&pturar Documento"), QStringLiteral("Capturar produtos do Documento ( Alt + P )"));
    BitBtn4 = botao("BitBtn4", QStringLiteral("Imprimir"), QStringLiteral("Imprimir"));
    botoes->addStretch();
    gp->addLayout(botoes);
    ficha->addWidget(gbProdutos, 1);

    connect(BitBtn1, &QPushButton::clicked, this, &TfrmLancamentoRemessaEmbalagem::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmLancamentoRemessaEmbalagem::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmLancamentoRemessaEmbalagem::BitBtn3Click);
    connect(btnCapturaPedido, &QPushButton::clicked, this, &TfrmLancamentoRemessaEmbalagem::btnCapturaPedidoClick);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmLancamentoRemessaEmbalagem::BitBtn4Click);
    // A double click edits only when "Alterar" is enabled, so it respects both the line rule and
    // the user's rights.
    connect(grdProdutos, &DBGrid::doubleClicked, this, [this] {
        if (BitBtn2->isEnabled())
            BitBtn2Click();
    });
    connect(ckbRetorno, &QCheckBox::toggled, this, &TfrmLancamentoRemessaEmbalagem::HabilitaRetorno);

    // Whatever changes the shown remittance (moving, opening, saving, cancelling) reloads its lines.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](platform::data::Field* f) {
        // A null field means the whole record changed, for example after moving or cancelling, so
        // the lines are reloaded. A single-field change matters here only for OP_RETORNO. While
        // the screen is hidden, nothing is reloaded; FormShow calls MudouRemessa itself.
        if (!f && isVisible())
            MudouRemessa();
        else if (f && f->fieldName() == QLatin1String("OP_RETORNO"))
            HabilitaRetorno();
    });
    // After the cached updates are applied, a remittance that was just inserted has its stored id,
    // so its lines and buttons are evaluated again.
    connect(IBQ_RemessaEmbalagem, &DataSet::updatesApplied, this, [this] {
        if (isVisible())
            MudouRemessa();
    });
    // A change between browse, edit and insert changes HabilitaBotoes's remittance rule, because
    // insert counts as a remittance even without an id.
    connect(dsPadrao, &DataSource::stateChanged, this, [this] {
        if (isVisible())
            HabilitaBotoes();
    });
    // Each time the line query resets its rows, "Alterar" and "Excluir" follow whether any lines
    // exist.
    connect(IBQ_ProdutoRemessa, &DataSet::rowsReset, this, &TfrmLancamentoRemessaEmbalagem::HabilitaBotoes);

    // --- list page
    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("DT_REMESSA"), QStringLiteral("Data da Remessa"), 90);
    DBGrid1->addColumn(QStringLiteral("lkDestinatario"), QStringLiteral("Destinatário"), 200);
    DBGrid1->addColumn(QStringLiteral("lkTipoProduto"), QStringLiteral("Tipo de Produto"), 120);
    DBGrid1->addColumn(QStringLiteral("lkTipoEmbalagem"), QStringLiteral("Tipo de Embalagem"), 160);
    DBGrid1->addColumn(QStringLiteral("NO_EMBALAGEM"), QStringLiteral("Nº Embalagem"), 100);
    DBGrid1->addColumn(QStringLiteral("OP_RETORNO"), QStringLiteral("Irá Retornar"), 70);
    DBGrid1->addColumn(QStringLiteral("DT_RETORNO"), QStringLiteral("Data que Retornou"), 100);
    tabela->addWidget(DBGrid1);
    resize(780, 560);
}

// Only the UpdateSql is deleted here; the datasets and widgets have this form as their parent.
TfrmLancamentoRemessaEmbalagem::~TfrmLancamentoRemessaEmbalagem()
{
    delete IBU_RemessaEmbalagem;
}

// Returns 0 when the dataset is closed, or when it is empty and not inserting. Otherwise it
// returns ID_EMBALAGEM of the current record, including a record that is being inserted.
std::int64_t TfrmLancamentoRemessaEmbalagem::IdRemessa() const
{
    DataSet* ds = IBQ_RemessaEmbalagem;
    if (!ds->isActive() || (ds->isEmpty() && ds->state() != DataSetState::Insert))
        return 0;
    return ds->fieldByName(QStringLiteral("ID_EMBALAGEM")).asInteger();
}

// Each grid title takes the installation's legend only when LegendaDefinida returns text; an empty
// legend keeps the title given in the constructor.
void TfrmLancamentoRemessaEmbalagem::FormShow()
{
    // The installation's words for the compartment, the presentation and the lot, when it has them.
    const std::pair<const char*, const char*> legendas[] = {
        {"CD_SUBDIVISAO", "NM_SUB_DIVISAO_ARM"}, {"SG_APRES_PRODUTO", "DS_APRESENTACAO"}, {"NO_LOTE", "NM_LOTE_PRODUTO"}};
    for (const auto& [campo, coluna] : legendas) {
        const QString legenda = LegendaDefinida(QString::fromLatin1(coluna));
        if (!legenda.isEmpty())
            grdProdutos->setColumnTitle(grdProdutos->columnOfField(QString::fromLatin1(campo)), legenda);
    }
    TfrmCadastroPadrao::FormShow();
    // The permission layer has just set each of the screen's buttons by the group's rights:
    // the remittance's rule never turns on a button the user has no right to.
    for (QPushButton* b : {BitBtn1, BitBtn2, BitBtn3, btnCapturaPedido, BitBtn4})
        direitos_.insert(b, b->isEnabled());
    MudouRemessa();
}

// Reloads the lookup lists on every activation, then runs the base activation, then sets the
// buttons again.
void TfrmLancamentoRemessaEmbalagem::FormActivate()
{
    // The lists are read again: persons and products registered elsewhere show up.
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_Pessoas, dmLookUp->IBQ_CodigoPessoa, dmLookUp->IBQ_ProdutoEmbalagem, dmLookUp->IBQ_TipoProduto}) {
            l->close();
            l->open();
        }
    TfrmCadastroPadrao::FormActivate();
    HabilitaBotoes();
}

// When the base refuses to close, the line query is left open and false is passed on.
bool TfrmLancamentoRemessaEmbalagem::FormClose()
{
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    IBQ_ProdutoRemessa->close();
    return true;
}

// The rule and the recorded right must both be true. A control with no recorded right counts as
// allowed, so before the first FormShow the rule alone decides. For example, a rule of true with a
// recorded right of false leaves the control disabled.
void TfrmLancamentoRemessaEmbalagem::Habilita(QWidget* controle, bool regra)
{
    controle->setEnabled(regra && direitos_.value(controle, true));
}

// Reads the check box widget, so it also follows an unposted toggle.
void TfrmLancamentoRemessaEmbalagem::HabilitaRetorno()
{
    const bool retorna = ckbRetorno->isChecked();
    edtDataPrevista->setEnabled(retorna);
    edtDataRetorno->setEnabled(retorna);
}

void TfrmLancamentoRemessaEmbalagem::HabilitaBotoes()
{
    // A new, unsaved remittance enables "Incluir", "Capturar" and "Imprimir", because those
    // buttons save it first. "Alterar" and "Excluir" stay off, because AbreProdutos left the lines
    // closed when the id was 0.
    const bool remessa = IBQ_RemessaEmbalagem->state() == DataSetState::Insert || IdRemessa() > 0;
    const bool linhas = remessa && IBQ_ProdutoRemessa->isActive() && !IBQ_ProdutoRemessa->isEmpty();
    Habilita(BitBtn1, remessa);
    Habilita(btnCapturaPedido, remessa);
    Habilita(BitBtn4, remessa);
    Habilita(BitBtn2, linhas);
    Habilita(BitBtn3, linhas);
}

// The id is read before the close, and the close always happens, so lines from the previous
// remittance never stay on screen. With an id of 0 or below, the query stays closed.
void TfrmLancamentoRemessaEmbalagem::AbreProdutos()
{
    const std::int64_t id = IdRemessa();
    IBQ_ProdutoRemessa->close();
    if (id <= 0) {
        HabilitaBotoes();
        return;
    }
    IBQ_ProdutoRemessa->setParam(QStringLiteral("idEmbalagem"), Value(id));
    IBQ_ProdutoRemessa->open();
    QString mascara;
    // The quantity mask is applied after open, on the field of the opened dataset; without a
    // Principal the mask is set empty.
    if (Principal* p = PrincipalAtual())
        mascara = p->MascaraQuantidade();
    if (platform::data::Field* q = IBQ_ProdutoRemessa->findField(QStringLiteral("QT_PRODUTO")))
        q->setDisplayFormat(mascara);
    HabilitaBotoes();
}

void TfrmLancamentoRemessaEmbalagem::MudouRemessa()
{
    AbreProdutos();
    HabilitaRetorno();
}

// Returns true at once when nothing is being edited. Otherwise it succeeds only if Principal
// reports the save succeeded and the dataset has actually left editing. With no Principal it
// returns false, and callers stop.
bool TfrmLancamentoRemessaEmbalagem::SalvaRemessa()
{
    if (!IBQ_RemessaEmbalagem->isEditing())
        return true;
    Principal* p = PrincipalAtual();
    return p && p->SalvaRegistro(dsPadrao) && !IBQ_RemessaEmbalagem->isEditing();
}

// Does nothing without a Principal or a remittance id. AbreTela receives the screen name, a
// factory bound to this id, and a filter such as " and id_embalagem = 42".
void TfrmLancamentoRemessaEmbalagem::AbreLinhas(std::int64_t linha)
{
    Principal* p = PrincipalAtual();
    const std::int64_t id = IdRemessa();
    if (!p || id <= 0)
        return;
    const QString nome = QStringLiteral("frmProdutoRemessaEmbalagem");
    QWidget* tela = p->AbreTela(
        nome, [id] { return new TfrmProdutoRemessaEmbalagem(id); }, QStringLiteral(" and id_embalagem = %1").arg(id), {});
    auto* linhas = qobject_cast<TfrmProdutoRemessaEmbalagem*>(tela);
    // If AbreTela returns nothing, or something other than the line screen, this screen stays
    // enabled.
    if (!linhas)
        return;
    // This screen waits for the line screen: enabled again, with its lines read again, when it closes.
    setEnabled(false);
    QPointer<TfrmLancamentoRemessaEmbalagem> eu(this);
    // aoFechar runs from the line screen's FormClose. The QPointer turns it into a no-op if this
    // screen has already been destroyed.
    linhas->aoFechar = [eu] {
        if (!eu)
            return;
        eu->setEnabled(true);
        eu->AbreProdutos();
    };
    // This is a fallback for when the line screen is destroyed without aoFechar having run. The
    // isEnabled check stops a second reload when aoFechar already ran.
    connect(linhas, &QObject::destroyed, this, [this] {
        if (!isEnabled()) {
            setEnabled(true);
            AbreProdutos();
        }
    });
    // BitBtn1Click passes 0, so only edits locate a line. The locate is skipped while the line
    // screen is mid-edit, so a pending record is not moved.
    if (linha > 0)
        if (DataSet* ds = linhas->dsPadrao->dataSet(); ds && ds->isActive() && !ds->isEditing())
            ds->locate(QStringLiteral("ID_EMBALAGEM_PRODUTO"), {Value(linha)});
}

// Saving first gives a new remittance its stored id; AbreLinhas does nothing if the id is still 0
// or below.
void TfrmLancamentoRemessaEmbalagem::BitBtn1Click()
{
    if (!SalvaRemessa())
        return;
    AbreLinhas(0);
}

void TfrmLancamentoRemessaEmbalagem::BitBtn2Click()
{
    if (!IBQ_ProdutoRemessa->isActive() || IBQ_ProdutoRemessa->isEmpty())
        return;
    // The line id is read before saving, because a save can reach MudouRemessa and reopen the line
    // query, which would lose the selected row.
    const std::int64_t linha = IBQ_ProdutoRemessa->fieldByName(QStringLiteral("ID_EMBALAGEM_PRODUTO")).asInteger();
    if (!SalvaRemessa())
        return;
    AbreLinhas(linha);
}

void TfrmLancamentoRemessaEmbalagem::BitBtn3Click()
{
    if (!IBQ_ProdutoRemessa->isActive() || IBQ_ProdutoRemessa->isEmpty())
        return;
    // The id is read before the save for the same reason as in BitBtn2Click. The line is deleted
    // directly in its own transaction, and then the list is reread.
    const std::int64_t linha = IBQ_ProdutoRemessa->fieldByName(QStringLiteral("ID_EMBALAGEM_PRODUTO")).asInteger();
    if (!SalvaRemessa())
        return;
    if (!Messages::question(QStringLiteral("Tem certeza que deseja excluir este registro?")))
        return;
    NumaTransacao([linha](platform::db::Transaction& tr) {
        platform::db::Query q(tr, QStringLiteral(" delete from mov_embalagem_produto where id_embalagem_produto = :id"));
        q.setParam(QStringLiteral("id"), Value(linha));
        q.execute();
    });
    AbreProdutos();
}

void TfrmLancamentoRemessaEmbalagem::btnCapturaPedidoClick()
{
    if (!SalvaRemessa())
        return;
    const std::int64_t id = IdRemessa();
    if (id <= 0)
        return;
    // The remittance's ID_VENDEDOR goes to the capture along with its id, and the lines are reread
    // once Executa returns.
    TfrmCapturaPedidoEmbalagem captura(id, IBQ_RemessaEmbalagem->fieldByName(QStringLiteral("ID_VENDEDOR")).asInteger(), this);
    captura.Executa();
    AbreProdutos();
}

void TfrmLancamentoRemessaEmbalagem::BitBtn4Click()
{
    if (!SalvaRemessa())
        return;
    const std::int64_t id = IdRemessa();
    if (id <= 0)
        return;
    // If ContaLinhasSaida returns 0, nothing is printed and no document is marked.
    if (ContaLinhasSaida(TransacaoGeral(), id) == 0) {
        Messages::warning(QStringLiteral("Esta remessa não será impressa pois alguns dos pedidos informados não existem ou não são do tipo"
                                         " saída."));
        return;
    }
    {
        // The scope ends the report's use before the transaction below starts, so documents are
        // marked only after the preview returns.
        RelatorioEmExecucao<TfrmRelatorioMapaEmbalagem> mapa(frmRelatorioMapaEmbalagem);
        mapa->Carrega(id);
        mapa->Visualiza(TfrmRelatorioMapaEmbalagem::Caption(), this);
    }
    // The exit documents are remitted and the commercial document takes the phase of the
    // event, with its log row, all in one commit.
    NumaTransacao([id](platform::db::Transaction& tr) {
        MarcaDocumentosRemetidos(tr, id, Hoje());
        DisparaEventoRemessa(tr, id);
    });
}
