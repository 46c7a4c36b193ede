/*
 * Builds the movement history report of one product. SelectBase and SelectSaldoInicial assemble
 * the two statements, and the constructor adds the calculated document field. Layout wires the
 * bands to the shared Decimal fields cSaldoInicial and cSaldoTotal. The title prints
 * cSaldoInicial, and InicioRelatorio copies it into cSaldoTotal. Each detail line then adds its
 * signed SALDO to cSaldoTotal, and the day footer and the summary print that running value. The
 * reset must run before the first detail band, or a second generation would continue from the
 * previous run's end.
 */
#include "reports/TfrmRelatorioHistoricoMovimento.h"

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

using platform::data::DataSet;
using platform::data::FieldType;
using platform::db::Decimal;
using namespace platform::report;

TfrmRelatorioHistoricoMovimento* frmRelatorioHistoricoMovimento = nullptr;

namespace {

// Entries and exits use a six-digit mask; the balances use the nine-digit one shared by the title,
// the day footer and the summary.
const QString MascaraQuantidade = QStringLiteral("###,##0");
const QString MascaraSaldo = QStringLiteral("###,###,##0");

// Columns of the report, in millimetres from the left margin.
constexpr double XData = 0, XDocumento = 22, XVendedor = 50, XCliente = 85, XEntrada = 120, XSaida = 144, XSaldo = 168;
// Width of each quantity column and height of each text line, e.g. the balance column runs from
// 168 to 190, the right edge the separating lines also reach.
constexpr double LValor = 22, LAltura = 4;

} // namespace

TfrmRelatorioHistoricoMovimento::TfrmRelatorioHistoricoMovimento(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioHistoricoMovimento"), parent)
{
    // sDocumento = series, a blank and the number ("NF 1234").
    IBQ_Relatorio->addCalculatedField(QStringLiteral("sDocumento"), FieldType::String, 14);
    // Recomputed for each record from the two statement columns, so the detail shows one document
    // column instead of two.
    IBQ_Relatorio->onCalcFields = [](DataSet& ds) {
        ds.fieldByName(QStringLiteral("sDocumento"))
            .setValue(ds.fieldByName(QStringLiteral("TP_DOCUMENTO")).asString() + QLatin1Char(' ')
                      + ds.fieldByName(QStringLiteral("NO_DOCUMENTO")).asString());
    };
    Layout();
}

// Splits each movement line's quantity by the sign of its factor. A positive factor puts it in
// ENTRADA, a negative one in SAIDA, and a zero factor in neither. SALDO is quantity times factor,
// e.g. 5 with factor -1 gives ENTRADA 0, SAIDA 5 and SALDO -5. Both period dates are inclusive
// through between. The left joins keep movements without a client or a salesman, with null codes.
QString TfrmRelatorioHistoricoMovimento::SelectBase(const QDate& inicial, const QDate& final, std::int64_t produto)
{
    return QStringLiteral(
               " select ma.dt_movimento, ma.tp_documento, ma.no_documento, pe2.cd_pessoa as CODIGO_VENDEDOR,"
               " pe1.cd_pessoa as CODIGO_CLIENTE, (case when map.vl_fator_mov > 0 then map.qt_armazena_pro else 0 end) as Entrada,"
               " (case when map.vl_fator_mov < 0 then map.qt_armazena_pro else 0 end) as Saida,"
               " (map.qt_armazena_pro * map.vl_fator_mov) as Saldo from mov_armazena_pro map"
               " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
               " left join cad_pessoa pe1 on (pe1.id_pessoa = ma.id_cli_for)"
               " left join cad_pessoa pe2 on (pe2.id_pessoa = ma.id_vendedor)"
               " where ma.dt_movimento between ")
           + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ") + ConsultaRelatorio::Data(final)
           + QStringLiteral(" and map.id_produto = ") + ConsultaRelatorio::Chave(produto);
}

// Sums the signed quantities of every movement strictly before the first day, so together with
// SelectBase each date is counted once. With no earlier movement, Sum yields null.
QString TfrmRelatorioHistoricoMovimento::SelectSaldoInicial(const QDate& inicial, std::int64_t produto)
{
    return QStringLiteral(" select Sum(map.qt_armazena_pro * map.vl_fator_mov) as Saldo_Inicial from mov_armazena_pro map"
                          " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena) where ma.dt_movimento < ")
           + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and map.id_produto = ") + ConsultaRelatorio::Chave(produto);
}

void TfrmRelatorioHistoricoMovimento::Layout()
{
    // Page header: logo, title and the parameters of the run.
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    // Tall enough for the three parameter rows at 21, 26 and 31 and the closing line at 37.
    cabecalho.height = 38;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Histórico do Movimento"));
    Rotulo(cabecalho, QStringLiteral("lblPeriodo"), QRectF(0, 21, 17, LAltura), QStringLiteral("Período de:"));
    qrlDataInicial = &Rotulo(cabecalho, QStringLiteral("qrlDataInicial"), QRectF(17, 21, 17, LAltura), {});
    Rotulo(cabecalho, QStringLiteral("lblA"), QRectF(35, 21, 4, LAltura), QStringLiteral("a"));
    qrlDataFinal = &Rotulo(cabecalho, QStringLiteral("qrlDataFinal"), QRectF(39, 21, 17, LAltura), {});
    Rotulo(cabecalho, QStringLiteral("lblProduto"), QRectF(60, 21, 14, LAltura), QStringLiteral("Produto:"));
    qrlProduto = &Rotulo(cabecalho, QStringLiteral("qrlProduto"), QRectF(74, 21, 116, LAltura), {});
    Rotulo(cabecalho, QStringLiteral("lblTipoEstoque"), QRectF(0, 26, 26, LAltura), QStringLiteral("Tipo de Estoque:"));
    qrlTipoEstoque = &Rotulo(cabecalho, QStringLiteral("qrlTipoEstoque"), QRectF(26, 26, 64, LAltura), {});
    Rotulo(cabecalho, QStringLiteral("lblLocalArmazenagem"), QRectF(95, 26, 36, LAltura), QStringLiteral("Local de Armazenagem:"));
    qrlLocalArmazenagem = &Rotulo(cabecalho, QStringLiteral("qrlLocalArmazenagem"), QRectF(131, 26, 59, LAltura), {});
    lblLote = &CabecalhoConfiguravel(cabecalho, QStringLiteral("lblLote"), QRectF(0, 31, 26, LAltura), QStringLiteral("Lote:"), Legenda::Lote,
                                     false);
    qrlLote = &Rotulo(cabecalho, QStringLiteral("qrlLote"), QRectF(26, 31, 64, LAltura), {});
    lblPadrao = &CabecalhoConfiguravel(cabecalho, QStringLiteral("lblPadrao"), QRectF(95, 31, 36, LAltura), QStringLiteral("Padrão:"),
                                       Legenda::Padrao, false);
    qrlPadrao = &Rotulo(cabecalho, QStringLiteral("qrlPadrao"), QRectF(131, 31, 59, LAltura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 37, 190, 0));

    // Title (first page): the column headings and the balance before the period.
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 11;
    Cabecalho(titulo, QStringLiteral("lblData"), QRectF(XData, 0.5, 20, LAltura), QStringLiteral("Data"));
    Cabecalho(titulo, QStringLiteral("lblDocumento"), QRectF(XDocumento, 0.5, 26, LAltura), QStringLiteral("Documento"));
    Cabecalho(titulo, QStringLiteral("lblRepresentante"), QRectF(XVendedor, 0.5, 33, LAltura), QStringLiteral("Representante"));
    Cabecalho(titulo, QStringLiteral("lblCliente"), QRectF(XCliente, 0.5, 33, LAltura), QStringLiteral("Cliente"));
    Cabecalho(titulo, QStringLiteral("lblEntrada"), QRectF(XEntrada, 0.5, LValor, LAltura), QStringLiteral("Entrada"), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblSaida"), QRectF(XSaida, 0.5, LValor, LAltura), QStringLiteral("Saída"), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblSaldo"), QRectF(XSaldo, 0.5, LValor, LAltura), QStringLiteral("Saldo"), Qt::AlignRight);
    // Width 168 - 120 - 2 = 46, so the caption ends 2 before the balance column where the value
    // prints.
    Rotulo(titulo, QStringLiteral("lblSaldoInicial"), QRectF(XEntrada, 6, XSaldo - XEntrada - 2, LAltura), QStringLiteral("Saldo Inicial:"),
           Qt::AlignRight, true);
    qrlSaldoInicial = &Rotulo(titulo, QStringLiteral("qrlSaldoInicial"), QRectF(XSaldo, 6, LValor, LAltura), {}, Qt::AlignRight, true);
    // The initial balance label has no data field; it is formatted from cSaldoInicial each time
    // the title prints.
    titulo.beforePrint = [this](Band&) {
        qrlSaldoInicial->text = platform::data::formatNumber(MascaraSaldo, cSaldoInicial);
        return true;
    };

    // One group per movement date.
    Group& dia = qr.addGroup(QStringLiteral("qrgDia"), QStringLiteral("DT_MOVIMENTO"));
    // The date prints once per group in the day header; the detail band has no date column of its
    // own.
    Band& cabecalhoDia = dia.header();
    cabecalhoDia.height = 5;
    cabecalhoDia.addDataText(QStringLiteral("DT_MOVIMENTO"), QRectF(XData, 0.5, 20, LAltura), QStringLiteral("DT_MOVIMENTO"),
                             QStringLiteral("dd/mm/yyyy"), Fonte(8, true));

    // One line per movement line; its signed quantity moves the running balance.
    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("sDocumento"), QRectF(XDocumento, 0, 26, LAltura), QStringLiteral("sDocumento"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CODIGO_VENDEDOR"), QRectF(XVendedor, 0, 33, LAltura), QStringLiteral("CODIGO_VENDEDOR"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CODIGO_CLIENTE"), QRectF(XCliente, 0, 33, LAltura), QStringLiteral("CODIGO_CLIENTE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("ENTRADA"), QRectF(XEntrada, 0, LValor, LAltura), QStringLiteral("ENTRADA"), MascaraQuantidade, Fonte(),
                        Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("SAIDA"), QRectF(XSaida, 0, LValor, LAltura), QStringLiteral("SAIDA"), MascaraQuantidade, Fonte(),
                        Qt::AlignRight);
    // Adds the line's signed SALDO before the line prints, so the day footer that follows sees the
    // balance through its last line. For example, an opening balance of 100 followed by lines of
    // +20 and -5 leaves 115.
    detalhe.beforePrint = [this](Band&) {
        cSaldoTotal += IBQ_Relatorio->fieldByName(QStringLiteral("SALDO")).asDecimal();
        return true;
    };

    // The day's totals and the balance at the end of the day.
    Band& rodapeDia = dia.footer();
    rodapeDia.height = 7;
    // Width 190 - 120 = 70, spanning the entry, exit and balance columns.
    rodapeDia.addLine(QStringLiteral("linTotalDia"), QRectF(XEntrada, 0.5, 190 - XEntrada, 0));
    // Width 120 - 85 - 2 = 33, so the caption ends just before the entry column.
    Rotulo(rodapeDia, QStringLiteral("lblTotalDia"), QRectF(XCliente, 1.5, XEntrada - XCliente - 2, LAltura), QStringLiteral("TOTAL DO DIA:"),
           Qt::AlignRight);
    // Sums ENTRADA over the day's lines; the exit sum next to it does the same for SAIDA.
    rodapeDia.addExpression(QStringLiteral("qreEntradaDia"), QRectF(XEntrada, 1.5, LValor, LAltura), Aggregate::Sum,
                            QStringLiteral("ENTRADA"), MascaraQuantidade, true, Fonte());
    rodapeDia.addExpression(QStringLiteral("qreSaidaDia"), QRectF(XSaida, 1.5, LValor, LAltura), Aggregate::Sum, QStringLiteral("SAIDA"),
                            MascaraQuantidade, true, Fonte());
    qrlSaldo = &Rotulo(rodapeDia, QStringLiteral("qrlSaldo"), QRectF(XSaldo, 1.5, LValor, LAltura), {}, Qt::AlignRight);
    // The balance at the end of the day is the running value the detail band has built up, not a
    // sum of this group.
    rodapeDia.beforePrint = [this](Band&) {
        qrlSaldo->text = platform::data::formatNumber(MascaraSaldo, cSaldoTotal);
        return true;
    };

    // The period's totals and the balance at its end.
    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotalPeriodo"), QRectF(XEntrada, 1, 190 - XEntrada, 0));
    Rotulo(resumo, QStringLiteral("lblTotalPeriodo"), QRectF(XCliente, 2, XEntrada - XCliente - 2, LAltura), QStringLiteral("Total do Período:"),
           Qt::AlignRight, true);
    resumo.addExpression(QStringLiteral("qreEntradaPeriodo"), QRectF(XEntrada, 2, LValor, LAltura), Aggregate::Sum, QStringLiteral("ENTRADA"),
                         MascaraQuantidade, false, Fonte(8, true));
    resumo.addExpression(QStringLiteral("qreSaidaPeriodo"), QRectF(XSaida, 2, LValor, LAltura), Aggregate::Sum, QStringLiteral("SAIDA"),
                         MascaraQuantidade, false, Fonte(8, true));
    qrlSaldoTotal = &Rotulo(resumo, QStringLiteral("qrlSaldoTotal"), QRectF(XSaldo, 2, LValor, LAltura), {}, Qt::AlignRight, true);
    // Prints the balance after the last line: the opening balance plus every SALDO of the period.
    resumo.beforePrint = [this](Band&) {
        qrlSaldoTotal->text = platform::data::formatNumber(MascaraSaldo, cSaldoTotal);
        return true;
    };

    RodapePadrao(true);
}

// Without this copy, a second generation would start from 115 in the example above instead of 100.
void TfrmRelatorioHistoricoMovimento::InicioRelatorio()
{
    // Every generation starts again from the balance before the period.
    cSaldoTotal = cSaldoInicial;
}
