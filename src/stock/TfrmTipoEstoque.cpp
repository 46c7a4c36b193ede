/*
 * Builds the stock type screen over dmPadrao->IBQ_TipoEstoque: a description and five S/N check
 * boxes, which are also grid columns. Their texts, grid titles and field labels are filled in by
 * AplicaLegendas, which runs before the base show handler and, queued, on each LegendasAlteradas.
 * The texts are built from the captions that BuscaLegendaParametro returns.
 */
#include "stock/TfrmTipoEstoque.h"

#include "common/UnFuncoes.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmPadrao.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace platform::widgets;

namespace {

// Creates a check box bound to campo that stores "S" when checked and "N" when unchecked; its text
// is left empty for AplicaLegendas to set.
DBCheckBox* caixa(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo)
{
    auto* c = new DBCheckBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setValueChecked(QStringLiteral("S"));
    c->setValueUnchecked(QStringLiteral("N"));
    c->setDataSource(ds);
    c->setDataField(QString::fromLatin1(campo));
    return c;
}

} // namespace

TfrmTipoEstoque::TfrmTipoEstoque(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmTipoEstoque"));
    setWindowTitle(QStringLiteral("Tipos de Estoque"));
    NomeDataSet = dmPadrao ? dmPadrao->IBQ_TipoEstoque : nullptr;
    // Captions changed in the settings screen show at once.
    if (dmPadrao)
        connect(dmPadrao, &TdmPadrao::LegendasAlteradas, this, &TfrmTipoEstoque::AplicaLegendas, Qt::QueuedConnection);

    auto* ficha = new QFormLayout(tsFicha);
    edtDescricao = new DBEdit(tsFicha);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setDataSource(dsPadrao);
    edtDescricao->setDataField(QStringLiteral("DS_TP_ESTOQUE"));
    edtDescricao->setMaxLength(20);
    ficha->addRow(new QLabel(QStringLiteral("Tipo de Estoque"), tsFicha), edtDescricao);
    // The checkbox texts start empty and are only filled in when AplicaLegendas runs.
    ckbMultiApres = caixa(tsFicha, dsPadrao, "ckbMultiApres", "ST_MULTI_APRES");
    ckbMultiProduto = caixa(tsFicha, dsPadrao, "ckbMultiProduto", "ST_MULTI_PRODUTO");
    ckbMultiLote = caixa(tsFicha, dsPadrao, "ckbMultiLote", "ST_MULTI_LOTE");
    ckbMultiLocal = caixa(tsFicha, dsPadrao, "ckbMultiLocal", "ST_MULTI_LOCAL");
    ckbDisponivelVenda = caixa(tsFicha, dsPadrao, "ckbDisponivelVenda", "ST_DISPONIVEL_VENDA");
    for (DBCheckBox* c : {ckbMultiApres, ckbMultiProduto, ckbMultiLote, ckbMultiLocal, ckbDisponivelVenda})
        ficha->addRow(c);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("DS_TP_ESTOQUE"), QStringLiteral("Tipo de Estoque"), 150);
    for (const char* c : {"ST_MULTI_APRES", "ST_MULTI_PRODUTO", "ST_MULTI_LOTE", "ST_MULTI_LOCAL", "ST_DISPONIVEL_VENDA"})
        DBGrid1->addColumn(QString::fromLatin1(c), QString(), 110);
    tabela->addWidget(DBGrid1);
    resize(560, 280);
}

void TfrmTipoEstoque::FormShow()
{
    // Captions are applied before the base show handler runs.
    AplicaLegendas();
    TfrmCadastroPadrao::FormShow();
}

void TfrmTipoEstoque::AplicaLegendas()
{
    // The captions follow the installation's words (the defaults for an empty one).
    const QString P = BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO"));
    // L holds the lot word and P the presentation word. If P were "Caixa", the second box would
    // read "Um(a) Caixa pode ter Produtos diferentes".
    const QString L = BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO"));
    ckbMultiApres->setText(QStringLiteral("Um Local pode ter diversos(as) ") + P);
    ckbMultiProduto->setText(QStringLiteral("Um(a) ") + P + QStringLiteral(" pode ter Produtos diferentes"));
    ckbMultiLote->setText(QStringLiteral("Um(a) ") + P + QStringLiteral(" pode ter ") + L + QStringLiteral(" diferentes do mesmo Produto"));
    ckbMultiLocal->setText(QStringLiteral("Um Produto pode ser armazenado em diversos Locais e ") + P);
    ckbDisponivelVenda->setText(QStringLiteral("Os Produtos estão disponíveis para Venda"));
    const QStringList titulos = {QStringLiteral("Tipo de Estoque"), QStringLiteral("Diversos(as) ") + P, QStringLiteral("Diversos Produtos"),
                                 QStringLiteral("Diversos(as) ") + L, QStringLiteral("Diversos Locais"), QStringLiteral("Disponível p/ Venda")};
    // Titles go by column index, so titulos must follow the column order set up in the
    // constructor: the description first, then the five flags.
    for (int i = 0; i < titulos.size(); ++i)
        DBGrid1->setColumnTitle(i, titulos[i]);
    // The fields carry the same words, for the filter and sort dialogs.
    if (NomeDataSet) {
        const char* flags[5] = {"ST_MULTI_APRES", "ST_MULTI_PRODUTO", "ST_MULTI_LOTE", "ST_MULTI_LOCAL", "ST_DISPONIVEL_VENDA"};
        for (int i = 0; i < 5; ++i) {
            platform::data::Field& f = NomeDataSet->declareField(QString::fromLatin1(flags[i]));
            // The index is shifted by one because titulos[0] belongs to the DS_TP_ESTOQUE column,
            // not to a flag.
            f.setDisplayLabel(titulos[i + 1]);
            f.setTag(1); // a flag: the filter dialog offers a check box
        }
    }
    // Each check box is redrawn right away so the new text shows without waiting for another
    // paint.
    for (DBCheckBox* c : {ckbMultiApres, ckbMultiProduto, ckbMultiLote, ckbMultiLocal, ckbDisponivelVenda})
        c->repaint();
}
