/*
 * Builds and previews a two-part printed report for one storage exit: a detail report with a
 * document header and one line per stored product, followed by a summary per product code. Abre
 * fills IBQ_Relatorio and IBQ_Resumo for one ID_ARMAZENA, and InicioRelatorio applies the quantity
 * mask to both parts. Gera joins the two reports into one document, which Visualiza shows. The
 * header's beforePrint fetches city, phone and contact for the client and the representative
 * through LeDadosPessoa while printing, rather than from the main statement.
 */
#include "reports/TfrmRelatorioBaixaArmazenagem.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/report/PreviewDialog.h"

using platform::data::DataSet;
using platform::db::Value;
using namespace platform::report;

TfrmRelatorioBaixaArmazenagem* frmRelatorioBaixaArmazenagem = nullptr;

namespace {

const QString TituloDocumento = QStringLiteral("Relatorio de Baixa da Armazenagem");

// Columns of the lines, in millimetres from the left margin.
constexpr double XLocal = 0, XCodigo = 22, XProduto = 50, XApresentacao = 118, XLote = 136, XPadrao = 160, XQtde = 172;
constexpr double Altura = 4;

} // namespace

TfrmRelatorioBaixaArmazenagem::TfrmRelatorioBaixaArmazenagem(QObject* parent)
    : TfrmRelatorioPadrao(QStringLiteral("frmRelatorioBaixaArmazenagem"), parent)
{
    // The summary has its own dataset on the general transaction. It is bound to qrResumo before
    // Layout adds the bands that print its fields.
    IBQ_Resumo = new DataSet(TransacaoGeral(), QString(), this);
    IBQ_Resumo->setObjectName(QStringLiteral("IBQ_Resumo"));
    qrResumo.setDataSet(IBQ_Resumo);
    Layout();
}

TfrmRelatorioBaixaArmazenagem::DadosPessoa TfrmRelatorioBaixaArmazenagem::LeDadosPessoa(const Value& idPessoa)
{
    DadosPessoa d;
    // A null id, such as a document without a representative, returns all three fields empty.
    if (idPessoa.isNull())
        return d;
    // One row each, never joined into the lines: a person with two billing addresses or
    // two commercial contacts prints each line once.
    platform::db::Query cidade(TransacaoGeral(),
                               QStringLiteral("select first 1 tc.nm_cidade, tc.sg_estado from cad_end_pessoa ep"
                                              " left join tab_cidade tc on (tc.id_cidade = ep.id_cidade)"
                                              " where ep.id_pessoa = :ID and ep.st_fatura = 'S' order by ep.id_end_pessoa"));
    cidade.setParam(QStringLiteral("ID"), idPessoa);
    cidade.open();
    // The city text is the city name cut to 30 characters, then " - " and the state; for example
    // "Santos" and "SP" give "Santos - SP". A null city leaves the text empty even when a state
    // exists.
    if (cidade.next() && !cidade.value(0).isNull())
        d.cidade = cidade.value(0).toString().left(30) + QStringLiteral(" - ") + cidade.value(1).toString();
    cidade.close();
    platform::db::Query contato(TransacaoGeral(),
                                QStringLiteral("select first 1 nm_contato, no_telefone from cad_contato_pessoa"
                                               " where id_pessoa = :ID and st_contato_comercial = 'S' order by id_contato_pessoa"));
    contato.setParam(QStringLiteral("ID"), idPessoa);
    contato.open();
    // The first commercial contact, taken by id, supplies both the name and the phone; with no
    // such contact both stay empty.
    if (contato.next()) {
        d.contato = contato.value(0).toString();
        d.fone = contato.value(1).toString();
    }
    contato.close();
    return d;
}

void TfrmRelatorioBaixaArmazenagem::Layout()
{
    // --- "Baixas da Armazenagem": one header per document, then its lines.
    Group& documento = qr.addGroup(QStringLiteral("qrgDocumento"), QStringLiteral("ID_ARMAZENA"));
    Band& cab = documento.header();
    // The 66 mm hold everything down to the column headings at y 62, whose 4 mm height ends
    // exactly at 66.
    cab.height = 66;
    Logo(cab, QRectF(0, 0, 40, 20));
    Titulo(cab, QRectF(45, 4, 145, 10), QStringLiteral("Baixas da Armazenagem"), 14);
    // campo prints the dataset field named like the item, with an optional mask. texto makes a
    // blank label that beforePrint fills in.
    auto campo = [&cab](const QString& nome, double x, double y, double largura, const QString& mascara = {}) -> Item& {
        return cab.addDataText(nome, QRectF(x, y, largura, Altura), nome, mascara, Fonte(8));
    };
    auto texto = [&cab](const QString& nome, double x, double y, double largura) -> Item& {
        return cab.addLabel(nome, QRectF(x, y, largura, Altura), QString(), Fonte(8));
    };
    Rotulo(cab, QStringLiteral("lblDocumento"), QRectF(0, 24, 22, Altura), QStringLiteral("Documento:"), Qt::AlignLeft, true);
    // These items are kept as references because beforePrint rewrites their text for each header.
    Item& doc = texto(QStringLiteral("qrlDocumento"), 26, 24, 40);
    Rotulo(cab, QStringLiteral("lblMotivo"), QRectF(70, 24, 16, Altura), QStringLiteral("Motivo:"), Qt::AlignLeft, true);
    campo(QStringLiteral("DS_MOTIVO_MOV"), 86, 24, 104);
    Rotulo(cab, QStringLiteral("lblSaida"), QRectF(0, 29, 22, Altura), QStringLiteral("Saída:"), Qt::AlignLeft, true);
    campo(QStringLiteral("DT_MOVIMENTO"), 26, 29, 30, QStringLiteral("dd/mm/yyyy"));
    Rotulo(cab, QStringLiteral("lblRemessa"), QRectF(70, 29, 16, Altura), QStringLiteral("Remessa:"), Qt::AlignLeft, true);
    campo(QStringLiteral("DT_REFERENCIA"), 86, 29, 30, QStringLiteral("dd/mm/yyyy"));

    Rotulo(cab, QStringLiteral("lblCliente"), QRectF(0, 35, 22, Altura), QStringLiteral("Cliente:"), Qt::AlignLeft, true);
    campo(QStringLiteral("NM_CLIENTE"), 26, 35, 78);
    Rotulo(cab, QStringLiteral("lblCidadeCliente"), QRectF(105, 35, 16, Altura), QStringLiteral("Cidade:"), Qt::AlignLeft, true);
    Item& cidadeCliente = texto(QStringLiteral("qrlCidadeCliente"), 121, 35, 69);
    Rotulo(cab, QStringLiteral("lblFoneCliente"), QRectF(0, 40, 22, Altura), QStringLiteral("Fone:"), Qt::AlignLeft, true);
    Item& foneCliente = texto(QStringLiteral("qrlFoneCliente"), 26, 40, 60);
    Rotulo(cab, QStringLiteral("lblContatoCliente"), QRectF(105, 40, 16, Altura), QStringLiteral("Contato:"), Qt::AlignLeft, true);
    Item& contatoCliente = texto(QStringLiteral("qrlContatoCliente"), 121, 40, 69);

    Rotulo(cab, QStringLiteral("lblRepresentante"), QRectF(0, 46, 26, Altura), QStringLiteral("Representante:"), Qt::AlignLeft, true);
    campo(QStringLiteral("NM_REPRESENTANTE"), 26, 46, 78);
    Rotulo(cab, QStringLiteral("lblCidadeRepresentante"), QRectF(105, 46, 16, Altura), QStringLiteral("Cidade:"), Qt::AlignLeft, true);
    Item& cidadeRep = texto(QStringLiteral("qrlCidadeRepresentante"), 121, 46, 69);
    Rotulo(cab, QStringLiteral("lblFoneRepresentante"), QRectF(0, 51, 22, Altura), QStringLiteral("Fone:"), Qt::AlignLeft, true);
    Item& foneRep = texto(QStringLiteral("qrlFoneRepresentante"), 26, 51, 60);
    Rotulo(cab, QStringLiteral("lblContatoRepresentante"), QRectF(105, 51, 16, Altura), QStringLiteral("Contato:"), Qt::AlignLeft,
           true);
    Item& contatoRep = texto(QStringLiteral("qrlContatoRepresentante"), 121, 51, 69);

    Rotulo(cab, QStringLiteral("lblProdutosSaida"), QRectF(0, 57, 80, Altura), QStringLiteral("Produtos da Saída"), Qt::AlignLeft, true);
    Cabecalho(cab, QStringLiteral("lblLocal"), QRectF(XLocal, 62, 20, Altura), QStringLiteral("Local"));
    Cabecalho(cab, QStringLiteral("lblCodigo"), QRectF(XCodigo, 62, 26, Altura), QStringLiteral("Código"));
    Cabecalho(cab, QStringLiteral("lblProduto"), QRectF(XProduto, 62, 66, Altura), QStringLiteral("Produto"));
    CabecalhoConfiguravel(cab, QStringLiteral("lblApresentacao"), QRectF(XApresentacao, 62, 17, Altura), QStringLiteral("Apres"),
                          Legenda::Apresentacao);
    CabecalhoConfiguravel(cab, QStringLiteral("lblLote"), QRectF(XLote, 62, 23, Altura), QStringLiteral("Lote"), Legenda::Lote);
    CabecalhoConfiguravel(cab, QStringLiteral("lblPadrao"), QRectF(XPadrao, 62, 12, Altura), QStringLiteral("Padrão"), Legenda::Padrao);
    Cabecalho(cab, QStringLiteral("lblQtde"), QRectF(XQtde, 62, 18, Altura), QStringLiteral("Qtde"), Qt::AlignRight);

    // Each person's city, phone and contact, read once for the document.
    cab.beforePrint = [this, &doc, &cidadeCliente, &foneCliente, &contatoCliente, &cidadeRep, &foneRep, &contatoRep](Band&) {
        doc.text = IBQ_Relatorio->fieldByName(QStringLiteral("TP_DOCUMENTO")).asString() + QLatin1Char(' ')
                   + IBQ_Relatorio->fieldByName(QStringLiteral("NO_DOCUMENTO")).asString();
        const DadosPessoa cliente = LeDadosPessoa(IBQ_Relatorio->fieldByName(QStringLiteral("ID_CLI_FOR")).value());
        cidadeCliente.text = cliente.cidade;
        foneCliente.text = cliente.fone;
        contatoCliente.text = cliente.contato;
        const DadosPessoa representante = LeDadosPessoa(IBQ_Relatorio->fieldByName(QStringLiteral("ID_VENDEDOR")).value());
        cidadeRep.text = representante.cidade;
        foneRep.text = representante.fone;
        contatoRep.text = representante.contato;
        return true;
    };

    Band& det = qr.detail(QStringLiteral("rbLinha"));
    det.height = Altura + 0.5;
    auto coluna = [&det](const QString& nome, double x, double largura, Qt::Alignment a = Qt::AlignLeft) -> Item& {
        return det.addDataText(nome, QRectF(x, 0, largura, Altura), nome, QString(), Fonte(8), a);
    };
    coluna(QStringLiteral("SG_LOCAL_ARMAZENA"), XLocal, 20);
    coluna(QStringLiteral("CD_PRODUTO"), XCodigo, 26);
    coluna(QStringLiteral("NM_PRODUTO"), XProduto, 66);
    coluna(QStringLiteral("SG_APRES_PRODUTO"), XApresentacao, 17);
    coluna(QStringLiteral("NO_LOTE"), XLote, 23);
    coluna(QStringLiteral("CD_OPCAO_TABELA"), XPadrao, 12);
    // Only the quantity is right-aligned; InicioRelatorio sets its mask later.
    coluna(QStringLiteral("QT_ARMAZENA_PRO"), XQtde, 18, Qt::AlignRight);

    // --- "Resumo por Produto".
    Band& titulo = qrResumo.titleBand(QStringLiteral("rbTituloResumo"));
    titulo.height = 16;
    titulo.addLabel(QStringLiteral("lblResumo"), QRectF(0, 2, 190, 7), QStringLiteral("Resumo por Produto"), Fonte(12, true),
                    Qt::AlignHCenter);
    Cabecalho(titulo, QStringLiteral("lblCodigoResumo"), QRectF(0, 11, 40, Altura), QStringLiteral("Código"));
    Cabecalho(titulo, QStringLiteral("lblQtdeTotal"), QRectF(45, 11, 30, Altura), QStringLiteral("Qtde Total"), Qt::AlignRight);
    Band& resumo = qrResumo.detail(QStringLiteral("rbResumo"));
    resumo.height = Altura + 0.5;
    resumo.addDataText(QStringLiteral("CD_PRODUTO"), QRectF(0, 0, 40, Altura), QStringLiteral("CD_PRODUTO"), QString(), Fonte(8));
    resumo.addDataText(QStringLiteral("QT_TOTAL"), QRectF(45, 0, 30, Altura), QStringLiteral("QT_TOTAL"), QString(), Fonte(8),
                       Qt::AlignRight);
    RodapePadrao(true, qrResumo);
}

void TfrmRelatorioBaixaArmazenagem::InicioRelatorio()
{
    // Quantities in the installation's quantity mask.
    const QString mascara = IBQ_Parametros->isEmpty()
                                ? QString()
                                : IBQ_Parametros->fieldByName(QStringLiteral("FM_MASCARA_QUANTIDADE")).asString().trimmed();
    // Items are looked up by name, and a missing item is skipped.
    if (Item* i = qr.item(QStringLiteral("QT_ARMAZENA_PRO")))
        i->mask = mascara;
    if (Item* i = qrResumo.item(QStringLiteral("QT_TOTAL")))
        i->mask = mascara;
}

bool TfrmRelatorioBaixaArmazenagem::Abre(std::int64_t idArmazena)
{
    // The inner joins drop any line whose motivo, client, location, apresentação or product row is
    // missing. The representative and the padrão are left joins, so a missing one only prints
    // blank.
    ConsultaRelatorio linhas(QStringLiteral(
        " select ma.id_armazena, ma.tp_documento, ma.no_documento, ma.dt_movimento, ma.dt_referencia, ma.id_cli_for, ma.id_vendedor,"
        " tmm.ds_motivo_mov, cli.nm_pesquisa as nm_cliente, rep.nm_pesquisa as nm_representante, tla.sg_local_armazena,"
        " cp.cd_produto, cp.nm_produto, tap.sg_apres_produto, map.no_lote, tot.cd_opcao_tabela, map.qt_armazena_pro"
        " from mov_armazena_pro map"
        " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
        " inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"
        " inner join cad_pessoa cli on (cli.id_pessoa = ma.id_cli_for)"
        " left join cad_pessoa rep on (rep.id_pessoa = ma.id_vendedor)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
        " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"));
    linhas.linha(QStringLiteral(" where ma.id_armazena = ") + ConsultaRelatorio::Chave(idArmazena));
    // Ordering by location and then product code prints each location's lines together.
    linhas.linha(QStringLiteral(" order by tla.sg_local_armazena, cp.cd_produto"));
    // When AbreRelatorio returns false, the summary is left as it was and false is returned.
    if (!AbreRelatorio(linhas))
        return false;
    // The dataset is closed before its statement is replaced and then reopened. The summary totals
    // the same document's quantities by product code, so a code that appears on several lines,
    // lots or locations gets one total.
    IBQ_Resumo->close();
    IBQ_Resumo->setSql(QStringLiteral(" select cp.cd_produto, sum(map.qt_armazena_pro) as qt_total from mov_armazena_pro map"
                                      " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
                                      " where map.id_armazena = ")
                       + ConsultaRelatorio::Chave(idArmazena)
                       + QStringLiteral(" group by cp.cd_produto order by cp.cd_produto"));
    IBQ_Resumo->open();
    return true;
}

Document TfrmRelatorioBaixaArmazenagem::Gera()
{
    // Both parts get the same moment and title.
    qr.printTime = qrResumo.printTime = Agora();
    qr.title = qrResumo.title = TituloDocumento;
    CompositeReport composto;
    composto.title = TituloDocumento;
    // Because the parts are added in this order, the summary comes after the document's lines in
    // the combined layout.
    composto.add(qr);
    composto.add(qrResumo);
    return composto.layout();
}

void TfrmRelatorioBaixaArmazenagem::Visualiza(QWidget* pai)
{
    // The document is generated anew on each call.
    PreviewDialog::preview(Gera(), pai);
}
