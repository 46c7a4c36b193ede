/*
 * Lays out and loads the packing map of one remittance. The constructor turns the page to
 * landscape and builds every band once through Layout: a page header with logo and title, a title
 * band of remittance fields with a child band for the notes, column heads, one detail line per
 * product line, and a summary with the quantity total. Carrega builds the query for one packaging
 * id and opens it with AbreRelatorio. The beforePrint handlers of the notes and detail bands read
 * the current row of IBQ_Relatorio each time their band prints.
 */
#include "packaging/TfrmRelatorioMapaEmbalagem.h"

#include "platform/data/DataSet.h"

using platform::data::DataSet;
using namespace platform::report;

TfrmRelatorioMapaEmbalagem* frmRelatorioMapaEmbalagem = nullptr;

namespace {

// Height in millimetres of every text item; the detail band is 4.5 tall, so consecutive lines keep
// 0.5 mm apart.
constexpr double Altura = 4;

// The column heads and the detail share these places (millimetres, landscape).
constexpr double XCan = 0, XCliente = 12, XPht = 62, XQtde = 75, XProduto = 95, XSerie = 145, XNumero = 157, XCodigoNfe = 175,
                 XLote = 205, XAplicacao = 226, XGrupo = 253;

} // namespace

TfrmRelatorioMapaEmbalagem::TfrmRelatorioMapaEmbalagem(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioMapaEmbalagem"), parent)
{
    // Set before Layout, whose items reach 277 mm across (XGrupo 253 plus the 24-wide group
    // column), wider than an A4 page held upright.
    qr.page.orientation = Orientation::Landscape;
    Layout();
}

void TfrmRelatorioMapaEmbalagem::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 20;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(60, 4, 157, 9), Caption());

    // The remittance: seven fields, two columns.
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 22;
    // Each field is a 32 mm label followed by a 100 mm data text bound to the named column, with
    // an optional mask; the label's name is the data item's name with "lbl" in front. At x = 0 the
    // data text ends at 132, clear of the second column at 140, whose data text ends at 272.
    auto campo = [&](const char* rotulo, const char* nome, const char* coluna, double x, double y, const QString& mascara = {}) {
        Rotulo(titulo, QStringLiteral("lbl") + QString::fromLatin1(nome), QRectF(x, y, 32, Altura), QString::fromUtf8(rotulo), Qt::AlignLeft, true);
        titulo.addDataText(QString::fromLatin1(nome), QRectF(x + 32, y, 100, Altura), QString::fromLatin1(coluna), mascara, Fonte());
    };
    // Rows sit 5 mm apart (y = 1, 6, 11, 16); the last one ends at 20, inside the 22 mm band.
    campo("Remessa:", "qrdDataRemessa", "DT_REMESSA", 0, 1, QStringLiteral("dd/mm/yyyy"));
    campo("Destinatário:", "qrdDestinatario", "NM_DESTINATARIO", 0, 6);
    campo("Nº Embalagem:", "qrdNumeroEmbalagem", "NO_EMBALAGEM", 0, 11);
    campo("Tipo Embal.:", "qrdTipoEmbalagem", "NM_TIPO_EMBALAGEM", 0, 16);
    campo("Tipo de Produto:", "qrdTipoProduto", "NM_TP_PRODUTO", 140, 1);
    campo("Previsão de Retorno:", "qrdPrevisaoRetorno", "DT_PREVISTA_RETORNO", 140, 6, QStringLiteral("dd/mm/yyyy"));
    campo("Nr. do Lacre:", "qrdLacre", "NO_LACRE", 140, 11);

    // The notes print in a child of the title band, below the remittance fields.
    Band& observacoes = titulo.child();
    observacoes.height = 10;
    Rotulo(observacoes, QStringLiteral("lblObservacoes"), QRectF(0, 1, 30, Altura), QStringLiteral("Observações:"), Qt::AlignLeft, true);
    qrmObservacao = &observacoes.addMemo(QStringLiteral("qrmObservacao"), QRectF(0, 5.5, 277, Altura), {}, Fonte());
    // The memo's text is copied from TX_OBSERVACAO of the current row every time the band prints,
    // so it shows the notes of the row open at that moment.
    observacoes.beforePrint = [this](Band&) {
        qrmObservacao->text = IBQ_Relatorio->fieldByName(QStringLiteral("TX_OBSERVACAO")).asString();
        return true;
    };

    Band& colunas = qr.columnHeader(QStringLiteral("rbColunas"));
    colunas.height = 6;
    // Each head takes the same x and width as its detail item, so heads and values line up; only
    // the lot and group heads go through CabecalhoConfiguravel with a Legenda value.
    Cabecalho(colunas, QStringLiteral("lblCan"), QRectF(XCan, 1, 11, Altura), QStringLiteral("Can"));
    Cabecalho(colunas, QStringLiteral("lblCliente"), QRectF(XCliente, 1, 49, Altura), QStringLiteral("Cliente"));
    Cabecalho(colunas, QStringLiteral("lblPht"), QRectF(XPht, 1, 12, Altura), QStringLiteral("PHT"));
    // Right-aligned like the quantity printed under it.
    Cabecalho(colunas, QStringLiteral("lblQtde"), QRectF(XQtde, 1, 18, Altura), QStringLiteral("Qtde"), Qt::AlignRight);
    Cabecalho(colunas, QStringLiteral("lblProduto"), QRectF(XProduto, 1, 49, Altura), QStringLiteral("Produto"));
    Cabecalho(colunas, QStringLiteral("lblSerie"), QRectF(XSerie, 1, 11, Altura), QStringLiteral("Série"));
    Cabecalho(colunas, QStringLiteral("lblNumero"), QRectF(XNumero, 1, 17, Altura), QStringLiteral("Nº Doc."));
    Cabecalho(colunas, QStringLiteral("lblCodigoNfe"), QRectF(XCodigoNfe, 1, 34, Altura), QStringLiteral("Código p/ NF-e"));
    CabecalhoConfiguravel(colunas, QStringLiteral("lblLote"), QRectF(XLote, 1, 20, Altura), QStringLiteral("Lote"), Legenda::Lote);
    Cabecalho(colunas, QStringLiteral("lblAplicacao"), QRectF(XAplicacao, 1, 26, Altura), QStringLiteral("Aplicação"));
    CabecalhoConfiguravel(colunas, QStringLiteral("lblGrupo"), QRectF(XGrupo, 1, 24, Altura), QStringLiteral("Grupo"), Legenda::GrupoProduto);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("CD_SUBDIVISAO"), QRectF(XCan, 0, 11, Altura), QStringLiteral("CD_SUBDIVISAO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NM_PESQUISA"), QRectF(XCliente, 0, 49, Altura), QStringLiteral("NM_PESQUISA"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("SG_APRES_PRODUTO"), QRectF(XPht, 0, 12, Altura), QStringLiteral("SG_APRES_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QT_PRODUTO"), QRectF(XQtde, 0, 18, Altura), QStringLiteral("QT_PRODUTO"), QStringLiteral("###,###"),
                        Fonte(), Qt::AlignRight);
    detalhe.addDataText(QStringLiteral("NM_PRODUTO_REDUZIDO"), QRectF(XProduto, 0, 49, Altura), QStringLiteral("NM_PRODUTO_REDUZIDO"), {},
                        Fonte());
    // Series and number are plain labels, not data texts, because which columns they show is
    // chosen per line in the beforePrint handler below.
    qrlSerie = &Rotulo(detalhe, QStringLiteral("qrlSerie"), QRectF(XSerie, 0, 11, Altura), {});
    qrlNumero = &Rotulo(detalhe, QStringLiteral("qrlNumero"), QRectF(XNumero, 0, 17, Altura), {});
    detalhe.addDataText(QStringLiteral("CD_PRODUTO_FAB"), QRectF(XCodigoNfe, 0, 34, Altura), QStringLiteral("CD_PRODUTO_FAB"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NO_LOTE"), QRectF(XLote, 0, 20, Altura), QStringLiteral("NO_LOTE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("NM_ATIVIDADE"), QRectF(XAplicacao, 0, 26, Altura), QStringLiteral("NM_ATIVIDADE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("SG_GR_PRODUTO"), QRectF(XGrupo, 0, 24, Altura), QStringLiteral("SG_GR_PRODUTO"), {}, Fonte());
    // A line of series "ID" names a commercial document by its id: the map prints that
    // document's series and number when it has a number.
    detalhe.beforePrint = [this](Band&) {
        // Example: DS_SERIE "ID " trims to "ID"; with NR_NOTA_FISCAL set, the line prints
        // DS_SERIE_NF and NR_NOTA_FISCAL. A line with another series, or an "ID" line whose
        // commercial document has no number, prints DS_SERIE and NO_PEDIDO. NR_NOTA_FISCAL comes
        // from a join made only for series "ID", so it is null on every other line.
        DataSet* ds = IBQ_Relatorio;
        const bool comercial = ds->fieldByName(QStringLiteral("DS_SERIE")).asString().trimmed() == QLatin1String("ID")
                               && !ds->fieldByName(QStringLiteral("NR_NOTA_FISCAL")).isNull();
        qrlSerie->text = ds->fieldByName(comercial ? QStringLiteral("DS_SERIE_NF") : QStringLiteral("DS_SERIE")).asString();
        qrlNumero->text = ds->fieldByName(comercial ? QStringLiteral("NR_NOTA_FISCAL") : QStringLiteral("NO_PEDIDO")).asString();
        return true;
    };

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 7;
    resumo.addLine(QStringLiteral("linResumo"), QRectF(0, 0.5, 277, 0));
    // The 22 mm label spans 53 to 75 and so ends at XQtde, putting "Qtde Total:" just left of the
    // total, which lies under the quantity column with the same mask.
    Rotulo(resumo, QStringLiteral("lblQtdeTotal"), QRectF(XQtde - 22, 1.5, 22, Altura), QStringLiteral("Qtde Total:"), Qt::AlignRight, true);
    resumo.addExpression(QStringLiteral("qreQtdeTotal"), QRectF(XQtde, 1.5, 18, Altura), Aggregate::Sum, QStringLiteral("QT_PRODUTO"),
                         QStringLiteral("###,###"), false, Fonte(8, true));

    RodapePadrao(false);
}

bool TfrmRelatorioMapaEmbalagem::Carrega(std::int64_t idEmbalagem)
{
    // One row per product line, with the remittance columns repeated on each row so the title band
    // can read them from whichever row is current.
    ConsultaRelatorio c(QStringLiteral(
        "select mep.id_embalagem_produto, mep.cd_subdivisao, mep.qt_produto, mep.ds_serie, mep.no_pedido, mep.no_lote,"
        " me.dt_remessa, me.no_embalagem, me.no_lacre, me.dt_prevista_retorno, me.tx_observacao,"
        " dest.nm_pessoa as nm_destinatario, emb.nm_produto as nm_tipo_embalagem, ttp.nm_tp_produto,"
        " tap.sg_apres_produto, cp.nm_produto_reduzido, cp.cd_produto_fab, cli.nm_pesquisa, tgp.sg_gr_produto, ta.nm_atividade,"
        " mc.ds_serie_nf, mc.nr_nota_fiscal"));
    c.linha(QStringLiteral(" from mov_embalagem_produto mep"));
    c.linha(QStringLiteral(" inner join mov_embalagem me on (me.id_embalagem = mep.id_embalagem)"));
    c.linha(QStringLiteral(" inner join tab_apres_produto tap on (tap.id_apres_produto = mep.id_apres_produto)"));
    c.linha(QStringLiteral(" inner join cad_produto cp on (cp.id_produto = mep.id_produto)"));
    // The recipient's name comes from the person in me.id_vendedor, and the packaging article's
    // name from the product in me.id_tp_embalagem.
    c.linha(QStringLiteral(" left join cad_pessoa dest on (dest.id_pessoa = me.id_vendedor)"));
    c.linha(QStringLiteral(" left join cad_produto emb on (emb.id_produto = me.id_tp_embalagem)"));
    c.linha(QStringLiteral(" left join tab_tipo_produto ttp on (ttp.id_tp_produto = me.id_tp_produto)"));
    // The stock document is matched by type equal to the line's series and document number equal
    // to its order number; its motive and client come through it.
    c.linha(QStringLiteral(" left join mov_armazena ma on (ma.tp_documento = mep.ds_serie and ma.no_documento = mep.no_pedido)"));
    c.linha(QStringLiteral(" left join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"));
    c.linha(QStringLiteral(" left join cad_pessoa cli on (cli.id_pessoa = ma.id_cli_for)"));
    c.linha(QStringLiteral(" left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto)"));
    c.linha(QStringLiteral(" left join tab_atividade ta on (ta.id_atividade = cp.id_atividade)"));
    // Joined only when the trimmed series is "ID", taking the line's order number as the
    // commercial document id.
    c.linha(QStringLiteral(" left join mov_nf_comercio mc on (trim(mep.ds_serie) = 'ID' and mc.id_nf_comercio = mep.no_pedido)"));
    c.linha(QStringLiteral(" where mep.id_embalagem = ") + ConsultaRelatorio::Chave(idEmbalagem));
    // This condition on a left-joined table drops every line with no stock document, no motive, or
    // a motive whose tp_mov is not 'S'.
    c.linha(QStringLiteral(" and tmm.tp_mov = 'S'"));
    // Lines come grouped by compartment, in line-id order within each.
    c.linha(QStringLiteral(" order by mep.cd_subdivisao, mep.id_embalagem_produto"));
    return AbreRelatorio(c);
}
