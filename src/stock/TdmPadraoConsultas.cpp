// The read-only queries of the shared data module: current stock and stock movements.

#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

using platform::data::DataSet;

// Returns the statement with no where clause; CriaConsultasEstoque appends " where 0=0" so each
// condition added later can start with "and". cad_produto is joined twice on the same product, cp1
// for the code (and the record request on cp1.id_produto) and cp2 for the name. The quality
// standard is a left join, so a balance with no standard still appears with CD_OPCAO_TABELA null,
// while the inner joins drop any balance whose presentation or location row is missing.
QString TdmPadrao::SqlConsultaEstoque()
{
    return QStringLiteral(
        " select mea.qt_est_armazena, cp1.cd_produto, cp2.nm_produto, tap.sg_apres_produto, mea.id_est_armazena, tla.sg_local_armazena,"
        " mea.no_lote, tot.cd_opcao_tabela, mea.dt_lote from mov_est_armazena mea"
        " inner join cad_produto cp1 on (cp1.id_produto = mea.id_produto)"
        " inner join cad_produto cp2 on (cp2.id_produto = mea.id_produto)"
        " inner join tab_apres_produto tap on (tap.id_apres_produto = mea.id_apres_produto)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = mea.id_padrao_qualidade)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = mea.id_local_armazena)");
}

// Movement lines with their header columns, without a where or order by; the ordering comes
// separately from OrdemConsultaMovimentoEstoque. The product shows through lookup fields, not
// through these joins, and the inner join on cad_produto drops any line whose product row is
// missing.
QString TdmPadrao::SqlConsultaMovimentoEstoque()
{
    return QStringLiteral(
        " select map.id_armazena_pro, ma.dt_movimento, map.qt_armazena_pro, ma.tp_documento, ma.no_documento, ma.id_cli_for, map.id_produto,"
        " ma.id_motivo, map.id_local_armazena, map.id_apres_produto, map.no_lote, map.id_padrao_qualidade"
        " from mov_armazena_pro map inner join mov_armazena ma on (ma.id_armazena = map.id_armazena) "
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " left join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)");
}

// Newest movement date first, then product code, then location key; it depends on the aliases ma,
// cp and map of SqlConsultaMovimentoEstoque.
QString TdmPadrao::OrdemConsultaMovimentoEstoque()
{
    return QStringLiteral(" order by ma.dt_movimento desc, cp.cd_produto, map.id_local_armazena");
}

// Builds both read-only datasets with their captions and formats; the movement lookups are added
// only when the lookup module already exists.
void TdmPadrao::CriaConsultasEstoque()
{
    // The screen's record request ("cp1.id_produto, <id>") is added to the condition.
    IBQ_ConsultaEstoque = new DataSet(transacao_, SqlConsultaEstoque() + QStringLiteral(" where 0=0"), this);
    IBQ_ConsultaEstoque->setObjectName(QStringLiteral("IBQ_ConsultaEstoque"));
    // Column name and caption pairs: names are plain ASCII (fromLatin1), captions carry accented
    // letters (fromUtf8).
    const std::pair<const char*, const char*> estoque[] = {
        {"QT_EST_ARMAZENA", "Qtde"},          {"CD_PRODUTO", "Código"},       {"NM_PRODUTO", "Nome do Produto"},
        {"SG_APRES_PRODUTO", "Apresentação"}, {"ID_EST_ARMAZENA", "Registro"}, {"SG_LOCAL_ARMAZENA", "Local"},
        {"NO_LOTE", "Lote"},                  {"CD_OPCAO_TABELA", "Padrão"},  {"DT_LOTE", "Data do Lote"}};
    for (const auto& [campo, legenda] : estoque)
        IBQ_ConsultaEstoque->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    IBQ_ConsultaEstoque->declareField(QStringLiteral("QT_EST_ARMAZENA")).setTag(2); // the quantity mask
    IBQ_ConsultaEstoque->declareField(QStringLiteral("ID_EST_ARMAZENA")).setDisplayFormat(QStringLiteral("###,###,##0"));
    IBQ_ConsultaEstoque->declareField(QStringLiteral("DT_LOTE")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));

    // The ordering is appended directly, so this dataset starts with no condition of its own.
    IBQ_ConsultaMovimentoEstoque = new DataSet(transacao_, SqlConsultaMovimentoEstoque() + OrdemConsultaMovimentoEstoque(), this);
    IBQ_ConsultaMovimentoEstoque->setObjectName(QStringLiteral("IBQ_ConsultaMovimentoEstoque"));
    const std::pair<const char*, const char*> movimento[] = {
        {"ID_ARMAZENA_PRO", "Registro"},  {"DT_MOVIMENTO", "Data"},        {"QT_ARMAZENA_PRO", "Qtde"},
        {"TP_DOCUMENTO", "Série"},        {"NO_DOCUMENTO", "Nº Documento"}, {"ID_CLI_FOR", "Fornecedor/Cliente"},
        {"ID_PRODUTO", "Código"},         {"ID_MOTIVO", "Motivo"},          {"ID_LOCAL_ARMAZENA", "Local"},
        {"ID_APRES_PRODUTO", "Apresentação"}, {"NO_LOTE", "Lote"},          {"ID_PADRAO_QUALIDADE", "Padrão"}};
    for (const auto& [campo, legenda] : movimento)
        IBQ_ConsultaMovimentoEstoque->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
    IBQ_ConsultaMovimentoEstoque->declareField(QStringLiteral("QT_ARMAZENA_PRO")).setTag(2);
    IBQ_ConsultaMovimentoEstoque->declareField(QStringLiteral("DT_MOVIMENTO")).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    // Does nothing when dmLookUp is null; the lookups are added when this method is called again
    // later.
    CamposConsultaMovimento();
}

void TdmPadrao::CamposConsultaMovimento()
{
    DataSet* ds = IBQ_ConsultaMovimentoEstoque;
    // The seven lookups are added together, so the presence of lkNomeProduto means they all exist;
    // this makes a second call harmless instead of declaring duplicate fields.
    if (!dmLookUp || ds->findField(QStringLiteral("lkNomeProduto")))
        return;
    // Arguments: the new field's name, the key field in this dataset, the list dataset, the list's
    // key column, the column shown, and the caption.
    auto lookup = [ds](const char* nome, const char* chave, DataSet* lista, const char* chaveLista, const char* mostra, const char* legenda) {
        ds->addLookupField(QString::fromLatin1(nome), QString::fromLatin1(chave), lista, QString::fromLatin1(chaveLista),
                           QString::fromLatin1(mostra))
            .setDisplayLabel(QString::fromUtf8(legenda));
    };
    lookup("lkFornecedor", "ID_CLI_FOR", dmLookUp->IBQ_Pessoas, "ID_PESSOA", "NM_PESQUISA", "Fornecedor/Cliente");
    // The product key feeds two lookups over different lists: this one shows the code, the next
    // one the name.
    lookup("lkCodigoProduto", "ID_PRODUTO", dmLookUp->IBQ_CodigoProduto, "ID_PRODUTO", "CD_PRODUTO", "Código");
    lookup("lkNomeProduto", "ID_PRODUTO", dmLookUp->IBQ_Produto, "ID_PRODUTO", "NM_PRODUTO", "Produto");
    // The line's ID_MOTIVO is matched against the reason list's ID_MOTIVO_MOV.
    lookup("lkMotivo", "ID_MOTIVO", dmLookUp->IBQ_MotivoMovimento, "ID_MOTIVO_MOV", "DS_MOTIVO_MOV", "Motivo");
    lookup("lkLocal", "ID_LOCAL_ARMAZENA", dmLookUp->IBQ_LocalArmazenagem, "ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA", "Local");
    lookup("lkApresentacao", "ID_APRES_PRODUTO", dmLookUp->IBQ_ApresentacaoProduto, "ID_APRES_PRODUTO", "SG_APRES_PRODUTO",
           "Apresentação");
    // The quality standard key is matched against the option list's ID_OPCAO_TABELA, and its code
    // is shown.
    lookup("lkPadraoQualidade", "ID_PADRAO_QUALIDADE", dmLookUp->IBQ_PadraoQualidade, "ID_OPCAO_TABELA", "CD_OPCAO_TABELA", "Padrão");
}
