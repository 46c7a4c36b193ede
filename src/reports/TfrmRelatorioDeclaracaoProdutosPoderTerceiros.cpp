/*
 * Builds the declaration of products held by third parties. Each responsible person gets a page
 * listing what they hold at a position date and its value at sale price, followed by an acceptance
 * text and a signature line. Consulta sums the movements on locations of stock type 2 up to the
 * date, per product and person. It keeps only positive balances and computes PC_TOTAL in SQL. The
 * layout groups on ID_RESPONSAVEL, with the declaration in the header and the total, acceptance
 * and signature in the footer, and InicioRelatorio applies the quantity and value masks from
 * parameters each time the report starts.
 */
#include "reports/TfrmRelatorioDeclaracaoProdutosPoderTerceiros.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"

using platform::db::Value;
using namespace platform::report;

TfrmRelatorioDeclaracaoProdutosPoderTerceiros* frmRelatorioDeclaracaoProdutosPoderTerceiros = nullptr;

namespace {

// Column left edges in millimetres; the total column ends at 166 + 24 = 190.
constexpr double XCodigo = 0, XProduto = 30, XQtde = 110, XUnitario = 138, XTotal = 166;
constexpr double Altura = 4;

} // namespace

TfrmRelatorioDeclaracaoProdutosPoderTerceiros::TfrmRelatorioDeclaracaoProdutosPoderTerceiros(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioDeclaracaoProdutosPoderTerceiros"), parent)
{
    Layout();
}

ConsultaRelatorio TfrmRelatorioDeclaracaoProdutosPoderTerceiros::Consulta(const QDate& posicao, const Value& responsavel)
{
    // PC_Total repeats the balance sum and multiplies it by the sale price; for example, a balance
    // of 3 at 10.50 gives 31.50.
    ConsultaRelatorio c(QStringLiteral(
        " select cp.id_produto, tla.id_responsavel, cp.cd_produto, cp.nm_produto, Sum(map.qt_armazena_pro * map.vl_fator_mov) as Qtde,"
        " cp.vl_venda, pe.nm_pessoa, pe.no_cnpj_cpf, (Sum(map.qt_armazena_pro * map.vl_fator_mov) * cp.vl_venda) as PC_Total"
        " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
        " inner join cad_pessoa pe on (pe.id_pessoa = tla.id_responsavel)"
        " where tla.id_tp_estoque = 2 and ma.dt_movimento <= ")
        + ConsultaRelatorio::Data(posicao));
    // The person filter follows the inlined date condition and precedes the group by.
    c.chave(QStringLiteral("tla.id_responsavel"), responsavel);
    // What the person holds of each product, whoever the documents' representatives were.
    c.linha(QStringLiteral(" group by cp.id_produto, tla.id_responsavel, cp.cd_produto, cp.nm_produto, cp.vl_venda, pe.nm_pessoa, pe.no_cnpj_cpf"));
    // Only positive balances are kept, so a product that was fully returned does not appear.
    c.linha(QStringLiteral(" having Sum(map.qt_armazena_pro * map.vl_fator_mov) > 0"));
    c.linha(QStringLiteral(" order by  pe.nm_pessoa,  cp.nm_produto"));
    return c;
}

void TfrmRelatorioDeclaracaoProdutosPoderTerceiros::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 24;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QStringLiteral("Declaração de Produtos em Poder de Terceiros"), 14);
    Rotulo(cabecalho, QStringLiteral("lblPosicao"), QRectF(45, 15, 36, Altura), QStringLiteral("Posição Atualizada em:"));
    qrlPosicao = &Rotulo(cabecalho, QStringLiteral("qrlPosicao"), QRectF(81, 15, 20, Altura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 23, 190, 0));

    // Every responsible person on pages of their own.
    Group& pessoa = qr.addGroup(QStringLiteral("qrgResponsavel"), QStringLiteral("ID_RESPONSAVEL"));
    pessoa.newPage = true;
    Band& cab = pessoa.header();
    cab.height = 20;
    Rotulo(cab, QStringLiteral("qrlDeclaracao1"), QRectF(0, 2, 190, Altura),
           QStringLiteral("Declaro estar em meu poder os produtos discriminados abaixo, que reconheço serem de propriedade da"));
    qrlDeclaracao2 = &Rotulo(cab, QStringLiteral("qrlDeclaracao2"), QRectF(0, 7, 190, Altura), {});
    Cabecalho(cab, QStringLiteral("lblCodigo"), QRectF(XCodigo, 14, 28, Altura), QStringLiteral("Código"));
    Cabecalho(cab, QStringLiteral("lblProduto"), QRectF(XProduto, 14, 78, Altura), QStringLiteral("Produto"));
    Cabecalho(cab, QStringLiteral("lblQtde"), QRectF(XQtde, 14, 26, Altura), QStringLiteral("Qtde."), Qt::AlignRight);
    Cabecalho(cab, QStringLiteral("lblUnitario"), QRectF(XUnitario, 14, 26, Altura), QStringLiteral("Pc. Unitário"), Qt::AlignRight);
    Cabecalho(cab, QStringLiteral("lblTotal"), QRectF(XTotal, 14, 24, Altura), QStringLiteral("Pc. Total"), Qt::AlignRight);
    // The second line is rebuilt at every group heading from the company name parameter followed
    // by a fixed ending.
    cab.beforePrint = [this](Band&) {
        qrlDeclaracao2->text = TextoParametro(QStringLiteral("NM_EMPRESA")) + QStringLiteral(", e sobre os quais assumo inteira responsabilidade.");
        return true;
    };
    // A second group on ID_PRODUTO; no header or footer bands are set for it here.
    qr.addGroup(QStringLiteral("qrgProduto"), QStringLiteral("ID_PRODUTO"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // Adds a data text whose item name and field name are the same, which lets InicioRelatorio
    // find QTDE and VL_VENDA by name. The mask is empty and the alignment is left unless given.
    auto coluna = [&detalhe](const QString& campo, double x, double largura, const QString& mascara = {},
                             Qt::Alignment a = Qt::AlignLeft) -> Item& {
        return detalhe.addDataText(campo, QRectF(x, 0, largura, Altura), campo, mascara, Fonte(), a);
    };
    coluna(QStringLiteral("CD_PRODUTO"), XCodigo, 28);
    coluna(QStringLiteral("NM_PRODUTO"), XProduto, 78);
    // Quantity and unit price are created without masks; InicioRelatorio fills them in from
    // parameters.
    coluna(QStringLiteral("QTDE"), XQtde, 26, {}, Qt::AlignRight);
    coluna(QStringLiteral("VL_VENDA"), XUnitario, 26, {}, Qt::AlignRight);
    coluna(QStringLiteral("PC_TOTAL"), XTotal, 24, QStringLiteral("###,##0.00"), Qt::AlignRight);

    // The person's total, the acceptance and the signature: one band, never split.
    Band& rodape = pessoa.footer();
    rodape.height = 50;
    rodape.addLine(QStringLiteral("linTotal"), QRectF(XUnitario, 0.5, 190 - XUnitario, 0));
    Rotulo(rodape, QStringLiteral("lblValorTotal"), QRectF(XQtde - 20, 1.5, 66, Altura), QStringLiteral("Valor Total dos Produtos:"),
           Qt::AlignRight, true);
    // Sum of PC_TOTAL over the person's rows.
    rodape.addExpression(QStringLiteral("qreValorTotal"), QRectF(XTotal, 1.5, 24, Altura), Aggregate::Sum, QStringLiteral("PC_TOTAL"),
                         QStringLiteral("###,##0.00"), true, Fonte(8, true));
    rodape.addMemo(QStringLiteral("qrmAceite"), QRectF(0, 10, 190, 8),
                   QStringLiteral("Aceito com verdadeiras as quantidades e valores acima indicados e autorizo a cobrança dos valores "
                                  "proporcionais em caso de eventual perda ou dano."),
                   Fonte(8));
    rodape.addLine(QStringLiteral("linAssinatura"), QRectF(50, 34, 90, 0));
    rodape.addDataText(QStringLiteral("NM_PESSOA"), QRectF(20, 35, 150, Altura), QStringLiteral("NM_PESSOA"), {}, Fonte(), Qt::AlignHCenter);
    Rotulo(rodape, QStringLiteral("lblCnpjCpf"), QRectF(50, 40, 18, Altura), QStringLiteral("CNPJ/CPF:"));
    qrlCnpjCpf = &Rotulo(rodape, QStringLiteral("qrlCnpjCpf"), QRectF(68, 40, 60, Altura), {});
    // Formats the document number from the dataset's current row at the moment the footer prints.
    rodape.beforePrint = [this](Band&) {
        qrlCnpjCpf->text = FormataCNPJCPF(IBQ_Relatorio->fieldByName(QStringLiteral("NO_CNPJ_CPF")).asString());
        return true;
    };

    RodapePadrao(false);
}

void TfrmRelatorioDeclaracaoProdutosPoderTerceiros::InicioRelatorio()
{
    // Looked up by item name, so nothing changes when the item is absent. Reading the parameters
    // again on each start picks up any mask changes made between runs.
    if (Item* i = qr.item(QStringLiteral("QTDE")))
        i->mask = TextoParametro(QStringLiteral("FM_MASCARA_QUANTIDADE"));
    if (Item* i = qr.item(QStringLiteral("VL_VENDA")))
        i->mask = TextoParametro(QStringLiteral("FM_MASCARA_VALOR"));
}
