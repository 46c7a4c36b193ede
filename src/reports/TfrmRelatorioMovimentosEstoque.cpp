/*
 * Builds the stock-movement report form. The constructor takes the shared report query under a
 * second name, adds two calculated text fields that onCalcFields fills for each row, and then
 * calls Layout, which places the logo, the title and the column headings on the title band and
 * binds each detail column to a query field by name. SelectBase returns the statement only up to
 * the period condition, so any further condition must start with " and ", which
 * ConsultaRelatorio's chave and texto always prepend.
 */
#include "reports/TfrmRelatorioMovimentosEstoque.h"

#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

using platform::data::DataSet;
using platform::data::FieldType;
using namespace platform::report;

// Starts null; RelatorioEmExecucao takes a global like this by reference, deletes whatever it
// holds, creates the form for one run and sets it back to null when the run ends.
TfrmRelatorioMovimentosEstoque* frmRelatorioMovimentosEstoque = nullptr;

namespace {

// Columns, in millimetres from the left margin.
constexpr double XData = 0, XProduto = 15, XLocal = 58, XQtde = 76, XES = 97, XApres = 104, XDocumento = 117, XLote = 146, XPadrao = 172;
// Height of every heading and data cell; the detail band is 4.5 mm high, so consecutive rows keep
// a half-millimetre gap.
constexpr double Altura = 4;

} // namespace

TfrmRelatorioMovimentosEstoque::TfrmRelatorioMovimentosEstoque(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioMovimentosEstoque"), parent)
{
    // Not a second query: both pointers name the same DataSet that qr is already bound to, so this
    // rename also changes the object name seen through IBQ_Relatorio.
    IBQ_MovimentoEstoque = IBQ_Relatorio;
    IBQ_MovimentoEstoque->setObjectName(QStringLiteral("IBQ_MovimentoEstoque"));
    // sTipoDocumento: the series, a blank and the number ("NF 1.234");
    // sEntradaSaida: "E" for an entry, "S" for an exit.
    IBQ_MovimentoEstoque->addCalculatedField(QStringLiteral("sTipoDocumento"), FieldType::String, 15);
    IBQ_MovimentoEstoque->addCalculatedField(QStringLiteral("sEntradaSaida"), FieldType::String, 1);
    // Runs for each fetched row. A null NO_DOCUMENTO leaves only the series and a trailing blank,
    // and the result must fit the 15 characters declared above.
    IBQ_MovimentoEstoque->onCalcFields = [](DataSet& ds) {
        const auto& numero = ds.fieldByName(QStringLiteral("NO_DOCUMENTO"));
        ds.fieldByName(QStringLiteral("sTipoDocumento"))
            .setValue(ds.fieldByName(QStringLiteral("TP_DOCUMENTO")).asString() + QLatin1Char(' ')
                      + (numero.isNull() ? QString() : platform::data::formatNumber(QStringLiteral("###,##0"), numero.asInteger())));
        // Only a factor of exactly 1 or -1 gives a letter; a null factor or any other value leaves
        // the column as an empty string.
        const auto& fator = ds.fieldByName(QStringLiteral("VL_FATOR_MOV"));
        QString es;
        if (!fator.isNull() && fator.asInteger() == 1)
            es = QStringLiteral("E");
        else if (!fator.isNull() && fator.asInteger() == -1)
            es = QStringLiteral("S");
        ds.fieldByName(QStringLiteral("sEntradaSaida")).setValue(es);
    };
    // The detail band binds sEntradaSaida and sTipoDocumento by name alongside the query's own
    // columns.
    Layout();
}

// "between" includes both ends, so movements on the first and last day are listed; the left join
// keeps movements with no quality standard, whose CD_OPCAO_TABELA is then null.
QString TfrmRelatorioMovimentosEstoque::SelectBase(const QDate& inicial, const QDate& final)
{
    return QStringLiteral(" select ma.dt_movimento, cp.cd_produto, cp.nm_produto, tla.sg_local_armazena, map.qt_armazena_pro,"
                          " map.vl_fator_mov, tap.sg_apres_produto, ma.tp_documento, ma.no_documento, map.no_lote, tot.cd_opcao_tabela"
                          " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
                          " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
                          " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
                          " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
                          " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"
                          " where ma.dt_movimento between ")
           + ConsultaRelatorio::Data(inicial) + QStringLiteral(" and ") + ConsultaRelatorio::Data(final);
}

void TfrmRelatorioMovimentosEstoque::Layout()
{
    // Title (first page): logo, title and the column headings.
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    // 27 mm high: the 18 mm logo sits at the top and the headings start at y = 21, ending at 25
    // with their 4 mm height.
    titulo.height = 27;
    Logo(titulo, QRectF(0, 0, 40, 18));
    Titulo(titulo, QRectF(45, 4, 100, 9), QStringLiteral("Movimentos do Estoque"));
    const double y = 21;
    Cabecalho(titulo, QStringLiteral("lblData"), QRectF(XData, y, 14, Altura), QStringLiteral("Data"));
    Cabecalho(titulo, QStringLiteral("lblProduto"), QRectF(XProduto, y, 40, Altura), QStringLiteral("Produto"));
    Cabecalho(titulo, QStringLiteral("lblLocal"), QRectF(XLocal, y, 17, Altura), QStringLiteral("Local"));
    // Right-aligned to match the quantity data column below it.
    Cabecalho(titulo, QStringLiteral("lblQtde"), QRectF(XQtde, y, 19, Altura), QStringLiteral("Qtde"), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblES"), QRectF(XES, y, 6, Altura), QStringLiteral("E/S"));
    // Registered for AplicaLegendas, which may replace "Apres", "Lote" and "Padrão" with the
    // installation's captions; "Apres" keeps its short text unless the caption was changed.
    CabecalhoConfiguravel(titulo, QStringLiteral("lblApresentacao"), QRectF(XApres, y, 12, Altura), QStringLiteral("Apres"),
                          Legenda::Apresentacao);
    Cabecalho(titulo, QStringLiteral("lblDocumento"), QRectF(XDocumento, y, 28, Altura), QStringLiteral("Documento"));
    CabecalhoConfiguravel(titulo, QStringLiteral("lblLote"), QRectF(XLote, y, 25, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(titulo, QStringLiteral("lblPadrao"), QRectF(XPadrao, y, 18, Altura), QStringLiteral("Padrão"), Legenda::Padrao);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // Each data item takes its field's name, the default 8-point font and the fixed 4 mm height at
    // the top of the band.
    auto coluna = [&detalhe](const QString& campo, double x, double largura, const QString& mascara = {},
                             Qt::Alignment a = Qt::AlignLeft) -> Item& {
        return detalhe.addDataText(campo, QRectF(x, 0, largura, Altura), campo, mascara, Fonte(), a);
    };
    coluna(QStringLiteral("DT_MOVIMENTO"), XData, 14, QStringLiteral("dd/mm/yy"));
    // The product cell is 42 mm wide, while its heading is 40 mm; running from 15 to 57 mm, it
    // ends before the location column at 58.
    coluna(QStringLiteral("CD_PRODUTO"), XProduto, 42);
    coluna(QStringLiteral("SG_LOCAL_ARMAZENA"), XLocal, 17);
    coluna(QStringLiteral("QT_ARMAZENA_PRO"), XQtde, 19, {}, Qt::AlignRight);
    coluna(QStringLiteral("sEntradaSaida"), XES, 6);
    coluna(QStringLiteral("SG_APRES_PRODUTO"), XApres, 12);
    coluna(QStringLiteral("sTipoDocumento"), XDocumento, 28);
    coluna(QStringLiteral("NO_LOTE"), XLote, 25);
    coluna(QStringLiteral("CD_OPCAO_TABELA"), XPadrao, 18);

    // No company row, so qrlEmpresa stays null and InicioPadrao skips it; the footer band is 7 mm
    // high.
    RodapePadrao(false);
}
