/*
 * Builds the current-stock query screen on TfrmConsultaPadrao, bound to dmPadrao's
 * IBQ_ConsultaEstoque, or to no data set when dmPadrao is absent. The constructor lays out a
 * read-only record page, a grid page, the quick-search group and a total box. FormShow renames
 * labels, grid columns and field captions from installation parameters before the base class shows
 * the screen. FormActivate refreshes the lookup lists. btnPesquisarClick turns the search fields
 * into a statement through SqlPesquisa and passes it to AbreLista. CalculaResumo overrides the
 * base hook and fills the total from a sum over the condition it is given.
 */
#include "movements/TfrmConsultaEstoqueAtual.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Format.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;

namespace {

// The lists a screen reopens when it becomes active, keeping what was chosen in them.
void reabreListas(std::initializer_list<DBLookupComboBox*> caixas)
{
    // Each box keeps its own choice: the key is saved, the list is closed and reopened, and the
    // key is set back.
    for (DBLookupComboBox* c : caixas) {
        DataSet* lista = c->listDataSet();
        // Boxes with no list are skipped, so a missing lookup module does not stop the others from
        // refreshing.
        if (!lista)
            continue;
        const platform::db::Value escolhido = c->keyValue();
        lista->close();
        lista->open();
        c->setKeyValue(escolhido);
    }
}

} // namespace

// With no data module the base class is given a null data set.
TfrmConsultaEstoqueAtual::TfrmConsultaEstoqueAtual(QWidget* parent)
    : TfrmConsultaPadrao(dmPadrao ? dmPadrao->IBQ_ConsultaEstoque : nullptr, parent)
{
    setObjectName(QStringLiteral("frmConsultaEstoqueAtual"));
    setWindowTitle(QStringLiteral("Consultar Estoque Físico Atual"));

    // Record page: everything read only.
    auto* ficha = new QGridLayout(tsFicha);
    // Each call puts a caption at row linha and a read-only field bound to dsPadrao at linha + 1
    // in the given column. The caption is handed back through label when FormShow must rename it
    // later.
    auto campo = [this, ficha](const char* nome, const char* campoDados, const QString& rotulo, int linha, int coluna, QLabel** label) {
        auto* e = new DBEdit(tsFicha);
        e->setObjectName(QString::fromLatin1(nome));
        e->setDataSource(dsPadrao);
        e->setDataField(QString::fromLatin1(campoDados));
        e->setReadOnly(true);
        auto* l = new QLabel(rotulo, tsFicha);
        ficha->addWidget(l, linha, coluna);
        ficha->addWidget(e, linha + 1, coluna);
        if (label)
            *label = l;
        return e;
    };
    // Captions sit on even rows and fields on the odd rows below: 0/1, 2/3 and 4/5, then quantity
    // and lot date on 6/7.
    edtCodigo = campo("edtCodigo", "CD_PRODUTO", QStringLiteral("Código"), 0, 0, nullptr);
    edtNome = campo("edtNome", "NM_PRODUTO", QStringLiteral("Nome do Produto"), 0, 1, nullptr);
    edtApresentacao = campo("edtApresentacao", "SG_APRES_PRODUTO", QStringLiteral("Apresentação"), 2, 0, &lblApresentacao);
    edtLocal = campo("edtLocal", "SG_LOCAL_ARMAZENA", QStringLiteral("Local"), 2, 1, nullptr);
    edtLote = campo("edtLote", "NO_LOTE", QStringLiteral("Lote"), 4, 0, &lblLote);
    edtPadrao = campo("edtPadrao", "CD_OPCAO_TABELA", QStringLiteral("Padrão"), 4, 1, &lblPadrao);
    // Quantity and lot date need numeric and date editors, so they are built here rather than
    // through campo.
    edtQtde = new DBNumberEdit(tsFicha);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtQtde->setDataSource(dsPadrao);
    edtQtde->setDataField(QStringLiteral("QT_EST_ARMAZENA"));
    edtQtde->setReadOnly(true);
    ficha->addWidget(new QLabel(QStringLiteral("Qtde"), tsFicha), 6, 0);
    ficha->addWidget(edtQtde, 7, 0);
    edtDataLote = new DBDateEdit(tsFicha);
    edtDataLote->setObjectName(QStringLiteral("edtDataLote"));
    edtDataLote->setDataSource(dsPadrao);
    edtDataLote->setDataField(QStringLiteral("DT_LOTE"));
    edtDataLote->setReadOnly(true);
    ficha->addWidget(new QLabel(QStringLiteral("Data do Lote"), tsFicha), 6, 1);
    ficha->addWidget(edtDataLote, 7, 1);
    // Column 1 takes the spare width, and the empty row 8 takes the spare height so the fields
    // stay at the top.
    ficha->setColumnStretch(1, 1);
    ficha->setRowStretch(8, 1);

    // Table page.
    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    // The column order sets the indices FormShow uses: 2 is the presentation, 3 the lot and 4 the
    // standard. Reordering these calls means changing those indices too.
    DBGrid1->addColumn(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 90);
    DBGrid1->addColumn(QStringLiteral("NM_PRODUTO"), QStringLiteral("Nome do Produto"), 240);
    DBGrid1->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 80);
    DBGrid1->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    DBGrid1->addColumn(QStringLiteral("CD_OPCAO_TABELA"), QStringLiteral("Padrão"), 60);
    DBGrid1->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Local"), 80);
    DBGrid1->addColumn(QStringLiteral("QT_EST_ARMAZENA"), QStringLiteral("Qtde"), 80);
    DBGrid1->addColumn(QStringLiteral("DT_LOTE"), QStringLiteral("Data do Lote"), 90);
    tabela->addWidget(DBGrid1);

    // "BUSCA RÁPIDA", in the order its conditions are added.
    auto* busca = new QGridLayout(gbBuscaRapida);
    auto* g = gbBuscaRapida;
    auto rotulo = [g](const QString& texto) { return new QLabel(texto, g); };
    // Each list is built by the base class's ListaBusca from a dmLookUp query, keyed on the ID
    // field and showing the second field. Without dmLookUp every list gets null.
    lkCodigoProduto = ListaBusca(g, "lkCodigoProduto", dmLookUp ? dmLookUp->IBQ_ProdutoControleEstoque : nullptr, "ID_PRODUTO", "CD_PRODUTO");
    lkTipoProduto = ListaBusca(g, "lkTipoProduto", dmLookUp ? dmLookUp->IBQ_TipoProduto : nullptr, "ID_TP_PRODUTO", "NM_TP_PRODUTO");
    lkGrupoProduto = ListaBusca(g, "lkGrupoProduto", dmLookUp ? dmLookUp->IBQ_GrupoProduto : nullptr, "ID_GR_PRODUTO", "NM_GR_PRODUTO");
    lkAtividade = ListaBusca(g, "lkAtividade", dmLookUp ? dmLookUp->IBQ_Atividade : nullptr, "ID_ATIVIDADE", "NM_ATIVIDADE");
    lkApresentacao = ListaBusca(g, "lkApresentacao", dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr, "ID_APRES_PRODUTO",
                                "SG_APRES_PRODUTO");
    lkPadraoQualidade = ListaBusca(g, "lkPadraoQualidade", dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr, "ID_OPCAO_TABELA",
                                   "CD_OPCAO_TABELA");
    edtBuscaLote = TextoLote(g, "edtBuscaLote");
    edtBuscaLocal = TextoNivel(g, "edtBuscaLocal");
    edtBuscaDivisao = TextoNivel(g, "edtBuscaDivisao");
    edtBuscaSubDivisao = TextoNivel(g, "edtBuscaSubDivisao");
    // A value of 0 or less in these fields means no quantity bound; see SqlPesquisa.
    edtQtdeDe = new EditInteiro(g);
    edtQtdeDe->setObjectName(QStringLiteral("edtQtdeDe"));
    edtQtdeAte = new EditInteiro(g);
    edtQtdeAte->setObjectName(QStringLiteral("edtQtdeAte"));
    // These captions are kept in members because FormShow replaces their text with the
    // installation's terms.
    lblBuscaGrupo = rotulo(QStringLiteral("Grupo de produto"));
    lblBuscaApresentacao = rotulo(QStringLiteral("Apresentação"));
    lblBuscaPadrao = rotulo(QStringLiteral("Padrão"));
    lblBuscaLote = rotulo(QStringLiteral("Lote"));
    lblBuscaLocal = rotulo(QStringLiteral("Local"));
    lblBuscaDivisao = rotulo(QStringLiteral("Divisão"));
    lblBuscaSubDivisao = rotulo(QStringLiteral("Sub-divisão"));
    // The quick search has four columns, with a caption row above each input row.
    busca->addWidget(rotulo(QStringLiteral("Código do Produto")), 0, 0);
    busca->addWidget(lkCodigoProduto, 1, 0);
    busca->addWidget(rotulo(QStringLiteral("Tipo de Produto")), 0, 1);
    busca->addWidget(lkTipoProduto, 1, 1);
    busca->addWidget(lblBuscaGrupo, 0, 2);
    busca->addWidget(lkGrupoProduto, 1, 2);
    busca->addWidget(rotulo(QStringLiteral("Aplicação do Produto")), 0, 3);
    busca->addWidget(lkAtividade, 1, 3);
    busca->addWidget(lblBuscaApresentacao, 2, 0);
    busca->addWidget(lkApresentacao, 3, 0);
    busca->addWidget(lblBuscaPadrao, 2, 1);
    busca->addWidget(lkPadraoQualidade, 3, 1);
    busca->addWidget(lblBuscaLote, 2, 2);
    busca->addWidget(edtBuscaLote, 3, 2);
    auto* niveis = new QGridLayout();
    niveis->addWidget(lblBuscaLocal, 0, 0);
    niveis->addWidget(edtBuscaLocal, 1, 0);
    niveis->addWidget(lblBuscaDivisao, 0, 1);
    niveis->addWidget(edtBuscaDivisao, 1, 1);
    niveis->addWidget(lblBuscaSubDivisao, 0, 2);
    niveis->addWidget(edtBuscaSubDivisao, 1, 2);
    // The three location levels share one cell at column 3, spanning rows 2 and 3.
    busca->addLayout(niveis, 2, 3, 2, 1);
    auto* quantidades = new QHBoxLayout();
    quantidades->addWidget(rotulo(QStringLiteral("Qtde de")));
    quantidades->addWidget(edtQtdeDe);
    quantidades->addWidget(rotulo(QStringLiteral("a")));
    quantidades->addWidget(edtQtdeAte);
    quantidades->addStretch();
    // The inherited search button is moved into the quantity row, after the stretch, so it sits at
    // the right.
    quantidades->addWidget(btnPesquisar);
    busca->addLayout(quantidades, 4, 0, 1, 4);

    // "Resumo do Estoque".
    auto* resumo = new QGroupBox(QStringLiteral("Resumo do Estoque"), pnlBusca);
    resumo->setObjectName(QStringLiteral("gbResumo"));
    auto* r = new QVBoxLayout(resumo);
    edtQtdeTotal = new QLineEdit(resumo);
    edtQtdeTotal->setObjectName(QStringLiteral("edtQtdeTotal"));
    edtQtdeTotal->setReadOnly(true);
    edtQtdeTotal->setFocusPolicy(Qt::NoFocus);
    edtQtdeTotal->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Starts at "0" until CalculaResumo writes the first total.
    edtQtdeTotal->setText(QStringLiteral("0"));
    r->addWidget(new QLabel(QStringLiteral("Qtde Total"), resumo));
    r->addWidget(edtQtdeTotal);
    r->addStretch();
    linhaBusca_->addWidget(resumo);
    resize(900, 560);
}

void TfrmConsultaEstoqueAtual::FormShow()
{
    // The three captions used in several places are read once and reused below.
    const QString apresentacao = BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO"));
    const QString lote = BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO"));
    const QString padrao = BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO"));
    lblApresentacao->setText(apresentacao);
    lblBuscaApresentacao->setText(apresentacao);
    lblLote->setText(lote);
    lblBuscaLote->setText(lote);
    lblPadrao->setText(padrao);
    lblBuscaPadrao->setText(padrao);
    lblBuscaLocal->setText(BuscaLegendaParametro(QStringLiteral("NM_LOCAL_ARM")));
    lblBuscaDivisao->setText(BuscaLegendaParametro(QStringLiteral("NM_DIVISAO_ARM")));
    lblBuscaSubDivisao->setText(BuscaLegendaParametro(QStringLiteral("NM_SUB_DIVISAO_ARM")));
    lblBuscaGrupo->setText(BuscaLegendaParametro(QStringLiteral("NM_GRUPO_PRODUTO")));
    // The indices follow the constructor's addColumn order: lot at 3, standard at 4, presentation
    // at 2.
    DBGrid1->setColumnTitle(3, lote);
    DBGrid1->setColumnTitle(4, padrao);
    DBGrid1->setColumnTitle(2, apresentacao);
    // NomeDataSet may be null when the screen was built without a data module.
    if (DataSet* ds = NomeDataSet) {
        // The filter and sort dialogs and the spreadsheet show the installation's words.
        ds->declareField(QStringLiteral("SG_APRES_PRODUTO")).setDisplayLabel(apresentacao);
        ds->declareField(QStringLiteral("NO_LOTE")).setDisplayLabel(lote);
        ds->declareField(QStringLiteral("CD_OPCAO_TABELA")).setDisplayLabel(padrao);
    }
    // Labels are set before the base FormShow runs, so anything it shows or builds already carries
    // the installation's words.
    TfrmConsultaPadrao::FormShow();
}

void TfrmConsultaEstoqueAtual::FormActivate()
{
    // Lists are refreshed only when the user may use the screen.
    if (PermissaoAcesso)
        reabreListas({lkCodigoProduto, lkTipoProduto, lkGrupoProduto, lkAtividade, lkApresentacao, lkPadraoQualidade});
    TfrmConsultaPadrao::FormActivate();
}

QString TfrmConsultaEstoqueAtual::SqlPesquisa() const
{
    // Each filled search field adds one condition, in this fixed order, and c.texto() supplies the
    // text that follows the base statement.
    CondicoesBusca c;
    // An empty box is skipped. Otherwise its key is written as an integer. Example: type key 7
    // gives " cp1.ID_TP_PRODUTO = 7".
    auto chave = [&c](DBLookupComboBox* caixa, const char* condicao) {
        const platform::db::Value v = caixa->keyValue();
        if (!v.isNull())
            c.adiciona(QString::fromLatin1(condicao) + QString::number(v.toInteger()));
    };
    // Empty text adds nothing. Otherwise the value goes in through platform::db::quoted.
    auto texto = [&c](const QString& valor, const char* condicao) {
        if (!valor.isEmpty())
            c.adiciona(QString::fromLatin1(condicao) + platform::db::quoted(valor));
    };
    chave(lkCodigoProduto, " cp1.ID_PRODUTO = ");
    chave(lkTipoProduto, " cp1.ID_TP_PRODUTO = ");
    chave(lkGrupoProduto, " cp1.ID_GR_PRODUTO = ");
    chave(lkAtividade, " cp1.ID_ATIVIDADE = ");
    chave(lkApresentacao, " mea.ID_APRES_PRODUTO = ");
    chave(lkPadraoQualidade, " mea.ID_PADRAO_QUALIDADE = ");
    // The lot is normalized by NormalizaLote and compared with upper(mea.NO_LOTE). Location levels
    // are upper-cased by MaiusculasLatin1 and compared with the upper-cased codes.
    texto(NormalizaLote(edtBuscaLote->text()), " upper(mea.NO_LOTE) = ");
    texto(MaiusculasLatin1(edtBuscaLocal->text()), " upper(tla.cd_local) = ");
    texto(MaiusculasLatin1(edtBuscaDivisao->text()), " upper(tla.cd_divisao) = ");
    texto(MaiusculasLatin1(edtBuscaSubDivisao->text()), " upper(tla.cd_sub_divisao) = ");
    // Only positive bounds count, and both are inclusive. Example: from 10 and to 0 adds only "
    // mea.QT_EST_ARMAZENA >= 10".
    if (edtQtdeDe->valor() > 0)
        c.adiciona(QStringLiteral(" mea.QT_EST_ARMAZENA >= ") + QString::number(edtQtdeDe->valor()));
    if (edtQtdeAte->valor() > 0)
        c.adiciona(QStringLiteral(" mea.QT_EST_ARMAZENA <= ") + QString::number(edtQtdeAte->valor()));
    // No ordering: the rows come as the database gives them.
    return TdmPadrao::SqlConsultaEstoque() + c.texto();
}

void TfrmConsultaEstoqueAtual::btnPesquisarClick()
{
    // The normalized lot is written back so the field shows the value actually searched.
    edtBuscaLote->setText(NormalizaLote(edtBuscaLote->text()));
    AbreLista(SqlPesquisa());
}

void TfrmConsultaEstoqueAtual::CalculaResumo(const QString& condicao, bool vazia)
{
    // When vazia is set, no query runs and the total keeps the value Decimal starts with.
    platform::db::Decimal total;
    if (!vazia)
        total = SomaConsulta(
            QStringLiteral(" select sum(mea.qt_est_armazena) as qt_est_armazena from mov_est_armazena mea"
                           " inner join cad_produto cp1 on (cp1.id_produto = mea.id_produto)"
                           " inner join cad_produto cp2 on (cp2.id_produto = mea.id_produto)"
                           " inner join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
                           " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
                           " inner join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena) where 0=0")
            + (condicao.isEmpty() ? QString() : QStringLiteral(" and (") + condicao + QLatin1Char(')')));
    // The mask has no decimal part, so the total is shown as a grouped whole number.
    edtQtdeTotal->setText(platform::data::formatNumber(QStringLiteral("###,##0"), total));
}
