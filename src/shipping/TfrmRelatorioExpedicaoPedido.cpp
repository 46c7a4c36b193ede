/*
 * Builds the receipt for one shipment batch from two queries keyed by the batch id. IBQ_Expedicao
 * gives the batch's date and time, number and collector. IBQ_Relatorio gives one row per volume,
 * with its order's values and the issuing company. Carrega must run first: it opens both queries,
 * copies the header and summary texts into labels and takes the contractor from the first volume
 * row. While printing, qrxTotal counts the detail lines, and the summary turns that count into the
 * received-objects sentence.
 */
#include "shipping/TfrmRelatorioExpedicaoPedido.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"

using platform::data::DataSet;
using platform::db::Value;
using namespace platform::report;

TfrmRelatorioExpedicaoPedido* frmRelatorioExpedicaoPedido = nullptr;

namespace {

constexpr double XModalidade = 0, XCodigo = 62, XCep = 100, XAR = 128, XValor = 145, LValor = 35, Altura = 4;

// Mask characters 0, 9, #, L, l, A, a, C and c are places for the text's characters. Every other
// character, such as the dot, the dash and the slash, is copied into the result as it is.
const QString MascaraCEP = QStringLiteral("00.000-999");
const QString MascaraCNPJ = QStringLiteral("00.000.000/0000-00");
const QString MascaraCPF = QStringLiteral("000.000.000-00");

} // namespace

// With mask "00.000-999", the text "12345678" gives "12.345-678". The text "12345" gives "12.345",
// because the loop stops before the dash. Characters beyond the mask's places are dropped, so 14
// digits put through the CPF mask keep only the first 11.
QString FormataMascaraEdicao(const QString& mascara, const QString& texto)
{
    // Punctuation already in the text is stripped first, so "12.345-678" and "12345678" give the
    // same result.
    QString dados;
    for (const QChar c : texto)
        if (c.isLetterOrNumber())
            dados += c;
    QString r;
    qsizetype usado = 0;
    for (const QChar m : mascara) {
        // The check runs before each mask character, so a literal is written only when a text
        // character still follows it.
        if (usado >= dados.size())
            break;
        // A place takes the next letter or digit whatever its kind. A "0" place accepts a letter
        // just as an "L" place does.
        if (m == u'0' || m == u'9' || m == u'#' || m == u'L' || m == u'l' || m == u'A' || m == u'a' || m == u'C' || m == u'c')
            r += dados.at(usado++);
        else
            r += m;
    }
    return r;
}

TfrmRelatorioExpedicaoPedido::TfrmRelatorioExpedicaoPedido(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioExpedicaoPedido"), parent)
{
    // Only volumes whose st_cancelada is not 'S' are listed, sorted by modality and then by
    // tracking code. The left join keeps a volume whose delivery address is missing, and that
    // volume gets a null CEP.
    IBQ_Relatorio->setSql(QStringLiteral(
        "select mne.id_expedicao, tmt.nm_modalidade, mne.cd_rastreamento, cep.no_cep,"
        " mc.vl_total_nf, mne.st_ar, pe.nm_pesquisa, pe.no_cnpj_cpf"
        " from mov_nf_expedicao mne"
        " inner join tab_modalidade_transporte tmt on (tmt.id_modalidade_transporte = mne.id_modalidade_transporte)"
        " inner join mov_nf_comercio mc on (mc.id_nf_comercio = mne.id_nf_comercio)"
        " inner join cad_pessoa pe on (pe.id_pessoa = mc.id_empresa)"
        " left join cad_end_pessoa cep on (cep.id_end_pessoa = mc.id_end_entrega)"
        " where mne.id_expedicao = :idExpedicao"
        " and mne.st_cancelada <> 'S'"
        " order by tmt.nm_modalidade, mne.cd_rastreamento"));
    // A second query on the general transaction, separate from the report's own query, for the
    // batch row itself.
    IBQ_Expedicao = new DataSet(TransacaoGeral(),
                                QStringLiteral("select me.id_expedicao, me.dh_expedicao, me.nm_responsavel_coleta, me.no_cpf"
                                               " from mov_expedicao me where me.id_expedicao = :idExpedicao"),
                                this);
    IBQ_Expedicao->setObjectName(QStringLiteral("IBQ_Expedicao"));
    Layout();
}

void TfrmRelatorioExpedicaoPedido::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 22;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    // The title is printed at size 14 beside the logo. All further header data is in the title
    // band below.
    Titulo(cabecalho, QRectF(45, 4, 145, 9), Caption(), 14);

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 17;
    Rotulo(titulo, QStringLiteral("lblDataHoraExpedicao"), QRectF(0, 1, 35, Altura), QStringLiteral("Data/Hora Expedição:"), Qt::AlignLeft, true);
    qrlDataHoraExpedicao = &Rotulo(titulo, QStringLiteral("qrlDataHoraExpedicao"), QRectF(35, 1, 40, Altura), {});
    Rotulo(titulo, QStringLiteral("lblNumeroControle"), QRectF(120, 1, 25, Altura), QStringLiteral("Nº Controle:"), Qt::AlignLeft, true);
    qrlNumeroControle = &Rotulo(titulo, QStringLiteral("qrlNumeroControle"), QRectF(145, 1, 45, Altura), {});
    Cabecalho(titulo, QStringLiteral("lblModalidade"), QRectF(XModalidade, 11, 60, Altura), QStringLiteral("Modalidade de Transporte"));
    Cabecalho(titulo, QStringLiteral("lblRastreamento"), QRectF(XCodigo, 11, 36, Altura), QStringLiteral("Código de Rastreamento"));
    Cabecalho(titulo, QStringLiteral("lblCEP"), QRectF(XCep, 11, 26, Altura), QStringLiteral("CEP Destino"));
    Cabecalho(titulo, QStringLiteral("lblAR"), QRectF(XAR, 11, 12, Altura), QStringLiteral("AR"), Qt::AlignHCenter);
    Cabecalho(titulo, QStringLiteral("lblValor"), QRectF(XValor, 11, LValor, Altura), QStringLiteral("Valor Declarado"), Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_MODALIDADE"), QRectF(XModalidade, 0, 60, Altura), QStringLiteral("NM_MODALIDADE"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("CD_RASTREAMENTO"), QRectF(XCodigo, 0, 36, Altura), QStringLiteral("CD_RASTREAMENTO"), {}, Fonte());
    Item& cep = detalhe.addDataText(QStringLiteral("NO_CEP"), QRectF(XCep, 0, 26, Altura), QStringLiteral("NO_CEP"), {}, Fonte());
    // The CEP is reformatted as it prints, from whatever letters and digits the column holds. A
    // null CEP prints empty.
    cep.beforePrint = [](Item&, QString& texto) { texto = FormataMascaraEdicao(MascaraCEP, texto); };
    detalhe.addDataText(QStringLiteral("ST_AR"), QRectF(XAR, 0, 12, Altura), QStringLiteral("ST_AR"), {}, Fonte(), Qt::AlignHCenter);
    // The declared value is the order's total, shown with thousands grouping and two decimals.
    detalhe.addDataText(QStringLiteral("VL_TOTAL_NF"), QRectF(XValor, 0, LValor, Altura), QStringLiteral("VL_TOTAL_NF"),
                        QStringLiteral("###,##0.00"), Fonte(), Qt::AlignRight);

    Band& resumo = qr.summary(QStringLiteral("rbResumo"));
    resumo.height = 100;
    resumo.addLine(QStringLiteral("linResumo"), QRectF(0, 0.5, 190, 0));
    Rotulo(resumo, QStringLiteral("lblTotal"), QRectF(0, 2, 12, Altura), QStringLiteral("Total:"), Qt::AlignLeft, true);
    // A Count aggregate over the detail lines. It is shown with thousands grouping and no
    // decimals, and sits left-aligned next to "Total:".
    qrxTotal = &resumo.addExpression(QStringLiteral("qrxTotal"), QRectF(12, 2, 20, Altura), Aggregate::Count, {}, QStringLiteral("###,##0"),
                                     false, Fonte(8, true), Qt::AlignLeft);

    resumo.addRectangle(QStringLiteral("shpCarimbo"), QRectF(0, 10, 90, 35));
    Rotulo(resumo, QStringLiteral("lblCarimbo"), QRectF(2, 11, 86, Altura), QStringLiteral("TRANSPORTADORA - CARIMBO"), Qt::AlignHCenter, true);
    qrlDeclaracao = &Rotulo(resumo, QStringLiteral("qrlDeclaracao"), QRectF(100, 12, 90, Altura), {});
    resumo.addRectangle(QStringLiteral("shpAssinatura"), QRectF(100, 20, 90, 25));
    Rotulo(resumo, QStringLiteral("lblAssinaturaTransportadora"), QRectF(101, 40, 88, Altura),
           QStringLiteral("TRANSPORTADORA - ASSINATURA E MATRÍCULA - CONFERENTE"), Qt::AlignHCenter, true);

    Rotulo(resumo, QStringLiteral("lblContratante"), QRectF(0, 52, 25, Altura), QStringLiteral("CONTRATANTE:"), Qt::AlignLeft, true);
    qrlContratante = &Rotulo(resumo, QStringLiteral("qrlContratante"), QRectF(25, 52, 100, Altura), {});
    Rotulo(resumo, QStringLiteral("lblCNPJ"), QRectF(130, 52, 12, Altura), QStringLiteral("CNPJ:"), Qt::AlignLeft, true);
    qrlCNPJContratante = &Rotulo(resumo, QStringLiteral("qrlCNPJContratante"), QRectF(142, 52, 48, Altura), {});
    resumo.addLine(QStringLiteral("linAssinatura"), QRectF(50, 72, 90, 0));
    Rotulo(resumo, QStringLiteral("lblAssinatura"), QRectF(50, 73, 90, Altura), QStringLiteral("Assinatura"), Qt::AlignHCenter);
    Rotulo(resumo, QStringLiteral("lblColetor"), QRectF(0, 82, 20, Altura), QStringLiteral("COLETOR:"), Qt::AlignLeft, true);
    qrlColetor = &Rotulo(resumo, QStringLiteral("qrlColetor"), QRectF(20, 82, 105, Altura), {});
    Rotulo(resumo, QStringLiteral("lblCPF"), QRectF(130, 82, 10, Altura), QStringLiteral("CPF:"), Qt::AlignLeft, true);
    qrlCPFColetor = &Rotulo(resumo, QStringLiteral("qrlCPFColetor"), QRectF(140, 82, 50, Altura), {});
    // Builds the sentence just before the summary prints, after the count has seen every detail
    // line. truncated drops any fraction before formatting, so a count of 12 gives "Declaro que
    // recebi 12 objetos".
    resumo.beforePrint = [this](Band&) {
        qrlDeclaracao->text = QStringLiteral("Declaro que recebi ") + platform::data::formatNumber(QStringLiteral("###,##0"),
                                                                                                  qrxTotal->value().truncated())
                              + QStringLiteral(" objetos");
        return true;
    };

    RodapePadrao(false);
}

void TfrmRelatorioExpedicaoPedido::InicioRelatorio()
{
    // Resets the count at the start of each run of the report, so every run counts from zero.
    qrxTotal->reset();
}

void TfrmRelatorioExpedicaoPedido::Carrega(int expedicao)
{
    // The batch is read fresh on each call, keyed by the same id as the volumes.
    IBQ_Expedicao->close();
    IBQ_Expedicao->setParam(QStringLiteral("idExpedicao"), expedicao);
    IBQ_Expedicao->open();
    const bool temExpedicao = !IBQ_Expedicao->isEmpty();
    // campo returns a null Value when the batch was not found. Each label then gets the text of an
    // empty Value, and the date label is left blank.
    const auto campo = [this, temExpedicao](const char* nome) {
        return temExpedicao ? IBQ_Expedicao->fieldByName(QString::fromLatin1(nome)).value() : Value();
    };
    const Value dataHora = campo("DH_EXPEDICAO");
    qrlDataHoraExpedicao->text = dataHora.isNull() ? QString()
                                                    : platform::data::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), dataHora.toDateTime());
    qrlNumeroControle->text = campo("ID_EXPEDICAO").toString();
    qrlColetor->text = campo("NM_RESPONSAVEL_COLETA").toString();
    // The stored CPF is put through the CPF mask. Eleven digits become 000.000.000-00, and fewer
    // digits stop where they run out.
    qrlCPFColetor->text = FormataMascaraEdicao(MascaraCPF, campo("NO_CPF").toString());

    IBQ_Relatorio->close();
    IBQ_Relatorio->setParam(QStringLiteral("idExpedicao"), expedicao);
    // All volume rows are fetched when the query opens, instead of being fetched on demand.
    IBQ_Relatorio->setFetchOnDemand(false);
    IBQ_Relatorio->open();
    // The contracting company: the issuing company of the batch's orders.
    IBQ_Relatorio->first();
    // Each volume row carries the company joined through its order, and the first row's company is
    // used. A batch without volumes that are not cancelled leaves the contractor and the CNPJ
    // blank.
    const bool temVolume = !IBQ_Relatorio->isEmpty();
    qrlContratante->text = temVolume ? IBQ_Relatorio->fieldByName(QStringLiteral("NM_PESQUISA")).asString().trimmed() : QString();
    qrlCNPJContratante->text =
        temVolume ? FormataMascaraEdicao(MascaraCNPJ, IBQ_Relatorio->fieldByName(QStringLiteral("NO_CNPJ_CPF")).asString()) : QString();
}
