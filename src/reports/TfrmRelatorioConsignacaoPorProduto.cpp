/*
 * Builds the consignment-by-product report: Consulta writes the query of balances at a position
 * date, and Layout defines the bands that print them. The query sums each movement's quantity
 * times its factor, per product and responsible person. It covers locations of stock type 2 with
 * movements up to the date, sorted by group name and then product name. The report groups rows on
 * ID_GR_PRODUTO and prints a heading and a sum for each group, then a grand sum at the end.
 */
#include "reports/TfrmRelatorioConsignacaoPorProduto.h"

using platform::db::Value;
using namespace platform::report;

TfrmRelatorioConsignacaoPorProduto* frmRelatorioConsignacaoPorProduto = nullptr;

namespace {

// Column spans in millimetres: product 0-88, stock 90-112, representative 116-158, code 160-190.
constexpr double XProduto = 0, XEstoque = 90, XRepresentante = 116, XCodigo = 160;
constexpr double Altura = 4;
const QString MascaraQuantidade = QStringLiteral("###,##0");

} // namespace

TfrmRelatorioConsignacaoPorProduto::TfrmRelatorioConsignacaoPorProduto(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioConsignacaoPorProduto"), parent)
{
    Layout();
}

// There is no having clause, so products whose movements summed to zero or below still appear.
ConsultaRelatorio TfrmRelatorioConsignacaoPorProduto::Consulta(const QDate& posicao, const Value& grupo)
{
    // The left join keeps products that have no group; their group columns come back null.
    ConsultaRelatorio c(QStringLiteral(
        " select tgp.id_gr_produto, tgp.nm_gr_produto, cp.cd_produto, cp.nm_produto, Sum(map.qt_armazena_pro * map.vl_fator_mov) as ESTOQUE,"
        " pe.nm_pesquisa from mov_armazena_pro map inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto)"
        " inner join mov_armazena ma on (map.id_armazena = ma.id_armazena)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
        " inner join cad_pessoa pe on (pe.id_pessoa = tla.id_responsavel)"
        " where ma.dt_movimento <= ")
        + ConsultaRelatorio::Data(posicao) + QStringLiteral(" and tla.id_tp_estoque = 2"));
    // The group condition is added after the inlined date condition and before the group by, the
    // order that SQL requires.
    c.chave(QStringLiteral("cp.id_gr_produto"), grupo);
    c.linha(QStringLiteral(" group by tgp.id_gr_produto, tgp.nm_gr_produto, cp.cd_produto, cp.nm_produto, pe.nm_pesquisa"));
    c.linha(QStringLiteral(" order by tgp.nm_gr_produto, cp.nm_produto"));
    return c;
}

void TfrmRelatorioConsignacaoPorProduto::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 24;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Consignação por Produto"));
    Rotulo(cabecalho, QStringLiteral("lblPosicao"), QRectF(45, 15, 40, Altura), QStringLiteral("Posição de Estoque no Dia:"));
    // Left empty here; the position date is written through the public member qrlPosicao.
    qrlPosicao = &Rotulo(cabecalho, QStringLiteral("qrlPosicao"), QRectF(85, 15, 20, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 23, 190, 0));

    // Breaks whenever ID_GR_PRODUTO changes, so it relies on the query's order by group name to
    // keep each group's rows together.
    Group& grupo = qr.addGroup(QStringLiteral("qrgGrupo"), QStringLiteral("ID_GR_PRODUTO"));
    Band& cab = grupo.header();
    cab.height = 12;
    lblGrupo = &Rotulo(cab, QStringLiteral("lblGrupo"), QRectF(0, 1, 32, Altura), QStringLiteral("Grupo do Produto"), Qt::AlignLeft, true);
    cab.addDataText(QStringLiteral("NM_GR_PRODUTO"), QRectF(33, 1, 100, Altura), QStringLiteral("NM_GR_PRODUTO"), {}, Fonte(8, true));
    Cabecalho(cab, QStringLiteral("lblProduto"), QRectF(XProduto, 7, 88, Altura), QStringLiteral("Produto"));
    Cabecalho(cab, QStringLiteral("lblEstoque"), QRectF(XEstoque, 7, 22, Altura), QStringLiteral("Estoque"), Qt::AlignRight);
    Cabecalho(cab, QStringLiteral("lblRepresentante"), QRectF(XRepresentante, 7, 42, Altura), QStringLiteral("Representante"));
    Cabecalho(cab, QStringLiteral("lblCodigo"), QRectF(XCodigo, 7, 30, Altura), QStringLiteral("Código"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XProduto, 0, 88, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("ESTOQUE"), QRectF(XEstoque, 0, 22, Altura), QStringLiteral("ESTOQUE"), MascaraQuantidade, Fonte(),
                        Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("NM_PESQUISA"), QRectF(XRepresentante, 0, 42, Altura), QStringLiteral("NM_PESQUISA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(XCodigo, 0, 30, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte());

    Band& rodape = grupo.footer();
    rodape.height = 7;
    rodape.addLine(QStringLiteral("linTotalGrupo"), QRectF(XEstoque, 0.5, 22, 0));
    lblTotalGrupo = &Rotulo(rodape, QStringLiteral("lblTotalGrupo"), QRectF(0, 1.5, 88, Altura), QStringLiteral("Total p/ Grupo do Produto"),
                            Qt::AlignLeft, true);
    // Sum of the ESTOQUE column over the group's rows, printed with the quantity mask.
    rodape.addExpression(QStringLiteral("qreEstoqueGrupo"), QRectF(XEstoque, 1.5, 22, Altura), Aggregate::Sum, QStringLiteral("ESTOQUE"),
                         MascaraQuantidade, true, Fonte(8, true));

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotalGeral"), QRectF(0, 1, 190, 0));
    Rotulo(resumo, QStringLiteral("lblTotalGeral"), QRectF(0, 2, 60, Altura), QStringLiteral("Total Geral"), Qt::AlignLeft, true);
    // The same sum taken over every row of the report.
    resumo.addExpression(QStringLiteral("qreEstoqueGeral"), QRectF(XEstoque, 2, 22, Altura), Aggregate::Sum, QStringLiteral("ESTOQUE"),
                         MascaraQuantidade, false, Fonte(8, true));

    RodapePadrao(true);
}
