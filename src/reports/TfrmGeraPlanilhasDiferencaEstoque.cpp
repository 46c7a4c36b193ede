/*
 * Builds two spreadsheets of stock corrections: one of the products whose accounting stock is
 * above their stock at locations available for sale, and one of those whose accounting stock is
 * below it. Each sheet is handled on its own. Its earlier file is removed first. Then its
 * statement runs, and an empty result means no file. Otherwise the rows go through
 * PlanilhaExcel::Gera, using a row writer that puts either the internal or the manufacturer code,
 * depending on the radio group. The names of the sheets that were produced are collected, and a
 * single closing message reports two, one or none of them.
 */
#include "reports/TfrmGeraPlanilhasDiferencaEstoque.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::db::Decimal;
namespace Messages = platform::widgets::Messages;

const QString TfrmGeraPlanilhasDiferencaEstoque::NomeSobras = QStringLiteral("Sobras no Estoque Contábil");
const QString TfrmGeraPlanilhasDiferencaEstoque::NomeFaltas = QStringLiteral("Faltas no Estoque Contábil");

namespace {

// The same extension names the file removed beforehand, the file dropped after a failure and the
// file handed to the spreadsheet routine, so all three refer to one path.
const QString Extensao = QStringLiteral(".xlsx");

// The sheet's earlier file goes before its statement runs, so that a run that
// finds nothing leaves no older sheet behind as if it had made it. False, after
// the routine's deletion message, when it cannot go.
bool RemoveAnterior(const QString& arquivo)
{
    // QFileInfo::exists follows symbolic links, so a link whose target is gone reports false
    // there. The isSymLink test makes such a link get removed rather than skipped.
    const QFileInfo antigo(arquivo);
    if (!antigo.exists() && !antigo.isSymLink())
        return true;
    // A directory at that path is never removed. It falls through to the warning, as does any file
    // that QFile::remove refuses.
    if (!antigo.isDir() && QFile::remove(arquivo))
        return true;
    Messages::warning(QStringLiteral("Não foi possivel deletar o arquivo ") + arquivo + QLatin1Char('\n')
                      + QStringLiteral("Feche este arquivo caso esteja em uso."));
    return false;
}

} // namespace

// The sheet names are fixed, so the inherited report-name caption and field are hidden.
TfrmGeraPlanilhasDiferencaEstoque::TfrmGeraPlanilhasDiferencaEstoque(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QStringLiteral("frmGeraPlanilhasDiferencaEstoque"));
    setWindowTitle(QStringLiteral("Gerar Acertos no Estoque Contábil"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    btnConfirmar->setText(QStringLiteral("&Gerar Planilhas"));

    lblTexto = new QLabel(pnlParametros);
    lblTexto->setObjectName(QStringLiteral("lblTexto"));
    lblTexto->setWordWrap(true);
    lblTexto->setText(QStringLiteral("Esta rotina irá gerar os lançamentos de acerto necessários no estoque contábil para ajustar conforme o"
                                     " estoque físico.\n\n\nAs planilhas serão geradas com os seguintes nomes:\n"
                                     "Planilha 1: Sobras no Estoque Contábil.xlsx\n"
                                     "Planilha 2: Faltas no Estoque Contábil.xlsx"));
    // Index 0 is the internal code and is chosen at start. Index 1 makes the sheets show the
    // manufacturer code instead.
    rgIdentificacaoProduto = new platform::widgets::DBRadioGroup(QStringLiteral("Identificação do Produto"), pnlParametros);
    rgIdentificacaoProduto->setObjectName(QStringLiteral("rgIdentificacaoProduto"));
    rgIdentificacaoProduto->setItems({QStringLiteral("Código Interno"), QStringLiteral("Código Fabricante")});
    rgIdentificacaoProduto->setColumns(2);
    rgIdentificacaoProduto->setItemIndex(0);
    auto* layout = new QVBoxLayout(pnlParametros);
    layout->addWidget(lblTexto);
    layout->addWidget(rgIdentificacaoProduto);
    layout->addStretch();

    relatorio::LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(520, 300);
}

// The difference expression appears in both the select list and the WHERE clause, because SQL does
// not let WHERE refer to the select alias. For example, an accounting stock of 10 with 7 units at
// locations for sale gives Diferenca 3, so that product lands in the "> 0" surplus sheet.
QString TfrmGeraPlanilhasDiferencaEstoque::Consulta(const QString& comparacao)
{
    const QString diferenca = QStringLiteral(
        "(Coalesce(cpe.qt_estoque_atual, 0) -  (select Coalesce(Sum(mea.qt_est_armazena), 0) from mov_est_armazena mea inner join"
        " tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena) inner join tab_tp_estoque tte on"
        " (tte.id_tp_estoque = tla.id_tp_estoque) where mea.id_produto = cp.id_produto and tte.st_disponivel_venda = 'S'))");
    return QStringLiteral(" select cp.id_produto, cp.cd_produto, cp.cd_produto_fab, cp.nm_produto, cp.vl_custo as vl_custo_medio_unit, ")
        + diferenca + QStringLiteral(" as Diferenca from cad_produto cp left join cad_produto_estoque cpe on (cpe.id_produto = cp.id_produto)")
        + QStringLiteral(" where ") + diferenca + QLatin1Char(' ') + comparacao + QStringLiteral(" order by cp.nm_produto");
}

void TfrmGeraPlanilhasDiferencaEstoque::btnConfirmarClick()
{
    const bool fabricante = rgIdentificacaoProduto->itemIndex() == 1;
    Principal* principal = PrincipalAtual();
    // Without a main window both masks stay empty.
    const QString mascaraQuantidade = principal ? principal->MascaraQuantidade().trimmed() : QString();
    const QString mascaraValor = principal ? principal->MascaraValor().trimmed() : QString();
    const QString formatoQuantidade = PlanilhaExcel::MascaraBrasileira(mascaraQuantidade);
    // Without a value mask the cost stays in the general format (a format of the
    // currency sign alone would hide the number).
    const QString formatoValor =
        mascaraValor.isEmpty() ? QString() : QStringLiteral("\"R$ \"") + PlanilhaExcel::MascaraBrasileira(mascaraValor);

    // Surpluses are processed first and shortages second. A failure on the second sheet leaves the
    // first one already written.
    const struct {
        QString comparacao, nome;
    } planilhas[] = {{QStringLiteral("> 0"), NomeSobras}, {QStringLiteral("< 0"), NomeFaltas}};
    QStringList geradas;
    for (const auto& planilha : planilhas) {
        const QString arquivo = PlanilhaExcel::PastaExcel() + QDir::separator() + planilha.nome + Extensao;
        // If the earlier file cannot be removed, the whole click stops after the deletion warning,
        // and the closing message is never shown.
        if (!RemoveAnterior(arquivo))
            Messages::abort();
        DataSet qryProdutos(TransacaoGeral(), Consulta(planilha.comparacao));
        qryProdutos.setObjectName(QStringLiteral("qryProdutos"));
        qryProdutos.open();
        // All rows are fetched before recordCount, so the empty test counts the whole result.
        qryProdutos.fetchAll();
        // Nothing is written, and the earlier file is already gone, so no sheet of this name
        // exists after the run.
        if (qryProdutos.recordCount() == 0)
            continue;

        PlanilhaExcel::Instancia instancia;
        instancia.nome = planilha.nome;
        instancia.extensao = Extensao;
        instancia.titulo = QStringLiteral("Gerando Planilhas...");
        instancia.cabecalhos = QStringList{QStringLiteral("Descrição do Produto"),
                                           fabricante ? QStringLiteral("Código Fabricante") : QStringLiteral("Código Interno"),
                                           QStringLiteral("Qtde"), QStringLiteral("Valor Unitário")};
        instancia.consulta = &qryProdutos;
        // The writer captures the code choice and both formats by value, so it does not depend on
        // this function's locals while Gera calls it.
        instancia.linha = [fabricante, formatoQuantidade, formatoValor](PlanilhaExcel& p, DataSet& ds) {
            p.Texto(ds.fieldByName(QStringLiteral("NM_PRODUTO")).asString());
            p.Texto(ds.fieldByName(fabricante ? QStringLiteral("CD_PRODUTO_FAB") : QStringLiteral("CD_PRODUTO")).asString());
            Decimal diferenca = ds.fieldByName(QStringLiteral("DIFERENCA")).asDecimal();
            // Shortages come as negative differences, and the sheet shows their size. For example,
            // -7 is written as 7.
            if (diferenca.isNegative())
                diferenca = -diferenca;
            // The quantity as a whole number ("##0"), in the quantity format.
            p.Numero(diferenca.roundedHalfUp(0), formatoQuantidade);
            p.Numero(ds.fieldByName(QStringLiteral("VL_CUSTO_MEDIO_UNIT")).asDecimal(), formatoValor);
        };
        instancia.abre = false;
        try {
            if (!PlanilhaExcel::Gera(instancia))
                Messages::abort(); // the routine stopped at its message
        } catch (const platform::Abort&) {
            throw;
        } catch (...) {
            // The workbook was closed unsaved; its empty file is not a result.
            QFile::remove(arquivo);
            throw;
        }
        geradas << planilha.nome;
    }

    const QString pasta = PlanilhaExcel::PastaExcel() + QDir::separator();
    if (geradas.size() == 2)
        Messages::information(QStringLiteral("As planilhas foram geradas no diretório: ") + pasta);
    else if (geradas.size() == 1)
        Messages::information(QStringLiteral("A planilha ") + geradas.front() + Extensao + QStringLiteral(" foi gerada no diretório: ") + pasta);
    else
        Messages::information(QStringLiteral("Não foram encontradas diferenças entre o Estoque Contábil e o Estoque Físico."));
}
