/*
 * Builds the parameter form for the detailed physical stock spreadsheet and generates the
 * spreadsheet from it. The constructor moves the base form's name field onto a first tab and puts
 * a reference-date filter and a count-sheet option on a second tab. FormShow resets these each
 * time the form appears. btnConfirmarClick checks the name and the date and picks the header set.
 * It then hands PlanilhaExcel::Gera a query built by MontaSQL and a row callback that writes one
 * spreadsheet row per record, adding two adjustment formulas when the count option is on. MontaSQL
 * is static and depends only on its date argument.
 */
#include "reports/TfrmParPlanilhaEstoqueFisico.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"

#include <QCheckBox>
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSet;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

// This text is both the window title and the spreadsheet name offered on the first tab.
const QString NomePadrao = QStringLiteral("Planilha Detalhada do Estoque Físico");

} // namespace

TfrmParPlanilhaEstoqueFisico::TfrmParPlanilhaEstoqueFisico(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QStringLiteral("frmParPlanilhaEstoqueFisico"));
    setWindowTitle(NomePadrao);
    btnConfirmar->setText(QStringLiteral("&Gerar Planilha"));

    PageControl1 = new QTabWidget(pnlParametros);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* painel = new QVBoxLayout(pnlParametros);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("1. Parâmetros Gerais"));
    // The name of the spreadsheet is typed on the first page.
    for (QLayout* l : findChildren<QLayout*>()) {
        // Takes the two inherited widgets out of whichever base-form layout holds them, so the
        // grid on TabSheet1 can place them; a widget left in two layouts would be positioned by
        // both.
        l->removeWidget(lblNomeRelatorio);
        l->removeWidget(mskNomeRelatorio);
    }
    lblNomeRelatorio->setText(QStringLiteral("Nome da Planilha"));
    mskNomeRelatorio->setText(NomePadrao);
    // The name field must be able to take focus, because btnConfirmarClick focuses it when the
    // name is refused.
    mskNomeRelatorio->setFocusPolicy(Qt::StrongFocus);
    auto* g1 = new QGridLayout(TabSheet1);
    g1->addWidget(lblNomeRelatorio, 0, 0);
    g1->addWidget(mskNomeRelatorio, 0, 1);
    g1->setColumnStretch(1, 1);
    // Row 1 takes the spare height, so the name row stays at the top of the page.
    g1->setRowStretch(1, 1);
    lblNomeRelatorio->setBuddy(mskNomeRelatorio);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("2. Outras Opções"));
    ckbIgnorarMovimentos = new QCheckBox(QStringLiteral("Ignorar os movimentos após o dia"), TabSheet2);
    ckbIgnorarMovimentos->setObjectName(QStringLiteral("ckbIgnorarMovimentos"));
    dtReferencia = Data(TabSheet2, QStringLiteral("dtReferencia"));
    // Starts disabled to match the unchecked box; the toggled connection below keeps the two in
    // step after that.
    dtReferencia->setEnabled(false);
    ckbUsarContagemFisicaEstoque = new QCheckBox(QStringLiteral("Usar para contagem física do estoque"), TabSheet2);
    ckbUsarContagemFisicaEstoque->setObjectName(QStringLiteral("ckbUsarContagemFisicaEstoque"));
    auto* g2 = new QGridLayout(TabSheet2);
    g2->addWidget(ckbIgnorarMovimentos, 0, 0);
    g2->addWidget(dtReferencia, 0, 1);
    g2->addWidget(ckbUsarContagemFisicaEstoque, 1, 0, 1, 2);
    g2->setColumnStretch(2, 1);
    g2->setRowStretch(2, 1);
    connect(ckbIgnorarMovimentos, &QCheckBox::toggled, dtReferencia, &QWidget::setEnabled);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 220);
}

void TfrmParPlanilhaEstoqueFisico::FormShow()
{
    // Each showing starts from today's date and re-syncs the date field's enabled state with the
    // box as it currently stands. The base FormShow runs last, after these values are set.
    dtReferencia->setDate(Hoje());
    dtReferencia->setEnabled(ckbIgnorarMovimentos->isChecked());
    // The form always reopens on the first page, where the name is entered.
    PageControl1->setCurrentWidget(TabSheet1);
    TfrmParametroProcessamento::FormShow();
}

QString TfrmParPlanilhaEstoqueFisico::MontaSQL(const QDate& ate)
{
    // Lines without a quality standard (-9) are kept: they show an empty standard.
    QString s = QStringLiteral(
        " select map.id_produto, cp.cd_produto, cp.nm_produto, tap.sg_apres_produto, map.no_lote, tot.cd_opcao_tabela, tla.sg_local_armazena,"
        " Sum(Coalesce(map.qt_armazena_pro * map.vl_fator_mov, 0)) as qtde"
        " from mov_armazena_pro map"
        " inner join mov_armazena ma on (ma.id_armazena = map.id_armazena)"
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)");
    // An invalid date, which is what the caller passes when the box is unchecked, adds no filter,
    // so every movement line counts. A valid date is written as day.month.four-digit year, so day
    // 5 of month 3 starts '05.03.'. Lines dated on that day itself are still counted.
    if (ate.isValid())
        s += QStringLiteral(" where ma.dt_movimento <= '") + ate.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
    // Grouping by the ids as well as the displayed codes makes each row one product, presentation,
    // lot, quality standard and location. The quantity sums quantity times factor: lines of 10
    // with factor 1 and 4 with factor -1 give 6. The having clause drops groups whose sum is zero.
    s += QStringLiteral(
        " group by cp.cd_produto, cp.nm_produto, tap.sg_apres_produto, tot.cd_opcao_tabela, tla.sg_local_armazena, map.id_produto,"
        " map.id_apres_produto, map.no_lote, map.id_padrao_qualidade, map.id_local_armazena"
        " having Sum(Coalesce(map.qt_armazena_pro * map.vl_fator_mov, 0)) <> 0"
        " order by tla.sg_local_armazena, cp.cd_produto, map.no_lote");
    return s;
}

void TfrmParPlanilhaEstoqueFisico::btnConfirmarClick()
{
    // The name becomes the file's: refused before anything is read or written.
    const QString nome = mskNomeRelatorio->text().trimmed();
    // Shows the first page and focuses the name field before aborting, so the user lands on the
    // value to correct.
    if (!PlanilhaExcel::VerificaNomeArquivo(nome)) {
        PageControl1->setCurrentWidget(TabSheet1);
        mskNomeRelatorio->setFocus();
        Messages::abort();
    }
    QDate ate;
    // The date is read and required only while the box is checked; otherwise ate stays invalid and
    // MontaSQL adds no date filter.
    if (ckbIgnorarMovimentos->isChecked()) {
        ate = dtReferencia->date();
        if (!ate.isValid()) {
            Messages::warning(QStringLiteral("Informe a data de Referência."));
            PageControl1->setCurrentWidget(TabSheet2);
            dtReferencia->setFocus();
            Messages::abort();
        }
    }
    const bool contagem = ckbUsarContagemFisicaEstoque->isChecked();

    // These six headers match text columns A to F written by the row callback; three of them take
    // the installation's own captions from its parameters.
    QStringList cabecalhos = {QStringLiteral("Código"), QStringLiteral("Produto"), BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO")),
                              BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO")),
                              BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO")), QStringLiteral("Local")};
    if (contagem)
        cabecalhos << QStringLiteral("Estoque") << QStringLiteral("Contagem") << QStringLiteral("Entrada p/ Acerto")
                   << QStringLiteral("Saída p/ Acerto");
    else
        cabecalhos << QStringLiteral("Qtde");

    Principal* principal = PrincipalAtual();
    // Without a current main form the format is empty, and quantities are written with no number
    // format.
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();

    // The dataset stays in scope for the whole Gera call, which reads it through
    // planilha.consulta.
    DataSet IBQ_Planilha(TransacaoGeral(), MontaSQL(ate));
    PlanilhaExcel::Instancia planilha;
    planilha.nome = nome;
    planilha.extensao = QStringLiteral(".xlsx");
    planilha.titulo = QStringLiteral("Gerando Planilha...");
    planilha.cabecalhos = cabecalhos;
    planilha.consulta = &IBQ_Planilha;
    // Captures the format and the option by value, so the callback reads no widgets while the rows
    // are being written.
    planilha.linha = [formato, contagem](PlanilhaExcel& p, DataSet& ds) {
        auto campo = [&](const char* nome) { return ds.fieldByName(QString::fromLatin1(nome)).asString(); };
        p.Texto(campo("CD_PRODUTO"));
        p.Escreve(campo("NM_PRODUTO"));
        p.Escreve(campo("SG_APRES_PRODUTO"));
        p.Escreve(campo("NO_LOTE"));
        p.Escreve(campo("CD_OPCAO_TABELA"));
        p.Escreve(campo("SG_LOCAL_ARMAZENA"));
        // Column G; the callback ends here unless the count option is on.
        p.Numero(ds.fieldByName(QStringLiteral("QTDE")).asDecimal(), formato);
        if (!contagem)
            return;
        // H takes the counted quantity; I and J tell what to enter or take out.
        const QString r = QString::number(p.it_iLinha);
        p.Vazio();
        p.FormulaTexto(QStringLiteral("=IF(AND(ISNUMBER(H%1),H%1>G%1),H%1-G%1,\"\")").arg(r), QString());
        p.FormulaTexto(QStringLiteral("=IF(AND(ISNUMBER(H%1),G%1>H%1),G%1-H%1,\"\")").arg(r), QString());
    };
    planilha.mensagemSemDados = QStringLiteral("Nenhum registro encontrado!");
    // The message names the .xlsx file and the program folder.
    planilha.mensagemConclusao = QStringLiteral("A planilha ") + nome + QStringLiteral(".xlsx foi gerada na pasta ") + PlanilhaExcel::PastaPrograma();
    planilha.abre = true;
    PlanilhaExcel::Gera(planilha);
}
