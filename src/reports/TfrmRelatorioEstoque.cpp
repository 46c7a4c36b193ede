/*
 * Lays out two reports of one product's physical stock and builds their queries.
 * TfrmRelatorioEstoque lists each storage balance with its location, presentation, lot, quality
 * standard, quantity, stock type and location description. TfrmRelatorioEstoque2 sums the same
 * balances per stock type and ends with a total. Both Consulta methods insert the product id
 * through ConsultaRelatorio::Chave and drop locations of stock types 4 and 5 in the join
 * condition, so the two reports cover the same balances. CabecalhoProduto has to be called with
 * the same product before printing; until then the header's code and name labels hold their
 * current text, empty at construction.
 */
#include "reports/TfrmRelatorioEstoque.h"

#include "common/UnFuncoes.h"
#include "platform/db/Query.h"

using namespace platform::report;

TfrmRelatorioEstoque* frmRelatorioEstoque = nullptr;
TfrmRelatorioEstoque2* frmRelatorioEstoque2 = nullptr;

namespace {

// Left edges in millimetres, shared by the title headers and the detail fields so each header sits
// over its column.
constexpr double XLocal = 0, XApres = 20, XLote = 34, XPadrao = 62, XEstoque = 82, XTipo = 110, XDescricao = 145;
constexpr double Altura = 4;
// Integer mask: thousands grouped, no decimal places.
const QString MascaraQuantidade = QStringLiteral("###,###,##0");

} // namespace

// ------------------------------------------------------------------ balances per location

TfrmRelatorioEstoque::TfrmRelatorioEstoque(QObject* parent) : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoque"), parent)
{
    Layout();
}

// The inner joins leave out balances whose location, presentation or stock type has no matching
// row. The left join keeps balances without a quality standard, and their Padrão column prints
// blank. Rows come ordered by the location's abbreviation.
ConsultaRelatorio TfrmRelatorioEstoque::Consulta(std::int64_t produto)
{
    return ConsultaRelatorio(
        QStringLiteral(
            " select tla.sg_local_armazena, tap.sg_apres_produto, mea.qt_est_armazena, tte.ds_tp_estoque, tla.ds_local_armazena, mea.no_lote,"
            " tot.cd_opcao_tabela from mov_est_armazena mea inner join tab_local_armazena tla on"
            " (tla.id_local_armazena = mea.id_local_armazena and tla.id_tp_estoque <> 4 and tla.id_tp_estoque <> 5 ) "
            " inner join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
            " inner join tab_tp_estoque tte on (tte.id_tp_estoque = tla.id_tp_estoque)"
            " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
            " where mea.id_produto = ")
        + ConsultaRelatorio::Chave(produto) + QStringLiteral(" order by tla.sg_local_armazena"));
}

void TfrmRelatorioEstoque::CabecalhoProduto(std::int64_t produto)
{
    // Reads the code and name in a separate query on TransacaoGeral, independent of the report's
    // data set.
    platform::db::Query q(TransacaoGeral(), QStringLiteral(" select cd_produto, nm_produto from cad_produto where id_produto = ")
                                                 + ConsultaRelatorio::Chave(produto));
    q.open();
    // When no product has that id, no row comes back and both labels keep whatever text they held
    // before.
    if (q.next()) {
        qrlCodigo->text = q.value(0).toString();
        qrlProduto->text = q.value(1).toString();
    }
    // The query is closed here, once its single row has been copied into the labels.
    q.close();
}

void TfrmRelatorioEstoque::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 28;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 145, 9), QStringLiteral("Estoque Físico do Produto"), 14);
    Rotulo(cabecalho, QStringLiteral("lblCodigo"), QRectF(0, 21, 14, Altura), QStringLiteral("Código:"), Qt::AlignLeft, true);
    // The pointers are kept so CabecalhoProduto can set the text later; the labels start empty.
    qrlCodigo = &Rotulo(cabecalho, QStringLiteral("qrlCodigo"), QRectF(15, 21, 40, Altura), {});
    Rotulo(cabecalho, QStringLiteral("lblProduto"), QRectF(58, 21, 16, Altura), QStringLiteral("Produto:"), Qt::AlignLeft, true);
    qrlProduto = &Rotulo(cabecalho, QStringLiteral("qrlProduto"), QRectF(75, 21, 115, Altura), {});

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 7;
    Cabecalho(titulo, QStringLiteral("lblLocal"), QRectF(XLocal, 1, 19, Altura), QStringLiteral("Local"));
    // Presentation, lot and standard headers go through CabecalhoConfiguravel with a Legenda key.
    // The other headers are fixed text.
    CabecalhoConfiguravel(titulo, QStringLiteral("lblApresentacao"), QRectF(XApres, 1, 13, Altura), QStringLiteral("Apres."),
                          Legenda::Apresentacao);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblLote"), QRectF(XLote, 1, 27, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblPadrao"), QRectF(XPadrao, 1, 19, Altura), QStringLiteral("Padrão"), Legenda::Padrao);
    Cabecalho(titulo, QStringLiteral("lblEstoque"), QRectF(XEstoque, 1, 24, Altura), QStringLiteral("Estoque"), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblTipoEstoque"), QRectF(XTipo, 1, 34, Altura), QStringLiteral("Tipo de Estoque"));
    Cabecalho(titulo, QStringLiteral("lblDescricaoLocal"), QRectF(XDescricao, 1, 45, Altura), QStringLiteral("Descrição do Local"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // Each data text is bound to the field of the same name from Consulta and placed at its
    // header's x and width.
    detalhe.addDataText(QStringLiteral("SG_LOCAL_ARMAZENA"), QRectF(XLocal, 0, 19, Altura), QStringLiteral("SG_LOCAL_ARMAZENA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("SG_APRES_PRODUTO"), QRectF(XApres, 0, 13, Altura), QStringLiteral("SG_APRES_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NO_LOTE"), QRectF(XLote, 0, 27, Altura), QStringLiteral("NO_LOTE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_OPCAO_TABELA"), QRectF(XPadrao, 0, 19, Altura), QStringLiteral("CD_OPCAO_TABELA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_EST_ARMAZENA"), QRectF(XEstoque, 0, 24, Altura), QStringLiteral("QT_EST_ARMAZENA"),
                        MascaraQuantidade, Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("DS_TP_ESTOQUE"), QRectF(XTipo, 0, 34, Altura), QStringLiteral("DS_TP_ESTOQUE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("DS_LOCAL_ARMAZENA"), QRectF(XDescricao, 0, 45, Altura), QStringLiteral("DS_LOCAL_ARMAZENA"), {},
                        Fonte());

    RodapePadrao(false);
}

// ------------------------------------------------------------------ summary per stock type

TfrmRelatorioEstoque2::TfrmRelatorioEstoque2(QObject* parent) : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoque2"), parent)
{
    Layout();
}

ConsultaRelatorio TfrmRelatorioEstoque2::Consulta(std::int64_t produto)
{
    // Summing per stock-type description means two stock types with the same description merge
    // into one row. For example, 100 and 40 under the same description print as 140. There is no
    // order by, so the row order is whatever the server returns.
    return ConsultaRelatorio(
        QStringLiteral(" select tte.ds_tp_estoque, Sum(mea.qt_est_armazena) as qt_est_armazena from mov_est_armazena mea"
                       " inner join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena and "
                       " tla.id_tp_estoque <> 4 and tla.id_tp_estoque <> 5 ) "
                       " inner join tab_tp_estoque tte on (tte.id_tp_estoque = tla.id_tp_estoque) where mea.id_produto = ")
        + ConsultaRelatorio::Chave(produto) + QStringLiteral(" group by tte.ds_tp_estoque"));
}

void TfrmRelatorioEstoque2::Layout()
{
    constexpr double XTipoResumo = 0, XEstoqueResumo = 60;
    // Unlike the first report, there is no page header: the title band opens with a separating
    // line at y 1, the heading, and the column headers at y 10.
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 16;
    titulo.addLine(QStringLiteral("linTitulo"), QRectF(0, 1, 190, 0));
    Rotulo(titulo, QStringLiteral("lblResumo"), QRectF(0, 3, 80, 5), QStringLiteral("Resumo por Tipo de Estoque"), Qt::AlignLeft, true);
    Cabecalho(titulo, QStringLiteral("lblTipoEstoque"), QRectF(XTipoResumo, 10, 50, Altura), QStringLiteral("Tipo de Estoque"));
    Cabecalho(titulo, QStringLiteral("lblEstoque"), QRectF(XEstoqueResumo, 10, 24, Altura), QStringLiteral("Estoque"), Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("DS_TP_ESTOQUE"), QRectF(XTipoResumo, 0, 50, Altura), QStringLiteral("DS_TP_ESTOQUE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_EST_ARMAZENA"), QRectF(XEstoqueResumo, 0, 24, Altura), QStringLiteral("QT_EST_ARMAZENA"),
                        MascaraQuantidade, Fonte(), Qt::AlignRight);

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotal"), QRectF(XEstoqueResumo, 1, 24, 0));
    Rotulo(resumo, QStringLiteral("lblTotal"), QRectF(XTipoResumo, 2, 50, Altura), QStringLiteral("Total :"), Qt::AlignLeft, true);
    // The total adds the per-type sums. It therefore equals the sum of all the product's balances
    // outside stock types 4 and 5, for example 100 + 40 = 140.
    resumo.addExpression(QStringLiteral("qreTotal"), QRectF(XEstoqueResumo, 2, 24, Altura), Aggregate::Sum, QStringLiteral("QT_EST_ARMAZENA"),
                         MascaraQuantidade, false, Fonte(8, true));

    RodapePadrao(false);
}
