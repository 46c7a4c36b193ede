/*
 * Builds the form for the stock available for sale at a position date, and produces it either as
 * two printed reports (per product and per product type) or as an .xlsx spreadsheet. MontaSQL
 * assembles all three statements from the same screen choices: the product group, whether products
 * without stock are kept, and the position date from DataPosicao. Both the confirm button and the
 * spreadsheet button pass through VerificaDataPosicao first, so an empty reference date is refused
 * before any statement runs. The report name typed on page one titles the reports and names the
 * spreadsheet file.
 */
#include "reports/TfrmParRelEstoqueDisponivelVenda.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioEstoqueDisponivelVenda.h"
#include "reports/TfrmRelatorioPadrao.h"
#include "stock/TdmLookUp.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSet;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

// Initial text of the report-name box on page one.
const QString NomePadrao = QStringLiteral("Relatório de Estoque Físico Disponível para Venda");

} // namespace

TfrmParRelEstoqueDisponivelVenda::TfrmParRelEstoqueDisponivelVenda(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelEstoqueDisponivelVenda"));
    setWindowTitle(QStringLiteral("Relatório de Estoque Físico Disponível para Venda"));
    // The report's name is typed on the first page.
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();

    PageControl1 = new QTabWidget(pnlParametros);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* painel = new QVBoxLayout(pnlParametros);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("1. Parâmetros Gerais"));
    lblGrupoProduto = Rotulo(TabSheet1, QStringLiteral("lblGrupoProduto"), QStringLiteral("Grupo do Produto"));
    lkGrupoProduto = Lookup(TabSheet1, QStringLiteral("lkGrupoProduto"), dmLookUp ? dmLookUp->IBQ_GrupoProduto : nullptr,
                            QStringLiteral("ID_GR_PRODUTO"), QStringLiteral("NM_GR_PRODUTO"), true);
    lblNomeRelatorio2 = Rotulo(TabSheet1, QStringLiteral("lblNomeRelatorio2"), QStringLiteral("Nome do Relatório"));
    mskNomeRelatorio2 = new QLineEdit(NomePadrao, TabSheet1);
    mskNomeRelatorio2->setObjectName(QStringLiteral("mskNomeRelatorio2"));
    auto* g1 = new QGridLayout(TabSheet1);
    g1->addWidget(lblGrupoProduto, 0, 0);
    g1->addWidget(lkGrupoProduto, 0, 1);
    g1->addWidget(lblNomeRelatorio2, 1, 0);
    g1->addWidget(mskNomeRelatorio2, 1, 1);
    g1->setColumnStretch(1, 1);
    g1->setRowStretch(2, 1);
    lblGrupoProduto->setBuddy(lkGrupoProduto);
    lblNomeRelatorio2->setBuddy(mskNomeRelatorio2);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("2. Outras Opções"));
    ckbIgnorarMov = new QCheckBox(QStringLiteral("Ignorar os movimentos após o dia"), TabSheet2);
    ckbIgnorarMov->setObjectName(QStringLiteral("ckbIgnorarMov"));
    dtReferencia = Data(TabSheet2, QStringLiteral("dtReferencia"));
    // Starts disabled to match the unchecked box; the connection below keeps the two in step
    // afterwards.
    dtReferencia->setEnabled(false);
    ckbProdutosSemEstoque = new QCheckBox(QStringLiteral("Incluir os produtos sem estoque"), TabSheet2);
    ckbProdutosSemEstoque->setObjectName(QStringLiteral("ckbProdutosSemEstoque"));
    lblObservacoes = Rotulo(TabSheet2, QStringLiteral("lblObservacoes"), QStringLiteral("Observações"));
    Memo1 = new QPlainTextEdit(TabSheet2);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setTabChangesFocus(true);
    auto* g2 = new QGridLayout(TabSheet2);
    g2->addWidget(ckbIgnorarMov, 0, 0);
    g2->addWidget(dtReferencia, 0, 1);
    g2->addWidget(ckbProdutosSemEstoque, 1, 0, 1, 2);
    g2->addWidget(lblObservacoes, 2, 0);
    g2->addWidget(Memo1, 3, 0, 1, 3);
    g2->setColumnStretch(2, 1);
    lblObservacoes->setBuddy(Memo1);
    // toggled fires only on a change, so FormShow sets the enabled state itself.
    connect(ckbIgnorarMov, &QCheckBox::toggled, dtReferencia, &QWidget::setEnabled);

    BitBtn1 = new QPushButton(QStringLiteral("&Gerar Planilha"), pnlBotoes);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    // The spreadsheet button is placed right after confirm only when the button panel has a
    // horizontal layout; otherwise it is parented to pnlBotoes but added to no layout.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(pnlBotoes->layout()))
        botoes->insertWidget(botoes->indexOf(btnConfirmar) + 1, BitBtn1);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    LigaComando(BitBtn1, [this] { GeraPlanilha(); });
    resize(520, 320);
}

void TfrmParRelEstoqueDisponivelVenda::FormShow()
{
    lblGrupoProduto->setText(BuscaLegendaParametro(QStringLiteral("NM_GRUPO_PRODUTO")));
    // Each show resets the reference date to today and returns to the first page. The enabled
    // state is read back from the box, since its toggled connection does not fire when nothing
    // changes.
    dtReferencia->setDate(Hoje());
    dtReferencia->setEnabled(ckbIgnorarMov->isChecked());
    PageControl1->setCurrentWidget(TabSheet1);
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelEstoqueDisponivelVenda::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Only the product-group list is reopened, and only when access is granted.
    ReabreListas({lkGrupoProduto});
}

QDate TfrmParRelEstoqueDisponivelVenda::DataPosicao() const
{
    // While checked, the reference box's date is used as is, which is an invalid date when the box
    // is empty.
    if (ckbIgnorarMov->isChecked())
        return dtReferencia->date();
    // A fixed far-future position date is used when no cut-off is asked for.
    return QDate(3000, 12, 31);
}

QDate TfrmParRelEstoqueDisponivelVenda::VerificaDataPosicao()
{
    const QDate posicao = DataPosicao();
    // Only a checked box can yield an invalid date, so the warning switches to the page holding
    // the date box.
    if (!posicao.isValid()) {
        Messages::warning(QStringLiteral("Informe a data de Referência."));
        PageControl1->setCurrentWidget(TabSheet2);
        dtReferencia->setFocus();
        Messages::abort();
    }
    return posicao;
}

QString TfrmParRelEstoqueDisponivelVenda::MontaSQL(TipoSaida tipoSaida, Variante variante, const QDate& posicao) const
{
    // Parts are gathered and joined with line breaks. The select, the extra joins and the ending
    // each depend on the output and the variant; for the spreadsheet the variant is ignored.
    QStringList s;
    // Spreadsheet: one row per product with the maker's search name, activity, cost centre, the
    // eight extra product fields and the three quantities.
    if (tipoSaida == saidaPlanilha)
        s << QStringLiteral(
            " select distinct ttp.nm_tp_produto, fab.nm_pesquisa, tgp.nm_gr_produto, ta.nm_atividade, tcc.nm_centro_custo, cp.ct_outros_2,"
            " cp.ct_outros_3, cp.ct_outros_4, cp.ct_outros_5, cp.ct_outros_6, cp.ct_outros_7, cp.ct_outros_8, cp.ct_outros_9, cp.nm_produto,"
            " cp.cd_produto, rea.ESTOQUE_TOTAL, rea.ESTOQUE_NAO_DISP, (rea.ESTOQUE_TOTAL - rea.ESTOQUE_NAO_DISP) as ESTOQUE_DISPONIVEL");
    else if (variante == varDetalhe)
        s << QStringLiteral(
            " select distinct ttp.nm_tp_produto, ttp.id_tp_produto, tgp.id_gr_produto, tgp.nm_gr_produto, cp.id_produto, cp.nm_produto,"
            " cp.vl_venda, rea.ESTOQUE_TOTAL, rea.ESTOQUE_NAO_DISP, (rea.ESTOQUE_TOTAL - rea.ESTOQUE_NAO_DISP) as ESTOQUE_DISPONIVEL");
    else
        s << QStringLiteral(
            " select ttp.id_tp_produto, ttp.nm_tp_produto, SUM(rea.ESTOQUE_TOTAL) AS ESTOQUE_TOTAL, SUM(rea.ESTOQUE_NAO_DISP) AS ESTOQUE_NAO_DISP,"
            " SUM((rea.ESTOQUE_TOTAL - rea.ESTOQUE_NAO_DISP)) AS ESTOQUE_DISPONIVEL");
    // The position date is the only argument of retorna_estoque_armazena, formatted by
    // ConsultaRelatorio::Data.
    s << QStringLiteral(" from retorna_estoque_armazena (") + ConsultaRelatorio::Data(posicao) + QStringLiteral(") rea");
    s << QStringLiteral(" inner join cad_produto cp on (cp.id_produto = rea.id_produto)");
    // Left joins keep products with no type or group; their names come back null.
    s << QStringLiteral(" left join tab_tipo_produto ttp on (ttp.id_tp_produto = cp.id_tp_produto)");
    s << QStringLiteral(" left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto)");
    if (tipoSaida == saidaPlanilha) {
        s << QStringLiteral(" left join cad_pessoa fab on (fab.id_pessoa = cp.id_fabrica)");
        s << QStringLiteral(" left join tab_atividade ta on (ta.id_atividade = cp.id_atividade)");
        s << QStringLiteral(" left join tab_centro_custo tcc on (tcc.id_centro_custo = cp.id_centro_custo)");
    }
    // The always-true condition lets each optional filter below begin with and.
    s << QStringLiteral(" where 0=0");
    // Unless the box is checked, a product is dropped when its total or its available amount is
    // zero. Example: total 5 with 5 not available gives available 0, so it is left out.
    if (!ckbProdutosSemEstoque->isChecked())
        s << QStringLiteral(" and ((rea.ESTOQUE_TOTAL <> 0) and ( (rea.ESTOQUE_TOTAL - rea.ESTOQUE_NAO_DISP) <> 0))");
    const platform::db::Value grupo = lkGrupoProduto->keyValue();
    // An empty group choice adds no condition, so every group is listed.
    if (!grupo.isNull())
        s << QStringLiteral(" and cp.id_gr_produto = ") + ConsultaRelatorio::Chave(grupo);
    if (tipoSaida == saidaPlanilha)
        s << QStringLiteral(" order by cp.cd_produto");
    else if (variante == varDetalhe)
        s << QStringLiteral(" order by ttp.nm_tp_produto, tgp.nm_gr_produto, cp.nm_produto");
    else
        s << QStringLiteral(" group by ttp.id_tp_produto, ttp.nm_tp_produto") << QStringLiteral(" order by ttp.nm_tp_produto");
    return s.join(QLatin1Char('\n'));
}

void TfrmParRelEstoqueDisponivelVenda::btnConfirmarClick()
{
    // The date is checked before either report is opened.
    const QDate posicao = VerificaDataPosicao();
    RelatorioEmExecucao<TfrmRelatorioEstoqueDisponivelVenda> produtos(frmRelatorioEstoqueDisponivelVenda);
    RelatorioEmExecucao<TfrmRelatorioEstoqueDisponivelVenda2> resumo(frmRelatorioEstoqueDisponivelVenda2);
    // The detail statement opens first and alone gets the empty-result message; the summary opens
    // without one.
    produtos->AbreRelatorio(ConsultaRelatorio(MontaSQL(saidaRelatorio, varDetalhe, posicao)), QStringLiteral("Nenhum registro encontrado"));
    const QString nome = mskNomeRelatorio2->text();
    produtos->lblTitulo->text = nome;
    // The position label and date show only when the cut-off box is checked; otherwise the date
    // text is cleared.
    const bool comPosicao = ckbIgnorarMov->isChecked();
    produtos->lblPosicao->visible = comPosicao;
    produtos->qrlDataReferencia->visible = comPosicao;
    produtos->qrlDataReferencia->text = comPosicao ? dtReferencia->text() : QString();
    // The observations typed on page two are copied into the report's memo.
    produtos->QRMemo1->text = Memo1->toPlainText();
    resumo->AbreRelatorio(ConsultaRelatorio(MontaSQL(saidaRelatorio, varResumo, posicao)));
    // Both reports are shown as one preview under the typed name.
    TfrmRelatorioPadrao::VisualizaComposto(nome, {&*produtos, &*resumo}, window());
}

void TfrmParRelEstoqueDisponivelVenda::GeraPlanilha()
{
    // The name becomes the file's: refused before anything is read or written.
    const QString nome = mskNomeRelatorio2->text().trimmed();
    // The trimmed name is both the one checked and the one used for the file.
    if (!PlanilhaExcel::NomeArquivoValido(nome)) {
        Messages::warning(QStringLiteral("O Nome do Relatório não pode ficar em branco nem conter os caracteres \\ / : * ? \" < > |"));
        PageControl1->setCurrentWidget(TabSheet1);
        mskNomeRelatorio2->setFocus();
        Messages::abort();
    }
    // The position date is checked after the name, so a bad name is reported first.
    const QDate posicao = VerificaDataPosicao();

    QStringList cabecalhos;
    // There are eighteen headings, in the order the row function below writes cells: maker, type,
    // group, activity, cost centre, the captions NM_CT_OUTROS_2 to 9, name, code and the three
    // quantities.
    cabecalhos << BuscaLegendaParametro(QStringLiteral("NM_CT_FABRICA")) << QStringLiteral("Tipo do Produto") << QStringLiteral("Grupo do Produto")
               << QStringLiteral("Aplicação do Produto") << QStringLiteral("Centro de Custo");
    for (int i = 2; i <= 9; ++i)
        cabecalhos << BuscaLegendaParametro(QStringLiteral("NM_CT_OUTROS_") + QString::number(i));
    cabecalhos << QStringLiteral("Nome do Produto") << QStringLiteral("Código do Produto") << QStringLiteral("Qtd Total")
               << QStringLiteral("Não Disponível") << QStringLiteral("Disponível");

    Principal* principal = PrincipalAtual();
    // Without a main window the format is empty; the row function captures it by value.
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();

    // The statement runs, and every row is fetched, before the file is touched:
    // no rows leaves an earlier spreadsheet of that name as it was.
    DataSet IBQ_Planilha(TransacaoGeral(), MontaSQL(saidaPlanilha, varDetalhe, posicao));
    PlanilhaExcel::Instancia planilha;
    planilha.nome = nome;
    planilha.extensao = QStringLiteral(".xlsx");
    planilha.nomePlanilha = QStringLiteral("Estoque Disponível");
    planilha.titulo = QStringLiteral("Gerando a planilha ...");
    planilha.cabecalhos = cabecalhos;
    // consulta points at the local data set, so this instance is usable only within this call,
    // where Gera runs.
    planilha.consulta = &IBQ_Planilha;
    // Called for each record. The first cell is the maker's search name, matching the first
    // heading.
    planilha.linha = [formato](PlanilhaExcel& p, DataSet& ds) {
        auto texto = [&](const char* campo) { p.Texto(ds.fieldByName(QString::fromLatin1(campo)).asString()); };
        auto numero = [&](const char* campo) { p.Numero(ds.fieldByName(QString::fromLatin1(campo)).asDecimal(), formato); };
        texto("NM_PESQUISA");
        texto("NM_TP_PRODUTO");
        texto("NM_GR_PRODUTO");
        texto("NM_ATIVIDADE");
        texto("NM_CENTRO_CUSTO");
        // The eight extra fields are written with Escreve, not Texto.
        for (int i = 2; i <= 9; ++i)
            p.Escreve(ds.fieldByName(QStringLiteral("CT_OUTROS_") + QString::number(i)).asString());
        texto("NM_PRODUTO");
        texto("CD_PRODUTO");
        // The three quantities are written as numbers with the quantity format.
        numero("ESTOQUE_TOTAL");
        numero("ESTOQUE_NAO_DISP");
        numero("ESTOQUE_DISPONIVEL");
    };
    planilha.mensagemSemDados = QStringLiteral("Nenhum registro encontrado");
    // The completion message names the spreadsheet folder followed by the platform's path
    // separator.
    planilha.mensagemConclusao = QStringLiteral("A planilha foi gerada na pasta: ") + PlanilhaExcel::PastaExcel() + QDir::separator();
    planilha.abre = true;
    PlanilhaExcel::Gera(planilha);
}
