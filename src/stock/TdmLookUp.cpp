/*
 * Builds the shared lookup data module. The constructor creates one read-only DataSet per list on
 * the transaction it is given, names it after its member, makes the module its owner and stores it
 * in the matching public pointer. No query is opened here; screens open the lists they use. The
 * global dmLookUp starts null, and TdmPadrao checks it before adding its lookup fields, so the
 * lookup module has to be assigned before TdmPadrao is built for those fields to exist.
 */
#include "stock/TdmLookUp.h"

// Stays null until the code that creates the module assigns it; TdmPadrao's lookup-field methods
// return without adding anything while it is null.
TdmLookUp* dmLookUp = nullptr;

using platform::data::DataSet;

// Creates a dataset on the module's transaction with this module as its Qt parent, so it is
// deleted with the module, and names it with nome, e.g. "IBQ_Pessoas", matching the member it is
// stored in. Unlike TdmPadrao's register datasets, no update statements or cached updates are set.
DataSet* TdmLookUp::lista(const char* nome, const QString& sql)
{
    auto* ds = new DataSet(transacao_, sql, this);
    ds->setObjectName(QString::fromLatin1(nome));
    return ds;
}

// The module keeps a reference to the transaction, so the transaction must outlive it and every
// dataset created here.
TdmLookUp::TdmLookUp(platform::db::Transaction& transacao, QObject* parent) : QObject(parent), transacao_(transacao)
{
    setObjectName(QStringLiteral("dmLookUp"));
    IBQ_Pessoas = lista("IBQ_Pessoas", QStringLiteral("select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa order by nm_pesquisa"));
    IBQ_CodigoPessoa = lista("IBQ_CodigoPessoa", QStringLiteral("select id_pessoa, cd_pessoa from cad_pessoa order by cd_pessoa"));
    // Same query as IBQ_CodigoPessoa, but a separate dataset, so the two are opened and closed
    // independently.
    IBQ_CodigoCliente = lista("IBQ_CodigoCliente", QStringLiteral("select id_pessoa, cd_pessoa from cad_pessoa order by cd_pessoa"));
    IBQ_ClienteFornecedor = lista("IBQ_ClienteFornecedor",
        QStringLiteral("select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa where ct_fornecedor = 'S' or ct_cliente = 'S' order by nm_pesquisa"));
    IBQ_Vendedor = lista("IBQ_Vendedor",
        QStringLiteral("select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa where ct_represent = 'S' order by nm_pesquisa"));
    IBQ_Representante = lista("IBQ_Representante",
        QStringLiteral("select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa where ct_represent = 'S' order by nm_pesquisa"));
    IBQ_CodigoRepresentante = lista("IBQ_CodigoRepresentante",
        QStringLiteral("select id_pessoa, cd_pessoa from cad_pessoa where ct_represent = 'S' order by cd_pessoa"));
    IBQ_Empresa = lista("IBQ_Empresa",
        QStringLiteral("select id_pessoa, cd_pessoa, nm_pessoa, nm_pesquisa from cad_pessoa where ct_empresa = 'S' order by nm_pessoa"));
    IBQ_Usuarios = lista("IBQ_Usuarios", QStringLiteral("select id_usuario, nm_usuario from sis_usuario order by nm_usuario"));
    IBQ_Produto = lista("IBQ_Produto",
        QStringLiteral("select id_produto, cd_produto, nm_produto, nm_produto_reduzido from cad_produto order by  nm_produto_reduzido, nm_produto"));
    IBQ_CodigoProduto = lista("IBQ_CodigoProduto", QStringLiteral("select id_produto, cd_produto, nm_produto from cad_produto order by cd_produto"));
    IBQ_ProdutoControleEstoque = lista("IBQ_ProdutoControleEstoque",
        QStringLiteral("select id_produto, cd_produto, nm_produto, nm_produto_reduzido from cad_produto where st_controlar_estoque = 'S' order by cd_produto"));
    // The inner join keeps only products that have a type row with id_tipo_item_efd = 2; a product
    // without a type row is left out.
    IBQ_ProdutoEmbalagem = lista("IBQ_ProdutoEmbalagem",
        QStringLiteral("select cp.id_produto, cp.cd_produto, cp.nm_produto from cad_produto cp inner join tab_tipo_produto ttp on (ttp.id_tp_produto = cp.id_tp_produto)"
                       " where ttp.id_tipo_item_efd = 2 order by cp.nm_produto"));
    IBQ_ApresentacaoProduto = lista("IBQ_ApresentacaoProduto", QStringLiteral("select * from TAB_APRES_PRODUTO order by SG_APRES_PRODUTO"));
    IBQ_LocalArmazenagem = lista("IBQ_LocalArmazenagem",
        QStringLiteral("select ID_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA from TAB_LOCAL_ARMAZENA order by SG_LOCAL_ARMAZENA"));
    IBQ_TipoEstoque = lista("IBQ_TipoEstoque", QStringLiteral("select id_tp_estoque, ds_tp_estoque from tab_tp_estoque order by ds_tp_estoque"));
    IBQ_MotivoMovimentoEntrada = lista("IBQ_MotivoMovimentoEntrada",
        QStringLiteral("select ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV from TAB_MOTIVO_MOV where TP_MOV = 'E' order by DS_MOTIVO_MOV"));
    IBQ_MotivoMovimentoSaida = lista("IBQ_MotivoMovimentoSaida",
        QStringLiteral("select ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV from TAB_MOTIVO_MOV where TP_MOV = 'S' order by DS_MOTIVO_MOV"));
    IBQ_MotivoMovimento = lista("IBQ_MotivoMovimento", QStringLiteral("select ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV from TAB_MOTIVO_MOV order by DS_MOTIVO_MOV"));
    IBQ_PadraoQualidade = lista("IBQ_PadraoQualidade",
        QStringLiteral("select id_opcao_tabela, cd_opcao_tabela from tab_opcao_tabela where id_tabela = 51 order by cd_opcao_tabela"));
    // order by 1 sorts on the first selected column, id_opcao_tabela, highest first.
    IBQ_ClassificaoABC = lista("IBQ_ClassificaoABC",
        QStringLiteral("select id_opcao_tabela, ds_opcao_tabela, cd_opcao_tabela from tab_opcao_tabela where id_tabela = 60 order by 1 desc"));
    IBQ_GrupoProduto = lista("IBQ_GrupoProduto", QStringLiteral("select id_gr_produto, nm_gr_produto from tab_grupo_produto order by nm_gr_produto"));
    IBQ_TipoProduto = lista("IBQ_TipoProduto", QStringLiteral("select id_tp_produto, nm_tp_produto from tab_tipo_produto order by nm_tp_produto"));
    IBQ_Atividade = lista("IBQ_Atividade", QStringLiteral("select id_atividade, nm_atividade from tab_atividade order by nm_atividade"));
    IBQ_Parametro = lista("IBQ_Parametro", QStringLiteral("select * from tab_parametro"));
    IBQ_Cidades = lista("IBQ_Cidades", QStringLiteral("select * from tab_cidade order by nm_cidade"));
    IBQ_Estado = lista("IBQ_Estado", QStringLiteral("select * from tab_estado order by sg_estado"));
    IBQ_ModalidadeTransporte = lista("IBQ_ModalidadeTransporte", QStringLiteral("select * from tab_modalidade_transporte order by nm_modalidade"));
}
