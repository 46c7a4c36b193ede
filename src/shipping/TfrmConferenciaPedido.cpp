/*
 * Checks the order waiting in a chosen separation location against that location's stock. Choosing
 * a location stores the first order in phase -3 there in iidPedido and shows its complementary
 * locations. "Conferir Pedido" then runs three steps in order: VerificaLiberacao,
 * ComparaPedidoLocal, and the step that follows from the comparison. Any refusal goes through
 * recusa, which warns and aborts; the button's slot catches that abort, so the click simply stops.
 * ComparaPedidoLocal leaves only differing products in cdsRelatorio. If it is empty, the order
 * moves to phase -4 and the count opens through abreContagem; otherwise the divergence report is
 * shown.
 */
#include "shipping/TfrmConferenciaPedido.h"

#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "shipping/TfrmContagemConferenciaPedido.h"
#include "shipping/TfrmRelatorioConferenciaPedido.h"
#include "stock/TdmLookUp.h"

#include <QCoreApplication>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>

using platform::data::DataSet;
using platform::data::MemDataSet;
using platform::db::Decimal;
using platform::db::Value;
using platform::widgets::DBLookupComboBox;
namespace Messages = platform::widgets::Messages;

// Callers can replace this hook. When it is empty, btnConfirmarClick still moves the order to
// phase -4 but opens no count.
TfrmConferenciaPedido::AbreContagem TfrmConferenciaPedido::abreContagem = &TfrmContagemConferenciaPedido::Abre;

namespace {

// Used both when no order was found on choosing the location and when the release query finds
// none.
const QString SemPedido = QStringLiteral("Não foi encontrado Pedido deste Local de Separação e com a Situação AGUARDANDO CONFERÊNCIA.");

QString numero(std::int64_t valor)
{
    return QString::number(valor);
}

// Shows the refusal and ends the operation quietly.
[[noreturn]] void recusa(const QString& mensagem)
{
    Messages::warning(mensagem);
    // The function is [[noreturn]], so control leaves here. The Confirm slot in the constructor
    // catches the resulting platform::Abort, and nothing after a refusal runs.
    Messages::abort();
}

} // namespace

TfrmConferenciaPedido::TfrmConferenciaPedido(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmConferenciaPedido"));
    setWindowTitle(QStringLiteral("Conferência de Pedidos"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    // The field is hidden, but its text stays the title that ImprimeDivergencias gives the report.
    mskNomeRelatorio->setText(QStringLiteral("Divergências do Pedido"));

    auto* layout = new QVBoxLayout(pnlParametros);
    auto* campos = new QFormLayout;
    lblLocalArmazenagem = new QLabel(QStringLiteral("Local de Separação"), pnlParametros);
    lblLocalArmazenagem->setObjectName(QStringLiteral("lblLocalArmazenagem"));
    lkLocalArmazenagem = new DBLookupComboBox(pnlParametros);
    lkLocalArmazenagem->setObjectName(QStringLiteral("lkLocalArmazenagem"));
    // Without dmLookUp the combo has no list, and FormActivate skips its refresh.
    lkLocalArmazenagem->setListDataSet(dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr);
    lkLocalArmazenagem->setKeyField(QStringLiteral("ID_LOCAL_ARMAZENA"));
    lkLocalArmazenagem->setListField(QStringLiteral("SG_LOCAL_ARMAZENA"));
    lblLocalArmazenagem->setBuddy(lkLocalArmazenagem);
    campos->addRow(lblLocalArmazenagem, lkLocalArmazenagem);
    lblLocaisComplementares = new QLabel(QStringLiteral("Locais Complementares"), pnlParametros);
    lblLocaisComplementares->setObjectName(QStringLiteral("lblLocaisComplementares"));
    mskLocaisComplementares = new QLineEdit(pnlParametros);
    mskLocaisComplementares->setObjectName(QStringLiteral("mskLocaisComplementares"));
    // The field is filled only by lkLocalArmazenagemChange. ClickFocus keeps it out of the Tab
    // order.
    mskLocaisComplementares->setReadOnly(true);
    mskLocaisComplementares->setFocusPolicy(Qt::ClickFocus);
    QPalette cinza = mskLocaisComplementares->palette();
    cinza.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    mskLocaisComplementares->setPalette(cinza);
    lblLocaisComplementares->setBuddy(mskLocaisComplementares);
    campos->addRow(lblLocaisComplementares, mskLocaisComplementares);
    layout->addLayout(campos);
    lblAguarde = new QLabel(QStringLiteral("Aguarde ..."), pnlParametros);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    Gauge1 = new QProgressBar(pnlParametros);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->hide();
    layout->addWidget(lblAguarde);
    layout->addWidget(Gauge1);
    layout->addStretch();

    btnConfirmar->setText(QStringLiteral("Conferir Pedido"));

    cdsRelatorio = new MemDataSet(this);
    cdsRelatorio->setObjectName(QStringLiteral("cdsRelatorio"));
    // Defines the comparison's fields before ComparaPedidoLocal first opens the set.
    CamposConferenciaPedido(*cdsRelatorio);

    // Every change of key reads the waiting order again, so iidPedido always belongs to the
    // location shown.
    connect(lkLocalArmazenagem, &DBLookupComboBox::keyValueChanged, this, [this] { lkLocalArmazenagemChange(); });
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        try {
            // Only platform::Abort is swallowed; any other exception still leaves the slot.
            btnConfirmarClick();
        } catch (const platform::Abort&) {
        }
    });
    resize(460, 200);
}

TfrmConferenciaPedido::~TfrmConferenciaPedido() = default;

void TfrmConferenciaPedido::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // Without access permission, the lookup list is not reloaded.
    if (!PermissaoAcesso)
        return;
    // Locations registered meanwhile show up; the choice stays.
    if (DataSet* lista = lkLocalArmazenagem->listDataSet()) {
        // Closing and reopening the list drops the current key, so the key is saved first and put
        // back after the reload.
        const Value escolhido = lkLocalArmazenagem->keyValue();
        lista->close();
        lista->open();
        lkLocalArmazenagem->setKeyValue(escolhido);
    }
}

void TfrmConferenciaPedido::lkLocalArmazenagemChange()
{
    // Cleared first, so a null choice or a location without an order leaves 0, which
    // btnConfirmarClick refuses with SemPedido.
    iidPedido = 0;
    mskLocaisComplementares->clear();
    const Value local = lkLocalArmazenagem->keyValue();
    if (local.isNull())
        return;
    DataSet consulta;
    // The location id is numeric and goes into the text as a number. Phase -3 is the situation
    // that SemPedido calls waiting for checking.
    AbreConsulta(consulta, QStringLiteral(" select mc.id_nf_comercio, mc.ds_local_complementar from mov_nf_comercio mc where mc.id_local_armazena = ")
                               + numero(local.toInteger()) + QStringLiteral(" and mc.id_situacao_orcamento = -3"));
    if (!consulta.isEmpty()) {
        // Only the first row is taken; VerificaLiberacao refuses when more than one order is
        // waiting.
        iidPedido = int(consulta.field(0).asInteger());
        mskLocaisComplementares->setText(consulta.field(1).asString());
    }
    consulta.close();
}

void TfrmConferenciaPedido::VerificaLiberacao(std::int64_t idLocal)
{
    DataSet consulta;
    // The left join keeps an order whose phase has no fix_situacao_orcamento row; its
    // ST_LIBERADO_COMERCIAL is then null and fails the release check.
    AbreConsulta(consulta, QStringLiteral(" select mc.id_nf_comercio, mc.id_st_nf, mc.id_tp_mov_estoque, fso.st_liberado_comercial from"
                                          " mov_nf_comercio mc left join fix_situacao_orcamento fso on (fso.id_situacao_orcamento ="
                                          " mc.id_situacao_orcamento) where mc.id_local_armazena = ")
                               + numero(idLocal) + QStringLiteral(" and mc.id_situacao_orcamento = -3"));
    if (consulta.isEmpty())
        recusa(SemPedido);
    const Value situacao = consulta.fieldByName(QStringLiteral("ID_ST_NF")).value();
    // Only situations 3 and 5 pass, the ones the message calls Impresso and Arquivado; a null
    // situation is refused too.
    if (situacao.isNull() || (situacao.toInteger() != 3 && situacao.toInteger() != 5))
        recusa(QStringLiteral("O Pedido deve estar na situação Impresso ou Arquivado."));
    // A phase without its row is not released either.
    if (consulta.fieldByName(QStringLiteral("ST_LIBERADO_COMERCIAL")).asString() != QLatin1String("S"))
        recusa(QStringLiteral("O Pedido deve estar Liberado pelo Comercial."));
    // The situation and release checks read the first row, so with several waiting orders those
    // refusals can come before this one.
    if (consulta.recordCount() > 1)
        recusa(QStringLiteral("Existem vários pedidos neste local e aguardando conferência."));
    // Another order took the place of the one found when the location was chosen
    // (that one was checked elsewhere meanwhile): the order checked is the one compared.
    const bool outroPedido = consulta.field(0).asInteger() != iidPedido;
    // Closed before consulta is reused for the payment count.
    consulta.close();
    if (outroPedido)
        lkLocalArmazenagemChange();

    // A payment whose situation is missing or carries no flag is not released.
    AbreConsulta(consulta, QStringLiteral(" select count(*) from mov_financeiro mf left join tab_situacao_cobranca tsc on"
                                          " (tsc.id_situacao_cobranca = mf.id_situacao_cobranca) where mf.id_nf_comercio = ")
                               + numero(iidPedido) + QStringLiteral(" and coalesce(tsc.st_liberado_financeiro, 'N') <> 'S'"));
    const std::int64_t bloqueados = consulta.field(0).asInteger();
    consulta.close();
    if (bloqueados > 0)
        recusa(QStringLiteral("Todos os pagamentos do Pedido devem estar Liberados pelo Financeiro."));

    // Only a warning: the comparison still runs.
    if (!mskLocaisComplementares->text().trimmed().isEmpty())
        Messages::warning(QStringLiteral("ATENÇÃO: Existem locais complementares deste pedido."));
}

void TfrmConferenciaPedido::ComparaPedidoLocal(std::int64_t idLocal)
{
    cdsRelatorio->close();
    // Reopened before each comparison, because btnConfirmarClick reads an empty set as "no
    // difference".
    cdsRelatorio->open();
    DataSet pedido, local, produto;
    // Quantities are summed per product, since an order can list one product in several items.
    AbreConsulta(pedido, QStringLiteral(" select mci.id_produto, sum(mci.qt_produto) as qtde from mov_nf_comercio_item mci"
                                        " where mci.id_nf_comercio = ")
                             + numero(iidPedido) + QStringLiteral(" group by mci.id_produto"));
    AbreConsulta(local, QStringLiteral(" select mea.id_produto, sum(mea.qt_est_armazena) as qtde from mov_est_armazena mea"
                                       " where mea.id_local_armazena = ")
                            + numero(idLocal) + QStringLiteral(" group by mea.id_produto"));

    lblAguarde->show();
    // One step per order row and per location row. The minimum of 1 keeps a valid range when both
    // queries are empty.
    Gauge1->setRange(0, std::max(1, pedido.recordCount() + local.recordCount()));
    Gauge1->setValue(0);
    Gauge1->show();
    // Repaints the gauge without taking clicks or keys, so the button cannot start a second
    // comparison midway.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    auto avanca = [this] {
        Gauge1->setValue(Gauge1->value() + 1);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    // A new record with the product's code and description for documents.
    auto novoRegistro = [&](std::int64_t idProduto) {
        AbreConsulta(produto, QStringLiteral(" select cd_produto, ds_produto_nf from cad_produto where id_produto = ") + numero(idProduto));
        cdsRelatorio->append();
        cdsRelatorio->fieldByName(QStringLiteral("id_produto")).setValue(Value(idProduto));
        if (!produto.isEmpty()) {
            cdsRelatorio->fieldByName(QStringLiteral("cd_produto")).setValue(produto.field(0).value());
            cdsRelatorio->fieldByName(QStringLiteral("ds_produto_nf")).setValue(produto.field(1).value());
        }
        produto.close();
    };
    auto inteiro = [](const DataSet& ds) {
        const Value v = ds.fieldByName(QStringLiteral("QTDE")).value();
        // Quantities are rounded to whole units; a null sum counts as 0.
        return v.isNull() ? std::int64_t(0) : ArredondaInteiro(v.toDecimal());
    };

    try {
        // What the order asks for: every product missing until the location says otherwise.
        for (pedido.first(); !pedido.eof(); pedido.next()) {
            // Example: the order asks 5 of a product. The record starts with pedido 5, armazenagem
            // 0, diferença 5 and grupo 1, as if the location had none.
            const std::int64_t qtde = inteiro(pedido);
            novoRegistro(pedido.field(0).asInteger());
            cdsRelatorio->fieldByName(QStringLiteral("qtde_pedido")).setValue(Value(qtde));
            cdsRelatorio->fieldByName(QStringLiteral("qtde_armazenagem")).setValue(Value(std::int64_t(0)));
            cdsRelatorio->fieldByName(QStringLiteral("qtde_diferenca")).setValue(Value(qtde));
            cdsRelatorio->fieldByName(QStringLiteral("grupo")).setValue(Value(1));
            cdsRelatorio->post();
            avanca();
        }
        // What the location holds.
        for (local.first(); !local.eof(); local.next()) {
            const std::int64_t idProduto = local.field(0).asInteger();
            const std::int64_t armazenagem = inteiro(local);
            // Example with pedido 5: stock 5 deletes the record; stock 3 gives diferença 2, grupo
            // 1; stock 7 gives diferença 2, grupo -1.
            if (cdsRelatorio->locate(QStringLiteral("id_produto"), {Value(idProduto)})) {
                const std::int64_t qtdePedido = cdsRelatorio->fieldByName(QStringLiteral("qtde_pedido")).asInteger();
                if (qtdePedido == armazenagem) {
                    cdsRelatorio->deleteRecord();
                } else {
                    cdsRelatorio->edit();
                    cdsRelatorio->fieldByName(QStringLiteral("qtde_armazenagem")).setValue(Value(armazenagem));
                    cdsRelatorio->fieldByName(QStringLiteral("qtde_diferenca")).setValue(Value(std::abs(qtdePedido - armazenagem)));
                    cdsRelatorio->fieldByName(QStringLiteral("grupo")).setValue(Value(armazenagem < qtdePedido ? 1 : -1));
                    cdsRelatorio->post();
                }
            } else if (armazenagem != 0) {
                novoRegistro(idProduto);
                cdsRelatorio->fieldByName(QStringLiteral("qtde_pedido")).setValue(Value(std::int64_t(0)));
                cdsRelatorio->fieldByName(QStringLiteral("qtde_armazenagem")).setValue(Value(armazenagem));
                cdsRelatorio->fieldByName(QStringLiteral("qtde_diferenca")).setValue(Value(std::abs(armazenagem)));
                cdsRelatorio->fieldByName(QStringLiteral("grupo")).setValue(Value(armazenagem > 0 ? -1 : 1));
                cdsRelatorio->post();
            }
            avanca();
        }
    } catch (...) {
        // Hides the waiting widgets on any failure, then rethrows so the click stops.
        lblAguarde->hide();
        Gauge1->hide();
        throw;
    }
    pedido.close();
    local.close();
    lblAguarde->hide();
    Gauge1->hide();
}

void TfrmConferenciaPedido::btnConfirmarClick()
{
    const Value local = lkLocalArmazenagem->keyValue();
    if (local.isNull()) {
        lkLocalArmazenagem->setFocus();
        recusa(QStringLiteral("Informe o Local de Separação"));
    }
    // 0 means lkLocalArmazenagemChange found no order for the chosen location.
    if (iidPedido == 0)
        recusa(SemPedido);
    VerificaLiberacao(local.toInteger());
    ComparaPedidoLocal(local.toInteger());

    // The abbreviation and the complementary locations are read before the count.
    // lkLocalArmazenagemChange clears the field afterwards.
    const QString sgLocal = lkLocalArmazenagem->displayValue();
    const QString complementares = mskLocaisComplementares->text();
    if (cdsRelatorio->isEmpty()) {
        // The phase changes before the count opens. A diverging count sets the order back to -3.
        AlteraFaseDocumento(iidPedido, -4);
        if (abreContagem)
            abreContagem(iidPedido, sgLocal, complementares);
        // The order is no longer waiting here (unless the count sent it back).
        lkLocalArmazenagemChange();
        return;
    }
    ImprimeDivergencias();
}

void TfrmConferenciaPedido::ImprimeDivergencias()
{
    RelatorioEmExecucao<TfrmRelatorioConferenciaPedido> relatorio(frmRelatorioConferenciaPedido);
    Principal* principal = PrincipalAtual();
    // An empty mask is passed when no main window exists.
    relatorio->Carrega(*cdsRelatorio, lkLocalArmazenagem->displayValue(), mskLocaisComplementares->text(),
                       principal ? principal->MascaraQuantidade() : QString());
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
