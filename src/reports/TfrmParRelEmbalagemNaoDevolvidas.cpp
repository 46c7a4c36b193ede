/*
 * Prints or exports the list of packages that were sent out and still have no return date; the
 * only parameter is the report name. The print button opens a detailed list and a summary report
 * and previews them together. The spreadsheet button checks the name, runs the list's statement
 * and writes one row per package through LinhaPlanilha, under CabecalhosPlanilha. It also counts
 * notes too long for a cell and warns about them afterwards.
 */
#include "reports/TfrmParRelEmbalagemNaoDevolvidas.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioEmbalagensNaoDevolvidas.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::data::DataSet;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

const QString NomePadrao = QStringLiteral("Embalagens não Devolvidas");
// Used both by the printed list and by the spreadsheet when the statement returns no rows.
const QString SemRegistros = QStringLiteral("Nenhum Registro Encontrado");
// The delay's number format, in the spreadsheet's Brazilian notation.
const QString FormatoAtraso = QStringLiteral("###.##0;\\(###.##0)");

} // namespace

// There are eight headers, one for each cell LinhaPlanilha writes, in the same order; changing one
// side means changing the other.
const QStringList TfrmParRelEmbalagemNaoDevolvidas::CabecalhosPlanilha = {
    QStringLiteral("Tipo de Produto"), QStringLiteral("Tipo de Embalagem"), QStringLiteral("Nº Embalagem"), QStringLiteral("Remessa"),
    QStringLiteral("Prev. Ret."),      QStringLiteral("Atraso"),            QStringLiteral("Destinatário"), QStringLiteral("Observações")};

TfrmParRelEmbalagemNaoDevolvidas::TfrmParRelEmbalagemNaoDevolvidas(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelEmbalagemNaoDevolvidas"));
    setWindowTitle(QStringLiteral("Relatório de Embalagens não Devolvidas"));
    mskNomeRelatorio->setText(NomePadrao);

    lblExplicacao = new QLabel(QStringLiteral("Imprime uma Lista das Embalagens Remetidas e sem a Data do Retorno"), pnlParametros);
    lblExplicacao->setObjectName(QStringLiteral("lblExplicacao"));
    lblExplicacao->setWordWrap(true);
    auto* painel = new QVBoxLayout(pnlParametros);
    painel->addWidget(lblExplicacao);
    // The stretch keeps the explanation at the top of the panel.
    painel->addStretch(1);

    btnGerarArquivo = new QPushButton(QStringLiteral("Gerar Planilha Excel"), pnlBotoes);
    btnGerarArquivo->setObjectName(QStringLiteral("btnGerarArquivo"));
    // The extra button goes right after Confirmar only when the buttons panel has a horizontal
    // layout; otherwise it is just parented to the panel.
    if (auto* botoes = qobject_cast<QHBoxLayout*>(pnlBotoes->layout()))
        botoes->insertWidget(botoes->indexOf(btnConfirmar) + 1, btnGerarArquivo);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    LigaComando(btnGerarArquivo, [this] { btnGerarArquivoClick(); });
    resize(460, 200);
}

void TfrmParRelEmbalagemNaoDevolvidas::btnConfirmarClick()
{
    RelatorioEmExecucao<TfrmRelatorioEmbalagensNaoDevolvidas> lista(frmRelatorioEmbalagensNaoDevolvidas);
    RelatorioEmExecucao<TfrmRelatorioEmbalagensNaoDevolvidas2> resumo(frmRelatorioEmbalagensNaoDevolvidas2);
    // Only the detailed list carries the empty-result message; the summary is opened without one.
    lista->AbreRelatorio(TfrmRelatorioEmbalagensNaoDevolvidas::Consulta(), SemRegistros);
    resumo->AbreRelatorio(TfrmRelatorioEmbalagensNaoDevolvidas2::Consulta());
    const QString nome = mskNomeRelatorio->text();
    // The typed name becomes both the list's title and the name of the combined preview.
    lista->lblTitulo->text = nome;
    TfrmRelatorioPadrao::VisualizaComposto(nome, {&*lista, &*resumo}, window());
}

void TfrmParRelEmbalagemNaoDevolvidas::LinhaPlanilha(PlanilhaExcel& p, DataSet& ds)
{
    // Empty text becomes an empty cell rather than a cell holding an empty string.
    auto texto = [&](const char* campo) {
        const QString valor = ds.fieldByName(QString::fromLatin1(campo)).asString();
        if (valor.isEmpty())
            p.Vazio();
        else
            p.Texto(valor);
    };
    // A null date becomes an empty cell; any other value is written as a date.
    auto data = [&](const char* campo) {
        const platform::db::Value valor = ds.fieldByName(QString::fromLatin1(campo)).value();
        if (valor.isNull())
            p.Vazio();
        else
            p.Data(valor.toDate());
    };
    texto("NM_TP_PRODUTO");
    texto("NM_PRODUTO");
    texto("NO_EMBALAGEM");
    data("DT_REMESSA");
    data("DT_PREVISTA_RETORNO");
    const platform::db::Value atraso = ds.fieldByName(QStringLiteral("ATRASO")).value();
    // Only a positive delay is written. A null, zero or negative delay leaves the cell empty, so 0
    // shows nothing and 12 shows 12.
    if (!atraso.isNull() && atraso.toInteger() > 0)
        p.Inteiro(atraso.toInteger(), FormatoAtraso);
    else
        p.Vazio();
    texto("NM_PESQUISA");
    texto("TX_OBSERVACAO");
}

void TfrmParRelEmbalagemNaoDevolvidas::btnGerarArquivoClick()
{
    // The report's name becomes the file's: refused before anything is read or written.
    const QString nome = mskNomeRelatorio->text().trimmed();
    // Focuses the name field before aborting, so the user can correct it.
    if (!PlanilhaExcel::VerificaNomeArquivo(nome)) {
        mskNomeRelatorio->setFocus();
        Messages::abort();
    }
    // The statement runs, and every row is fetched, before the file is touched:
    // no rows leaves no file.
    DataSet IBQ_Planilha(TransacaoGeral(), TfrmRelatorioEmbalagensNaoDevolvidas::Consulta().sql());
    PlanilhaExcel::Instancia planilha;
    planilha.nome = nome;
    planilha.extensao = QStringLiteral(".xlsx");
    planilha.titulo = QStringLiteral("Gerando a planilha ...");
    planilha.cabecalhos = CabecalhosPlanilha;
    planilha.consulta = &IBQ_Planilha;
    // A cell holds at most 32,767 characters: notes longer than that are cut,
    // and the user is told so.
    int cortadas = 0;
    // The long-note count is taken from the raw text before LinhaPlanilha writes the row. It is
    // read only after Gera returns.
    planilha.linha = [&cortadas](PlanilhaExcel& p, DataSet& ds) {
        if (ds.fieldByName(QStringLiteral("TX_OBSERVACAO")).asString().size() > platform::sheet::Workbook::MaxTextLength)
            ++cortadas;
        LinhaPlanilha(p, ds);
    };
    planilha.mensagemSemDados = SemRegistros;
    // Shown only once the file is saved; a file that cannot be replaced or
    // written gets the spreadsheet routine's message instead, and is not opened.
    planilha.mensagemConclusao = QStringLiteral("Planilha gerada com sucesso.");
    planilha.abre = true;
    // The warning appears only when Gera returns true and at least one note was over the limit.
    if (PlanilhaExcel::Gera(planilha) && cortadas > 0)
        Messages::warning(QStringLiteral("As Observações de %1 remessa(s) passam de 32.767 caracteres e foram cortadas na planilha.")
                              .arg(cortadas));
}
