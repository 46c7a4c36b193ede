/*
 * Builds an .xls workbook of the stock of products for sale, grouped by product group, from a
 * product type and a set of ticked stock types. The constructor lays out the lookup and six check
 * boxes. MontaSQL turns the ticked boxes and the lookup into one grouped statement.
 * btnConfirmarClick opens that statement in IBQ_Documento and walks its rows once, with iLinha,
 * iColuna and iTotalGrupo as the cell cursor and the running total. A group ends at the first row
 * with a different ID_GR_PRODUTO, so the statement's ordering must keep each group's rows
 * together.
 */
#include "reports/TfrmParRelResumoEstoqueDisponivel.h"

#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "forms/Principal.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/MessageCaption.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioPadrao.h"
#include "stock/TdmLookUp.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

namespace {

// Serves as the window title and as the first proposed report name, which later becomes both the
// file name and the sheet's first cell.
const QString NomePadrao = QStringLiteral("Relatório de Estoque Físico por Tipo de Estoque");

} // namespace

TfrmParRelResumoEstoqueDisponivel::TfrmParRelResumoEstoqueDisponivel(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelResumoEstoqueDisponivel"));
    setWindowTitle(NomePadrao);
    mskNomeRelatorio->setText(NomePadrao);
    btnConfirmar->setText(QStringLiteral("&Gerar Arquivo Excel"));

    QWidget* p = pnlParametros;
    lblTipoProduto = Rotulo(p, QStringLiteral("lblTipoProduto"), QStringLiteral("Tipo de Produto"));
    lkTipoProduto = Lookup(p, QStringLiteral("lkTipoProduto"), dmLookUp ? dmLookUp->IBQ_TipoProduto : nullptr, QStringLiteral("ID_TP_PRODUTO"),
                           QStringLiteral("NM_TP_PRODUTO"), true);
    gbTiposEstoque = new QGroupBox(QStringLiteral("Considerar apenas os seguintes Tipos de Estoque"), p);
    gbTiposEstoque->setObjectName(QStringLiteral("gbTiposEstoque"));
    auto caixa = [this](const char* nome, const char* texto) {
        auto* c = new QCheckBox(QString::fromUtf8(texto), gbTiposEstoque);
        c->setObjectName(QString::fromLatin1(nome));
        return c;
    };
    ck1 = caixa("ck1", "1 - Pronta Entrega R");
    ck2 = caixa("ck2", "2 - Pronta Entrega NR");
    ck3 = caixa("ck3", "3 - Aguarda Estocagem");
    ck4 = caixa("ck4", "4 - Aguarda Chegada");
    ck5 = caixa("ck5", "5 - Consignado");
    ck6 = caixa("ck6", "6 - Em Falta");
    // Position i goes to row i % 3 and column i / 3, so ck1 to ck3 fill the first column and ck4
    // to ck6 the second; caixas() fixes that order.
    auto* gb = new QGridLayout(gbTiposEstoque);
    const QList<QCheckBox*> todas = caixas();
    for (int i = 0; i < todas.size(); ++i)
        gb->addWidget(todas[i], i % 3, i / 3);

    auto* grade = new QGridLayout(p);
    grade->addWidget(lblTipoProduto, 0, 0);
    grade->addWidget(lkTipoProduto, 0, 1);
    grade->addWidget(gbTiposEstoque, 1, 0, 1, 2);
    grade->setColumnStretch(1, 1);
    // Row 2 is empty and takes the spare height, which keeps the lookup and the group box at the
    // top.
    grade->setRowStretch(2, 1);
    lblTipoProduto->setBuddy(lkTipoProduto);

    IBQ_Documento = new DataSet(this);
    IBQ_Documento->setObjectName(QStringLiteral("IBQ_Documento"));

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(500, 260);
}

void TfrmParRelResumoEstoqueDisponivel::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkTipoProduto});
}

// Maps a box's position to the stock type code it filters on by table lookup: box 1 gives 1, box 2
// gives 6, box 5 gives 2 and box 6 gives 5. Only 1 to 6 index the table; MontaSQL passes i + 1 for
// i from 0 to 5.
int TfrmParRelResumoEstoqueDisponivel::CodigoTipoEstoque(int caixa)
{
    static const int codigos[] = {1, 6, 3, 4, 2, 5};
    return codigos[caixa - 1];
}

QString TfrmParRelResumoEstoqueDisponivel::MontaSQL() const
{
    QStringList tipos;
    const QList<QCheckBox*> todas = caixas();
    for (int i = 0; i < todas.size(); ++i)
        if (todas[i]->isChecked())
            tipos << (tipos.isEmpty() ? QString() : QStringLiteral(" or")) + QStringLiteral(" (tla.id_tp_estoque = ")
                         + QString::number(CodigoTipoEstoque(i + 1)) + QLatin1Char(')');
    if (tipos.isEmpty())
        return {};
    // The stock type test is in the where clause on the left-joined location. A product therefore
    // counts only through storage rows whose location has a ticked type, products without such
    // rows drop out, and the sum covers only the matching rows.
    QString s = QStringLiteral(
        " select cp.id_gr_produto, tgp.nm_gr_produto, cp.nm_produto, Sum(mea.qt_est_armazena) as qt_est_armazena"
        " from cad_produto cp"
        " left join mov_est_armazena mea on (mea.id_produto = cp.id_produto)"
        " left join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena)"
        " left join tab_grupo_produto tgp on (tgp.id_gr_produto = cp.id_gr_produto)"
        " where cp.st_venda = 'S'");
    // A null key leaves out the product-type condition, so every product type is included.
    const Value tipo = lkTipoProduto->keyValue();
    if (!tipo.isNull())
        s += QStringLiteral(" and cp.id_tp_produto = ") + ConsultaRelatorio::Chave(tipo);
    s += QStringLiteral(" and (") + tipos.join(QString()) + QLatin1Char(')');
    // Ordering by group name and then product name delivers each group's rows together, which the
    // walk in btnConfirmarClick relies on.
    s += QStringLiteral(" group by cp.id_gr_produto, tgp.nm_gr_produto, cp.nm_produto");
    s += QStringLiteral(" order by tgp.nm_gr_produto, cp.nm_produto");
    return s;
}

void TfrmParRelResumoEstoqueDisponivel::btnConfirmarClick()
{
    const QString sql = MontaSQL();
    if (sql.isEmpty()) {
        Messages::showCaptioned({Messages::Icon::Warning, Messages::Buttons::Ok, QStringLiteral("Selecione um Tipo de Estoque")},
                                QStringLiteral("Aviso do sitema"));
        Messages::abort();
    }
    // The name becomes the file's: refused before anything is read or written.
    const QString nome = mskNomeRelatorio->text();
    if (!PlanilhaExcel::VerificaNomeArquivo(nome)) {
        mskNomeRelatorio->setFocus();
        Messages::abort();
    }
    AbreConsulta(*IBQ_Documento, sql);
    // The dataset is closed before the warning, so the next click opens it fresh.
    if (IBQ_Documento->isEmpty()) {
        IBQ_Documento->close();
        Messages::warning(QStringLiteral("Não foi encontrado nenhum registro para geração do arquivo."));
        Messages::abort();
    }
    PlanilhaExcel p;
    if (!p.Inicia(nome, QStringLiteral(".xls"))) {
        IBQ_Documento->close();
        Messages::abort();
    }
    Principal* principal = PrincipalAtual();
    // The main window's quantity mask is converted by MascaraBrasileira. Without a main window it
    // is empty, and the quantity cells keep their default format.
    const QString formato = principal ? PlanilhaExcel::MascaraBrasileira(principal->MascaraQuantidade().trimmed()) : QString();
    platform::sheet::Workbook& x = p.it_Excel;
    auto negrito = [&x](int linha, int coluna, const QString& texto) {
        x.setBold(linha, coluna);
        x.write(linha, coluna, texto);
    };
    try {
        negrito(1, 1, nome);
        x.setFontSize(1, 1, 16);
        negrito(2, 1, QStringLiteral("Tipo de Produto:"));
        x.write(2, 2, lkTipoProduto->displayValue());
        // Row 1 holds the name and row 2 the product type; row 3 stays blank, and groups start at
        // row 4.
        iLinha = 4;
        DataSet& ds = *IBQ_Documento;
        ds.first();
        while (!ds.eof()) {
            // The group's title and headings.
            const Value grupo = ds.fieldByName(QStringLiteral("ID_GR_PRODUTO")).value();
            negrito(iLinha, 1, QStringLiteral("Grupo de Produto:"));
            x.write(iLinha, 2, ds.fieldByName(QStringLiteral("NM_GR_PRODUTO")).asString());
            ++iLinha;
            // c takes the values 1, 3 and 5, so the headings fill columns 1 to 6 as three
            // Produto/Qtde pairs, one pair for each product on a row.
            for (int c = 1; c <= 6; c += 2) {
                negrito(iLinha, c, QStringLiteral("Produto"));
                negrito(iLinha, c + 1, QStringLiteral("Qtde"));
                x.setHorizontalAlignment(iLinha, c + 1, platform::sheet::AlignRight);
            }
            ++iLinha;
            // Its products, three per row.
            iTotalGrupo = 0;
            iColuna = 1;
            // Rows are consumed until the group key changes or the data ends. The outer loop then
            // starts the next group at the current row, so each row is read only once.
            while (!ds.eof() && ds.fieldByName(QStringLiteral("ID_GR_PRODUTO")).value() == grupo) {
                // Products go in columns 1, 3 and 5. After the third one iColuna is 7, and the
                // next product opens a new row. Seven products starting on row 10 fill rows 10 to
                // 12, the total goes on row 13 and the next group's title on row 14.
                if (iColuna > 6) {
                    ++iLinha;
                    iColuna = 1;
                }
                const Decimal quantidade = ds.fieldByName(QStringLiteral("QT_EST_ARMAZENA")).asDecimal();
                x.write(iLinha, iColuna, QLatin1Char('\'') + ds.fieldByName(QStringLiteral("NM_PRODUTO")).asString());
                if (!formato.isEmpty())
                    x.setNumberFormat(iLinha, iColuna + 1, formato);
                x.writeNumber(iLinha, iColuna + 1, quantidade);
                // ArredondaInteiro rounds each quantity to a whole number before it is added, so
                // the total is a sum of rounded values and can differ from rounding the exact sum.
                iTotalGrupo += int(ArredondaInteiro(quantidade));
                iColuna += 2;
                ds.next();
            }
            // The total on the next row; the next group on the row after it.
            ++iLinha;
            negrito(iLinha, 1, QStringLiteral("Total do Grupo:"));
            x.writeInteger(iLinha, 2, iTotalGrupo);
            ++iLinha;
        }
    } catch (...) {
        // What was written is kept, and the error goes on to the handler.
        IBQ_Documento->close();
        // Termina is tried so that the part already written is finished. If it also fails, the
        // workbook is closed directly, and the original exception is rethrown either way.
        try {
            p.Termina();
        } catch (...) {
            x.close();
        }
        throw;
    }
    IBQ_Documento->close();
    p.Termina();
    p.Conclui(QString(), true);
}
