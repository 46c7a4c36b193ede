/*
 * Lays out and loads the list of an order's products whose counted quantity differs from the
 * ordered quantity. The constructor builds four bands. The page header holds the location, the
 * complementary locations, the order's series and number, and a bold heading. A title band holds
 * the column heads, the detail band has one line per product, and the summary holds a fixed
 * instruction. Carrega fills the header texts and masks, reads the series and number itself, and
 * then opens the report's query with the order id.
 */
#include "shipping/TfrmRelatorioDivergenciaContagem.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "shipping/ContagemConferencia.h"

using platform::data::DataSet;
using namespace platform::report;

TfrmRelatorioDivergenciaContagem* frmRelatorioDivergenciaContagem = nullptr;

namespace {

// Column left edges. Each of the three quantity columns is 25 wide, so the difference column ends
// at 165 + 25 = 190, the full width used by the header rows.
constexpr double XCodigo = 0, XDescricao = 35, XPedido = 115, XContagem = 140, XDiferenca = 165, LQtde = 25, Altura = 4;

} // namespace

TfrmRelatorioDivergenciaContagem::TfrmRelatorioDivergenciaContagem(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioDivergenciaContagem"), parent)
{
    Layout();
}

void TfrmRelatorioDivergenciaContagem::Layout()
{
    // The page header is 38 high so that it holds the two information rows at 21 and 26 and the
    // 5-high heading at 32.
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 38;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 140, 9), Caption());
    Rotulo(cabecalho, QStringLiteral("lblLocalSeparacao"), QRectF(0, 21, 36, Altura), QStringLiteral("Local de Separação:"), Qt::AlignLeft,
           true);
    qrlLocalSeparacao = &Rotulo(cabecalho, QStringLiteral("qrlLocalSeparacao"), QRectF(36, 21, 60, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblSerie"), QRectF(110, 21, 22, Altura), QStringLiteral("Série:"), Qt::AlignLeft, true);
    qrlSerie = &Rotulo(cabecalho, QStringLiteral("qrlSerie"), QRectF(132, 21, 58, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblLocaisComplementares"), QRectF(0, 26, 36, Altura), QStringLiteral("Locais Complementares:"),
           Qt::AlignLeft, true);
    qrlLocaisComplementares = &Rotulo(cabecalho, QStringLiteral("qrlLocaisComplementares"), QRectF(36, 26, 72, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblPedido"), QRectF(110, 26, 22, Altura), QStringLiteral("Nº Pedido:"), Qt::AlignLeft, true);
    qrlPedido = &Rotulo(cabecalho, QStringLiteral("qrlPedido"), QRectF(132, 26, 58, Altura), {});
    Item& titulo = Rotulo(cabecalho, QStringLiteral("lblProdutosDivergencia"), QRectF(0, 32, 190, 5),
                          QStringLiteral("PRODUTOS COM DIVERGÊNCIA"), Qt::AlignLeft, true);
    titulo.font = Fonte(10, true);

    Band& colunas = qr.titleBand(QStringLiteral("rbColunas"));
    colunas.height = 6;
    Cabecalho(colunas, QStringLiteral("lblCodigo"), QRectF(XCodigo, 0.5, 33, Altura), QStringLiteral("Código"));
    Cabecalho(colunas, QStringLiteral("lblDescricao"), QRectF(XDescricao, 0.5, 78, Altura), QStringLiteral("Descrição do Produto"));
    Cabecalho(colunas, QStringLiteral("lblQtdePedido"), QRectF(XPedido, 0.5, LQtde, Altura), QStringLiteral("Pedido"), Qt::AlignRight);
    Cabecalho(colunas, QStringLiteral("lblQtdeContagem"), QRectF(XContagem, 0.5, LQtde, Altura), QStringLiteral("Contagem"),
              Qt::AlignRight);
    Cabecalho(colunas, QStringLiteral("lblQtdeDiferenca"), QRectF(XDiferenca, 0.5, LQtde, Altura), QStringLiteral("Diferença"),
              Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // The detail fields bind to upper-case column names of the divergence query: code, name,
    // ordered quantity, counted quantity (QTDE_ARMAZENAGEM) and difference.
    detalhe.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(XCodigo, 0, 33, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XDescricao, 0, 78, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    qrdPedido = &detalhe.addDataText(QStringLiteral("QTDE_PEDIDO"), QRectF(XPedido, 0, LQtde, Altura), QStringLiteral("QTDE_PEDIDO"), {},
                                     Fonte(), Qt::AlignRight);
    qrdContagem = &detalhe.addDataText(QStringLiteral("QTDE_ARMAZENAGEM"), QRectF(XContagem, 0, LQtde, Altura),
                                       QStringLiteral("QTDE_ARMAZENAGEM"), {}, Fonte(), Qt::AlignRight);
    qrdDiferenca = &detalhe.addDataText(QStringLiteral("QTDE_DIFERENCA"), QRectF(XDiferenca, 0, LQtde, Altura),
                                        QStringLiteral("QTDE_DIFERENCA"), {}, Fonte(), Qt::AlignRight);

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 12;
    Rotulo(resumo, QStringLiteral("lblOrientacao"), QRectF(0, 5, 190, Altura),
           QStringLiteral("Utilize a rotina de Transferência na Armazenagem para fazer as alterações de estoque indicadas neste relatório"),
           Qt::AlignLeft, true);

    RodapePadrao(false);
}

bool TfrmRelatorioDivergenciaContagem::Carrega(int pedido, const QString& localSeparacao, const QString& locaisComplementares,
                                               const QString& mascaraQuantidade)
{
    // One mask is applied to all three quantity columns, so the ordered, counted and difference
    // values print in the same form.
    qrlLocalSeparacao->text = localSeparacao;
    qrlLocaisComplementares->text = locaisComplementares;
    qrdPedido->mask = mascaraQuantidade;
    qrdContagem->mask = mascaraQuantidade;
    qrdDiferenca->mask = mascaraQuantidade;

    DataSet documento;
    // The order id is an int, turned into digits before it is joined to the statement. An id with
    // no row leaves the series and the number blank instead of failing.
    AbreConsulta(documento, QStringLiteral(" select mc.ds_serie_nf, mc.nr_nota_fiscal from mov_nf_comercio mc where mc.id_nf_comercio = ")
                                + QString::number(pedido));
    // Column 0 is ds_serie_nf and column 1 is nr_nota_fiscal, in the order of the select.
    qrlSerie->text = documento.isEmpty() ? QString() : documento.field(0).asString();
    qrlPedido->text = documento.isEmpty() ? QString() : documento.field(1).asString();
    documento.close();

    // The parameter is set on IBQ_Relatorio before AbreRelatorio opens it. AbreRelatorio's result
    // is passed back unchanged.
    IBQ_Relatorio->setParam(QStringLiteral("idNfComercio"), pedido);
    return AbreRelatorio(ConsultaRelatorio(ComandoDivergenciasContagem()));
}
