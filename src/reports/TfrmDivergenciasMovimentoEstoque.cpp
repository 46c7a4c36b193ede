/*
 * Builds a spreadsheet comparing, day by day from a chosen date up to today, the accounting stock
 * movements of one product with its physical storage movements. btnConfirmarClick checks the
 * product and date and hands a PlanilhaExcel to Gera. Gera gets the day list from Dias and all
 * daily sums from Somas in two queries, then writes one row per day that has movement, the totals,
 * the net of each stock, and fixed notes on reading the signs. The file is saved only when Gera
 * reaches its end, and Conclui runs only after that.
 */
#include "reports/TfrmDivergenciasMovimentoEstoque.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "reports/TfrmRelatorioPadrao.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProgressBar>
#include <QLineEdit>

using platform::data::DataSet;
using platform::db::Decimal;

TfrmDivergenciasMovimentoEstoque::TfrmDivergenciasMovimentoEstoque(QWidget* parent)
    : TfrmPlanilhaProdutoData(QStringLiteral("frmDivergenciasMovimentoEstoque"), QStringLiteral("Divergências nos Movimentos Físico e Contábil"),
                              QStringLiteral("Movimentos a partir de"), parent)
{
}

QString TfrmDivergenciasMovimentoEstoque::NomeProposto() const
{
    // The proposed name carries the product code taken from the code box's shown text and the
    // start date as dd-MM-yyyy.
    return QStringLiteral("Divergências - ") + CodigoNoNome(lkCodigoProduto->displayValue()) + QStringLiteral(" - ")
        + QStringLiteral(" A Partir de ") + dtInicial->date().toString(QStringLiteral("dd-MM-yyyy"));
}

QList<QDate> TfrmDivergenciasMovimentoEstoque::Dias(const QDate& inicial, const QDate& hoje)
{
    QList<QDate> dias;
    // The loop always yields at least the start day: a start after today gives just that one day,
    // so dias.front() and dias.back() in Gera always exist.
    for (QDate d = inicial; d <= hoje || d == inicial; d = d.addDays(1))
        dias << d;
    return dias;
}

QHash<QDate, TfrmDivergenciasMovimentoEstoque::SomasDia> TfrmDivergenciasMovimentoEstoque::Somas(std::int64_t produto, const QDate& inicial,
                                                                                                 const QDate& final)
{
    // The day's four sums, read for the whole period at once: one statement per
    // stock, grouped by day.
    const QString periodo = QStringLiteral(" between ") + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ")
        + ConsultaRelatorio::Data(final);
    // Any day found by either query gets an entry; a day found by only one query keeps the other
    // stock's sums at their defaults.
    QHash<QDate, SomasDia> somas;
    {
        // Accounting movement: movement type 1 is summed as entradas and type 2 as saídas, per
        // dt_saida_entrada; Coalesce keeps each sum at 0 instead of null.
        DataSet contabil(TransacaoGeral(),
                         QStringLiteral(" select mc.dt_saida_entrada,"
                                        " Coalesce(Sum(case when mc.id_tp_mov_estoque = 1 then mci.qt_produto else 0 end), 0) as entradas,"
                                        " Coalesce(Sum(case when mc.id_tp_mov_estoque = 2 then mci.qt_produto else 0 end), 0) as saidas"
                                        " from mov_nf_comercio_item mci inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio)"
                                        " where mci.id_produto = ")
                             + ConsultaRelatorio::Chave(produto)
                             + QStringLiteral(" and mc.id_tp_mov_estoque in (1, 2) and mc.dt_saida_entrada") + periodo
                             + QStringLiteral(" group by mc.dt_saida_entrada"));
        contabil.open();
        for (contabil.first(); !contabil.eof(); contabil.next()) {
            SomasDia& s = somas[contabil.fieldByName(QStringLiteral("DT_SAIDA_ENTRADA")).asDate()];
            s.entradasContabil = contabil.fieldByName(QStringLiteral("ENTRADAS")).asDecimal();
            s.saidasContabil = contabil.fieldByName(QStringLiteral("SAIDAS")).asDecimal();
        }
    }
    {
        // Physical movement: rows with vl_fator_mov 1 are summed as entradas and rows with -1 as
        // saídas, per dt_movimento.
        DataSet fisico(TransacaoGeral(),
                       QStringLiteral(" select ma.dt_movimento,"
                                      " Coalesce(Sum(case when map.vl_fator_mov = 1 then map.qt_armazena_pro else 0 end), 0) as entradas,"
                                      " Coalesce(Sum(case when map.vl_fator_mov = -1 then map.qt_armazena_pro else 0 end), 0) as saidas"
                                      " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                                      " where map.id_produto = ")
                           + ConsultaRelatorio::Chave(produto) + QStringLiteral(" and map.vl_fator_mov in (1, -1) and ma.dt_movimento")
                           + periodo + QStringLiteral(" group by ma.dt_movimento"));
        fisico.open();
        for (fisico.first(); !fisico.eof(); fisico.next()) {
            SomasDia& s = somas[fisico.fieldByName(QStringLiteral("DT_MOVIMENTO")).asDate()];
            s.entradasFisico = fisico.fieldByName(QStringLiteral("ENTRADAS")).asDecimal();
            s.saidasFisico = fisico.fieldByName(QStringLiteral("SAIDAS")).asDecimal();
        }
    }
    return somas;
}

void TfrmDivergenciasMovimentoEstoque::btnConfirmarClick()
{
    const std::int64_t produto = VerificaProduto();
    const QDate inicial = VerificaData(QStringLiteral("Informe a data inicial."));
    Principal* principal = PrincipalAtual();
    // The main form's quantity mask is turned into a spreadsheet number format; with no main form,
    // the numbers are written with an empty format.
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();
    PlanilhaExcel p;
    // Gera returns false when the spreadsheet could not be started, and then nothing is concluded.
    if (!Gera(p, mskNomeRelatorio->text(), produto, inicial, Hoje(), formato))
        return;
    p.Conclui(QStringLiteral("A planilha foi gerada na pasta: ") + PlanilhaExcel::PastaExcel() + QDir::separator(), true);
}

bool TfrmDivergenciasMovimentoEstoque::Gera(PlanilhaExcel& p, const QString& nome, std::int64_t produto, const QDate& inicial, const QDate& hoje,
                                            const QString& formato)
{
    const QList<QDate> dias = Dias(inicial, hoje);
    // The queries cover the first to the last day of the list, which is just the start day when
    // the start is after today.
    const QHash<QDate, SomasDia> somas = Somas(produto, dias.front(), dias.back());
    if (!p.Inicia(nome, QStringLiteral(".xlsx")))
        return false;
    // There is one progress step per day of the list, including days with no movement, so the bar
    // reaches its maximum.
    TfrmProgresso* progresso = AbreProgresso(QStringLiteral("Gerando a planilha ..."), int(dias.size()));
    try {
        p.NomeiaPlanilha(QStringLiteral("Divergencias"));
        p.Cabecalho({QStringLiteral("Data"), QStringLiteral("Entradas Cont"), QStringLiteral("Saídas Cont"), QStringLiteral("Entradas Físico"),
                     QStringLiteral("Saídas Físico"), QStringLiteral("Divergência")});
        SomasDia total;
        QElapsedTimer repinta;
        for (const QDate& dia : dias) {
            const SomasDia s = somas.value(dia);
            // Days whose sums are vazio() get no row, so rows are consecutive and do not match
            // calendar days one to one.
            if (!s.vazio()) {
                p.NovaLinha();
                // r is the row being written, so the divergence formula refers to its own row, and
                // the value computed here is written alongside it.
                const QString r = QString::number(p.it_iLinha);
                p.Data(dia);
                p.Numero(s.entradasContabil, formato);
                p.Numero(s.saidasContabil, formato);
                p.Numero(s.entradasFisico, formato);
                p.Numero(s.saidasFisico, formato);
                // Divergence is the accounting net minus the physical net: entradas 10 and saídas
                // 4 in accounting, against 8 and 4 physically, give (10 - 4) - (8 - 4) = 2.
                p.Formula(QStringLiteral("=(B%1-C%1) - (D%1-E%1)").arg(r),
                          (s.entradasContabil - s.saidasContabil) - (s.entradasFisico - s.saidasFisico));
                p.FimLinha();
                total.entradasContabil += s.entradasContabil;
                total.saidasContabil += s.saidasContabil;
                total.entradasFisico += s.entradasFisico;
                total.saidasFisico += s.saidasFisico;
            }
            // One step per day; the window repaints at most ten times a second.
            progresso->ggProgresso->setValue(progresso->ggProgresso->value() + 1);
            if (!repinta.isValid() || repinta.elapsed() >= 100) {
                // ExcludeUserInputEvents lets the window repaint without letting clicks or keys
                // reach it while the sheet is being written.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                repinta.start();
            }
        }

        // One empty row, then the totals of the period.
        const int t = p.it_iLinha + 1;
        const QString ultima = QString::number(t - 2);
        const Decimal divergencia = (total.entradasContabil - total.saidasContabil) - (total.entradasFisico - total.saidasFisico);
        auto negrito = [&p](int linha, const QString& texto) {
            // Columns are 1-based here, so column 1 is A and the label goes in column A in bold.
            p.it_Excel.setBold(linha, 1);
            p.it_Excel.write(linha, 1, texto);
        };
        negrito(t, QStringLiteral("TOTAL"));
        const QString colunas = QStringLiteral("BCDEF");
        const Decimal totais[] = {total.entradasContabil, total.saidasContabil, total.entradasFisico, total.saidasFisico, divergencia};
        // i + 2 maps the five totals to columns B to F, matching the letters in colunas, and each
        // formula is written with its computed value.
        for (int i = 0; i < 5; ++i)
            p.it_Excel.writeFormula(t, i + 2, QStringLiteral("=SUM(") + colunas.at(i) + QStringLiteral("2:") + colunas.at(i) + ultima + QLatin1Char(')'),
                                   totais[i]);

        // The nets of both stocks and the difference between them.
        const QString tt = QString::number(t), t1 = QString::number(t + 1);
        const Decimal liquidoContabil = total.entradasContabil - total.saidasContabil;
        const Decimal liquidoFisico = total.entradasFisico - total.saidasFisico;
        negrito(t + 1, QStringLiteral("RESULTADO"));
        // The accounting net goes in column C and the physical net in column E of the row under
        // the totals; column F takes C minus E of that row, which equals the F total.
        p.it_Excel.writeFormula(t + 1, 3, QStringLiteral("=B%1-C%1").arg(tt), liquidoContabil);
        p.it_Excel.writeFormula(t + 1, 5, QStringLiteral("=D%1-E%1").arg(tt), liquidoFisico);
        p.it_Excel.writeFormula(t + 1, 6, QStringLiteral("=C%1-E%1").arg(t1), liquidoContabil - liquidoFisico);

        // One empty row, the notes' heading, and the widths fitted before the notes.
        int linha = t + 3;
        negrito(linha, QStringLiteral("DIAGNÓSTICO"));
        // Fitted here so that the long note texts written below do not widen columns A and B.
        p.it_Excel.autoFit();
        // nota writes one line in column A on the next row and, when asked, leaves an empty row
        // after it; itens writes each item on its own row in column B and then leaves one empty
        // row.
        auto nota = [&](const QString& texto, bool linhaVazia) {
            ++linha;
            p.it_Excel.write(linha, 1, texto);
            if (linhaVazia)
                ++linha;
        };
        auto itens = [&](const QStringList& textos) {
            for (const QString& texto : textos)
                p.it_Excel.write(++linha, 2, texto);
            ++linha;
        };
        nota(QStringLiteral("O RESULTADO NEGATIVO indica que houveram mais saídas do que entradas neste período;"), true);
        nota(QStringLiteral("O RESULTADO POSITIVO indica que houveram mais entradas do que saídas neste período;"), true);
        nota(QStringLiteral("O RESULTADO ZERO indica que houve a mesma quantidade de entradas e saídas neste período;"), true);
        nota(QStringLiteral("A DIVERGÊNCIA NEGATIVA pode indicar uma ou mais das seguintes situações:"), false);
        itens({QStringLiteral("1) No Estoque Contábil, faltou lançar alguma entrada deste produto;"),
               QStringLiteral("2) No Estoque Contábil, foi lançada alguma saídas a mais deste produto;"),
               QStringLiteral("3) Na Armazenagem, faltou lançar alguma saída deste produto;"),
               QStringLiteral("4) Na Armazenagem, foi lançada alguma entrada a mais deste produto;")});
        nota(QStringLiteral("A DIVERGÊNCIA POSITIVA pode indicar uma ou mais das seguintes situações:"), false);
        itens({QStringLiteral("1) No Estoque Contábil, faltou lançar alguma saída deste produto;"),
               QStringLiteral("2) No Estoque Contábil, foi lançada alguma entrada a mais deste produto;"),
               QStringLiteral("3) Na Armazenagem, faltou lançar alguma entrada deste produto;"),
               QStringLiteral("4) Na Armazenagem, foi lançada alguma saída a mais deste produto;")});
        nota(QStringLiteral("A DIVERGÊNCIA ZERO indica que não houveram divergências nos movimentos de estoque neste período;"), false);
        // it_iLinha is left one past the last note, as the next free row.
        p.it_iLinha = linha + 1;
    } catch (...) {
        // The progress window is closed before the exception goes on to the caller.
        progresso->close();
        p.it_Excel.close(); // nothing half written is saved
        throw;
    }
    progresso->close();
    // The widths stay those fitted before the notes.
    p.it_Excel.save();
    p.it_Excel.close();
    return true;
}
