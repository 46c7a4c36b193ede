/*
 * Builds the report of one product's physical stock per storage location. Consulta assembles the
 * statement that sums the movement quantities per location, lot and quality standard.
 * CodigoProduto reads the product code that the header can show. The constructor calls Layout once
 * to fix the bands. Layout creates the header labels qrlProduto, qrlCodigo and qrlTipoEstoque
 * empty, and the total only gets its mask in InicioRelatorio, when the report starts.
 */
#include "reports/TfrmRelatorioEstoqueProduto.h"

#include "common/UnFuncoes.h"
#include "platform/db/Query.h"

using platform::db::Value;
using namespace platform::report;

TfrmRelatorioEstoqueProduto* frmRelatorioEstoqueProduto = nullptr;

namespace {

// Left edges of the columns; a heading and its detail cell share the same X so they line up, e.g.
// the quantity starts at 102 with width 24 and ends at 126, just before the lot at 130.
constexpr double XLocal = 0, XSigla = 80, XEstoque = 102, XLote = 130, XPadrao = 165;
constexpr double Altura = 4;
// Shared by the detail quantity and the total, so both group the digits the same way.
const QString MascaraQuantidade = QStringLiteral("###,###,##0");

} // namespace

TfrmRelatorioEstoqueProduto::TfrmRelatorioEstoqueProduto(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoqueProduto"), parent)
{
    Layout();
}

ConsultaRelatorio TfrmRelatorioEstoqueProduto::Consulta(std::int64_t produto, const Value& tipoEstoque)
{
    // The inner join drops movements whose location is of stock type 4 or 5. The left join keeps
    // movements with no quality standard, leaving CD_OPCAO_TABELA null. The product key closes the
    // where clause so that further conditions can be appended after it.
    ConsultaRelatorio c(QStringLiteral(
        " select tla.ds_local_armazena, tla.sg_local_armazena, Sum(mea.qt_est_armazena) as qt_est_armazena,  mea.no_lote, tot.cd_opcao_tabela"
        " from mov_est_armazena mea inner join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena "
        " and tla.id_tp_estoque <> 4 and tla.id_tp_estoque <> 5 ) "
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
        " where mea.id_produto = ")
        + ConsultaRelatorio::Chave(produto));
    // Adds the stock-type condition on the joined location after the product condition, with the
    // value passed as given.
    c.chave(QStringLiteral("tla.id_tp_estoque"), tipoEstoque);
    // Every non-aggregated select column is listed, so all movements of one location, lot and
    // standard merge into one line, e.g. movements of 10 and 5 on the same lot print a single 15.
    c.linha(QStringLiteral(" group by tla.ds_local_armazena, tla.sg_local_armazena, mea.no_lote, tot.cd_opcao_tabela"));
    return c;
}

QString TfrmRelatorioEstoqueProduto::CodigoProduto(std::int64_t produto)
{
    // Runs on the general transaction with the product key embedded as a literal.
    platform::db::Query q(TransacaoGeral(),
                          QStringLiteral(" select cd_produto from cad_produto where id_produto = ") + ConsultaRelatorio::Chave(produto));
    q.open();
    // Only the first row is read; when there is no row the result is an empty string.
    const QString codigo = q.next() ? q.value(0).toString() : QString();
    q.close();
    return codigo;
}

void TfrmRelatorioEstoqueProduto::InicioRelatorio()
{
    // Layout created the total with the engine's default mask; setting it here at each start gives
    // it the same mask as the detail quantities.
    qreTotal->mask = MascaraQuantidade;
}

void TfrmRelatorioEstoqueProduto::Layout()
{
    // Holds the logo, the title, the three parameter lines and the column headings, whose row at
    // 34 with height 4 ends at 38, inside the band's height of 40.
    Band& cabecalho = qr.titleBand(QStringLiteral("rbTitulo"));
    cabecalho.height = 40;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 145, 9), QStringLiteral("Estoque Físico do Produto e Tipo de Estoque"), 14);
    Rotulo(cabecalho, QStringLiteral("lblProduto"), QRectF(0, 21, 25, Altura), QStringLiteral("Produto:"), Qt::AlignLeft, true);
    qrlProduto = &Rotulo(cabecalho, QStringLiteral("qrlProduto"), QRectF(26, 21, 110, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblCodigo"), QRectF(140, 21, 14, Altura), QStringLiteral("Código:"), Qt::AlignLeft, true);
    qrlCodigo = &Rotulo(cabecalho, QStringLiteral("qrlCodigo"), QRectF(155, 21, 35, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblTipoEstoque"), QRectF(0, 26, 25, Altura), QStringLiteral("Tipo de Estoque:"), Qt::AlignLeft, true);
    qrlTipoEstoque = &Rotulo(cabecalho, QStringLiteral("qrlTipoEstoque"), QRectF(26, 26, 110, Altura), {});
    Cabecalho(cabecalho, QStringLiteral("lblLocal"), QRectF(XLocal, 34, 78, Altura), QStringLiteral("Local de Armazenagem"));
    Cabecalho(cabecalho, QStringLiteral("lblSigla"), QRectF(XSigla, 34, 20, Altura), QStringLiteral("Sigla"));
    Cabecalho(cabecalho, QStringLiteral("lblEstoque"), QRectF(XEstoque, 34, 24, Altura), QStringLiteral("Estoque"), Qt::AlignRight);
    CabecalhoConfiguravel(cabecalho, QStringLiteral("lblLote"), QRectF(XLote, 34, 33, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(cabecalho, QStringLiteral("lblPadrao"), QRectF(XPadrao, 34, 25, Altura), QStringLiteral("Padrão"), Legenda::Padrao);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // Each data text reads the result column of the same name, written in upper case.
    detalhe.addDataText(QStringLiteral("DS_LOCAL_ARMAZENA"), QRectF(XLocal, 0, 78, Altura), QStringLiteral("DS_LOCAL_ARMAZENA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("SG_LOCAL_ARMAZENA"), QRectF(XSigla, 0, 20, Altura), QStringLiteral("SG_LOCAL_ARMAZENA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_EST_ARMAZENA"), QRectF(XEstoque, 0, 24, Altura), QStringLiteral("QT_EST_ARMAZENA"), MascaraQuantidade,
                        Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("NO_LOTE"), QRectF(XLote, 0, 33, Altura), QStringLiteral("NO_LOTE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_OPCAO_TABELA"), QRectF(XPadrao, 0, 25, Altura), QStringLiteral("CD_OPCAO_TABELA"), {}, Fonte());

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    // A line over the quantity column separates the total from the detail lines above it.
    resumo.addLine(QStringLiteral("linTotal"), QRectF(XEstoque, 1, 24, 0));
    Rotulo(resumo, QStringLiteral("lblTotal"), QRectF(XSigla, 2, 20, Altura), QStringLiteral("Total:"), Qt::AlignLeft, true);
    // The layout's mask is the engine's default; the report's start sets the family's.
    qreTotal = &resumo.addExpression(QStringLiteral("qreTotal"), QRectF(XEstoque, 2, 24, Altura), Aggregate::Sum,
                                     QStringLiteral("QT_EST_ARMAZENA"), {}, false, Fonte(8, true));

    RodapePadrao(false);
}
