/*
 * Prints, per product, the exit documents of a period not yet remitted at a reference date, one
 * row per grouped stock line with the invoice found for its document. SelectBase gives the select
 * and where clause, the caller may add conditions, and Fechamento supplies the group by and order
 * by that must close the statement for its Sum and Max to be valid. The constructor renames the
 * base query and builds the bands. A group on ID_PRODUTO heads each product, and InicioRelatorio
 * applies the quantity and value masks when printing starts.
 */
#include "reports/TfrmRelatorioProdutosNaoRemetidos.h"

#include "platform/data/DataSet.h"

using namespace platform::report;

TfrmRelatorioProdutosNaoRemetidos* frmRelatorioProdutosNaoRemetidos = nullptr;

namespace {

// Columns, in millimetres from the left margin.
constexpr double XDocumento = 0, XCliente = 22, XBaixa = 46, XQtde = 60, XNF = 82, XEmissao = 100, XValor = 114, XLote = 140, XPadrao = 168;
// The height of every text item; the 4.5 mm detail leaves half a millimetre between rows.
constexpr double Altura = 4;

} // namespace

TfrmRelatorioProdutosNaoRemetidos::TfrmRelatorioProdutosNaoRemetidos(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioProdutosNaoRemetidos"), parent)
{
    // IBQ_Produtos only aliases the base form's query; unlike the order report, no calculated
    // field is added.
    IBQ_Produtos = IBQ_Relatorio;
    IBQ_Produtos->setObjectName(QStringLiteral("IBQ_Produtos"));
    Layout();
}

// Rows are summed per product, document, customer, date, invoice, lot and standard: a product
// picked as 3 and 2 units of the same lot under one document gives one row of 5. The left join
// matches an invoice by comparing its upper-cased order text with DOCUMENTO, so a document without
// one keeps null invoice columns and no value. The reference-date rule is the one of the order
// report: empty, or later than referencia.
QString TfrmRelatorioProdutosNaoRemetidos::SelectBase(const QDate& inicial, const QDate& final, const QDate& referencia)
{
    // The commercial value is the same on every stock line of the product and
    // document (a product picked from two locations has two lines): taken once.
    return QStringLiteral(" select pro.id_produto, pro.nm_produto, pro.cd_produto, ma.id_armazena,"
                          " (ma.tp_documento||' '||ma.no_documento) as DOCUMENTO, pe1.cd_pessoa, ma.dt_movimento,"
                          " Sum(map.qt_armazena_pro) as qt_armazena_pro, mc.nr_nota_fiscal, mc.dt_emissao,"
                          " Max((select Sum(mci.vl_total) from mov_nf_comercio_item mci where mci.id_nf_comercio = mc.id_nf_comercio"
                          " and mci.id_produto = map.id_produto)) as VALOR_PRODUTO,  map.no_lote, tot.cd_opcao_tabela"
                          " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                          " inner join cad_pessoa pe1 on (pe1.id_pessoa = ma.id_cli_for)"
                          " inner join cad_produto pro on (pro.id_produto = map.id_produto)"
                          " left join mov_nf_comercio mc on (Upper(mc.ds_nosso_pedido) = (ma.tp_documento||' '||ma.no_documento))"
                          " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"
                          " where ma.dt_movimento between ")
           + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ") + ConsultaRelatorio::Data(final)
           + QStringLiteral("\n and ( (ma.dt_referencia is null) or (ma.dt_referencia > ") + ConsultaRelatorio::Data(referencia)
           + QStringLiteral(") )");
}

// Every non-aggregate column of SelectBase must appear in the group by; DOCUMENTO is grouped
// through its two parts. The group by line comes first, as SQL requires it before order by. The
// group header breaks on ID_PRODUTO, so a new product heading prints whenever that value changes
// between consecutive rows of this ordering.
QStringList TfrmRelatorioProdutosNaoRemetidos::Fechamento()
{
    return {QStringLiteral(" group by pro.id_produto, pro.nm_produto, pro.cd_produto, ma.id_armazena, ma.tp_documento, ma.no_documento,"
                           " pe1.cd_pessoa, ma.dt_movimento, mc.nr_nota_fiscal, mc.dt_emissao, map.no_lote, tot.cd_opcao_tabela"),
            QStringLiteral(" order by pro.nm_produto, ma.tp_documento, ma.no_documento")};
}

void TfrmRelatorioProdutosNaoRemetidos::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 28;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Produtos não Remetidos"));
    Rotulo(cabecalho, QStringLiteral("lblPeriodo"), QRectF(45, 14, 30, Altura), QStringLiteral("Pedidos Baixado de:"));
    qrlDataInicial = &Rotulo(cabecalho, QStringLiteral("qrlDataInicial"), QRectF(75, 14, 17, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblA"), QRectF(93, 14, 4, Altura), QStringLiteral("a"));
    qrlDataFinal = &Rotulo(cabecalho, QStringLiteral("qrlDataFinal"), QRectF(97, 14, 17, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblDataReferencia"), QRectF(120, 14, 30, Altura), QStringLiteral("Data de Referência:"));
    qrlDataReferencia = &Rotulo(cabecalho, QStringLiteral("qrlDataReferencia"), QRectF(150, 14, 17, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 27, 190, 0));

    // One header per product: its name and code, then the headings.
    Group& produto = qr.addGroup(QStringLiteral("qrgProduto"), QStringLiteral("ID_PRODUTO"));
    // The group header is 11 mm tall, with the product name and code at 1 mm and the column
    // headings at 6 mm, so the headings repeat under each product.
    Band& cabProduto = produto.header();
    cabProduto.height = 11;
    Rotulo(cabProduto, QStringLiteral("lblProduto"), QRectF(0, 1, 14, Altura), QStringLiteral("Produto:"), Qt::AlignLeft, true);
    cabProduto.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(14, 1, 120, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte(8, true));
    cabProduto.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(136, 1, 54, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte(8, true));
    const double y = 6;
    Cabecalho(cabProduto, QStringLiteral("lblDocumento"), QRectF(XDocumento, y, 21, Altura), QStringLiteral("Documento"));
    Cabecalho(cabProduto, QStringLiteral("lblCliente"), QRectF(XCliente, y, 23, Altura), QStringLiteral("Cliente"));
    Cabecalho(cabProduto, QStringLiteral("lblBaixa"), QRectF(XBaixa, y, 13, Altura), QStringLiteral("Baixa"));
    Cabecalho(cabProduto, QStringLiteral("lblQtde"), QRectF(XQtde, y, 20, Altura), QStringLiteral("Qtde"), Qt::AlignRight);
    Cabecalho(cabProduto, QStringLiteral("lblNF"), QRectF(XNF, y, 17, Altura), QStringLiteral("Nº NF"), Qt::AlignRight);
    Cabecalho(cabProduto, QStringLiteral("lblEmissao"), QRectF(XEmissao, y, 13, Altura), QStringLiteral("Emissão"));
    Cabecalho(cabProduto, QStringLiteral("lblValor"), QRectF(XValor, y, 24, Altura), QStringLiteral("Valor Produto"), Qt::AlignRight);
    CabecalhoConfiguravel(cabProduto, QStringLiteral("lblLote"), QRectF(XLote, y, 27, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(cabProduto, QStringLiteral("lblPadrao"), QRectF(XPadrao, y, 22, Altura), QStringLiteral("Padrão"),
                          Legenda::Padrao);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    // A single 4.5 mm row per grouped line, each item 4 mm tall at the same X constant as its
    // heading.
    detalhe.height = 4.5;
    auto coluna = [&detalhe](const QString& campo, double x, double largura, const QString& mascara = {},
                             Qt::Alignment a = Qt::AlignLeft) -> Item& {
        // Items are named after their fields, which is how InicioRelatorio finds QT_ARMAZENA_PRO
        // and VALOR_PRODUTO.
        return detalhe.addDataText(campo, QRectF(x, 0, largura, Altura), campo, mascara, Fonte(), a);
    };
    coluna(QStringLiteral("DOCUMENTO"), XDocumento, 21);
    coluna(QStringLiteral("CD_PESSOA"), XCliente, 23);
    coluna(QStringLiteral("DT_MOVIMENTO"), XBaixa, 13, QStringLiteral("dd/mm/yy"));
    coluna(QStringLiteral("QT_ARMAZENA_PRO"), XQtde, 20, {}, Qt::AlignRight);
    coluna(QStringLiteral("NR_NOTA_FISCAL"), XNF, 17, {}, Qt::AlignRight);
    coluna(QStringLiteral("DT_EMISSAO"), XEmissao, 13, QStringLiteral("dd/mm/yy"));
    coluna(QStringLiteral("VALOR_PRODUTO"), XValor, 24, {}, Qt::AlignRight);
    coluna(QStringLiteral("NO_LOTE"), XLote, 27);
    coluna(QStringLiteral("CD_OPCAO_TABELA"), XPadrao, 22);

    RodapePadrao(false);
}

void TfrmRelatorioProdutosNaoRemetidos::InicioRelatorio()
{
    // Masks are read from the parameters each time printing begins; an item not found is left
    // unchanged.
    if (Item* i = qr.item(QStringLiteral("QT_ARMAZENA_PRO")))
        i->mask = TextoParametro(QStringLiteral("FM_MASCARA_QUANTIDADE"));
    if (Item* i = qr.item(QStringLiteral("VALOR_PRODUTO")))
        i->mask = TextoParametro(QStringLiteral("FM_MASCARA_VALOR"));
}
