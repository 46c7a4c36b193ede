/*
 * Builds a printable copy of an order's comparison with its separation location, grouped by kind
 * of divergence. The constructor declares the copy's fields through CamposConferenciaPedido,
 * orders the copy by grupo and lays out the bands. Carrega must then be called before printing: it
 * fills the header texts, sets the quantity mask and copies the comparison's records. The group
 * heading is chosen per group from the record about to print.
 */
#include "shipping/TfrmRelatorioConferenciaPedido.h"

#include "platform/data/DataSet.h"

using platform::data::DataSet;
using platform::data::FieldType;
using platform::data::MemDataSet;
using namespace platform::report;

TfrmRelatorioConferenciaPedido* frmRelatorioConferenciaPedido = nullptr;

namespace {

// Column left edges and widths. The quantity column runs from 160 to 160 + 30 = 190, which is the
// right edge of the header's line.
constexpr double XCodigo = 0, XDescricao = 40, XQtde = 160, LQtde = 30, LAltura = 4;

} // namespace

// Carrega copies each field of the comparison by its name, so a comparison declared through this
// same function fits the copy field for field.
void CamposConferenciaPedido(MemDataSet& cds)
{
    cds.addDataField(QStringLiteral("id_produto"), FieldType::Integer);
    // As wide as CAD_PRODUTO.CD_PRODUTO, so that no code is cut.
    cds.addDataField(QStringLiteral("cd_produto"), FieldType::String, 60);
    cds.addDataField(QStringLiteral("ds_produto_nf"), FieldType::String, 100);
    cds.addDataField(QStringLiteral("qtde_pedido"), FieldType::Integer);
    cds.addDataField(QStringLiteral("qtde_armazenagem"), FieldType::Integer);
    cds.addDataField(QStringLiteral("qtde_diferenca"), FieldType::Integer);
    cds.addDataField(QStringLiteral("grupo"), FieldType::Integer);
}

TfrmRelatorioConferenciaPedido::TfrmRelatorioConferenciaPedido(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioConferenciaPedido"), parent)
{
    cdsRelatorio = new MemDataSet(this);
    cdsRelatorio->setObjectName(QStringLiteral("cdsRelatorio"));
    CamposConferenciaPedido(*cdsRelatorio);
    // Ordering by grupo puts -1 (to return) ahead of 1 (to collect) and keeps each group's records
    // together, which qrgGrupo breaks on.
    cdsRelatorio->setIndexFieldNames(QStringLiteral("grupo"));
    qr.setDataSet(cdsRelatorio);
    Layout();
}

void TfrmRelatorioConferenciaPedido::Layout()
{
    // Page header: logo, title, the location and its complementary locations.
    Band& cabecalho = qr.pageHeader(QStringLiteral("rbCabecalho"));
    cabecalho.height = 32;
    Logo(cabecalho, QRectF(0, 0, 40, 18));
    Titulo(cabecalho, QRectF(45, 3, 100, 9), QString());
    Rotulo(cabecalho, QStringLiteral("lblLocalSeparacao"), QRectF(0, 21, 36, LAltura), QStringLiteral("Local de Separação:"), Qt::AlignLeft,
           true);
    qrlLocalSeparacao = &Rotulo(cabecalho, QStringLiteral("qrlLocalSeparacao"), QRectF(36, 21, 154, LAltura), {});
    Rotulo(cabecalho, QStringLiteral("lblLocaisComplementares"), QRectF(0, 26, 36, LAltura), QStringLiteral("Locais Complementares:"),
           Qt::AlignLeft, true);
    qrlLocaisComplementares = &Rotulo(cabecalho, QStringLiteral("qrlLocaisComplementares"), QRectF(36, 26, 154, LAltura), {});
    cabecalho.addLine(QStringLiteral("linCabecalho"), QRectF(0, 31, 190, 0));

    // One group per kind of divergence, its heading and the column heads.
    Group& grupo = qr.addGroup(QStringLiteral("qrgGrupo"), QStringLiteral("grupo"));
    Band& cabecalhoGrupo = grupo.header();
    cabecalhoGrupo.height = 12;
    qrlGrupo = &Rotulo(cabecalhoGrupo, QStringLiteral("qrlGrupo"), QRectF(0, 1, 190, 5), {}, Qt::AlignLeft, true);
    qrlGrupo->font = Fonte(10, true);
    Cabecalho(cabecalhoGrupo, QStringLiteral("lblCodigo"), QRectF(XCodigo, 7, 38, LAltura), QStringLiteral("Código"));
    Cabecalho(cabecalhoGrupo, QStringLiteral("lblDescricao"), QRectF(XDescricao, 7, 118, LAltura), QStringLiteral("Descrição do Produto"));
    Cabecalho(cabecalhoGrupo, QStringLiteral("lblQtde"), QRectF(XQtde, 7, LQtde, LAltura), QStringLiteral("Qtde"), Qt::AlignRight);
    // Runs for each group header with the first record of that group current. A grupo of -1 gives
    // the surplus text, and any other value gives the shortage text.
    cabecalhoGrupo.beforePrint = [this](Band&) {
        qrlGrupo->text = cdsRelatorio->fieldByName(QStringLiteral("grupo")).asInteger() == -1
                             ? QStringLiteral("PRODUTOS QUE ESTÃO SOBRANDO (DEVOLVER)")
                             : QStringLiteral("PRODUTOS QUE ESTÃO FALTANDO (COLETAR)");
        return true;
    };
    Band& rodapeGrupo = grupo.footer();
    rodapeGrupo.height = 4;

    Band& detalhe = qr.detail(QStringLiteral("rbDetalhe"));
    detalhe.height = 4.5;
    detalhe.addDataText(QStringLiteral("cd_produto"), QRectF(XCodigo, 0, 38, LAltura), QStringLiteral("cd_produto"), {}, Fonte());
    detalhe.addDataText(QStringLiteral("ds_produto_nf"), QRectF(XDescricao, 0, 118, LAltura), QStringLiteral("ds_produto_nf"), {}, Fonte());
    qrdQtdeDiferenca = &detalhe.addDataText(QStringLiteral("qtde_diferenca"), QRectF(XQtde, 0, LQtde, LAltura),
                                            QStringLiteral("qtde_diferenca"), {}, Fonte(), Qt::AlignRight);

    RodapePadrao(false);
}

// Every field of comparacao must exist by name in cdsRelatorio, because fieldByName is called for
// each of them. The comparison's cursor is left past its last record when this returns.
void TfrmRelatorioConferenciaPedido::Carrega(MemDataSet& comparacao, const QString& localSeparacao, const QString& locaisComplementares,
                                             const QString& mascaraQuantidade)
{
    qrlLocalSeparacao->text = localSeparacao;
    qrlLocaisComplementares->text = locaisComplementares;
    qrdQtdeDiferenca->mask = mascaraQuantidade;
    // Closing and reopening resets the copy before the comparison's records are appended again.
    cdsRelatorio->close();
    cdsRelatorio->open();
    // The appends run between disableControls and enableControls. first() then puts the copy back
    // on its first record, ready for printing.
    cdsRelatorio->disableControls();
    comparacao.first();
    while (!comparacao.eof()) {
        cdsRelatorio->append();
        for (platform::data::Field* f : comparacao.fields())
            cdsRelatorio->fieldByName(f->fieldName()).setValue(f->value());
        cdsRelatorio->post();
        comparacao.next();
    }
    cdsRelatorio->enableControls();
    cdsRelatorio->first();
}
