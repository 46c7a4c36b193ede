/*
 * Writes a spreadsheet of the physical stock's value. There is one row per product and stock type,
 * with the summed storage quantity, the average unit cost looked up for the chosen company, the
 * sale price, and formulas for the two totals. The company comes preselected from the parameter
 * table when the form is shown, and an empty choice means every company. The stock statement is
 * read in full into IBQ_Gen. Then a prepared cost query is reopened for each row with that row's
 * product. A progress window follows the records. On an error, what was already written is saved
 * if possible, and the run stops with a message.
 */
#include "reports/TfrmParEstoqueArmazenagem.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "stock/TdmLookUp.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QPointer>

using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

// The default name serves both as the window title and as the proposed file name.
const QString NomePadrao = QStringLiteral("Planilha de Valor do Estoque Físico");

// These read a field of the current row by its upper-case name, as text or as a decimal.
QString Campo(DataSet& ds, const char* nome) { return ds.fieldByName(QString::fromLatin1(nome)).asString(); }
Decimal Valor(DataSet& ds, const char* nome) { return ds.fieldByName(QString::fromLatin1(nome)).asDecimal(); }

} // namespace

TfrmParEstoqueArmazenagem::TfrmParEstoqueArmazenagem(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParEstoqueArmazenagem"));
    setWindowTitle(NomePadrao);
    mskNomeRelatorio->setText(NomePadrao);
    btnConfirmar->setText(QStringLiteral("&Gerar Arquivo"));

    QWidget* p = pnlParametros;
    lblNossaEmpresa = Rotulo(p, QStringLiteral("lblNossaEmpresa"), QStringLiteral("Nossa Rivarud"));
    lkNossaEmpresa = Lookup(p, QStringLiteral("lkNossaEmpresa"), dmLookUp ? dmLookUp->IBQ_Empresa : nullptr, QStringLiteral("ID_PESSOA"),
                            QStringLiteral("NM_PESSOA"), false);
    lkNossaEmpresa->setEmptyChoice(true); // no company: the costs of every company
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblNossaEmpresa, 0, 0);
    grade->addWidget(lkNossaEmpresa, 0, 1);
    grade->setColumnStretch(1, 1);
    grade->setRowStretch(1, 1);
    lblNossaEmpresa->setBuddy(lkNossaEmpresa);

    // The stock data set belongs to the form, and each run reopens it.
    IBQ_Gen = new DataSet(this);
    IBQ_Gen->setObjectName(QStringLiteral("IBQ_Gen"));

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 160);
}

TfrmParEstoqueArmazenagem::~TfrmParEstoqueArmazenagem() = default;

// Preselection happens only when the form is shown. FormActivate reloads the lists but leaves the
// user's choice as it is.
void TfrmParEstoqueArmazenagem::FormShow()
{
    TfrmParametroRelatorio::FormShow();
    if (!PermissaoAcesso)
        return;
    // The installation's own company comes chosen.
    ReabreListas({lkNossaEmpresa});
    DataSet parametros;
    AbreConsulta(parametros, QStringLiteral("select t.fm_mascara_quantidade, id_empresa from tab_parametro t"));
    // When the parameter table has no row, or its company is 0, the lookup keeps no preselected
    // company.
    if (!parametros.isEmpty() && parametros.fieldByName(QStringLiteral("ID_EMPRESA")).asInteger() != 0)
        lkNossaEmpresa->setKeyValue(parametros.fieldByName(QStringLiteral("ID_EMPRESA")).value());
    parametros.close();
}

void TfrmParEstoqueArmazenagem::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkNossaEmpresa});
}

QString TfrmParEstoqueArmazenagem::ComandoEstoque()
{
    // The grouping covers the first 13 columns, so the storage quantities of the same product,
    // attributes, prices and stock type add up. For example, 5 units in one location and 3 in
    // another of the same stock type give a single row of 8.
    return QStringLiteral(
        "select cp.id_produto, cp.cd_produto, cp.cd_produto_fab, cp.nm_produto, fab.nm_pesquisa, ttp.nm_tp_produto, tgp.nm_gr_produto,"
        " ati.nm_atividade, tcc.nm_centro_custo, fom.ds_origem_merc, tte.ds_tp_estoque, coalesce(cp.vl_custo,0)as vl_custo,"
        " coalesce(cp.vl_venda,0)as vl_venda, sum(mea.qt_est_armazena) as qt_est_armazena,"
        " sum(mea.qt_est_armazena * coalesce(cp.vl_custo,0)) as custo_total, sum(mea.qt_est_armazena * coalesce(cp.vl_venda,0)) as custo_venda"
        " from mov_est_armazena mea"
        " left join cad_produto cp on cp.id_produto = mea.id_produto"
        " left join cad_pessoa fab on fab.id_pessoa = cp.id_fabrica"
        " left join tab_tipo_produto ttp on ttp.id_tp_produto = cp.id_tp_produto"
        " left join tab_grupo_produto tgp on tgp.id_gr_produto = cp.id_gr_produto"
        " left join tab_atividade ati on ati.id_atividade = cp.id_atividade"
        " left join tab_centro_custo tcc on tcc.id_centro_custo = cp.id_centro_custo"
        " left join fix_origem_merc fom on fom.id_origem_merc = cp.id_origem_merc"
        " left join tab_local_armazena tla on tla.id_local_armazena = mea.id_local_armazena"
        " left join tab_tp_estoque tte on tte.id_tp_estoque = tla.id_tp_estoque"
        " group by 1,2,3,4,5,6,7,8,9,10,11,12,13");
}

QString TfrmParEstoqueArmazenagem::ComandoCusto()
{
    // The company and the product go in as parameters: a null company takes
    // the entries of every company.
    return QStringLiteral(" select rpe.vl_custo_medio_unit, rpe.vl_custo_medio, rpe.qt_estoque_atual"
                          " from rpe_individual (:ID_EMPRESA, :ID_PRODUTO, current_date, 4) rpe");
}

QString TfrmParEstoqueArmazenagem::FormatoMoeda()
{
    // Positive values show as "R$ 1.234,50". Negative ones show in parentheses, and the "_)" keeps
    // a space the width of ")" so that both line up.
    return QStringLiteral("R$ #.##0,00_);(R$ #.##0,00)");
}

void TfrmParEstoqueArmazenagem::btnConfirmarClick()
{
    const QString nome = mskNomeRelatorio->text();
    // The name becomes the file's: refused before anything is read or written.
    if (!PlanilhaExcel::VerificaNomeArquivo(nome)) {
        mskNomeRelatorio->setFocus();
        Messages::abort();
    }
    // 1. The statement, every row fetched.
    AbreConsulta(*IBQ_Gen, ComandoEstoque());
    // 2.
    const int registros = IBQ_Gen->recordCount();
    if (registros == 0) {
        IBQ_Gen->close();
        Messages::warning(QStringLiteral("Nenhum registro encontrado !"));
        Messages::abort();
    }
    // 3. The file; its own message when the workbook cannot be started.
    PlanilhaExcel p;
    // This message is set before Inicia so that a failure to start uses it.
    p.it_sMensagemFalhaInicio = QStringLiteral("Não foi possível criar o arquivo solicitado. Possíveis causas:\n"
                                               "O arquivo já está aberto.\n"
                                               "O Excel nã está instalado em seu computador.");
    // The typed name is given as both the file name and the third argument.
    if (!p.Inicia(nome, QStringLiteral(".xls"), nome)) {
        IBQ_Gen->close();
        Messages::abort();
    }

    DataSet parametros;
    AbreConsulta(parametros, QStringLiteral("select t.fm_mascara_quantidade, id_empresa from tab_parametro t"));
    // The first field is the quantity mask. Without a parameter row the mask is empty.
    const QString formatoQuantidade =
        PlanilhaExcel::MascaraBrasileira(parametros.isEmpty() ? QString() : parametros.field(0).asString().trimmed());
    parametros.close();
    const QString moeda = FormatoMoeda();
    // The company is read once, so every row uses the choice made before the click. A null key
    // reaches the cost query as a null company.
    const Value empresa = lkNossaEmpresa->keyValue();

    // QPointer turns null if the window is deleted. The error handler checks it because an error
    // can come before the window exists.
    QPointer<TfrmProgresso> progresso;
    try {
        // 4. The headings.
        p.Cabecalho({QStringLiteral("Código interno"), QStringLiteral("Código fabricante"), QStringLiteral("Nome do Produto"),
                     QStringLiteral("Nome do fabricante"), QStringLiteral("Tipo do produto"), BuscaLegendaParametro(QStringLiteral("NM_GRUPO_PRODUTO")),
                     QStringLiteral("Aplicação do Produto"), QStringLiteral("Centro de Custo"), QStringLiteral("Origem do produto"),
                     QStringLiteral("Tipo de estoque"), QStringLiteral("Qtde do estoque"), QStringLiteral("Custo unitário"),
                     QStringLiteral("Custo total"), QStringLiteral("Preço unitário"), QStringLiteral("Preço total")});
        // 5. The progress window.
        progresso = new TfrmProgresso();
        progresso->setWindowTitle(QStringLiteral("Aviso Sistema"));
        progresso->lblTitulo->setText(QStringLiteral("Processando..."));
        progresso->ggProgresso->setRange(0, registros);
        progresso->ggProgresso->setValue(0);
        progresso->show();

        // The cost statement is prepared once, and each row only sets its parameters and reopens
        // it.
        platform::db::Query qryPesquisa(TransacaoGeral(), ComandoCusto());
        qryPesquisa.prepare();
        // 6. One row per product and stock type.
        int registro = 0;
        QElapsedTimer relogio;
        relogio.start();
        for (IBQ_Gen->first(); !IBQ_Gen->eof(); IBQ_Gen->next()) {
            ++registro;
            p.NovaLinha();
            // The row number feeds the formulas. Quantity lands in column K, cost in L and price
            // in N, so on row 5 the cost total is "=K5*L5".
            const QString r = QString::number(p.it_iLinha);
            p.Texto(Campo(*IBQ_Gen, "CD_PRODUTO"));
            p.Texto(Campo(*IBQ_Gen, "CD_PRODUTO_FAB"));
            p.Escreve(Campo(*IBQ_Gen, "NM_PRODUTO"));
            p.Escreve(Campo(*IBQ_Gen, "NM_PESQUISA"));
            p.Escreve(Campo(*IBQ_Gen, "NM_TP_PRODUTO"));
            p.Escreve(Campo(*IBQ_Gen, "NM_GR_PRODUTO"));
            p.Escreve(Campo(*IBQ_Gen, "NM_ATIVIDADE"));
            p.Escreve(Campo(*IBQ_Gen, "NM_CENTRO_CUSTO"));
            p.Escreve(Campo(*IBQ_Gen, "DS_ORIGEM_MERC"));
            p.Escreve(Campo(*IBQ_Gen, "DS_TP_ESTOQUE"));
            const Decimal quantidade = Valor(*IBQ_Gen, "QT_EST_ARMAZENA");
            p.Numero(quantidade, formatoQuantidade);
            qryPesquisa.setParam(QStringLiteral("ID_EMPRESA"), empresa);
            qryPesquisa.setParam(QStringLiteral("ID_PRODUTO"), IBQ_Gen->fieldByName(QStringLiteral("ID_PRODUTO")).value());
            qryPesquisa.open();
            // A product for which the procedure returns no row gets a default Decimal as its cost.
            const Decimal custo = qryPesquisa.next() ? qryPesquisa.value(0).toDecimal() : Decimal();
            qryPesquisa.close();
            p.Numero(custo);
            // The currency format is applied at the writer's current row and column, right after
            // the cost is written.
            p.it_Excel.setNumberFormat(p.it_iLinha, p.it_iColuna, moeda);
            // The value computed here is stored beside the formula. For example, 8 units at 12,50
            // give 100,00.
            p.Formula(QStringLiteral("=K") + r + QStringLiteral("*L") + r, quantidade * custo);
            const Decimal venda = Valor(*IBQ_Gen, "VL_VENDA");
            p.Numero(venda);
            p.it_Excel.setNumberFormat(p.it_iLinha, p.it_iColuna, moeda);
            p.Formula(QStringLiteral("=K") + r + QStringLiteral("*N") + r, quantidade * venda);
            p.FimLinha();
            // The gauge and the footer follow the records; repainted at most ten
            // times a second (every record would cost more than its row).
            if (registro == registros || relogio.elapsed() >= 100) {
                progresso->ggProgresso->setValue(registro);
                progresso->lblRodape->setText(QStringLiteral("%1 de %2").arg(registro).arg(registros));
                // Only repaint and other non-input events run, so clicks and keys are not handled
                // in the middle of the loop.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                relogio.restart();
            }
        }
        // 7.
        p.Termina();
        // The file is opened only when an opener has been installed.
        if (PlanilhaExcel::abreArquivo)
            PlanilhaExcel::abreArquivo(p.it_sNomeArquivo);
        progresso->close();
    } catch (const platform::Abort&) {
        throw;
    } catch (...) {
        // 8. What was written is kept.
        if (progresso)
            progresso->close();
        IBQ_Gen->close();
        Messages::show({Messages::Icon::Error, Messages::Buttons::Ok, QStringLiteral("Houve um erro durante o processamento !")});
        if (p.it_Excel.isOpen()) {
            try {
                p.Termina();
            } catch (...) {
                p.it_Excel.close();
            }
        }
        Messages::abort();
    }
    // The success message names the file with the .xls extension that Inicia was given.
    IBQ_Gen->close();
    Messages::information(QStringLiteral("O arquivo \"") + nome + QStringLiteral(".xls\" foi gravado na pasta ") + PlanilhaExcel::PastaExcel()
                          + QDir::separator());
}
