/*
 * Lays out two reports of stock available for sale. They read the fields ID_TP_PRODUTO,
 * NM_TP_PRODUTO, ID_GR_PRODUTO, NM_GR_PRODUTO, NM_PRODUTO, ESTOQUE_TOTAL, ESTOQUE_NAO_DISP and
 * ESTOQUE_DISPONIVEL from whatever fills IBQ_Relatorio. The first report groups product rows by
 * type and then by group, each group with a header and a footer whose label is built at print
 * time. The second report prints one row per product type with the same three quantity columns.
 * Both detail bands place their quantities through quantidades, so the columns line up with the
 * headers. The position labels and the observations memo are filled by the caller; the
 * observations band skips itself when the memo is blank.
 */
#include "reports/TfrmRelatorioEstoqueDisponivelVenda.h"

#include "platform/data/DataSet.h"

using platform::data::DataSet;
using namespace platform::report;

TfrmRelatorioEstoqueDisponivelVenda* frmRelatorioEstoqueDisponivelVenda = nullptr;
TfrmRelatorioEstoqueDisponivelVenda2* frmRelatorioEstoqueDisponivelVenda2 = nullptr;

namespace {

// Left edges in millimetres of the product name and the three quantity columns, shared by headers,
// detail fields and footers.
constexpr double XProduto = 0, XTotal = 100, XNaoDisponivel = 130, XDisponivel = 160;
constexpr double Altura = 4;
const QString MascaraQuantidade = QStringLiteral("###,###,##0");

// Adds the total, not available and available quantities, right-aligned and with the integer mask,
// at height y of band b. These use a default-constructed Font instead of Fonte().
void quantidades(Band& b, double y)
{
    b.addDataText(QStringLiteral("ESTOQUE_TOTAL"), QRectF(XTotal, y, 28, Altura), QStringLiteral("ESTOQUE_TOTAL"), MascaraQuantidade,
                  Font{}, Qt::AlignRight);
    b.addDataText(QStringLiteral("ESTOQUE_NAO_DISP"), QRectF(XNaoDisponivel, y, 28, Altura), QStringLiteral("ESTOQUE_NAO_DISP"),
                  MascaraQuantidade, Font{}, Qt::AlignRight);
    b.addDataText(QStringLiteral("ESTOQUE_DISPONIVEL"), QRectF(XDisponivel, y, 30, Altura), QStringLiteral("ESTOQUE_DISPONIVEL"),
                  MascaraQuantidade, Font{}, Qt::AlignRight);
}

} // namespace

// ------------------------------------------------------------------ products per type and group

TfrmRelatorioEstoqueDisponivelVenda::TfrmRelatorioEstoqueDisponivelVenda(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoqueDisponivelVenda"), parent)
{
    Layout();
}

// Only the name is cut, to at most 30 characters; a shorter name is kept whole. Example: "Total do
// Tipo " and "ABC" give "Total do Tipo ABC:".
QString TfrmRelatorioEstoqueDisponivelVenda::TextoTotal(const QString& prefixo, const QString& nome)
{
    return prefixo + nome.left(30) + QLatin1Char(':');
}

void TfrmRelatorioEstoqueDisponivelVenda::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 26;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 145, 9), QStringLiteral("Estoque Físico Disponível para Venda"), 14);
    lblPosicao = &Rotulo(cabecalho, QStringLiteral("lblPosicao"), QRectF(45, 15, 42, Altura), QStringLiteral("Posição do Estoque no dia:"));
    qrlDataReferencia = &Rotulo(cabecalho, QStringLiteral("qrlDataReferencia"), QRectF(88, 15, 25, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 25, 190, 0));

    Band& titulo = qr.titleBand(QStringLiteral("rbObservacoes"));
    titulo.height = 6;
    QRMemo1 = &titulo.addMemo(QStringLiteral("QRMemo1"), QRectF(0, 1, 190, Altura), {}, Fonte());
    // Returning false leaves the band out. Because the text is trimmed, a memo of only spaces or
    // line breaks also counts as blank.
    titulo.beforePrint = [this](Band&) { return !QRMemo1->text.trimmed().isEmpty(); };

    DataSet* ds = IBQ_Relatorio;
    // The type group is added before the product-group group, so each type encloses its groups.
    // The group header prints the name taken from the current row.
    Group& tipo = qr.addGroup(QStringLiteral("qrgTipo"), QStringLiteral("ID_TP_PRODUTO"));
    Band& cabTipo = tipo.header();
    cabTipo.height = 6;
    cabTipo.addDataText(QStringLiteral("NM_TP_PRODUTO"), QRectF(0, 1, 120, Altura), QStringLiteral("NM_TP_PRODUTO"), {}, Fonte(9, true));

    Group& grupo = qr.addGroup(QStringLiteral("qrgGrupo"), QStringLiteral("ID_GR_PRODUTO"));
    Band& cabGrupo = grupo.header();
    cabGrupo.height = 11;
    cabGrupo.addDataText(QStringLiteral("NM_GR_PRODUTO"), QRectF(0, 1, 120, Altura), QStringLiteral("NM_GR_PRODUTO"), {}, Fonte(8, true));
    Cabecalho(cabGrupo, QStringLiteral("lblProduto"), QRectF(XProduto, 6, 98, Altura), QStringLiteral("Produto"));
    Cabecalho(cabGrupo, QStringLiteral("lblTotal"), QRectF(XTotal, 6, 28, Altura), QStringLiteral("Qtd Total"), Qt::AlignRight);
    Cabecalho(cabGrupo, QStringLiteral("lblNaoDisponivel"), QRectF(XNaoDisponivel, 6, 28, Altura), QStringLiteral("Não Disponível."),
              Qt::AlignRight);
    Cabecalho(cabGrupo, QStringLiteral("lblDisponivel"), QRectF(XDisponivel, 6, 30, Altura), QStringLiteral("Disponível"), Qt::AlignRight);

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_PRODUTO"), QRectF(XProduto, 0, 98, Altura), QStringLiteral("NM_PRODUTO"), {}, Fonte());
    quantidades(detalhe, 0);

    // Builds a footer for a group: a line over the total column, a label whose text is composed at
    // print time, and the sum of ESTOQUE_TOTAL. Only the total column is summed; the not available
    // and available columns get no footer total.
    auto rodape = [&](Group& g, const QString& nome, const QString& prefixo, const char* campoNome, bool negrito) {
        Band& b = g.footer();
        b.height = 6;
        b.addLine(QStringLiteral("lin") + nome, QRectF(XTotal, 0.5, 28, 0));
        Item& rotulo = Rotulo(b, QStringLiteral("lbl") + nome, QRectF(XProduto, 1.2, 98, Altura), {}, Qt::AlignLeft, negrito);
        const QString campo = QString::fromLatin1(campoNome);
        // The handler runs long after Layout has returned. prefixo refers to a temporary from the
        // call below and campo is local, so both are copied into the capture; ds is copied too,
        // because the outer lambda captures it by reference.
        rotulo.beforePrint = [ds, prefixo, campo](Item&, QString& t) { t = TextoTotal(prefixo, ds->fieldByName(campo).asString()); };
        b.addExpression(QStringLiteral("qre") + nome, QRectF(XTotal, 1.2, 28, Altura), Aggregate::Sum, QStringLiteral("ESTOQUE_TOTAL"),
                        MascaraQuantidade, true, Fonte(8, negrito));
    };
    // Group footers print in normal weight and type footers in bold, so the larger total stands
    // out.
    rodape(grupo, QStringLiteral("TotalGrupo"), QStringLiteral("Total do Grupo "), "NM_GR_PRODUTO", false);
    rodape(tipo, QStringLiteral("TotalTipo"), QStringLiteral("Total do Tipo "), "NM_TP_PRODUTO", true);

    RodapePadrao(false);
}

// ------------------------------------------------------------------ summary per product type

TfrmRelatorioEstoqueDisponivelVenda2::TfrmRelatorioEstoqueDisponivelVenda2(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioEstoqueDisponivelVenda2"), parent)
{
    Layout();
}

// No group bands here: each detail row already carries one product type's quantities, and no grand
// total is printed.
void TfrmRelatorioEstoqueDisponivelVenda2::Layout()
{
    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 16;
    Rotulo(titulo, QStringLiteral("lblResumo"), QRectF(0, 1, 190, 5), QStringLiteral("RESUMO POR TIPO DE PRODUTO"), Qt::AlignHCenter, true);
    Cabecalho(titulo, QStringLiteral("lblTipoProduto"), QRectF(XProduto, 9, 98, Altura), QStringLiteral("Tipo de Produto"));
    Cabecalho(titulo, QStringLiteral("lblTotal"), QRectF(XTotal, 9, 28, Altura), QStringLiteral("Qtd Total"), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblNaoDisponivel"), QRectF(XNaoDisponivel, 9, 28, Altura), QStringLiteral("Não Disponível"),
              Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblDisponivel"), QRectF(XDisponivel, 9, 30, Altura), QStringLiteral("Disponível"), Qt::AlignRight);
    titulo.addLine(QStringLiteral("linTitulo"), QRectF(0, 14.5, 190, 0));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_TP_PRODUTO"), QRectF(XProduto, 0, 98, Altura), QStringLiteral("NM_TP_PRODUTO"), {}, Fonte());
    quantidades(detalhe, 0);

    RodapePadrao(false);
}
