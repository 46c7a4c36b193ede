/*
 * Produces the report comparing accounting and physical stock per product, either printed or as a
 * spreadsheet. Both outputs run the same statement from Consulta, filtered by the product type
 * lookup. The printed path passes the two options to TfrmRelatorioComparativoEstoque. The
 * spreadsheet path computes each product's adjustment itself, optionally counting pending exits,
 * and can skip products with no divergence. It then adds column totals and rows for total
 * shortages and surpluses. The spreadsheet callbacks all share one Totais block through a shared
 * pointer.
 */
#include "reports/TfrmParRelComparativoEstoque.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioComparativoEstoque.h"
#include "stock/TdmLookUp.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <memory>

using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

const QString NomePadrao = QStringLiteral("Divergências nos Estoques Físico e Contábil");

} // namespace

TfrmParRelComparativoEstoque::TfrmParRelComparativoEstoque(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelComparativoEstoque"));
    setWindowTitle(NomePadrao);
    mskNomeRelatorio->setText(NomePadrao);

    QWidget* p = pnlParametros;
    lblTipoProduto = Rotulo(p, QStringLiteral("lblTipoProduto"), QStringLiteral("Tipo de Produto"));
    // When dmLookUp is absent, the lookup gets no list dataset.
    lkTipoProduto = Lookup(p, QStringLiteral("lkTipoProduto"), dmLookUp ? dmLookUp->IBQ_TipoProduto : nullptr, QStringLiteral("ID_TP_PRODUTO"),
                           QStringLiteral("NM_TP_PRODUTO"), true);
    ckbConsiderarSaida = new QCheckBox(QStringLiteral("Considerar saída pendente como saída da armazenagem"), p);
    ckbConsiderarSaida->setObjectName(QStringLiteral("ckbConsiderarSaida"));
    // By default pending exits are left out and only divergent products are shown.
    ckbConsiderarSaida->setChecked(false);
    ckbMostrarProdDiver = new QCheckBox(QStringLiteral("Mostrar apenas os produtos com divergências no estoque"), p);
    ckbMostrarProdDiver->setObjectName(QStringLiteral("ckbMostrarProdDiver"));
    ckbMostrarProdDiver->setChecked(true);
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblTipoProduto, 0, 0);
    grade->addWidget(lkTipoProduto, 0, 1);
    grade->addWidget(ckbConsiderarSaida, 1, 0, 1, 3);
    grade->addWidget(ckbMostrarProdDiver, 2, 0, 1, 3);
    grade->setColumnStretch(2, 1);
    grade->setRowStretch(3, 1);
    lblTipoProduto->setBuddy(lkTipoProduto);

    btnGerarPlanilha = new QPushButton(QStringLiteral("&Gerar Planilha"), pnlBotoes);
    btnGerarPlanilha->setObjectName(QStringLiteral("btnGerarPlanilha"));
    // The extra button goes right after Confirmar only when the buttons panel has a horizontal
    // layout; otherwise it is just parented to the panel.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(pnlBotoes->layout()))
        botoes->insertWidget(botoes->indexOf(btnConfirmar) + 1, btnGerarPlanilha);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    LigaComando(btnGerarPlanilha, [this] { btnGerarPlanilhaClick(); });
    resize(520, 220);
}

void TfrmParRelComparativoEstoque::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // Without access permission, the product type list is left as it is.
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkTipoProduto});
}

QString TfrmParRelComparativoEstoque::Consulta(const Value& tipoProduto)
{
    // ESTOQUE_FAT is the server procedure's stock position for the product at the current date.
    // SAIDA_PENDENTE sums the item quantities of commercial invoices with stock movement type 4.
    // ESTOQUE_ARMAZ sums the stored quantities over locations found in the location table. Each is
    // coalesced to 0, so a product with no records reads as zero rather than null. The 0=0 keeps
    // the where clause valid whether or not a condition follows it.
    ConsultaRelatorio c(QStringLiteral(
        " select cp.cd_produto, cp.nm_produto, Coalesce((select ESTOQUEATUAL from retorna_posicao_estoque( null,  cp.id_produto,"
        " current_date, 4)), 0) as ESTOQUE_FAT, Coalesce((select sum(mci.qt_produto) from mov_nf_comercio_item mci inner join"
        " mov_nf_comercio mc on (mci.id_nf_comercio = mc.id_nf_comercio) where mc.id_tp_mov_estoque = 4 and mci.id_produto ="
        " cp.id_produto), 0) as Saida_PENDENTE, Coalesce ((select Sum(qt_est_armazena) from mov_est_armazena mea inner join"
        " tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena) where mea.id_produto = cp.id_produto), 0) as"
        " ESTOQUE_ARMAZ from cad_produto cp where 0=0"));
    c.chave(QStringLiteral("cp.id_tp_produto"), tipoProduto);
    // Products come out in name order, which is the row order of both the printed report and the
    // sheet.
    c.linha(QStringLiteral(" order by cp.nm_produto"));
    return c.sql();
}

void TfrmParRelComparativoEstoque::btnConfirmarClick()
{
    RelatorioEmExecucao<TfrmRelatorioComparativoEstoque> relatorio(frmRelatorioComparativoEstoque);
    // The statement is wrapped in ConsultaRelatorio for AbreRelatorio, which also receives the
    // message to show for an empty result.
    relatorio->AbreRelatorio(ConsultaRelatorio(Consulta(lkTipoProduto->keyValue())), QStringLiteral("Nenhum Registro Encontrado."));
    // The options and the product type caption are set after the data is opened and before
    // Visualiza.
    relatorio->ConsiderarSaida = ckbConsiderarSaida->isChecked();
    relatorio->MostrarProdDiver = ckbMostrarProdDiver->isChecked();
    relatorio->qrlTipoProduto->text = lkTipoProduto->displayValue();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}

void TfrmParRelComparativoEstoque::btnGerarPlanilhaClick()
{
    const bool considerar = ckbConsiderarSaida->isChecked();
    const bool soDivergentes = ckbMostrarProdDiver->isChecked();
    Principal* principal = PrincipalAtual();
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();

    // The running totals of the rows, for the formulas' results and the shortage
    // and surplus rows.
    struct Totais {
        Decimal fat, pendente, armaz, acerto, faltas, sobras;
    };
    // Shared so that the inclui, linha and totais callbacks, each holding its own copy of the
    // pointer, all update and read one set of totals.
    auto totais = std::make_shared<Totais>();
    // The adjustment is physical stock minus accounting stock, with pending exits added to the
    // accounting side only when the option is on. Example: accounting 100, pending 10 and physical
    // 95 give -15 with the option and -5 without. A positive value is a surplus and a negative one
    // a shortage.
    auto acertoDe = [considerar](DataSet& ds) {
        const Decimal fat = ds.fieldByName(QStringLiteral("ESTOQUE_FAT")).asDecimal();
        const Decimal pendente = considerar ? ds.fieldByName(QStringLiteral("SAIDA_PENDENTE")).asDecimal() : Decimal();
        return ds.fieldByName(QStringLiteral("ESTOQUE_ARMAZ")).asDecimal() - (fat + pendente);
    };

    DataSet IBQ_Planilha(TransacaoGeral(), Consulta(lkTipoProduto->keyValue()));
    PlanilhaExcel::Instancia planilha;
    planilha.nome = mskNomeRelatorio->text();
    planilha.extensao = QStringLiteral(".xlsx");
    planilha.nomePlanilha = QStringLiteral("Divergências");
    planilha.titulo = QStringLiteral("Gerando a planilha ...");
    // With the option off, column D keeps an empty header, so Estoque Físico and Acerto Contábil
    // stay in E and F either way.
    planilha.cabecalhos = QStringList{QStringLiteral("Código"),
                                      QStringLiteral("Produto"),
                                      QStringLiteral("Estoque Contábil"),
                                      considerar ? QStringLiteral("Saídas Pendentes") : QString(),
                                      QStringLiteral("Estoque Físico"),
                                      QStringLiteral("Acerto Contábil")};
    planilha.consulta = &IBQ_Planilha;
    // Shortages and surpluses are summed for every fetched row before the filter decides. Rows
    // that get filtered out have a zero adjustment, so they add nothing.
    planilha.inclui = [totais, acertoDe, soDivergentes](DataSet& ds) {
        const Decimal acerto = acertoDe(ds);
        if (acerto > Decimal())
            totais->sobras += acerto;
        else
            totais->faltas += acerto;
        // A row is left out only when the divergence-only option is on and its adjustment is zero.
        return !(soDivergentes && acerto.isZero());
    };
    planilha.linha = [totais, acertoDe, considerar, formato](PlanilhaExcel& p, DataSet& ds) {
        const Decimal fat = ds.fieldByName(QStringLiteral("ESTOQUE_FAT")).asDecimal();
        // Pending exits are read and totalled even with the option off; in that case they get
        // neither a cell nor a sum.
        const Decimal pendente = ds.fieldByName(QStringLiteral("SAIDA_PENDENTE")).asDecimal();
        const Decimal armaz = ds.fieldByName(QStringLiteral("ESTOQUE_ARMAZ")).asDecimal();
        const Decimal acerto = acertoDe(ds);
        p.Texto(ds.fieldByName(QStringLiteral("CD_PRODUTO")).asString());
        p.Texto(ds.fieldByName(QStringLiteral("NM_PRODUTO")).asString());
        p.Numero(fat, formato);
        if (considerar)
            p.Numero(pendente, formato);
        else
            p.Vazio();
        p.Numero(armaz, formato);
        p.Numero(acerto, formato);
        totais->fat += fat;
        totais->pendente += pendente;
        totais->armaz += armaz;
        totais->acerto += acerto;
    };
    planilha.totais = [totais, considerar, formato](PlanilhaExcel& p) {
        // The headers sit in row 1 and t is the row after the data. With five data rows in rows 2
        // to 6, t is 7 and the formulas read =SUM(C2:C6).
        const int t = p.it_iLinha;
        const QString ultima = QString::number(t - 1);
        auto soma = [&](int coluna, const QString& letra, const Decimal& valor) {
            p.it_Excel.setBold(t, coluna);
            if (!formato.isEmpty())
                p.it_Excel.setNumberFormat(t, coluna, formato);
            // The formula carries the total computed in C++ as its stored result.
            p.it_Excel.writeFormula(t, coluna, QStringLiteral("=SUM(") + letra + QStringLiteral("2:") + letra + ultima + QLatin1Char(')'), valor);
        };
        // The word Total goes in column B, under the product names.
        p.it_Excel.setBold(t, 2);
        p.it_Excel.write(t, 2, QStringLiteral("Total"));
        soma(3, QStringLiteral("C"), totais->fat);
        if (considerar)
            soma(4, QStringLiteral("D"), totais->pendente);
        soma(5, QStringLiteral("E"), totais->armaz);
        soma(6, QStringLiteral("F"), totais->acerto);
        auto linhaTotal = [&](int linha, const QString& rotulo, const Decimal& valor) {
            p.it_Excel.setBold(linha, 1);
            p.it_Excel.write(linha, 1, rotulo);
            p.it_Excel.setBold(linha, 2);
            if (!formato.isEmpty())
                p.it_Excel.setNumberFormat(linha, 2, formato);
            p.it_Excel.writeNumber(linha, 2, valor);
        };
        // Shortages are summed as negative numbers, so they are negated here to show as a positive
        // total; adjustments of -5 and -3 give 8.
        linhaTotal(t + 1, QStringLiteral("Total Faltas"), -totais->faltas);
        linhaTotal(t + 2, QStringLiteral("Total Sobras"), totais->sobras);
        // Moves the row counter past the total row and the two summary rows.
        p.it_iLinha = t + 3;
    };
    planilha.mensagemSemDados = QStringLiteral("Nenhum registro encontrado");
    // This message names the Excel folder, not the file.
    planilha.mensagemConclusao = QStringLiteral("A planilha foi gerada na pasta: ") + PlanilhaExcel::PastaExcel() + QDir::separator();
    planilha.abre = true;
    PlanilhaExcel::Gera(planilha);
}
