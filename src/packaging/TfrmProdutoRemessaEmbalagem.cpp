/*
 * Edits the product lines (MOV_EMBALAGEM_PRODUTO) of the one remittance whose id is given at
 * construction. The query parameter and mywhere keep every listing to that remittance. Before a
 * post, a new line receives the remittance id, and the document it names must exist in
 * mov_armazena or the line is refused. Leaving the lot field normalises its text, and "Gerar
 * Transferência" saves the line, splits it inside a transaction and moves to the new line. On
 * close, aoFechar is called once so the screen that opened this one can re-enable itself and
 * reread its lines.
 */
#include "packaging/TfrmProdutoRemessaEmbalagem.h"

#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "packaging/RemessaEmbalagem.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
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
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::UpdateSql;
using platform::db::Decimal;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

namespace {

// The key comes first and ID_EMBALAGEM is included, so an insert stores the link to the remittance
// that beforePost fills in.
const QStringList& colunasLinha()
{
    static const QStringList c = {QStringLiteral("ID_EMBALAGEM_PRODUTO"), QStringLiteral("ID_EMBALAGEM"), QStringLiteral("CD_SUBDIVISAO"),
                                  QStringLiteral("ID_PRODUTO"),           QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("QT_PRODUTO"),
                                  QStringLiteral("DS_SERIE"),             QStringLiteral("NO_PEDIDO"),    QStringLiteral("NO_LOTE")};
    return c;
}

DBLookupComboBox* lista(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo, DataSet* itens,
                        const char* chave, const char* mostra)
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

DBEdit* edita(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo, int tamanho)
{
    auto* e = new DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setMaxLength(tamanho);
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(campo));
    return e;
}

} // namespace

TfrmProdutoRemessaEmbalagem::TfrmProdutoRemessaEmbalagem(std::int64_t idEmbalagem, QWidget* parent)
    : TfrmCadastroPadrao(parent), iidEmbalagem(idEmbalagem)
{
    setObjectName(QStringLiteral("frmProdutoRemessaEmbalagem"));
    setWindowTitle(QStringLiteral("Produtos da Remessa"));
    MostrarTodos = QStringLiteral("S");

    QStringList parametros, atribuicoes;
    for (const QString& c : colunasLinha()) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // As with the remittance, update and delete find the stored row by OLD_ID_EMBALAGEM_PRODUTO,
    // the key before editing.
    IBU_ProdutoRemessa = new UpdateSql{
        QStringLiteral("insert into MOV_EMBALAGEM_PRODUTO (%1) values (%2)").arg(colunasLinha().join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
        QStringLiteral("update MOV_EMBALAGEM_PRODUTO set %1 where ID_EMBALAGEM_PRODUTO = :OLD_ID_EMBALAGEM_PRODUTO").arg(atribuicoes.join(QStringLiteral(", "))),
        QStringLiteral("delete from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM_PRODUTO = :OLD_ID_EMBALAGEM_PRODUTO"),
        QStringLiteral("select * from MOV_EMBALAGEM_PRODUTO where ID_EMBALAGEM_PRODUTO = :ID_EMBALAGEM_PRODUTO")};
    const QString sql = QStringLiteral("select * from mov_embalagem_produto where id_embalagem = :idEmbalagem");
    // Without dmPadrao there is no transaction, so the dataset is created bare and the SQL is set
    // afterwards.
    platform::db::Transaction* tr = dmPadrao ? dmPadrao->IBQ_Parametros->transaction() : nullptr;
    IBQ_ProdutoRemessa = tr ? new DataSet(*tr, sql, this) : new DataSet(this);
    if (!tr)
        IBQ_ProdutoRemessa->setSql(sql);
    IBQ_ProdutoRemessa->setObjectName(QStringLiteral("IBQ_ProdutoRemessa"));
    IBQ_ProdutoRemessa->setUpdateObject(IBU_ProdutoRemessa);
    IBQ_ProdutoRemessa->setCachedUpdates(true);
    // Set once here, because the screen never changes remittance during its life.
    IBQ_ProdutoRemessa->setParam(QStringLiteral("idEmbalagem"), Value(idEmbalagem));
    const std::pair<const char*, const char*> legendas[] = {{"CD_SUBDIVISAO", "Local"}, {"ID_PRODUTO", "Produto"},
                                                            {"ID_APRES_PRODUTO", "Apresentação"}, {"QT_PRODUTO", "Qtde"},
                                                            {"DS_SERIE", "Série"}, {"NO_PEDIDO", "Nº Documento"}, {"NO_LOTE", "Lote"}};
    for (const auto& [campo, legenda] : legendas)
        IBQ_ProdutoRemessa->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    IBQ_ProdutoRemessa->declareField(QStringLiteral("QT_PRODUTO")).setTag(2); // the quantity mask
    if (dmLookUp) {
        IBQ_ProdutoRemessa->addLookupField(QStringLiteral("lkNomeProduto"), QStringLiteral("ID_PRODUTO"), dmLookUp->IBQ_Produto,
                                           QStringLiteral("ID_PRODUTO"), QStringLiteral("NM_PRODUTO_REDUZIDO"))
            .setDisplayLabel(QStringLiteral("Produto"));
        IBQ_ProdutoRemessa->addLookupField(QStringLiteral("lkApresentacao"), QStringLiteral("ID_APRES_PRODUTO"),
                                           dmLookUp->IBQ_ApresentacaoProduto, QStringLiteral("ID_APRES_PRODUTO"),
                                           QStringLiteral("SG_APRES_PRODUTO"))
            .setDisplayLabel(QStringLiteral("Apresentação"));
    }
    IBQ_ProdutoRemessa->beforePost = [this](DataSet& d) {
        // Only inserts are stamped, so an edited line keeps its stored ID_EMBALAGEM.
        if (d.state() == DataSetState::Insert)
            d.fieldByName(QStringLiteral("ID_EMBALAGEM")).setValue(Value(iidEmbalagem));
        // The line must point to an existing stock document of that type and number.
        platform::db::Query q(TransacaoGeral(),
                              QStringLiteral(" select count(*) from mov_armazena where  no_documento =:doc and tp_documento =:tipo "));
        q.setParam(QStringLiteral("doc"), d.fieldByName(QStringLiteral("NO_PEDIDO")).value());
        q.setParam(QStringLiteral("tipo"), d.fieldByName(QStringLiteral("DS_SERIE")).value());
        q.open();
        // A query that returns no row counts as 0, which rejects the line.
        const std::int64_t n = q.next() ? q.value(0).toInteger() : 0;
        q.close();
        if (n == 0) {
            Messages::warning(QStringLiteral("O pedido informado não existe ou não é do tipo de saída"));
            Messages::abort();
        }
    };
    NomeDataSet = IBQ_ProdutoRemessa;

    auto* ficha = new QVBoxLayout(tsFicha);
    auto* g = new QGridLayout();
    lblLocal = new QLabel(QStringLiteral("Local"), tsFicha);
    lblLocal->setObjectName(QStringLiteral("lblLocal"));
    // The compartment code takes at most 3 characters.
    edtLocal = edita(tsFicha, dsPadrao, "edtLocal", "CD_SUBDIVISAO", 3);
    edtLocal->setMaximumWidth(60);
    g->addWidget(lblLocal, 0, 0);
    g->addWidget(edtLocal, 1, 0);
    lkCodigoProduto = lista(tsFicha, dsPadrao, "lkCodigoProduto", "ID_PRODUTO", dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                            "ID_PRODUTO", "CD_PRODUTO");
    lkCodigoProduto->setMaximumWidth(130);
    lkProduto = lista(tsFicha, dsPadrao, "lkProduto", "ID_PRODUTO", dmLookUp ? dmLookUp->IBQ_Produto : nullptr, "ID_PRODUTO",
                      "NM_PRODUTO_REDUZIDO");
    auto* linhaProduto = new QHBoxLayout();
    linhaProduto->addWidget(lkCodigoProduto);
    linhaProduto->addWidget(lkProduto, 1);
    g->addWidget(new QLabel(QStringLiteral("Produto"), tsFicha), 0, 1, 1, 3);
    g->addLayout(linhaProduto, 1, 1, 1, 3);

    lblApresentacao = new QLabel(QStringLiteral("Apresentação"), tsFicha);
    lblApresentacao->setObjectName(QStringLiteral("lblApresentacao"));
    lkApresentacao = lista(tsFicha, dsPadrao, "lkApresentacao", "ID_APRES_PRODUTO",
                           dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr, "ID_APRES_PRODUTO", "SG_APRES_PRODUTO");
    edtQtde = new DBNumberEdit(tsFicha);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtQtde->setDataSource(dsPadrao);
    edtQtde->setDataField(QStringLiteral("QT_PRODUTO"));
    edtSerie = edita(tsFicha, dsPadrao, "edtSerie", "DS_SERIE", 3);
    edtSerie->setCharCase(DBEdit::CharCase::Upper);
    edtNumero = edita(tsFicha, dsPadrao, "edtNumero", "NO_PEDIDO", 9);
    // The document number takes digits only, up to 9; the series and the lot are forced to upper
    // case.
    edtNumero->setDigitsOnly(true);
    lblLote = new QLabel(QStringLiteral("Lote"), tsFicha);
    lblLote->setObjectName(QStringLiteral("lblLote"));
    edtLote = edita(tsFicha, dsPadrao, "edtLote", "NO_LOTE", 20);
    edtLote->setCharCase(DBEdit::CharCase::Upper);
    g->addWidget(lblApresentacao, 2, 0);
    g->addWidget(new QLabel(QStringLiteral("Qtde"), tsFicha), 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Série"), tsFicha), 2, 2);
    g->addWidget(new QLabel(QStringLiteral("Nº Documento"), tsFicha), 2, 3);
    g->addWidget(lkApresentacao, 3, 0);
    g->addWidget(edtQtde, 3, 1);
    g->addWidget(edtSerie, 3, 2);
    g->addWidget(edtNumero, 3, 3);
    g->addWidget(lblLote, 4, 0);
    g->addWidget(edtLote, 5, 0, 1, 2);
    ficha->addLayout(g);

    gbTransferencia = new QGroupBox(QStringLiteral("Transferência Parcial para Outro Local"), tsFicha);
    gbTransferencia->setObjectName(QStringLiteral("gbTransferencia"));
    auto* gt = new QHBoxLayout(gbTransferencia);
    gt->addWidget(new QLabel(QStringLiteral("Manter"), gbTransferencia));
    ceManterUnidades = new QLineEdit(gbTransferencia);
    ceManterUnidades->setObjectName(QStringLiteral("ceManterUnidades"));
    ceManterUnidades->setAlignment(Qt::AlignRight);
    ceManterUnidades->setMaximumWidth(80);
    // Starts at 0, which is also what unreadable text becomes when the transfer runs.
    ceManterUnidades->setText(QStringLiteral("0"));
    gt->addWidget(ceManterUnidades);
    gt->addWidget(new QLabel(QStringLiteral("unidades neste local"), gbTransferencia));
    lblTransfLocal = new QLabel(QStringLiteral("e o restante transferir para"), gbTransferencia);
    lblTransfLocal->setObjectName(QStringLiteral("lblTransfLocal"));
    gt->addWidget(lblTransfLocal);
    edtTransfLocal = new QLineEdit(gbTransferencia);
    edtTransfLocal->setObjectName(QStringLiteral("edtTransfLocal"));
    edtTransfLocal->setMaxLength(3);
    edtTransfLocal->setMaximumWidth(60);
    gt->addWidget(edtTransfLocal);
    btnGerarTransferencia = new QPushButton(QStringLiteral("Gerar Transferência"), gbTransferencia);
    btnGerarTransferencia->setObjectName(QStringLiteral("btnGerarTransferencia"));
    gt->addWidget(btnGerarTransferencia);
    gt->addStretch();
    ficha->addWidget(gbTransferencia);
    ficha->addStretch();

    connect(edtLote, &QLineEdit::editingFinished, this, &TfrmProdutoRemessaEmbalagem::edtLoteExit);
    connect(btnGerarTransferencia, &QPushButton::clicked, this, &TfrmProdutoRemessaEmbalagem::btnGerarTransferenciaClick);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("CD_SUBDIVISAO"), QStringLiteral("Local"), 50);
    DBGrid1->addColumn(QStringLiteral("lkNomeProduto"), QStringLiteral("Produto"), 200);
    DBGrid1->addColumn(QStringLiteral("lkApresentacao"), QStringLiteral("Apresentação"), 80);
    DBGrid1->addColumn(QStringLiteral("QT_PRODUTO"), QStringLiteral("Qtde"), 80);
    DBGrid1->addColumn(QStringLiteral("DS_SERIE"), QStringLiteral("Série"), 45);
    DBGrid1->addColumn(QStringLiteral("NO_PEDIDO"), QStringLiteral("Nº Documento"), 85);
    DBGrid1->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    tabela->addWidget(DBGrid1);
    resize(720, 320);
}

TfrmProdutoRemessaEmbalagem::~TfrmProdutoRemessaEmbalagem()
{
    delete IBU_ProdutoRemessa;
}

// The lookup lists are reread on every show, so products registered elsewhere appear.
void TfrmProdutoRemessaEmbalagem::FormShow()
{
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_Produto, dmLookUp->IBQ_CodigoProduto, dmLookUp->IBQ_ApresentacaoProduto}) {
            l->close();
            l->open();
        }
    // The installation's words: the compartment only when it names the sub-division,
    // the presentation and the lot always.
    const QString local = LegendaDefinida(QStringLiteral("NM_SUB_DIVISAO_ARM"));
    const QString apresentacao = BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO"));
    const QString lote = BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO"));
    // An empty legend keeps "Local". The presentation and lot labels, and the grid's lot title,
    // always take the parameter text, even when it is empty.
    if (!local.isEmpty())
        lblLocal->setText(local);
    lblApresentacao->setText(apresentacao);
    lblLote->setText(lote);
    DBGrid1->setColumnTitle(DBGrid1->columnOfField(QStringLiteral("NO_LOTE")), lote);
    lblTransfLocal->setText(QStringLiteral("o restante transferir para ") + BuscaLegendaParametro(QStringLiteral("NM_SUB_DIVISAO_ARM")));
    TfrmCadastroPadrao::FormShow();
}

// Set on every activation, before the base activation uses it.
void TfrmProdutoRemessaEmbalagem::FormActivate()
{
    // Show all, filter and sort keep to this remittance's lines.
    mywhere = QStringLiteral(" and id_embalagem = %1").arg(iidEmbalagem);
    TfrmCadastroPadrao::FormActivate();
}

// Nothing runs if the base refuses to close.
bool TfrmProdutoRemessaEmbalagem::FormClose()
{
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    if (aoFechar) {
        // The callback is moved out and cleared before it is called, so it runs at most once, even
        // if the call leads to another close.
        auto avisa = std::move(aoFechar);
        aoFechar = nullptr;
        avisa();
    }
    return true;
}

// Acts only while editing and only on a lot that is not null.
void TfrmProdutoRemessaEmbalagem::edtLoteExit()
{
    DataSet* ds = IBQ_ProdutoRemessa;
    if (!ds->isEditing())
        return;
    platform::data::Field& f = ds->fieldByName(QStringLiteral("NO_LOTE"));
    if (f.isNull())
        return;
    const QString lote = f.asString();
    const QString normalizado = NormalizaLote(lote);
    // Only a changed value is written back. A lot that normalises to empty text is stored as null
    // rather than as an empty string.
    if (normalizado != lote)
        f.setValue(normalizado.isEmpty() ? Value() : Value(normalizado));
}

void TfrmProdutoRemessaEmbalagem::btnGerarTransferenciaClick()
{
    DataSet* ds = IBQ_ProdutoRemessa;
    Principal* p = PrincipalAtual();
    // A pending edit must be saved first; the transfer stops if there is no Principal, if the save
    // fails, or if the record is still being edited.
    if (ds->isEditing() && (!p || !p->SalvaRegistro(dsPadrao) || ds->isEditing()))
        return;
    if (!ds->isActive() || ds->isEmpty())
        return;
    const std::int64_t linha = ds->fieldByName(QStringLiteral("ID_EMBALAGEM_PRODUTO")).asInteger();
    // Text that does not read as a number keeps nothing, and is refused as such.
    const Decimal manter = platform::data::parseNumber(ceManterUnidades->text()).value_or(Decimal());
    const QString destino = edtTransfLocal->text();
    std::int64_t nova = 0;
    // `nova` is captured by reference and receives the id of the line that
    // GeraTransferenciaParcial created, or stays 0.
    NumaTransacao([&](platform::db::Transaction& tr) { nova = GeraTransferenciaParcial(tr, linha, manter, destino); });
    // When Principal reports the data as active, the whole list is shown again; otherwise only
    // this query is reopened.
    if (p && p->DadosAtivos(dsPadrao))
        p->MostraTodos();
    else
        ds->reopen();
    // The cursor moves to the new line only when the transfer returned an id.
    if (nova > 0)
        ds->locate(QStringLiteral("ID_EMBALAGEM_PRODUTO"), {Value(nova)});
    setFocus();
}
