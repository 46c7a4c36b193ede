/*
 * Builds the consignment-by-responsible report. Consulta selects each product's positive balance
 * per consignment location at a position date, along with its sale price and responsible person.
 * The constructor adds a VALOR field computed for each row. It also creates a second dataset,
 * which DataConsignacao runs once per printed row to find since when the balance has been held.
 * The detail band turns that date into a consignment date and a count of days up to dDataPosicao,
 * which must be set before the report prints. Rows are grouped on ID_LOCAL_ARMAZENA, with sums of
 * quantity and value per location and overall.
 */
#include "reports/TfrmRelatorioConsignacaoPorResponsavel.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

using platform::data::DataSet;
using platform::data::FieldType;
using platform::db::Decimal;
using platform::db::Value;
using namespace platform::report;

TfrmRelatorioConsignacaoPorResponsavel* frmRelatorioConsignacaoPorResponsavel = nullptr;

namespace {

constexpr double XProduto = 0, XEstoque = 72, XValor = 94, XCodigo = 120, XData = 150, XPermanencia = 172;
constexpr double Altura = 4;
const QString MascaraQuantidade = QStringLiteral("###,##0");
const QString MascaraValor = QStringLiteral("###,##0.00");

// The most recent entry date of the person's consignment locations from which the
// entries up to the position date cover the balance at that date (units leave in
// the order they came, so it is when the oldest unit still held came in).
const QString SelectDataConsignacao = QStringLiteral(
    "select first 1 ma.dt_movimento from mov_armazena_pro map"
    " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
    " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
    " where map.id_produto = :idProduto and tla.id_responsavel = :iidResponsavel and tla.id_tp_estoque = 2"
    " and map.vl_fator_mov = 1 and ma.dt_movimento <= :DataReferencia"
    " and (select Sum(m2.qt_armazena_pro) from mov_armazena_pro m2"
    "      inner join mov_armazena a2 on (a2.id_armazena = m2.id_armazena)"
    "      inner join tab_local_armazena t2 on (t2.id_local_armazena = m2.id_local_armazena)"
    "      where m2.id_produto = :idProduto and t2.id_responsavel = :iidResponsavel and t2.id_tp_estoque = 2"
    "      and m2.vl_fator_mov = 1 and a2.dt_movimento >= ma.dt_movimento and a2.dt_movimento <= :DataReferencia)"
    "   >= (select Sum(m3.qt_armazena_pro * m3.vl_fator_mov) from mov_armazena_pro m3"
    "      inner join mov_armazena a3 on (a3.id_armazena = m3.id_armazena)"
    "      inner join tab_local_armazena t3 on (t3.id_local_armazena = m3.id_local_armazena)"
    "      where m3.id_produto = :idProduto and t3.id_responsavel = :iidResponsavel and t3.id_tp_estoque = 2"
    "      and a3.dt_movimento <= :DataReferencia)"
    " order by ma.dt_movimento desc");

} // namespace

TfrmRelatorioConsignacaoPorResponsavel::TfrmRelatorioConsignacaoPorResponsavel(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioConsignacaoPorResponsavel"), parent)
{
    // Created once on the general transaction and reused for every row; its parameters are named
    // in the query text.
    IBQ_DataConsignacao = new DataSet(TransacaoGeral(), SelectDataConsignacao, this);
    IBQ_DataConsignacao->setObjectName(QStringLiteral("IBQ_DataConsignacao"));
    // The value held: quantity times the sale price, in decimals.
    IBQ_Relatorio->addCalculatedField(QStringLiteral("VALOR"), FieldType::Numeric);
    // Fills VALOR whenever the dataset computes fields for a row; for example, 3 units at a sale
    // price of 12.50 give 37.50.
    IBQ_Relatorio->onCalcFields = [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("VALOR"))
            .setValue(ds.fieldByName(QStringLiteral("QT_ARMAZENA_PRO")).asDecimal() * ds.fieldByName(QStringLiteral("VL_VENDA")).asDecimal());
    };
    Layout();
}

// Returns one row per product and location, and the having clause keeps only balances above zero.
// id_pessoa is selected so that each row can look up its consignment date.
ConsultaRelatorio TfrmRelatorioConsignacaoPorResponsavel::Consulta(const QDate& posicao, const Value& responsavel)
{
    ConsultaRelatorio c(QStringLiteral(
        " select cp.id_produto, cp.nm_produto, cp.cd_produto, Sum(map.qt_armazena_pro * map.vl_fator_mov) as qt_armazena_pro, cp.vl_venda,"
        " tla.id_local_armazena, pe.nm_pesquisa, pe.id_pessoa from mov_armazena_pro map"
        " inner join mov_armazena ma on (map.id_armazena = ma.id_armazena)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " inner join cad_pessoa pe on (pe.id_pessoa = tla.id_responsavel)"
        " where ma.dt_movimento <= ")
        + ConsultaRelatorio::Data(posicao) + QStringLiteral(" and tla.id_tp_estoque = 2"));
    // The responsible filter follows the inlined date condition and precedes the group by, as the
    // SQL order requires.
    c.chave(QStringLiteral("tla.id_responsavel"), responsavel);
    c.linha(QStringLiteral(" group by cp.id_produto, cp.nm_produto, cp.cd_produto, cp.vl_venda, tla.id_local_armazena, pe.nm_pesquisa, pe.id_pessoa"));
    c.linha(QStringLiteral(" having Sum(map.qt_armazena_pro * map.vl_fator_mov) > 0"));
    c.linha(QStringLiteral(" order by pe.nm_pesquisa, cp.nm_produto"));
    return c;
}

// Example of the lookup: entries of 5 on day 1 and 3 on day 10, an exit of 4 on day 12, and
// position day 15. The balance is 4. Entries from day 10 on add up to 3, short of 4, while entries
// from day 1 on add up to 8, so day 1 is returned. The lookup spans all of the person's
// consignment locations, not only the row's location.
QDate TfrmRelatorioConsignacaoPorResponsavel::DataConsignacao(const Value& produto, const Value& responsavel, const QDate& posicao)
{
    // Closed first so the new parameter values take effect on the next open.
    IBQ_DataConsignacao->close();
    IBQ_DataConsignacao->setParam(QStringLiteral("idProduto"), produto);
    IBQ_DataConsignacao->setParam(QStringLiteral("iidResponsavel"), responsavel);
    IBQ_DataConsignacao->setParam(QStringLiteral("DataReferencia"), posicao);
    IBQ_DataConsignacao->open();
    // An empty result, which happens when no entry date's entries cover the balance, gives an
    // invalid date.
    const QDate data = IBQ_DataConsignacao->isEmpty() ? QDate() : IBQ_DataConsignacao->fieldByName(QStringLiteral("DT_MOVIMENTO")).asDate();
    // Closed again, so every lookup starts from a closed dataset.
    IBQ_DataConsignacao->close();
    return data;
}

void TfrmRelatorioConsignacaoPorResponsavel::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 24;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Consignação por Responsável"));
    Rotulo(cabecalho, QStringLiteral("lblPosicao"), QRectF(45, 15, 40, Altura), QStringLiteral("Posição de Estoque no Dia:"));
    qrlPosicao = &Rotulo(cabecalho, QStringLiteral("qrlPosicao"), QRectF(85, 15, 20, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 23, 190, 0));

    // Breaks on location, so a person with several consignment locations gets a heading and a
    // total for each one.
    Group& local = qr.addGroup(QStringLiteral("qrgLocal"), QStringLiteral("ID_LOCAL_ARMAZENA"));
    Band& cab = local.header();
    cab.height = 12;
    Rotulo(cab, QStringLiteral("lblResponsavel"), QRectF(0, 1, 22, Altura), QStringLiteral("Responsável:"), Qt::AlignLeft, true);
    cab.addDataText(QStringLiteral("NM_PESQUISA"), QRectF(22, 1, 100, Altura), QStringLiteral("NM_PESQUISA"), {}, Fonte(8, true));
    Cabecalho(cab, QStringLiteral("lblProduto"), QRectF(XProduto, 7, 70, Altura), QStringLiteral("Produto"));
    Cabecalho(cab, QStringLiteral("lblEstoque"), QRectF(XEstoque, 7, 20, Altura), QStringLiteral("Estoque"), Qt::AlignRight);
    Cabecalho(cab, QStringLiteral("lblValor"), QRectF(XValor, 7, 24, Altura), QStringLiteral("Valor"), Qt::AlignRight);
    Cabecalho(cab, QStringLiteral("lblCodigo"), QRectF(XCodigo, 7, 28, Altura), QStringLiteral("Código"));
    Cabecalho(cab, QStringLiteral("lblDataConsignacao"), QRectF(XData, 7, 20, Altura), QStringLiteral("Data Consig._"));
    Cabecalho(cab, QStringLiteral("lblPermanencia"), QRectF(XPermanencia, 7, 18, Altura), QStringLiteral("Permanência"), Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XProduto, 0, 70, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_ARMAZENA_PRO"), QRectF(XEstoque, 0, 20, Altura), QStringLiteral("QT_ARMAZENA_PRO"), MascaraQuantidade,
                        Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("VALOR"), QRectF(XValor, 0, 24, Altura), QStringLiteral("VALOR"), MascaraValor, Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(XCodigo, 0, 28, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte());
    // Filled for each row by the detail band's beforePrint.
    qrlDataConsignacao = &Rotulo(detalhe, QStringLiteral("qrlDataConsignacao"), QRectF(XData, 0, 20, Altura), {});
    qrlPermanencia = &Rotulo(detalhe, QStringLiteral("qrlPermanencia"), QRectF(XPermanencia, 0, 18, Altura), {}, Qt::AlignRight);
    // Runs one query per printed row, before the row is drawn; dDataPosicao serves both as the
    // lookup date and as the end of the day count. Example: consigned on 01/03 with a position
    // date of 15/03 gives a stay of 14 days.
    detalhe.beforePrint = [this](Band&) {
        const QDate desde = DataConsignacao(IBQ_Relatorio->fieldByName(QStringLiteral("ID_PRODUTO")).value(),
                                            IBQ_Relatorio->fieldByName(QStringLiteral("ID_PESSOA")).value(), dDataPosicao);
        // No entry date covering the balance: neither a date nor a stay counted from none.
        qrlDataConsignacao->text = desde.isValid() ? desde.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        qrlPermanencia->text =
            desde.isValid() ? platform::data::formatNumber(QStringLiteral("###0 dias"), desde.daysTo(dDataPosicao)) : QString();
        return true;
    };

    Band& rodape = local.footer();
    rodape.height = 7;
    // The rule spans from 72 to 94 + 24 = 118 mm, under both the stock column and the value
    // column.
    rodape.addLine(QStringLiteral("linTotalResponsavel"), QRectF(XEstoque, 0.5, XValor + 24 - XEstoque, 0));
    Rotulo(rodape, QStringLiteral("lblTotalResponsavel"), QRectF(0, 1.5, 60, Altura), QStringLiteral("Total do Responsável"), Qt::AlignLeft, true);
    // Sums of the row quantity and of the computed VALOR for the current location.
    rodape.addExpression(QStringLiteral("qreEstoqueResponsavel"), QRectF(XEstoque, 1.5, 20, Altura), Aggregate::Sum,
                         QStringLiteral("QT_ARMAZENA_PRO"), MascaraQuantidade, true, Fonte(8, true));
    rodape.addExpression(QStringLiteral("qreValorResponsavel"), QRectF(XValor, 1.5, 24, Altura), Aggregate::Sum, QStringLiteral("VALOR"),
                         MascaraValor, true, Fonte(8, true));

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotalGeral"), QRectF(0, 1, 190, 0));
    Rotulo(resumo, QStringLiteral("lblTotalGeral"), QRectF(0, 2, 60, Altura), QStringLiteral("Total Geral"), Qt::AlignLeft, true);
    // The same two sums taken across all locations.
    resumo.addExpression(QStringLiteral("qreEstoqueGeral"), QRectF(XEstoque, 2, 20, Altura), Aggregate::Sum, QStringLiteral("QT_ARMAZENA_PRO"),
                         MascaraQuantidade, false, Fonte(8, true));
    resumo.addExpression(QStringLiteral("qreValorGeral"), QRectF(XValor, 2, 24, Altura), Aggregate::Sum, QStringLiteral("VALOR"), MascaraValor,
                         false, Fonte(8, true));

    RodapePadrao(false);
}
