/*
 * Builds two reports over the same packaging remittances: those marked to return that still have
 * no return date. The first lists one row per remittance with its delay, and the second counts
 * those remittances per product type and adds a grand total. Both queries start from
 * OrigemEmbalagens, so the summary always counts exactly the rows the list shows. Each constructor
 * calls Layout, which adds bands to qr and hooks beforePrint handlers that read the row of
 * IBQ_Relatorio being printed. Those handlers blank the delay when it is not yet due and print
 * NaoIdentificado for a missing product type.
 */
#include "reports/TfrmRelatorioEmbalagensNaoDevolvidas.h"

#include "common/Relogio.h"
#include "platform/data/DataSet.h"

using platform::data::DataSet;
using namespace platform::report;

TfrmRelatorioEmbalagensNaoDevolvidas* frmRelatorioEmbalagensNaoDevolvidas = nullptr;
TfrmRelatorioEmbalagensNaoDevolvidas2* frmRelatorioEmbalagensNaoDevolvidas2 = nullptr;

// A static QString member is not a literal type, so it has to be defined outside the class, here,
// rather than in the header.
const QString TfrmRelatorioEmbalagensNaoDevolvidas2::NaoIdentificado = QStringLiteral("<Não Identificado>");

namespace {

// Height in millimetres of every text item in the titles and rows of both layouts.
constexpr double Altura = 4;

// The joins and conditions the list and the summary share: remittances marked
// to come back that have not come back yet.
const QString OrigemEmbalagens = QStringLiteral(
    " from mov_embalagem me inner join cad_produto cp on (cp.id_produto = me.id_tp_embalagem)"
    " inner join cad_pessoa pe on (pe.id_pessoa = me.id_vendedor)"
    " left join tab_tipo_produto ttp on (ttp.id_tp_produto = me.id_tp_produto)"
    " where (me.dt_retorno is null) and me.OP_RETORNO = 'S'");

// Columns of the list: x and width in millimetres.
struct Coluna {
    const char* campo;
    const char* titulo;
    double x, largura;
    const char* mascara;
    Qt::Alignment alinhamento;
};
// Each entry drives both a title label named "lbl" plus the field and a detail text bound to that
// field. Every field named here must therefore be a column of Consulta's select. The x values
// leave a 1 mm gap: the first column ends at 0+40 and the second starts at 41.
const Coluna Colunas[] = {
    {"NM_PRODUTO", "Tipo de Embalagem", 0, 40, nullptr, Qt::AlignLeft},
    {"NO_EMBALAGEM", "Nº Embalagem", 41, 21, nullptr, Qt::AlignLeft},
    {"DT_REMESSA", "Remessa", 63, 17, "dd/mm/yyyy", Qt::AlignLeft},
    {"NM_PESQUISA", "Destinatário", 81, 38, nullptr, Qt::AlignLeft},
    {"NM_TP_PRODUTO", "Tipo de Produto", 120, 34, nullptr, Qt::AlignLeft},
    {"DT_PREVISTA_RETORNO", "Prev. Ret.", 155, 17, "dd/mm/yyyy", Qt::AlignLeft},
    {"ATRASO", "Atraso", 173, 17, "###,##0", Qt::AlignRight},
};

} // namespace

// ------------------------------------------------------------------ the list

TfrmRelatorioEmbalagensNaoDevolvidas::TfrmRelatorioEmbalagensNaoDevolvidas(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEmbalagensNaoDevolvidas"), parent)
{
    Layout();
}

ConsultaRelatorio TfrmRelatorioEmbalagensNaoDevolvidas::Consulta()
{
    // The delay is computed on the server as current_date minus the expected return date, so it is
    // null for a remittance with no expected date. TX_OBSERVACAO is selected, but Colunas prints
    // no column for it.
    ConsultaRelatorio c(QStringLiteral(
        " select cp.nm_produto, me.no_embalagem, me.dt_remessa, pe.nm_pesquisa, ttp.nm_tp_produto, me.dt_prevista_retorno,"
        " (current_date - me.dt_prevista_retorno) as atraso, me.TX_OBSERVACAO"));
    // The shared joins and where clause must come before the order by, because linha appends the
    // text in call order.
    c.linha(OrigemEmbalagens);
    c.linha(QStringLiteral(" order by me.dt_remessa"));
    return c;
}

void TfrmRelatorioEmbalagensNaoDevolvidas::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 22;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 4, 145, 9), QStringLiteral("Embalagens não Devolvidas"), 14);

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 7;
    // One header per column, named for example "lblNM_PRODUTO", positioned at the same x and width
    // as its data below.
    for (const Coluna& c : Colunas)
        Cabecalho(titulo, QStringLiteral("lbl") + QString::fromLatin1(c.campo), QRectF(c.x, 1, c.largura, Altura),
                  QString::fromUtf8(c.titulo), c.alinhamento);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    for (const Coluna& c : Colunas) {
        Item& i = detalhe.addDataText(QString::fromLatin1(c.campo), QRectF(c.x, 0, c.largura, Altura), QString::fromLatin1(c.campo),
                                      c.mascara ? QString::fromLatin1(c.mascara) : QString(), Fonte(), c.alinhamento);
        // The loop keeps the ATRASO item so the handler can be attached after the loop. Colunas
        // must keep an ATRASO entry, because qrdAtraso is dereferenced right after.
        if (QLatin1String(c.campo) == QLatin1String("ATRASO"))
            qrdAtraso = &i;
    }
    // The pointer is captured rather than a field value, so every call reads the current row of
    // the data set.
    DataSet* ds = IBQ_Relatorio;
    // The text is cleared when there is no expected date, when Hoje() is not after it, or when the
    // server's delay is null or not positive. Example: expected on the 10th and Hoje() on the 12th
    // with a server delay of 2 prints "2". The same row with Hoje() on the 10th prints nothing.
    qrdAtraso->beforePrint = [ds](Item&, QString& texto) {
        const platform::db::Value prevista = ds->fieldByName(QStringLiteral("DT_PREVISTA_RETORNO")).value();
        const platform::db::Value atraso = ds->fieldByName(QStringLiteral("ATRASO")).value();
        // The server's date decides the number; a workstation whose clock is behind
        // the server's could otherwise print 0 or a negative delay.
        if (prevista.isNull() || !(Hoje() > prevista.toDate()) || atraso.isNull() || atraso.toInteger() <= 0)
            texto.clear();
    };

    RodapePadrao(false);
}

// ------------------------------------------------------------------ summary per product type

TfrmRelatorioEmbalagensNaoDevolvidas2::TfrmRelatorioEmbalagensNaoDevolvidas2(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEmbalagensNaoDevolvidas2"), parent)
{
    Layout();
}

// Grouping by both the id and the name puts every remittance without a product type (a null from
// the left join) into one row whose name is null. count(*) then counts the remittances in each
// row.
ConsultaRelatorio TfrmRelatorioEmbalagensNaoDevolvidas2::Consulta()
{
    ConsultaRelatorio c(QStringLiteral("select me.id_tp_produto, ttp.nm_tp_produto, count(*) as qtde"));
    c.linha(OrigemEmbalagens);
    c.linha(QStringLiteral(" group by me.id_tp_produto, ttp.nm_tp_produto"));
    c.linha(QStringLiteral(" order by ttp.nm_tp_produto"));
    return c;
}

void TfrmRelatorioEmbalagensNaoDevolvidas2::Layout()
{
    // X positions in millimetres of the two label-and-value pairs on each summary row.
    constexpr double XRotuloTipo = 0, XTipo = 30, XRotuloQtde = 120, XQtde = 150;
    const QString MascaraQtde = QStringLiteral("###,###,##0");

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 12;
    Rotulo(titulo, QStringLiteral("lblResumo"), QRectF(0, 1, 190, 6), QStringLiteral("RESUMO POR TIPO DE PRODUTO"), Qt::AlignHCenter, true)
        .font = Fonte(12, true);
    titulo.addLine(QStringLiteral("linTitulo"), QRectF(0, 10, 190, 0));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 5;
    Rotulo(detalhe, QStringLiteral("lblTipoProduto"), QRectF(XRotuloTipo, 0.5, 29, Altura), QStringLiteral("Tipo de Produto:"), Qt::AlignLeft, true);
    Item& tipo = detalhe.addDataText(QStringLiteral("NM_TP_PRODUTO"), QRectF(XTipo, 0.5, 88, Altura), QStringLiteral("NM_TP_PRODUTO"), {}, Fonte());
    DataSet* ds = IBQ_Relatorio;
    // A null type name is replaced at print time by NaoIdentificado, so the row still shows a
    // label.
    tipo.beforePrint = [ds](Item&, QString& texto) {
        if (ds->fieldByName(QStringLiteral("NM_TP_PRODUTO")).value().isNull())
            texto = NaoIdentificado;
    };
    Rotulo(detalhe, QStringLiteral("lblQtdeRemessas"), QRectF(XRotuloQtde, 0.5, 29, Altura), QStringLiteral("Qtde Remessas:"), Qt::AlignLeft, true);
    detalhe.addDataText(QStringLiteral("QTDE"), QRectF(XQtde, 0.5, 25, Altura), QStringLiteral("QTDE"), MascaraQtde, Fonte(), Qt::AlignRight);

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 8;
    resumo.addLine(QStringLiteral("linTotal"), QRectF(XRotuloQtde, 1, 55, 0));
    Rotulo(resumo, QStringLiteral("lblTotal"), QRectF(XRotuloQtde, 2, 29, Altura), QStringLiteral("TOTAL:"), Qt::AlignLeft, true);
    // The total sums QTDE over every summary row. For example, rows of 5, 2 and 1 print 8, which
    // is the number of remittances listed in the first report.
    resumo.addExpression(QStringLiteral("qreTotal"), QRectF(XQtde, 2, 25, Altura), Aggregate::Sum, QStringLiteral("QTDE"), MascaraQtde, false,
                         Fonte(8, true));

    RodapePadrao(false);
}
