/*
 * Lays out and fills the stock comparison report: one detail row per product with its accounting
 * stock, pending exits, physical stock and adjustment, then column sums and the shortage, surplus
 * and overall totals. InicioRelatorio must run before the rows print. It zeroes the three running
 * totals and picks the adjustment expression and the column visibility from ConsiderarSaida. As
 * each row prints, AcertoInteiro recomputes its adjustment as whole numbers and adds it to the
 * totals. The summary band then writes those totals into its labels.
 */
#include "reports/TfrmRelatorioComparativoEstoque.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

using platform::data::DataSet;
using platform::db::Decimal;
using namespace platform::report;

TfrmRelatorioComparativoEstoque* frmRelatorioComparativoEstoque = nullptr;

namespace {

// Quantity mask shared by the value columns, the adjustment column and the summary totals.
const QString Mascara = QStringLiteral("###,##0");

// Columns, in millimetres from the left margin.
constexpr double XCodigo = 0, XProduto = 25, XFat = 103, XPendente = 125, XArmaz = 147, XAcerto = 169;
constexpr double LValor = 21, Altura = 4;

// Reads a named field of the current row as a decimal; the C string name is converted from Latin-1
// first.
Decimal Quantidade(DataSet& ds, const char* campo)
{
    return ds.fieldByName(QString::fromLatin1(campo)).asDecimal();
}

} // namespace

TfrmRelatorioComparativoEstoque::TfrmRelatorioComparativoEstoque(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioComparativoEstoque"), parent)
{
    Layout();
}

// Each quantity is rounded to a whole number on its own before subtracting, so the totals never
// carry fractions. Example: physical 10, accounting 7 and pending 2 give 10 - (7 + 2) = 1 when
// pending exits count, and 10 - 7 = 3 when they do not.
Decimal TfrmRelatorioComparativoEstoque::AcertoInteiro(DataSet& ds, bool considerarSaida)
{
    const std::int64_t armazenagem = ArredondaInteiro(Quantidade(ds, "ESTOQUE_ARMAZ"));
    std::int64_t contabil = ArredondaInteiro(Quantidade(ds, "ESTOQUE_FAT"));
    if (considerarSaida)
        contabil += ArredondaInteiro(Quantidade(ds, "SAIDA_PENDENTE"));
    return Decimal::fromInteger(armazenagem - contabil);
}

void TfrmRelatorioComparativoEstoque::InicioRelatorio()
{
    // Zeroed on every start so that a second generation of the same report does not add to the
    // previous run's totals.
    cTotalFaltas = Decimal(0, 4);
    cTotalSobras = Decimal(0, 4);
    cTotalDiferenca = Decimal(0, 4);
    // The text and the function describe the same formula; the function is what the adjustment
    // column evaluates for each row.
    if (ConsiderarSaida) {
        sExpressaoAcerto = QStringLiteral("IBQ_Relatorio.ESTOQUE_ARMAZ - (IBQ_Relatorio.ESTOQUE_FAT + IBQ_Relatorio.SAIDA_PENDENTE)");
        ExpressaoAcerto = [](DataSet& ds) {
            return Quantidade(ds, "ESTOQUE_ARMAZ") - (Quantidade(ds, "ESTOQUE_FAT") + Quantidade(ds, "SAIDA_PENDENTE"));
        };
    } else {
        sExpressaoAcerto = QStringLiteral("IBQ_Relatorio.ESTOQUE_ARMAZ - (IBQ_Relatorio.ESTOQUE_FAT)");
        ExpressaoAcerto = [](DataSet& ds) { return Quantidade(ds, "ESTOQUE_ARMAZ") - (Quantidade(ds, "ESTOQUE_FAT")); };
    }
    // qreAcerto was created with no mask, so it gets the shared mask here before any row is
    // formatted.
    qreAcerto->mask = Mascara;
    // Without pending exits their heading, column and total are not printed.
    lblSaidaPendente->visible = ConsiderarSaida;
    SAIDA_PENDENTE->visible = ConsiderarSaida;
    qreSaidaPendente->visible = ConsiderarSaida;
}

void TfrmRelatorioComparativoEstoque::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 36;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 145, 9), QStringLiteral("Comparativo de Estoque"), 14);
    Rotulo(cabecalho, QStringLiteral("lblTipoProduto"), QRectF(0, 21, 26, Altura), QStringLiteral("Tipo de Produto:"), Qt::AlignLeft, true);
    qrlTipoProduto = &Rotulo(cabecalho, QStringLiteral("qrlTipoProduto"), QRectF(27, 21, 100, Altura), {});
    Cabecalho(cabecalho, QStringLiteral("lblCodigo"), QRectF(XCodigo, 30, 24, Altura), QStringLiteral("Código"));
    Cabecalho(cabecalho, QStringLiteral("lblProduto"), QRectF(XProduto, 30, 76, Altura), QStringLiteral("Produto"));
    Cabecalho(cabecalho, QStringLiteral("lblEstoqueContabil"), QRectF(XFat, 30, LValor, Altura), QStringLiteral("Estoque Contábil"),
              Qt::AlignRight);
    lblSaidaPendente = &Cabecalho(cabecalho, QStringLiteral("lblSaidaPendente"), QRectF(XPendente, 30, LValor, Altura),
                                  QStringLiteral("Saídas Pendentes"), Qt::AlignRight);
    Cabecalho(cabecalho, QStringLiteral("lblEstoqueFisico"), QRectF(XArmaz, 30, LValor, Altura), QStringLiteral("Estoque Físico"),
              Qt::AlignRight);
    Cabecalho(cabecalho, QStringLiteral("lblAcertoContabil"), QRectF(XAcerto, 30, LValor, Altura), QStringLiteral("Acerto Contábil"),
              Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(XCodigo, 0, 24, Altura), QStringLiteral("CD_PRODUTO"), {}, Fonte());
    auto& nome = detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XProduto, 0, 76, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    // Cuts the product name to its first 100 characters before it is drawn.
    nome.beforePrint = [](Item&, QString& texto) { texto = texto.left(100); };
    detalhe.addDataText(QStringLiteral("ESTOQUE_FAT"), QRectF(XFat, 0, LValor, Altura), QStringLiteral("ESTOQUE_FAT"), Mascara, Fonte(),
                        Qt::AlignRight);
    SAIDA_PENDENTE = &detalhe.addDataText(QStringLiteral("SAIDA_PENDENTE"), QRectF(XPendente, 0, LValor, Altura),
                                          QStringLiteral("SAIDA_PENDENTE"), Mascara, Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("ESTOQUE_ARMAZ"), QRectF(XArmaz, 0, LValor, Altura), QStringLiteral("ESTOQUE_ARMAZ"), Mascara, Fonte(),
                        Qt::AlignRight);
    // The adjustment prints its expression's value; the totals take it as whole numbers.
    qreAcerto = &Rotulo(detalhe, QStringLiteral("qreAcerto"), QRectF(XAcerto, 0, LValor, Altura), {}, Qt::AlignRight);
    // Prints the row's exact, unrounded adjustment, while the totals use the whole-number value.
    // Until InicioRelatorio sets an expression, the column prints empty text.
    qreAcerto->beforePrint = [this](Item& item, QString& texto) {
        texto = ExpressaoAcerto ? platform::data::formatNumber(item.mask, ExpressaoAcerto(*IBQ_Relatorio)) : QString();
    };
    // Runs for every row, including the rows it then hides, so each product's adjustment is added
    // to the totals before visibility is decided. Anything below 1, which for whole numbers means
    // zero or negative, goes to shortages; a zero adds nothing there. Returning false hides the
    // row only when MostrarProdDiver is set and the adjustment is zero.
    detalhe.beforePrint = [this](Band&) {
        const Decimal acerto = AcertoInteiro(*IBQ_Relatorio, ConsiderarSaida);
        cTotalDiferenca += acerto;
        if (acerto < Decimal::fromInteger(1))
            cTotalFaltas += acerto;
        else
            cTotalSobras += acerto;
        return !(MostrarProdDiver && acerto.isZero());
    };

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 22;
    // Rule from the accounting column to the 190 mm edge, drawn above the three column sums.
    resumo.addLine(QStringLiteral("linTotal"), QRectF(XFat, 1, 190 - XFat, 0));
    qreEstoqueFat = &resumo.addExpression(QStringLiteral("qreEstoqueFat"), QRectF(XFat, 2, LValor, Altura), Aggregate::Sum,
                                          QStringLiteral("ESTOQUE_FAT"), Mascara, false, Fonte(8, true));
    qreSaidaPendente = &resumo.addExpression(QStringLiteral("qreSaidaPendente"), QRectF(XPendente, 2, LValor, Altura), Aggregate::Sum,
                                             QStringLiteral("SAIDA_PENDENTE"), Mascara, false, Fonte(8, true));
    qreEstoqueArmaz = &resumo.addExpression(QStringLiteral("qreEstoqueArmaz"), QRectF(XArmaz, 2, LValor, Altura), Aggregate::Sum,
                                            QStringLiteral("ESTOQUE_ARMAZ"), Mascara, false, Fonte(8, true));
    Rotulo(resumo, QStringLiteral("lblTotalFaltas"), QRectF(XArmaz - 30, 8, 50, Altura), QStringLiteral("Total de Faltas:"), Qt::AlignRight, true);
    qrlTotalFaltas = &Rotulo(resumo, QStringLiteral("qrlTotalFaltas"), QRectF(XAcerto, 8, LValor, Altura), {}, Qt::AlignRight, true);
    Rotulo(resumo, QStringLiteral("lblTotalSobras"), QRectF(XArmaz - 30, 12.5, 50, Altura), QStringLiteral("Total de Sobras:"), Qt::AlignRight,
           true);
    qrlTotalSobras = &Rotulo(resumo, QStringLiteral("qrlTotalSobras"), QRectF(XAcerto, 12.5, LValor, Altura), {}, Qt::AlignRight, true);
    Rotulo(resumo, QStringLiteral("lblTotalDiferenca"), QRectF(XArmaz - 30, 17, 50, Altura), QStringLiteral("Total:"), Qt::AlignRight, true);
    qrlTotalDiferenca = &Rotulo(resumo, QStringLiteral("qrlTotalDiferenca"), QRectF(XAcerto, 17, LValor, Altura), {}, Qt::AlignRight, true);
    // Example: adjustments -3, 0 and 2 give a shortage total of -3, printed as 3, a surplus total
    // of 2 and an overall total of -1.
    resumo.beforePrint = [this](Band&) {
        // Shortages print as a positive quantity.
        qrlTotalFaltas->text = platform::data::formatNumber(Mascara, -cTotalFaltas);
        qrlTotalSobras->text = platform::data::formatNumber(Mascara, cTotalSobras);
        qrlTotalDiferenca->text = platform::data::formatNumber(Mascara, cTotalDiferenca);
        return true;
    };

    RodapePadrao(false);
}
