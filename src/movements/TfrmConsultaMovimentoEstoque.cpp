/*
 * Builds the stock-movement query screen on TfrmConsultaPadrao, bound to dmPadrao's
 * IBQ_ConsultaMovimentoEstoque. The constructor first asks dmPadrao for CamposConsultaMovimento,
 * then lays out a read-only record page, a twelve-column grid, a quick search with a date period
 * and a summary of entries, exits and their difference. FormShow applies the installation's
 * captions and reopens the lookup lists the line fields read. FormActivate refreshes the search
 * lists while keeping each box's choice. SqlPesquisa builds the filtered and ordered statement
 * that btnPesquisarClick passes to AbreLista. CalculaResumo splits the matching quantities by the
 * movement factor of each line.
 */
#include "movements/TfrmConsultaMovimentoEstoque.h"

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
using platform::db::Decimal;

namespace {

// Lists and boxes are passed separately and are not paired. Every box's key is read before any
// list closes, then each non-null list is reopened, then each box gets back the key it had, by
// position. Several boxes can therefore share a list without losing their choices.
void reabreListas(std::initializer_list<DataSet*> listas, std::initializer_list<DBLookupComboBox*> caixas)
{
    QList<platform::db::Value> escolhidos;
    for (DBLookupComboBox* c : caixas)
        escolhidos << c->keyValue();
    for (DataSet* lista : listas) {
        if (!lista)
            continue;
        lista->close();
        lista->open();
    }
    int i = 0;
    for (DBLookupComboBox* c : caixas)
        c->setKeyValue(escolhidos.at(i++));
}

// Builds a read-only, unfocusable, right-aligned number field that starts at "0", for the three
// summary totals.
QLineEdit* numeroResumo(QWidget* pai, const char* nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setReadOnly(true);
    e->setFocusPolicy(Qt::NoFocus);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    e->setText(QStringLiteral("0"));
    return e;
}

// The joins of the list and of its summary.
const char* const Juncoes = " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena) "
                            " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
                            " left join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)";

} // namespace

// With no data module the base class is given a null data set.
TfrmConsultaMovimentoEstoque::TfrmConsultaMovimentoEstoque(QWidget* parent)
    : TfrmConsultaPadrao(dmPadrao ? dmPadrao->IBQ_ConsultaMovimentoEstoque : nullptr, parent)
{
    setObjectName(QStringLiteral("frmConsultaMovimentoEstoque"));
    setWindowTitle(QStringLiteral("Consultar Movimentos de Estoque"));
    // Called before any control below binds to the data set's fields.
    if (dmPadrao)
        dmPadrao->CamposConsultaMovimento();

    // Record page: everything read only.
    auto* ficha = new QGridLayout(tsFicha);
    // Each call puts a caption at row linha and a read-only field bound to dsPadrao at linha + 1.
    // The caption is handed back through label when FormShow must rename it.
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
    // Date and quantity need their own editor types, so they are built here rather than through
    // campo.
    edtData = new DBDateEdit(tsFicha);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setDataSource(dsPadrao);
    edtData->setDataField(QStringLiteral("DT_MOVIMENTO"));
    edtData->setReadOnly(true);
    ficha->addWidget(new QLabel(QStringLiteral("Data"), tsFicha), 0, 0);
    ficha->addWidget(edtData, 1, 0);
    edtQtde = new DBNumberEdit(tsFicha);
    edtQtde->setObjectName(QStringLiteral("edtQtde"));
    edtQtde->setDataSource(dsPadrao);
    edtQtde->setDataField(QStringLiteral("QT_ARMAZENA_PRO"));
    edtQtde->setReadOnly(true);
    ficha->addWidget(new QLabel(QStringLiteral("Qtde"), tsFicha), 0, 1);
    ficha->addWidget(edtQtde, 1, 1);
    edtSerie = campo("edtSerie", "TP_DOCUMENTO", QStringLiteral("Série"), 0, 2, nullptr);
    edtNumero = campo("edtNumero", "NO_DOCUMENTO", QStringLiteral("Nº Documento"), 0, 3, nullptr);
    // The lk* fields are lookups of the data set. FormShow reopens the lists that supply their
    // text.
    edtFornecedor = campo("edtFornecedor", "lkFornecedor", QStringLiteral("Fornecedor/Cliente"), 2, 0, nullptr);
    edtMotivo = campo("edtMotivo", "lkMotivo", QStringLiteral("Motivo"), 2, 2, nullptr);
    edtCodigo = campo("edtCodigo", "lkCodigoProduto", QStringLiteral("Código"), 4, 0, nullptr);
    edtProduto = campo("edtProduto", "lkNomeProduto", QStringLiteral("Produto"), 4, 1, nullptr);
    edtLocal = campo("edtLocal", "lkLocal", QStringLiteral("Local"), 6, 0, nullptr);
    // Presentation, lot and standard keep their captions so FormShow can put the installation's
    // terms on them.
    edtApresentacao = campo("edtApresentacao", "lkApresentacao", QStringLiteral("Apresentação"), 6, 1, &lblApresentacao);
    edtLote = campo("edtLote", "NO_LOTE", QStringLiteral("Lote"), 6, 2, &lblLote);
    edtPadrao = campo("edtPadrao", "lkPadraoQualidade", QStringLiteral("Padrão"), 6, 3, &lblPadrao);
    ficha->setColumnStretch(1, 1);
    // Column 1 takes the spare width and the empty row 8 the spare height.
    ficha->setRowStretch(8, 1);

    // Table page.
    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    // Column indices follow this order, 0 to 11. FormShow retitles 5 (presentation), 6 (lot) and 7
    // (standard), so those positions must stay.
    DBGrid1->addColumn(QStringLiteral("TP_DOCUMENTO"), QStringLiteral("Tipo"), 45);
    DBGrid1->addColumn(QStringLiteral("NO_DOCUMENTO"), QStringLiteral("Número"), 70);
    DBGrid1->addColumn(QStringLiteral("lkMotivo"), QStringLiteral("Motivo"), 140);
    DBGrid1->addColumn(QStringLiteral("DT_MOVIMENTO"), QStringLiteral("Data"), 80);
    DBGrid1->addColumn(QStringLiteral("lkCodigoProduto"), QStringLiteral("Código"), 90);
    DBGrid1->addColumn(QStringLiteral("lkApresentacao"), QStringLiteral("Apresentação"), 80);
    DBGrid1->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    DBGrid1->addColumn(QStringLiteral("lkPadraoQualidade"), QStringLiteral("Padrão"), 60);
    DBGrid1->addColumn(QStringLiteral("lkLocal"), QStringLiteral("Local"), 70);
    DBGrid1->addColumn(QStringLiteral("QT_ARMAZENA_PRO"), QStringLiteral("Qtde"), 80);
    DBGrid1->addColumn(QStringLiteral("lkNomeProduto"), QStringLiteral("Produto"), 220);
    DBGrid1->addColumn(QStringLiteral("lkFornecedor"), QStringLiteral("Fornecedor/Cliente"), 200);
    tabela->addWidget(DBGrid1);

    // "BUSCA RÁPIDA", in the order its conditions are added.
    auto* g = gbBuscaRapida;
    auto* busca = new QGridLayout(g);
    auto rotulo = [g](const QString& texto) { return new QLabel(texto, g); };
    // These date editors have no data source. SqlPesquisa reads their dates directly, and a date
    // that is not valid adds no bound.
    dtInicial = new DBDateEdit(g);
    dtInicial->setObjectName(QStringLiteral("dtInicial"));
    dtFinal = new DBDateEdit(g);
    dtFinal->setObjectName(QStringLiteral("dtFinal"));
    edtBuscaLote = TextoLote(g, "edtBuscaLote");
    lkCodigoProduto = ListaBusca(g, "lkCodigoProduto", dmLookUp ? dmLookUp->IBQ_ProdutoControleEstoque : nullptr, "ID_PRODUTO", "CD_PRODUTO");
    // The member is lkMotivoBusca but its object name is "lkMotivo". This is not the record page's
    // edtMotivo, which shows the motive of the current line.
    lkMotivoBusca = ListaBusca(g, "lkMotivo", dmLookUp ? dmLookUp->IBQ_MotivoMovimento : nullptr, "ID_MOTIVO_MOV", "DS_MOTIVO_MOV");
    lkTipoProduto = ListaBusca(g, "lkTipoProduto", dmLookUp ? dmLookUp->IBQ_TipoProduto : nullptr, "ID_TP_PRODUTO", "NM_TP_PRODUTO");
    lkGrupoProduto = ListaBusca(g, "lkGrupoProduto", dmLookUp ? dmLookUp->IBQ_GrupoProduto : nullptr, "ID_GR_PRODUTO", "NM_GR_PRODUTO");
    lkAtividade = ListaBusca(g, "lkAtividade", dmLookUp ? dmLookUp->IBQ_Atividade : nullptr, "ID_ATIVIDADE", "NM_ATIVIDADE");
    lkApresentacao = ListaBusca(g, "lkApresentacao", dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr, "ID_APRES_PRODUTO",
                                "SG_APRES_PRODUTO");
    lkPadraoQualidade = ListaBusca(g, "lkPadraoQualidade", dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr, "ID_OPCAO_TABELA",
                                   "CD_OPCAO_TABELA");
    edtBuscaLocal = TextoNivel(g, "edtBuscaLocal");
    edtBuscaDivisao = TextoNivel(g, "edtBuscaDivisao");
    edtBuscaSubDivisao = TextoNivel(g, "edtBuscaSubDivisao");
    // A value of 0 or less means no quantity bound; see SqlPesquisa.
    edtQtdeDe = new EditInteiro(g);
    edtQtdeDe->setObjectName(QStringLiteral("edtQtdeDe"));
    edtQtdeAte = new EditInteiro(g);
    edtQtdeAte->setObjectName(QStringLiteral("edtQtdeAte"));
    lblBuscaGrupo = rotulo(QStringLiteral("Grupo de produto"));
    lblBuscaApresentacao = rotulo(QStringLiteral("Apresentação"));
    lblBuscaPadrao = rotulo(QStringLiteral("Padrão"));
    lblBuscaLote = rotulo(QStringLiteral("Lote"));
    lblBuscaLocal = rotulo(QStringLiteral("Local"));
    lblBuscaDivisao = rotulo(QStringLiteral("Divisão"));
    lblBuscaSubDivisao = rotulo(QStringLiteral("Sub-divisão"));
    auto* periodo = new QHBoxLayout();
    periodo->addWidget(dtInicial);
    periodo->addWidget(rotulo(QStringLiteral("a")));
    periodo->addWidget(dtFinal);
    // The first row holds period, lot, product code and motive. Product type, group, application
    // and presentation come next, then standard, location levels, quantities and the search
    // button.
    busca->addWidget(rotulo(QStringLiteral("Período de")), 0, 0);
    busca->addLayout(periodo, 1, 0);
    busca->addWidget(lblBuscaLote, 0, 1);
    busca->addWidget(edtBuscaLote, 1, 1);
    busca->addWidget(rotulo(QStringLiteral("Código do Produto")), 0, 2);
    busca->addWidget(lkCodigoProduto, 1, 2);
    busca->addWidget(rotulo(QStringLiteral("Motivo")), 0, 3);
    busca->addWidget(lkMotivoBusca, 1, 3);
    busca->addWidget(rotulo(QStringLiteral("Tipo de Produto")), 2, 0);
    busca->addWidget(lkTipoProduto, 3, 0);
    busca->addWidget(lblBuscaGrupo, 2, 1);
    busca->addWidget(lkGrupoProduto, 3, 1);
    busca->addWidget(rotulo(QStringLiteral("Aplicação do Produto")), 2, 2);
    busca->addWidget(lkAtividade, 3, 2);
    busca->addWidget(lblBuscaApresentacao, 2, 3);
    busca->addWidget(lkApresentacao, 3, 3);
    busca->addWidget(lblBuscaPadrao, 4, 0);
    busca->addWidget(lkPadraoQualidade, 5, 0);
    auto* niveis = new QGridLayout();
    niveis->addWidget(lblBuscaLocal, 0, 0);
    niveis->addWidget(edtBuscaLocal, 1, 0);
    niveis->addWidget(lblBuscaDivisao, 0, 1);
    niveis->addWidget(edtBuscaDivisao, 1, 1);
    niveis->addWidget(lblBuscaSubDivisao, 0, 2);
    niveis->addWidget(edtBuscaSubDivisao, 1, 2);
    // The three location levels share one cell at row 4, column 1, spanning rows 4 and 5.
    busca->addLayout(niveis, 4, 1, 2, 1);
    auto* quantidades = new QHBoxLayout();
    quantidades->addWidget(rotulo(QStringLiteral("Qtde de")));
    quantidades->addWidget(edtQtdeDe);
    quantidades->addWidget(rotulo(QStringLiteral("a")));
    quantidades->addWidget(edtQtdeAte);
    busca->addLayout(quantidades, 5, 2);
    // The inherited search button is placed in the last cell of the grid.
    busca->addWidget(btnPesquisar, 5, 3);

    // "Resumo dos Movimentos".
    auto* resumo = new QGroupBox(QStringLiteral("Resumo dos Movimentos"), pnlBusca);
    resumo->setObjectName(QStringLiteral("gbResumo"));
    auto* r = new QGridLayout(resumo);
    edtTotalEntradas = numeroResumo(resumo, "edtTotalEntradas");
    edtTotalSaidas = numeroResumo(resumo, "edtTotalSaidas");
    // This field shows entries minus exits, as computed in CalculaResumo.
    edtResultado = numeroResumo(resumo, "edtResultado");
    r->addWidget(new QLabel(QStringLiteral("Total de Entradas"), resumo), 0, 0);
    r->addWidget(edtTotalEntradas, 0, 1);
    r->addWidget(new QLabel(QStringLiteral("Total de Saídas"), resumo), 1, 0);
    r->addWidget(edtTotalSaidas, 1, 1);
    r->addWidget(new QLabel(QStringLiteral("Resultado (E-S)"), resumo), 2, 0);
    r->addWidget(edtResultado, 2, 1);
    r->setRowStretch(3, 1);
    linhaBusca_->addWidget(resumo);
    resize(980, 600);
}

void TfrmConsultaMovimentoEstoque::FormShow()
{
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
    // The indices follow the constructor's addColumn order: presentation at 5, lot at 6, standard
    // at 7.
    DBGrid1->setColumnTitle(5, apresentacao);
    DBGrid1->setColumnTitle(6, lote);
    DBGrid1->setColumnTitle(7, padrao);
    // Both the lookup field and its ID field get the caption, so either one shows the
    // installation's word wherever field captions are listed.
    if (DataSet* ds = NomeDataSet) {
        ds->declareField(QStringLiteral("lkApresentacao")).setDisplayLabel(apresentacao);
        ds->declareField(QStringLiteral("ID_APRES_PRODUTO")).setDisplayLabel(apresentacao);
        ds->declareField(QStringLiteral("NO_LOTE")).setDisplayLabel(lote);
        ds->declareField(QStringLiteral("lkPadraoQualidade")).setDisplayLabel(padrao);
        ds->declareField(QStringLiteral("ID_PADRAO_QUALIDADE")).setDisplayLabel(padrao);
    }
    // The lists the lookup fields of the lines read.
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_Pessoas, dmLookUp->IBQ_CodigoProduto, dmLookUp->IBQ_Produto, dmLookUp->IBQ_LocalArmazenagem}) {
            l->close();
            l->open();
        }
    TfrmConsultaPadrao::FormShow();
}

void TfrmConsultaMovimentoEstoque::FormActivate()
{
    // Needs dmLookUp as well, since the lists are taken straight from it. The boxes are given in
    // the order of the lists, though reabreListas pairs nothing.
    if (PermissaoAcesso && dmLookUp)
        reabreListas({dmLookUp->IBQ_ProdutoControleEstoque, dmLookUp->IBQ_MotivoMovimento, dmLookUp->IBQ_TipoProduto, dmLookUp->IBQ_GrupoProduto,
                      dmLookUp->IBQ_Atividade, dmLookUp->IBQ_ApresentacaoProduto, dmLookUp->IBQ_PadraoQualidade},
                     {lkCodigoProduto, lkMotivoBusca, lkTipoProduto, lkGrupoProduto, lkAtividade, lkApresentacao, lkPadraoQualidade});
    TfrmConsultaPadrao::FormActivate();
}

QString TfrmConsultaMovimentoEstoque::SqlPesquisa() const
{
    // Each filled search field adds one condition, in this fixed order. The base statement comes
    // first, then c.texto(), then the fixed ordering.
    CondicoesBusca c;
    // An empty box is skipped. Otherwise its key is written as an integer, e.g. motive key 3 gives
    // " ma.ID_MOTIVO = 3".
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
    // A valid date is written as a quoted dd.MM.yyyy literal, with two-digit day and month and a
    // four-digit year. An unset date adds nothing, so either end of the period may be left open.
    auto data = [&c](const QDate& d, const char* condicao) {
        if (d.isValid())
            c.adiciona(QString::fromLatin1(condicao) + QLatin1Char('\'') + d.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\''));
    };
    // Both period ends are inclusive on the header's movement date.
    data(dtInicial->date(), " ma.dt_movimento >= ");
    data(dtFinal->date(), " ma.dt_movimento <= ");
    // The lot is normalized and matched against the upper-cased line lot. Location levels are
    // upper-cased and matched against the upper-cased codes.
    texto(NormalizaLote(edtBuscaLote->text()), " upper(map.NO_LOTE) = ");
    chave(lkCodigoProduto, " cp.ID_PRODUTO = ");
    chave(lkMotivoBusca, " ma.ID_MOTIVO = ");
    chave(lkTipoProduto, " cp.ID_TP_PRODUTO = ");
    chave(lkGrupoProduto, " cp.ID_GR_PRODUTO = ");
    chave(lkAtividade, " cp.ID_ATIVIDADE = ");
    chave(lkApresentacao, " map.ID_APRES_PRODUTO = ");
    chave(lkPadraoQualidade, " map.ID_PADRAO_QUALIDADE = ");
    texto(MaiusculasLatin1(edtBuscaLocal->text()), " upper(tla.cd_local) = ");
    texto(MaiusculasLatin1(edtBuscaDivisao->text()), " upper(tla.cd_divisao) = ");
    texto(MaiusculasLatin1(edtBuscaSubDivisao->text()), " upper(tla.cd_sub_divisao) = ");
    // Only positive bounds count, and both are inclusive. Example: to 50 alone adds only "
    // map.QT_ARMAZENA_PRO <= 50".
    if (edtQtdeDe->valor() > 0)
        c.adiciona(QStringLiteral(" map.QT_ARMAZENA_PRO >= ") + QString::number(edtQtdeDe->valor()));
    if (edtQtdeAte->valor() > 0)
        c.adiciona(QStringLiteral(" map.QT_ARMAZENA_PRO <= ") + QString::number(edtQtdeAte->valor()));
    // The ordering clause comes last, so conditions always land before it.
    return TdmPadrao::SqlConsultaMovimentoEstoque() + c.texto() + TdmPadrao::OrdemConsultaMovimentoEstoque();
}

void TfrmConsultaMovimentoEstoque::btnPesquisarClick()
{
    // The normalized lot is written back so the field shows the value actually searched.
    edtBuscaLote->setText(NormalizaLote(edtBuscaLote->text()));
    AbreLista(SqlPesquisa());
}

void TfrmConsultaMovimentoEstoque::CalculaResumo(const QString& condicao, bool vazia)
{
    // With vazia set, no query runs and all three fields show the value Decimal starts with.
    Decimal entradas, saidas;
    if (!vazia) {
        // Entries and exits in one pass over the lines; a kind with no line sums to zero.
        // Every line has its header and its product (foreign keys) and the location is an
        // outer join, so without a condition the lines alone give the same sums.
        DataSet consulta;
        // A line with factor 1 counts as an entry and -1 as an exit; any other factor counts in
        // neither sum. With a condition, the query uses Juncoes, whose aliases (map, ma, cp, tla)
        // match the ones SqlPesquisa writes, and wraps the condition in parentheses after "where
        // 0=0".
        AbreConsulta(consulta, QStringLiteral(" select sum(case when map.vl_fator_mov = 1 then map.qt_armazena_pro end) as qt_entradas,"
                                              " sum(case when map.vl_fator_mov = -1 then map.qt_armazena_pro end) as qt_saidas")
                                   + (condicao.isEmpty() ? QStringLiteral(" from mov_armazena_pro map")
                                                         : QString::fromLatin1(Juncoes) + QStringLiteral(" where 0=0 and (") + condicao
                                                               + QLatin1Char(')')));
        // An aggregate with no matching line gives one row of nulls. Each sum is read only when it
        // is not null, so an absent kind stays at its starting value.
        if (!consulta.isEmpty()) {
            if (!consulta.field(0).isNull())
                entradas = consulta.field(0).asDecimal();
            if (!consulta.field(1).isNull())
                saidas = consulta.field(1).asDecimal();
        }
        // The query is closed here once both sums are read.
        consulta.close();
    }
    const QString mascara = QStringLiteral("###,##0");
    edtTotalEntradas->setText(platform::data::formatNumber(mascara, entradas));
    edtTotalSaidas->setText(platform::data::formatNumber(mascara, saidas));
    // The result is entries minus exits. Example: entries 120 and exits 45 show 75, and exits
    // above entries give a negative result.
    edtResultado->setText(platform::data::formatNumber(mascara, entradas - saidas));
}
