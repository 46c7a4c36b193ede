/*
 * Lists nonzero stock balances per storage location. It can be narrowed by location code, division
 * and sub-division, and it prints subtotals per sub-division, division and location plus a grand
 * total. The constructor adds a calculated field, calcLocal, to IBQ_Relatorio and fills it on each
 * row from the three location codes. Layout then prints calcLocal in the detail and in the
 * sub-division footer. Consulta orders the rows by the same three codes the groups break on, so
 * each subtotal gathers contiguous rows. Locations of stock types 4 and 5 are excluded in the join
 * condition.
 */
#include "reports/TfrmRelatorioEstoqueLocal.h"

#include "platform/data/DataSet.h"

#include <functional>

using platform::data::DataSet;
using platform::data::FieldType;
using namespace platform::report;

TfrmRelatorioEstoqueLocal* frmRelatorioEstoqueLocal = nullptr;

namespace {

constexpr double XLocal = 0, XCodigo = 22, XProduto = 50, XApres = 112, XEstoque = 124, XLote = 150, XPadrao = 174;
constexpr double Altura = 4;
const QString MascaraQuantidade = QStringLiteral("###,###,##0");

// Reads a field of the current row as a string, naming it with a Latin-1 literal.
QString campo(DataSet& ds, const char* nome)
{
    return ds.fieldByName(QString::fromLatin1(nome)).asString();
}

} // namespace

TfrmRelatorioEstoqueLocal::TfrmRelatorioEstoqueLocal(QObject* parent) : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoqueLocal"), parent)
{
    // The location as its label shows it: the code, then "-" and the division
    // and "-" and the sub-division when they are present.
    IBQ_Relatorio->addCalculatedField(QStringLiteral("calcLocal"), FieldType::String, 12);
    // The text is cut with left(12) so it never exceeds the 12 characters declared for calcLocal.
    IBQ_Relatorio->onCalcFields = [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("calcLocal"))
            .setValue(TextoLocal(campo(ds, "CD_LOCAL"), campo(ds, "CD_DIVISAO"), campo(ds, "CD_SUB_DIVISAO")).left(12));
    };
    // Layout runs after the calculated field exists, because the detail band and a footer bind to
    // calcLocal.
    Layout();
}

ConsultaRelatorio TfrmRelatorioEstoqueLocal::Consulta(const QString& local, const QString& divisao, const QString& subDivisao)
{
    // Balances of zero are left out. "0=0" gives the where clause a start, and the optional
    // filters below are added to it.
    ConsultaRelatorio c(QStringLiteral(
        " select cp.cd_produto, cp.nm_produto, tap.sg_apres_produto, mea.qt_est_armazena, tla.cd_local, tla.cd_divisao, tla.cd_sub_divisao,"
        " mea.no_lote, tot.cd_opcao_tabela from mov_est_armazena mea inner join tab_local_armazena tla on"
        " (tla.id_local_armazena = mea.id_local_armazena  and tla.id_tp_estoque <> 4 and tla.id_tp_estoque <> 5 ) "
        " inner join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
        " inner join cad_produto cp on (cp.id_produto = mea.id_produto)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
        " where 0=0 and mea.qt_est_armazena <> 0"));
    // Each filter value is trimmed first, so spaces around a typed code do not reach the query.
    c.texto(QStringLiteral("tla.cd_local"), local.trimmed());
    c.texto(QStringLiteral("tla.cd_divisao"), divisao.trimmed());
    c.texto(QStringLiteral("tla.cd_sub_divisao"), subDivisao.trimmed());
    // This order has to match the nesting of the three groups; otherwise the same location would
    // break into several subtotals.
    c.linha(QStringLiteral(" order by tla.cd_local, tla.cd_divisao, tla.cd_sub_divisao"));
    return c;
}

void TfrmRelatorioEstoqueLocal::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 22;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 145, 9), QStringLiteral("Estoque Físico por Local"), 14);

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 7;
    Cabecalho(titulo, QStringLiteral("lblLocal"), QRectF(XLocal, 1, 21, Altura), QStringLiteral("Local"));
    Cabecalho(titulo, QStringLiteral("lblCodigo"), QRectF(XCodigo, 1, 27, Altura), QStringLiteral("Código"));
    Cabecalho(titulo, QStringLiteral("lblProduto"), QRectF(XProduto, 1, 60, Altura), QStringLiteral("Produto"));
    CabecalhoConfiguravel(titulo, QStringLiteral("lblApresentacao"), QRectF(XApres, 1, 12, Altura), QStringLiteral("Apres."),
                          Legenda::Apresentacao);
    Cabecalho(titulo, QStringLiteral("lblEstoque"), QRectF(XEstoque, 1, 24, Altura), QStringLiteral("Estoque"), Qt::AlignRight);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblLote"), QRectF(XLote, 1, 23, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblPadrao"), QRectF(XPadrao, 1, 16, Altura), QStringLiteral("Padrão"), Legenda::Padrao);

    // Three nested groups without header bands; their footers close innermost first.
    Group& gLocal = qr.addGroup(QStringLiteral("qrgLocal"), QStringLiteral("CD_LOCAL"));
    // Groups are nested in the order they are added: location, then division, then sub-division.
    Group& gDivisao = qr.addGroup(QStringLiteral("qrgDivisao"), QStringLiteral("CD_DIVISAO"));
    Group& gSubDivisao = qr.addGroup(QStringLiteral("qrgSubDivisao"), QStringLiteral("CD_SUB_DIVISAO"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("calcLocal"), QRectF(XLocal, 0, 21, Altura), QStringLiteral("calcLocal"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(XCodigo, 0, 27, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XProduto, 0, 60, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("SG_APRES_PRODUTO"), QRectF(XApres, 0, 12, Altura), QStringLiteral("SG_APRES_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_EST_ARMAZENA"), QRectF(XEstoque, 0, 24, Altura), QStringLiteral("QT_EST_ARMAZENA"),
                        MascaraQuantidade, Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("NO_LOTE"), QRectF(XLote, 0, 23, Altura), QStringLiteral("NO_LOTE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_OPCAO_TABELA"), QRectF(XPadrao, 0, 16, Altura), QStringLiteral("CD_OPCAO_TABELA"), {}, Fonte());

    DataSet* ds = IBQ_Relatorio;
    // Same footer shape at every level: a line and the sum of QT_EST_ARMAZENA under the stock
    // column, and a bold right-aligned label. The label's text comes from texto, called at print
    // time.
    auto rodape = [&](Group& g, const QString& nome, std::function<QString()> texto) {
        Band& b = g.footer();
        b.height = 6;
        b.addLine(QStringLiteral("lin") + nome, QRectF(XEstoque, 0.5, 24, 0));
        Item& rotulo = Rotulo(b, QStringLiteral("lbl") + nome, QRectF(XProduto, 1.2, 72, Altura), {}, Qt::AlignRight, true);
        rotulo.beforePrint = [texto](Item&, QString& t) { t = texto(); };
        b.addExpression(QStringLiteral("qre") + nome, QRectF(XEstoque, 1.2, 24, Altura), Aggregate::Sum, QStringLiteral("QT_EST_ARMAZENA"),
                        MascaraQuantidade, true, Fonte(8, true));
    };
    // The sub-division label reuses the combined location text, for example "Total Sub-Divisão "
    // followed by calcLocal and ":".
    rodape(gSubDivisao, QStringLiteral("TotalSubDivisao"),
           [ds] { return QStringLiteral("Total Sub-Divisão ") + campo(*ds, "calcLocal") + QLatin1Char(':'); });
    // The division label joins the location and division codes with "-", for example "Total
    // Divisão A-01:" for location A and division 01.
    rodape(gDivisao, QStringLiteral("TotalDivisao"), [ds] {
        return QStringLiteral("Total Divisão ") + campo(*ds, "CD_LOCAL") + QLatin1Char('-') + campo(*ds, "CD_DIVISAO") + QLatin1Char(':');
    });
    rodape(gLocal, QStringLiteral("TotalLocal"), [ds] { return QStringLiteral("Total Local ") + campo(*ds, "CD_LOCAL") + QLatin1Char(':'); });

    // The grand total sums QT_EST_ARMAZENA over every row of the query, across all locations.
    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotalGeral"), QRectF(0, 1, 190, 0));
    Rotulo(resumo, QStringLiteral("lblTotalGeral"), QRectF(XProduto, 2, 72, Altura), QStringLiteral("Total Geral:"), Qt::AlignRight, true);
    resumo.addExpression(QStringLiteral("qreTotalGeral"), QRectF(XEstoque, 2, 24, Altura), Aggregate::Sum, QStringLiteral("QT_EST_ARMAZENA"),
                         MascaraQuantidade, false, Fonte(8, true));

    RodapePadrao(false);
}
