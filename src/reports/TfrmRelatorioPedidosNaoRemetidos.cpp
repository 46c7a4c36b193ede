/*
 * Prints the movement lines of a date range whose reference date is empty or later than a chosen
 * date, each as a two-row detail with no grouping or totals. The constructor takes the base form's
 * query under the name IBQ_Pedido, adds the calculated LOCAL field and builds the bands.
 * SelectBase gives the start of the statement, which the caller completes and runs; the caller
 * also fills the three header date labels. When printing starts, InicioRelatorio applies the
 * quantity mask from the parameters to the item the layout created.
 */
#include "reports/TfrmRelatorioPedidosNaoRemetidos.h"

#include "platform/data/DataSet.h"

using platform::data::DataSet;
using platform::data::FieldType;
using namespace platform::report;

TfrmRelatorioPedidosNaoRemetidos* frmRelatorioPedidosNaoRemetidos = nullptr;

namespace {

// Columns, in millimetres from the left margin.
constexpr double XBaixa = 0, XLocal = 15, XQtde = 33, XApres = 54, XDocumento = 66, XVendedor = 90, XCliente = 114, XLote = 138,
                 XPadrao = 166;
constexpr double Altura = 4;

} // namespace

TfrmRelatorioPedidosNaoRemetidos::TfrmRelatorioPedidosNaoRemetidos(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioPedidosNaoRemetidos"), parent)
{
    // IBQ_Pedido only aliases the base form's query, so the rename and the calculated field below
    // change IBQ_Relatorio itself.
    IBQ_Pedido = IBQ_Relatorio;
    IBQ_Pedido->setObjectName(QStringLiteral("IBQ_Pedido"));
    // The location's code with the levels it has (a dock has no division).
    IBQ_Pedido->addCalculatedField(QStringLiteral("LOCAL"), FieldType::String, 11);
    // Runs for each row read: TextoLocal joins the location, division and sub-division codes, so
    // those three columns must stay in SelectBase's list.
    IBQ_Pedido->onCalcFields = [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("LOCAL"))
            .setValue(TextoLocal(ds.fieldByName(QStringLiteral("CD_LOCAL")).asString(), ds.fieldByName(QStringLiteral("CD_DIVISAO")).asString(),
                                 ds.fieldByName(QStringLiteral("CD_SUB_DIVISAO")).asString()));
    };
    Layout();
}

// Builds only the select, joins and where clause; the caller appends further conditions and the
// ordering. A movement in the period is listed when its dt_referencia is empty or later than
// referencia: with referencia 10/03, one dated 15/03 is listed and one dated 10/03 is not. The
// dates enter the text through ConsultaRelatorio::Data, not as parameters.
QString TfrmRelatorioPedidosNaoRemetidos::SelectBase(const QDate& inicial, const QDate& final, const QDate& referencia)
{
    // The inner joins drop any line whose customer, representative, location, presentation or
    // product is missing; the left join keeps lines without a quality standard, with
    // cd_opcao_tabela null. DOCUMENTO, CODIGO_CLIENTE and CODIGO_VENDEDOR are the names the detail
    // band reads.
    return QStringLiteral(" select ma.dt_movimento, pro.cd_produto, pro.nm_produto, tla.cd_local, tla.cd_divisao, tla.cd_sub_divisao,"
                          " map.qt_armazena_pro, tap.sg_apres_produto, (ma.tp_documento||' '||ma.no_documento) as DOCUMENTO,"
                          " pe1.cd_pessoa as CODIGO_CLIENTE, pe2.cd_pessoa as CODIGO_VENDEDOR, map.no_lote, tot.cd_opcao_tabela,"
                          " map.id_local_armazena from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                          " inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"
                          " inner join cad_pessoa pe1 on (pe1.id_pessoa = ma.id_cli_for)"
                          " inner join cad_pessoa pe2 on (pe2.id_pessoa = ma.id_vendedor)"
                          " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
                          " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
                          " inner join cad_produto pro on (pro.id_produto = map.id_produto)"
                          " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"
                          " where ma.dt_movimento between ")
           + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ") + ConsultaRelatorio::Data(final)
           + QStringLiteral("\n and ( (ma.dt_referencia is null) or (ma.dt_referencia > ") + ConsultaRelatorio::Data(referencia)
           + QStringLiteral(") )");
}

void TfrmRelatorioPedidosNaoRemetidos::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 28;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Pedidos não Remetidos"));
    Rotulo(cabecalho, QStringLiteral("lblPeriodo"), QRectF(45, 14, 30, Altura), QStringLiteral("Pedidos Baixado de:"));
    // The date labels start empty and are kept as members so the caller can write the dates of the
    // run.
    qrlDataInicial = &Rotulo(cabecalho, QStringLiteral("qrlDataInicial"), QRectF(75, 14, 17, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblA"), QRectF(93, 14, 4, Altura), QStringLiteral("a"));
    qrlDataFinal = &Rotulo(cabecalho, QStringLiteral("qrlDataFinal"), QRectF(97, 14, 17, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblDataReferencia"), QRectF(120, 14, 30, Altura), QStringLiteral("Data de Referência:"));
    qrlDataReferencia = &Rotulo(cabecalho, QStringLiteral("qrlDataReferencia"), QRectF(150, 14, 17, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 27, 190, 0));

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 6;
    Cabecalho(titulo, QStringLiteral("lblBaixa"), QRectF(XBaixa, 0.5, 14, Altura), QStringLiteral("Baixa"));
    Cabecalho(titulo, QStringLiteral("lblLocal"), QRectF(XLocal, 0.5, 17, Altura), QStringLiteral("Local"));
    Cabecalho(titulo, QStringLiteral("lblQtde"), QRectF(XQtde, 0.5, 19, Altura), QStringLiteral("Qtde"), Qt::AlignRight);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblApresentacao"), QRectF(XApres, 0.5, 11, Altura), QStringLiteral("Apres"),
                          Legenda::Apresentacao);
    Cabecalho(titulo, QStringLiteral("lblDocumento"), QRectF(XDocumento, 0.5, 23, Altura), QStringLiteral("Documento"));
    Cabecalho(titulo, QStringLiteral("lblRepresentante"), QRectF(XVendedor, 0.5, 23, Altura), QStringLiteral("Representante"));
    Cabecalho(titulo, QStringLiteral("lblCliente"), QRectF(XCliente, 0.5, 23, Altura), QStringLiteral("Cliente"));
    CabecalhoConfiguravel(titulo, QStringLiteral("lblLote"), QRectF(XLote, 0.5, 27, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblPadrao"), QRectF(XPadrao, 0.5, 24, Altura), QStringLiteral("Padrão"),
                          Legenda::Padrao);

    // Two lines per movement line: the date and the product, then the rest.
    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 9;
    // Each data item is named after its field, which is how InicioRelatorio finds QT_ARMAZENA_PRO.
    auto coluna = [&detalhe](const QString& campo, double x, double y, double largura, const QString& mascara = {},
                             Qt::Alignment a = Qt::AlignLeft) -> Item& {
        return detalhe.addDataText(campo, QRectF(x, y, largura, Altura), campo, mascara, Fonte(), a);
    };
    coluna(QStringLiteral("DT_MOVIMENTO"), XBaixa, 0, 14, QStringLiteral("dd/mm/yy"));
    Rotulo(detalhe, QStringLiteral("lblProdutoDetalhe"), QRectF(XLocal, 0, 13, Altura), QStringLiteral("Produto:"));
    coluna(QStringLiteral("CD_PRODUTO"), XLocal + 13, 0, 35);
    // The name starts at XLocal + 50 = 65 mm, so its 125 mm width ends at 190 mm, the width of the
    // header line.
    coluna(QStringLiteral("NM_PRODUTO"), XLocal + 50, 0, 125);
    // Second row, 4.5 mm down: LOCAL is the calculated field, not a query column.
    coluna(QStringLiteral("LOCAL"), XLocal, 4.5, 17);
    coluna(QStringLiteral("QT_ARMAZENA_PRO"), XQtde, 4.5, 19, {}, Qt::AlignRight);
    coluna(QStringLiteral("SG_APRES_PRODUTO"), XApres, 4.5, 11);
    coluna(QStringLiteral("DOCUMENTO"), XDocumento, 4.5, 23);
    coluna(QStringLiteral("CODIGO_VENDEDOR"), XVendedor, 4.5, 23);
    coluna(QStringLiteral("CODIGO_CLIENTE"), XCliente, 4.5, 23);
    coluna(QStringLiteral("NO_LOTE"), XLote, 4.5, 27);
    coluna(QStringLiteral("CD_OPCAO_TABELA"), XPadrao, 4.5, 24);

    RodapePadrao(false);
}

void TfrmRelatorioPedidosNaoRemetidos::InicioRelatorio()
{
    // Runs as printing begins, so the mask in force at that moment applies; with no item of that
    // name nothing changes.
    if (Item* i = qr.item(QStringLiteral("QT_ARMAZENA_PRO")))
        i->mask = TextoParametro(QStringLiteral("FM_MASCARA_QUANTIDADE"));
}
