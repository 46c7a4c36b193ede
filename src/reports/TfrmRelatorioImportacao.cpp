/*
 * Builds two quarterly reports for one company over the products it held or bought in a quarter.
 * TrimestreImportacao turns a quarter number and a year text into the quarter's dates. The
 * anonymous helpers produce the stock-position and purchase subqueries, which both Select
 * functions embed. TfrmRelatorioImportacao lists each product, grouped by product group, with the
 * stock before the quarter, the purchases, the derived sold quantity and the stock at the end;
 * CabecalhoEmpresa fills its page header from the company's records. TfrmRelatorioImportacao2
 * reuses the same product condition to count per group and keeps its own running total in
 * iTotalComercio.
 */
#include "reports/TfrmRelatorioImportacao.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/db/Query.h"

#include <QRegularExpression>

using platform::data::DataSet;
using platform::data::FieldType;
using platform::db::Decimal;
using namespace platform::report;

TfrmRelatorioImportacao* frmRelatorioImportacao = nullptr;
TfrmRelatorioImportacao2* frmRelatorioImportacao2 = nullptr;

namespace {

const QString MascaraEstoque = QStringLiteral("###,###");
constexpr double Altura = 4;
// Columns of the product list, in millimetres from the left margin.
constexpr double XProduto = 0, XGrupo = 44, XRegistro = 62, XProcedencia = 86, XSaldoAnt = 112, XImport = 132, XComerc = 152, XProx = 172;

// A scalar subquery of ESTOQUEATUAL from the stored procedure, for the company and product on the
// date, with a fixed last argument. cp.id_produto refers to the outer cad_produto alias, so it
// only works inside a statement built on Juncoes.
QString PosicaoEstoque(std::int64_t empresa, const QDate& data)
{
    return QStringLiteral("( select ESTOQUEATUAL from Retorna_Posicao_Estoque(") + ConsultaRelatorio::Chave(empresa)
           + QStringLiteral(",  cp.id_produto, ") + ConsultaRelatorio::Data(data) + QStringLiteral(", 4) )");
}

// The company's purchases of the product in the quarter (its own only, as the
// positions before and after are).
QString Compras(const QString& agregado, std::int64_t empresa, const TrimestreImportacao& t)
{
    // agregado chooses what is taken: Sum(mci.qt_produto) gives the quantity bought, while
    // Count(*) gives the number of purchase lines. Only invoices whose operation has st_compra 'S'
    // and whose date lies in the quarter count, both ends inclusive.
    return QStringLiteral("( select ") + agregado
           + QStringLiteral(" from mov_nf_comercio_item mci inner join mov_nf_comercio mc on (mc.id_nf_comercio = mci.id_nf_comercio)"
                            " inner join tab_nat_operacao tno on (tno.id_nat_operacao = mc.id_nat_operacao)"
                            " where tno.st_compra = 'S' and mc.dt_saida_entrada >= ")
           + ConsultaRelatorio::Data(t.inicio) + QStringLiteral(" and mc.dt_saida_entrada <= ") + ConsultaRelatorio::Data(t.fim)
           + QStringLiteral(" and mc.id_empresa = ") + ConsultaRelatorio::Chave(empresa)
           + QStringLiteral(" and mci.id_produto = cp.id_produto )");
}

// The inner join drops products without a group; the left join keeps those without a factory,
// whose NM_PESQUISA under Procedência is then null.
const QString Juncoes = QStringLiteral(" from cad_produto cp inner join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto)"
                                       " left join cad_pessoa pe on (pe.id_pessoa = cp.id_fabrica)");

} // namespace

std::optional<TrimestreImportacao> TrimestreImportacao::De(int trimestre, const QString& ano)
{
    // The year must be exactly four digits after trimming, so a padded four-digit year passes and
    // a two-digit one fails.
    static const QRegularExpression quatroDigitos(QStringLiteral("^[0-9]{4}$"));
    const QString texto = ano.trimmed();
    if (trimestre < 1 || trimestre > 4 || !quatroDigitos.match(texto).hasMatch())
        return std::nullopt;
    // Quarter n indexes both tables at n - 1, e.g. quarter 2 of year Y gives 01/04/Y to 30/06/Y.
    // The end days are fixed, as none of these months is February.
    static const char* const inicios[] = {"01/01/", "01/04/", "01/07/", "01/10/"};
    static const char* const fins[] = {"31/03/", "30/06/", "30/09/", "31/12/"};
    TrimestreImportacao t;
    t.trimestre = trimestre;
    t.ano = texto.toInt();
    t.inicio = QDate::fromString(QString::fromLatin1(inicios[trimestre - 1]) + texto, QStringLiteral("dd/MM/yyyy"));
    t.fim = QDate::fromString(QString::fromLatin1(fins[trimestre - 1]) + texto, QStringLiteral("dd/MM/yyyy"));
    // The day before the quarter, e.g. for quarter 1 of year Y the last day of December Y-1;
    // PosicaoEstoque on it gives the opening stock.
    t.anterior = t.inicio.addDays(-1);
    // Refuses any date that failed to parse, and an anterior before year 1, e.g. quarter 1 of year
    // 1.
    if (!t.inicio.isValid() || !t.fim.isValid() || !t.anterior.isValid() || t.anterior.year() < 1)
        return std::nullopt;
    return t;
}

QString TrimestreImportacao::Titulo() const
{
    // E.g. quarter 3 of year Y gives "3º Trimestre Y".
    return QString::number(trimestre) + QStringLiteral("º Trimestre ") + QString::number(ano);
}

// ------------------------------------------------------------------ product list

TfrmRelatorioImportacao::TfrmRelatorioImportacao(QObject* parent) : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioImportacao"), parent)
{
    // What was sold in the quarter: the stock before it plus what was bought, less
    // the stock at its end; a product without purchases counts them as 0.
    IBQ_Relatorio->addCalculatedField(QStringLiteral("QTDE_COMERCIO"), FieldType::Numeric);
    // E.g. 100 in stock before the quarter, 50 bought and 30 at its end give 120 sold.
    IBQ_Relatorio->onCalcFields = [](DataSet& ds) {
        const Decimal vendido = ds.fieldByName(QStringLiteral("SALDO_TRIM_ANT")).asDecimal()
                                + ds.fieldByName(QStringLiteral("QTDE_IMPORT")).asDecimal()
                                - ds.fieldByName(QStringLiteral("ESTOQUE_PROX_TRIM")).asDecimal();
        ds.fieldByName(QStringLiteral("QTDE_COMERCIO")).setValue(vendido);
    };
    Layout();
}

QString TfrmRelatorioImportacao::Condicao(std::int64_t empresa, const TrimestreImportacao& t)
{
    // mid(1) drops the opening parenthesis that PosicaoEstoque adds, since the condition supplies
    // its own; all parentheses balance at the final "))". A product qualifies when its stock
    // before the quarter, its purchases or its stock at the end is above zero. The text begins
    // with "where", so it must follow Juncoes directly.
    return QStringLiteral(" where( ((") + PosicaoEstoque(empresa, t.anterior).mid(1) + QStringLiteral(" > 0) or (")
           + Compras(QStringLiteral("Sum(mci.qt_produto)"), empresa, t) + QStringLiteral(" > 0) or ((")
           + PosicaoEstoque(empresa, t.fim).mid(1) + QStringLiteral(" > 0))");
}

QString TfrmRelatorioImportacao::Select(std::int64_t empresa, const TrimestreImportacao& t)
{
    // The positions and purchases are computed once as columns here and again inside Condicao. The
    // ordering by group brings each group's products together, while their order inside a group is
    // left to the database.
    return QStringLiteral(" select cp.id_produto, cp.nm_produto_reduzido, tgp.sg_gr_produto, tgp.id_gr_produto, cp.no_registro, pe.nm_pesquisa, ")
           + PosicaoEstoque(empresa, t.anterior) + QStringLiteral(" as SALDO_TRIM_ANT, ")
           + Compras(QStringLiteral("Sum(mci.qt_produto)"), empresa, t) + QStringLiteral(" as QTDE_IMPORT, ") + PosicaoEstoque(empresa, t.fim)
           + QStringLiteral(" as ESTOQUE_PROX_TRIM") + Juncoes + Condicao(empresa, t) + QStringLiteral(" order by tgp.id_gr_produto");
}

QString TfrmRelatorioImportacao::TextoEndereco(const QString& logradouro, const QString& numero, const QString& complemento,
                                               const QString& cidade, const QString& estado)
{
    // Number and complement are added only when they hold more than blanks, e.g. "Rua A", "10",
    // "", "Cidade", "SP" give "Rua A, Nº 10 - Cidade - SP". City and state are always appended.
    QString texto = logradouro;
    if (!numero.trimmed().isEmpty())
        texto += QStringLiteral(", Nº ") + numero;
    if (!complemento.trimmed().isEmpty())
        texto += QStringLiteral(" - ") + complemento;
    return texto + QStringLiteral(" - ") + cidade + QStringLiteral(" - ") + estado;
}

void TfrmRelatorioImportacao::CabecalhoEmpresa(std::int64_t empresa, const TrimestreImportacao& t)
{
    // Only the first row is used; when there is none, the name and producer labels keep whatever
    // text they held before.
    platform::db::Query pessoa(TransacaoGeral(), QStringLiteral(" select nm_pessoa, cd_produtor from cad_pessoa where id_pessoa = ")
                                                     + ConsultaRelatorio::Chave(empresa));
    pessoa.open();
    if (pessoa.next()) {
        qrlNomeEmpresa->text = pessoa.value(0).toString();
        qrlProdutor->text = pessoa.value(1).toString();
    }
    pessoa.close();
    platform::db::Query endereco(TransacaoGeral(),
                                 QStringLiteral(" select cep.nm_logradouro, cep.ds_numero, cep.ds_complemento, tc.nm_cidade, tc.sg_estado"
                                                " from cad_end_pessoa cep inner join tab_cidade tc on (tc.id_cidade = cep.id_cidade)"
                                                " where cep.id_pessoa = ")
                                     + ConsultaRelatorio::Chave(empresa));
    endereco.open();
    // With several addresses for the company, the one used is the first the database returns.
    if (endereco.next())
        qrlEndereco->text = TextoEndereco(endereco.value(0).toString(), endereco.value(1).toString(), endereco.value(2).toString(),
                                          endereco.value(3).toString(), endereco.value(4).toString());
    endereco.close();
    // Set on every call, whether or not either query found a row.
    qrlTrimestre->text = QStringLiteral("Relatório Trimestral - ") + t.Titulo();
}

void TfrmRelatorioImportacao::Layout()
{
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 30;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    qrlNomeEmpresa = &cabecalho.addLabel(QStringLiteral("qrlNomeEmpresa"), QRectF(45, 1, 145, 6), {}, Fonte(12, true));
    qrlProdutor = &Rotulo(cabecalho, QStringLiteral("qrlProdutor"), QRectF(45, 8, 145, Altura), {});
    qrlEndereco = &Rotulo(cabecalho, QStringLiteral("qrlEndereco"), QRectF(45, 13, 145, Altura), {});
    qrlTrimestre = &cabecalho.addLabel(QStringLiteral("qrlTrimestre"), QRectF(0, 21, 190, 6), {}, Fonte(11, true), Qt::AlignHCenter);
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 29, 190, 0));

    Band& titulo = qr.titleBand(QStringLiteral("rbTitulo"));
    titulo.height = 6;
    Cabecalho(titulo, QStringLiteral("lblProduto"), QRectF(XProduto, 0.5, 42, Altura), QStringLiteral("Produto"));
    CabecalhoConfiguravel(titulo, QStringLiteral("lblGrupo"), QRectF(XGrupo, 0.5, 17, Altura), QStringLiteral("Grupo"), Legenda::GrupoProduto);
    Cabecalho(titulo, QStringLiteral("lblRegistro"), QRectF(XRegistro, 0.5, 23, Altura), QStringLiteral("N º Registro"));
    Cabecalho(titulo, QStringLiteral("lblProcedencia"), QRectF(XProcedencia, 0.5, 25, Altura), QStringLiteral("Procedência"));
    Cabecalho(titulo, QStringLiteral("lblSaldoAnterior"), QRectF(XSaldoAnt, 0.5, 19, Altura), QStringLiteral("Saldo Trim Ant."), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblQtdeImport"), QRectF(XImport, 0.5, 19, Altura), QStringLiteral("Qtde Import."), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblQtdeComerc"), QRectF(XComerc, 0.5, 19, Altura), QStringLiteral("Qtde Comerc."), Qt::AlignRight);
    Cabecalho(titulo, QStringLiteral("lblEstoqueProx"), QRectF(XProx, 0.5, 18, Altura), QStringLiteral("Estoque Prox Tri."), Qt::AlignRight);

    // The group is given no header or footer bands here; it only splits the list at changes of
    // ID_GR_PRODUTO.
    qr.addGroup(QStringLiteral("qrgGrupo"), QStringLiteral("ID_GR_PRODUTO"));

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    // The field name also names the item, and every detail cell sits on row 0 with height Altura.
    auto coluna = [&detalhe](const QString& campo, double x, double largura, const QString& mascara = {},
                             Qt::Alignment a = Qt::AlignLeft) -> Item& {
        return detalhe.addDataText(campo, QRectF(x, 0, largura, Altura), campo, mascara, Fonte(), a);
    };
    coluna(QStringLiteral("NM_PRODUTO_REDUZIDO"), XProduto, 43);
    coluna(QStringLiteral("SG_GR_PRODUTO"), XGrupo, 17);
    coluna(QStringLiteral("NO_REGISTRO"), XRegistro, 23);
    coluna(QStringLiteral("NM_PESQUISA"), XProcedencia, 25);
    coluna(QStringLiteral("SALDO_TRIM_ANT"), XSaldoAnt, 19, MascaraEstoque, Qt::AlignRight);
    coluna(QStringLiteral("QTDE_IMPORT"), XImport, 19, MascaraEstoque, Qt::AlignRight);
    coluna(QStringLiteral("QTDE_COMERCIO"), XComerc, 19, MascaraEstoque, Qt::AlignRight);
    coluna(QStringLiteral("ESTOQUE_PROX_TRIM"), XProx, 18, MascaraEstoque, Qt::AlignRight);

    RodapePadrao(false);
}

// ------------------------------------------------------------------ summary per group

TfrmRelatorioImportacao2::TfrmRelatorioImportacao2(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioImportacao2"), parent)
{
    Layout();
}

QString TfrmRelatorioImportacao2::Select(std::int64_t empresa, const TrimestreImportacao& t)
{
    // Sums the per-product Count(*) subquery over each group, so Qtde_Comercio here is the number
    // of purchase lines of the group's products in the quarter, not a quantity. Count gives 0
    // rather than null for a product without purchases. The same Condicao as the product list
    // selects the products counted.
    return QStringLiteral(" select tgp.id_gr_produto, tgp.nm_gr_produto, Sum(") + Compras(QStringLiteral("Count(*)"), empresa, t)
           + QStringLiteral(") as Qtde_Comercio") + Juncoes + TfrmRelatorioImportacao::Condicao(empresa, t)
           + QStringLiteral(" group by tgp.id_gr_produto, tgp.nm_gr_produto order by tgp.id_gr_produto");
}

void TfrmRelatorioImportacao2::Layout()
{
    Band& titulo = qr.titleBand(QStringLiteral("rbTituloResumo"));
    titulo.height = 10;
    // Only this caption is underlined; the detail and total use the shared fonts.
    Font f = Fonte(10, true);
    f.underline = true;
    titulo.addLabel(QStringLiteral("lblResumo"), QRectF(0, 2, 190, 6), QStringLiteral("RESUMO DAS VENDAS"), f, Qt::AlignLeft);
    // Every generation counts from zero.
    titulo.beforePrint = [this](Band&) {
        // The reset sits in the title band, ahead of the detail lines that add to the total.
        iTotalComercio = 0;
        return true;
    };

    Band& detalhe = qr.detail(QStringLiteral("rbDetalheResumo"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("NM_GR_PRODUTO"), QRectF(0, 0, 80, Altura), QStringLiteral("NM_GR_PRODUTO"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("QTDE_COMERCIO"), QRectF(85, 0, 25, Altura), QStringLiteral("QTDE_COMERCIO"), QStringLiteral("###,##0"),
                        Fonte(), Qt::AlignRight);
    detalhe.beforePrint = [this](Band&) {
        // Adds each group's count as its line prints, so the summary equals the sum of the printed
        // lines.
        iTotalComercio += IBQ_Relatorio->fieldByName(QStringLiteral("QTDE_COMERCIO")).asInteger();
        return true;
    };

    Band& resumo = qr.summary(QStringLiteral("rbTotalResumo"));
    resumo.height = 7;
    resumo.addLine(QStringLiteral("linTotal"), QRectF(60, 0.5, 50, 0));
    Rotulo(resumo, QStringLiteral("lblTotal"), QRectF(60, 1.5, 24, Altura), QStringLiteral("Total:"), Qt::AlignLeft, true);
    qrlTotal = &Rotulo(resumo, QStringLiteral("qrlTotal"), QRectF(85, 1.5, 25, Altura), {}, Qt::AlignRight, true);
    resumo.beforePrint = [this](Band&) {
        // Uses the same mask as the detail column, so the total lines up with the per-group counts
        // above it.
        qrlTotal->text = platform::data::formatNumber(QStringLiteral("###,##0"), iTotalComercio);
        return true;
    };

    RodapePadrao(false);
}
