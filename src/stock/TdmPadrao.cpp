/*
 * Builds the main data module: register datasets for settings, motivos, stock types,
 * presentations, quality standards and locations, plus entry and exit movement headers with their
 * lines. Each register dataset gets insert, update, delete and refresh SQL generated from its
 * column list and holds its edits as cached updates. Hooks fill defaults on new records and
 * validate before posting. Refusals go through recusa, which warns and then throws
 * platform::Abort, so the hook never returns normally. Lookup fields are added only if dmLookUp
 * exists when the module is built, and new lines take their header id from iidArmazenaEntrada or
 * iidArmazenaSaida, which must be set first.
 */
#include "stock/TdmPadrao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "stock/TdmLookUp.h"
#include "platform/db/Query.h"
#include "platform/widgets/Messages.h"

// Null until the code that creates the module assigns it.
TdmPadrao* dmPadrao = nullptr;

using platform::data::DataSet;
using platform::data::UpdateSql;

namespace {

// The four statements of a register table: insert of the columns, update of every
// column (the key included) where the key is the old key, delete and refresh by key.
UpdateSql atualizacao(const QString& tabela, const QString& chave, const QStringList& colunas)
{
    // Example: tabela TAB, chave ID and colunas {ID, DS} give insert into TAB (ID, DS) values
    // (:ID, :DS); update TAB set ID = :ID, DS = :DS where ID = :OLD_ID; delete from TAB where ID =
    // :OLD_ID; and select * from TAB where ID = :ID. The names go into the text as given, so they
    // must be the table's real column names.
    QStringList parametros, atribuicoes;
    for (const QString& c : colunas) {
        parametros << QLatin1Char(':') + c;
        atribuicoes << c + QStringLiteral(" = :") + c;
    }
    // The multi-argument QString::arg replaces every occurrence of a marker, which is why %3 in
    // the update and %2 in the delete and refresh each put the key in twice.
    return {QStringLiteral("insert into %1 (%2) values (%3)").arg(tabela, colunas.join(QStringLiteral(", ")), parametros.join(QStringLiteral(", "))),
            QStringLiteral("update %1 set %2 where %3 = :OLD_%3").arg(tabela, atribuicoes.join(QStringLiteral(", ")), chave),
            QStringLiteral("delete from %1 where %2 = :OLD_%2").arg(tabela, chave),
            QStringLiteral("select * from %1 where %2 = :%2").arg(tabela, chave)};
}

DataSet* cadastro(QObject* dono, platform::db::Transaction& transacao, const char* nome, const QString& sql, const UpdateSql& atualizacao)
{
    // The dataset is owned by dono through its Qt parent and is named after the member it is
    // stored in.
    auto* ds = new DataSet(transacao, sql, dono);
    ds->setObjectName(QString::fromLatin1(nome));
    // Gets the address of the caller's UpdateSql. Every caller here passes an IBU_ member of
    // TdmPadrao, which lives as long as the module, never a temporary.
    ds->setUpdateObject(&atualizacao);
    // With cached updates, posted edits are held in the dataset until its updates are applied to
    // the database.
    ds->setCachedUpdates(true);
    return ds;
}

void legendas(DataSet* ds, std::initializer_list<std::pair<const char*, const char*>> campos)
{
    // Field names are Latin-1 identifiers, but labels carry accents, as in "Divisão", hence
    // fromUtf8 for the label only.
    for (const auto& [campo, legenda] : campos)
        ds->declareField(QString::fromLatin1(campo)).setDisplayLabel(QString::fromUtf8(legenda));
}

void recusa(const QString& mensagem)
{
    // The warning comes first because the throw that follows leaves the calling hook and whatever
    // called it; nothing after a recusa call runs.
    platform::widgets::Messages::warning(mensagem);
    throw platform::Abort();
}

} // namespace

namespace {

const QStringList& colunasCabecalho()
{
    // The function-local static is built once, on the first call, and shared by the entry and exit
    // header update statements, so both write the same twelve columns with ID_ARMAZENA as the key.
    static const QStringList c = {QStringLiteral("ID_ARMAZENA"), QStringLiteral("TP_DOCUMENTO"), QStringLiteral("NO_DOCUMENTO"),
                                  QStringLiteral("ID_MOTIVO"), QStringLiteral("DT_MOVIMENTO"), QStringLiteral("ID_CLI_FOR"),
                                  QStringLiteral("NO_REFERENCIA"), QStringLiteral("DT_REFERENCIA"), QStringLiteral("ID_VENDEDOR"),
                                  QStringLiteral("TX_OBSERVACAO"), QStringLiteral("ID_NF_COMERCIO"), QStringLiteral("TP_NF_COMERCIO")};
    return c;
}

const QStringList& colunasLinha()
{
    // Shared the same way by entry and exit lines. ID_ARMAZENA and VL_FATOR_MOV are among the
    // written columns, so the values RegrasLinhaMovimento sets are stored.
    static const QStringList c = {QStringLiteral("ID_ARMAZENA_PRO"), QStringLiteral("ID_ARMAZENA"), QStringLiteral("ID_PRODUTO"),
                                  QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("ID_LOCAL_ARMAZENA"), QStringLiteral("QT_ARMAZENA_PRO"),
                                  QStringLiteral("VL_FATOR_MOV"), QStringLiteral("NO_LOTE"), QStringLiteral("ID_PADRAO_QUALIDADE")};
    return c;
}

// The lines of one header with what the lists show of them.
QString consultaLinhas()
{
    // The inner joins leave out a line whose product, presentation or location row is missing. The
    // left join keeps a line whose standard matches no option row, such as one stored with -9, and
    // shows cd_opcao_tabela as null for it. :idArmazena must be set before opening.
    return QStringLiteral(
        "select map.id_armazena_pro, map.id_armazena, map.id_produto, cp.cd_produto, cp.nm_produto, tap.sg_apres_produto,"
        " tla.sg_local_armazena, map.no_lote, tot.cd_opcao_tabela, map.qt_armazena_pro"
        " from mov_armazena_pro map"
        " inner join cad_produto cp on (cp.id_produto = map.id_produto)"
        " inner join tab_apres_produto tap on (tap.id_apres_produto = map.id_apres_produto)"
        " inner join tab_local_armazena tla on (tla.id_local_armazena = map.id_local_armazena)"
        " left join tab_opcao_tabela tot on (tot.id_opcao_tabela = map.id_padrao_qualidade)"
        " where map.id_armazena = :idArmazena"
        " order by cp.cd_produto, tap.sg_apres_produto, tla.sg_local_armazena");
}

void legendasLinha(DataSet* ds)
{
    legendas(ds, {{"ID_PRODUTO", "Produto"}, {"ID_APRES_PRODUTO", "Apresentação"}, {"ID_LOCAL_ARMAZENA", "Local"},
                  {"QT_ARMAZENA_PRO", "Qtde"}, {"NO_LOTE", "Lote"}, {"ID_PADRAO_QUALIDADE", "Padrão"}});
    ds->declareField(QStringLiteral("QT_ARMAZENA_PRO")).setTag(2); // the quantity mask
    ds->declareField(QStringLiteral("ID_PADRAO_QUALIDADE")).setRequired(true);
}

void camposListaLinha(DataSet* ds)
{
    // Only lkNomeProduto is checked, as the marker that all five fields exist, so a second call
    // adds nothing; with no dmLookUp the lines get no lookup fields at all.
    if (!dmLookUp || ds->findField(QStringLiteral("lkNomeProduto")))
        return;
    // Each lookup field takes the key in this dataset, the list to search, the key column in that
    // list and the column shown. For example, lkCodigoProduto shows the CD_PRODUTO of the
    // IBQ_CodigoProduto row whose ID_PRODUTO equals the line's ID_PRODUTO.
    ds->addLookupField(QStringLiteral("lkCodigoProduto"), QStringLiteral("ID_PRODUTO"), dmLookUp->IBQ_CodigoProduto,
                       QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"))
        .setDisplayLabel(QStringLiteral("Código"));
    ds->addLookupField(QStringLiteral("lkNomeProduto"), QStringLiteral("ID_PRODUTO"), dmLookUp->IBQ_Produto, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"))
        .setDisplayLabel(QStringLiteral("Produto"));
    ds->addLookupField(QStringLiteral("lkApresentacao"), QStringLiteral("ID_APRES_PRODUTO"), dmLookUp->IBQ_ApresentacaoProduto,
                       QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("SG_APRES_PRODUTO"))
        .setDisplayLabel(QStringLiteral("Apresentação"));
    ds->addLookupField(QStringLiteral("lkLocal"), QStringLiteral("ID_LOCAL_ARMAZENA"), dmLookUp->IBQ_LocalArmazenagem,
                       QStringLiteral("ID_LOCAL_ARMAZENA"), QStringLiteral("SG_LOCAL_ARMAZENA"))
        .setDisplayLabel(QStringLiteral("Local"));
    // The standard is matched on ID_OPCAO_TABELA, so a line stored with -9 shows a code only if an
    // option row has that id.
    ds->addLookupField(QStringLiteral("lkPadraoQualidade"), QStringLiteral("ID_PADRAO_QUALIDADE"), dmLookUp->IBQ_PadraoQualidade,
                       QStringLiteral("ID_OPCAO_TABELA"), QStringLiteral("CD_OPCAO_TABELA"))
        .setDisplayLabel(QStringLiteral("Padrão"));
}

} // namespace

// The module keeps a reference to the transaction for ContaOpcaoRepetida and
// NovoCabecalhoMovimento, so the transaction must outlive it.
TdmPadrao::TdmPadrao(platform::db::Transaction& transacao, QObject* parent) : QObject(parent), transacao_(transacao)
{
    setObjectName(QStringLiteral("dmPadrao"));
    // A plain read of the settings row with no update statements; writes go through
    // IBQ_CadastroParametro.
    IBQ_Parametros = new DataSet(transacao, QStringLiteral("select * from TAB_PARAMETRO"), this);
    IBQ_Parametros->setObjectName(QStringLiteral("IBQ_Parametros"));

    // The program adds its version columns at start; the settings screen writes the
    // columns it has always had.
    IBU_CadastroParametro = atualizacao(
        QStringLiteral("TAB_PARAMETRO"), QStringLiteral("ID_PARAMETRO"),
        {QStringLiteral("ID_PARAMETRO"), QStringLiteral("NM_LOCAL_ARM"), QStringLiteral("NM_DIVISAO_ARM"), QStringLiteral("NM_SUB_DIVISAO_ARM"),
         QStringLiteral("NM_LOTE_PRODUTO"), QStringLiteral("NM_PADRAO_PRODUTO"), QStringLiteral("NM_GRUPO_PRODUTO"),
         QStringLiteral("DS_APRESENTACAO"), QStringLiteral("NM_CT_FABRICA"), QStringLiteral("NM_CT_OUTROS_2"), QStringLiteral("NM_CT_OUTROS_3"),
         QStringLiteral("NM_CT_OUTROS_4"), QStringLiteral("NM_CT_OUTROS_5"), QStringLiteral("NM_CT_OUTROS_6"), QStringLiteral("NM_CT_OUTROS_7"),
         QStringLiteral("NM_CT_OUTROS_8"), QStringLiteral("NM_CT_OUTROS_9"), QStringLiteral("FM_MASCARA_QUANTIDADE"),
         QStringLiteral("FM_MASCARA_VALOR"), QStringLiteral("ID_MOTIVO_SAIDA"), QStringLiteral("ID_MOTIVO_ENTRADA"),
         QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("ID_EMPRESA"), QStringLiteral("NM_EMPRESA"), QStringLiteral("NM_SISTEMA"),
         QStringLiteral("LOGO_EMPRESA"), QStringLiteral("NO_CNPJCPF"), QStringLiteral("ST_USAR_ENTER"), QStringLiteral("ST_CONFIRMA_SAIR"),
         QStringLiteral("ST_LOGIN_USUARIO_WINDOWS"), QStringLiteral("ST_PESQUISA_EXATA_PESSOA")});
    IBQ_CadastroParametro = cadastro(this, transacao, "IBQ_CadastroParametro", QStringLiteral("select * from tab_parametro"), IBU_CadastroParametro);
    // LegendasAlteradas runs each time the settings dataset emits updatesApplied.
    connect(IBQ_CadastroParametro, &DataSet::updatesApplied, this, &TdmPadrao::LegendasAlteradas);
    legendas(IBQ_CadastroParametro, {{"NM_LOCAL_ARM", "Local"}, {"NM_DIVISAO_ARM", "Divisão"}, {"NM_SUB_DIVISAO_ARM", "Sub-Divisão"},
                                     {"NM_LOTE_PRODUTO", "Lote"}, {"NM_PADRAO_PRODUTO", "Padrão"}, {"NM_GRUPO_PRODUTO", "Grupo do Produto"},
                                     {"DS_APRESENTACAO", "Apresentação"}});
    // The settings are one row: it is never added to nor removed, whatever asks.
    IBQ_CadastroParametro->beforeInsert = [](DataSet&) {
        recusa(QStringLiteral("As configurações da armazenagem têm um único registro: não é possível incluir outro."));
    };
    IBQ_CadastroParametro->beforeDelete = [](DataSet&) {
        recusa(QStringLiteral("As configurações da armazenagem têm um único registro: ele não pode ser excluído."));
    };

    IBQ_MascaraParametro = new DataSet(transacao, QStringLiteral("select fm_mascara_valor, fm_mascara_quantidade from tab_parametro"), this);
    IBQ_MascaraParametro->setObjectName(QStringLiteral("IBQ_MascaraParametro"));

    IBU_MotivoMovimento = atualizacao(QStringLiteral("TAB_MOTIVO_MOV"), QStringLiteral("ID_MOTIVO_MOV"),
                                      {QStringLiteral("ID_MOTIVO_MOV"), QStringLiteral("DS_MOTIVO_MOV"), QStringLiteral("TP_MOV")});
    IBQ_MotivoMovimento = cadastro(this, transacao, "IBQ_MotivoMovimento", QStringLiteral("select * from tab_motivo_mov"), IBU_MotivoMovimento);
    legendas(IBQ_MotivoMovimento, {{"DS_MOTIVO_MOV", "Descrição do Motivo"}, {"TP_MOV", "Tipo"}});
    // New motivos default to 'E'. TdmLookUp splits its motivo lists by TP_MOV = 'E' and 'S', so a
    // new motivo appears in the entry list unless its type is changed.
    IBQ_MotivoMovimento->onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("TP_MOV")).setValue(QStringLiteral("E")); };

    IBU_TipoEstoque = atualizacao(QStringLiteral("TAB_TP_ESTOQUE"), QStringLiteral("ID_TP_ESTOQUE"),
                                  {QStringLiteral("ID_TP_ESTOQUE"), QStringLiteral("DS_TP_ESTOQUE"), QStringLiteral("ST_MULTI_APRES"),
                                   QStringLiteral("ST_MULTI_PRODUTO"), QStringLiteral("ST_MULTI_LOTE"), QStringLiteral("ST_MULTI_LOCAL"),
                                   QStringLiteral("ST_DISPONIVEL_VENDA")});
    IBQ_TipoEstoque = cadastro(this, transacao, "IBQ_TipoEstoque", QStringLiteral("select * from tab_tp_estoque"), IBU_TipoEstoque);
    legendas(IBQ_TipoEstoque, {{"DS_TP_ESTOQUE", "Tipo de Estoque"}});
    // A new stock type starts with each of the five ST_ flags at 'N' rather than null.
    IBQ_TipoEstoque->onNewRecord = [](DataSet& d) {
        for (const char* f : {"ST_MULTI_APRES", "ST_MULTI_PRODUTO", "ST_MULTI_LOTE", "ST_MULTI_LOCAL", "ST_DISPONIVEL_VENDA"})
            d.fieldByName(QString::fromLatin1(f)).setValue(QStringLiteral("N"));
    };

    IBU_ApresentacaoProduto = atualizacao(QStringLiteral("TAB_APRES_PRODUTO"), QStringLiteral("ID_APRES_PRODUTO"),
                                          {QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("DS_APRES_PRODUTO")});
    IBQ_ApresentacaoProduto =
        cadastro(this, transacao, "IBQ_ApresentacaoProduto", QStringLiteral("select * from TAB_APRES_PRODUTO"), IBU_ApresentacaoProduto);
    legendas(IBQ_ApresentacaoProduto, {{"SG_APRES_PRODUTO", "Sigla"}, {"DS_APRES_PRODUTO", "Descrição"}});

    IBU_PadraoQualidade = atualizacao(QStringLiteral("TAB_OPCAO_TABELA"), QStringLiteral("ID_OPCAO_TABELA"),
                                      {QStringLiteral("ID_OPCAO_TABELA"), QStringLiteral("ID_TABELA"), QStringLiteral("CD_OPCAO_TABELA"),
                                       QStringLiteral("DS_OPCAO_TABELA")});
    IBQ_PadraoQualidade = cadastro(this, transacao, "IBQ_PadraoQualidade",
                                   QStringLiteral("select * from tab_opcao_tabela where id_tabela = 51 order by cd_opcao_tabela"), IBU_PadraoQualidade);
    legendas(IBQ_PadraoQualidade, {{"CD_OPCAO_TABELA", "Sigla"}, {"DS_OPCAO_TABELA", "Descrição"}});
    // ID_TABELA is set to 51, the value the select above and ContaOpcaoRepetida filter on, so a
    // new standard shows up in this list and is checked against it.
    IBQ_PadraoQualidade->onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("ID_TABELA")).setValue(51); };
    // The checks run in order and the first failure refuses the post: empty sigla, empty
    // description, then duplicates. ContaOpcaoRepetida skips the row's own id, so saving row 7
    // again with sigla "A" counts only the other rows: 0 lets it post, 1 gives "Sigla já
    // cadastrada".
    IBQ_PadraoQualidade->beforePost = [this](DataSet& d) {
        const QString codigo = d.fieldByName(QStringLiteral("CD_OPCAO_TABELA")).asString();
        const QString descricao = d.fieldByName(QStringLiteral("DS_OPCAO_TABELA")).asString();
        const std::int64_t id = d.fieldByName(QStringLiteral("ID_OPCAO_TABELA")).asInteger();
        if (codigo.isEmpty())
            recusa(QStringLiteral("O Campo Sigla é obrigatório."));
        if (descricao.isEmpty())
            recusa(QStringLiteral("O Campo Descrição é Obrigatório."));
        if (ContaOpcaoRepetida(id, QStringLiteral("CD_OPCAO_TABELA"), codigo) > 0)
            recusa(QStringLiteral("Sigla já cadastrada"));
        if (ContaOpcaoRepetida(id, QStringLiteral("DS_OPCAO_TABELA"), descricao) > 0)
            recusa(QStringLiteral("Descrição já cadastrada"));
    };

    IBU_LocalArmazenagem = atualizacao(
        QStringLiteral("TAB_LOCAL_ARMAZENA"), QStringLiteral("ID_LOCAL_ARMAZENA"),
        {QStringLiteral("ID_LOCAL_ARMAZENA"), QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("DS_LOCAL_ARMAZENA"), QStringLiteral("ID_TP_ESTOQUE"),
         QStringLiteral("CD_LOCAL"), QStringLiteral("CD_DIVISAO"), QStringLiteral("CD_SUB_DIVISAO"), QStringLiteral("ID_RESPONSAVEL"),
         QStringLiteral("VL_COMPRIMENTO"), QStringLiteral("VL_LARGURA"), QStringLiteral("VL_ALTURA"), QStringLiteral("VL_VOLUME_MAX"),
         QStringLiteral("CD_CLASSE_ABC")});
    IBQ_LocalArmazenagem =
        cadastro(this, transacao, "IBQ_LocalArmazenagem", QStringLiteral("select * from tab_local_armazena"), IBU_LocalArmazenagem);
    legendas(IBQ_LocalArmazenagem, {{"SG_LOCAL_ARMAZENA", "Sigla"}, {"DS_LOCAL_ARMAZENA", "Descrição"}, {"ID_TP_ESTOQUE", "Tipo de Estoque"},
                                    {"ID_RESPONSAVEL", "Responsável"}, {"CD_LOCAL", "Código do Local"}, {"CD_DIVISAO", "Código da Divisão"},
                                    {"CD_SUB_DIVISAO", "Código da Sub-Divisão"}, {"VL_COMPRIMENTO", "Comprimento"}, {"VL_LARGURA", "Largura"},
                                    {"VL_ALTURA", "Altura"}, {"VL_VOLUME_MAX", "Volume Máximo"}, {"CD_CLASSE_ABC", "Classe ABC"}});
    // The four size columns display with digit grouping and two decimals, e.g. 1234.5 as 1,234.50
    // in a locale using those separators.
    for (const char* c : {"VL_COMPRIMENTO", "VL_LARGURA", "VL_ALTURA", "VL_VOLUME_MAX"})
        IBQ_LocalArmazenagem->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("#,###,##0.00"));

    IBU_LancamentoEntrada = atualizacao(QStringLiteral("MOV_ARMAZENA"), QStringLiteral("ID_ARMAZENA"), colunasCabecalho());
    // The inner join keeps only headers whose ID_MOTIVO matches a row of TAB_MOTIVO_MOV.
    IBQ_LancamentoEntrada = cadastro(this, transacao, "IBQ_LancamentoEntrada",
                                     QStringLiteral("select ma.* from mov_armazena ma inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"),
                                     IBU_LancamentoEntrada);
    legendas(IBQ_LancamentoEntrada, {{"TP_DOCUMENTO", "Série"}, {"NO_DOCUMENTO", "Nº Documento"}, {"DT_MOVIMENTO", "Data Entrada"},
                                     {"ID_MOTIVO", "Motivo"}, {"ID_CLI_FOR", "Fornecedor"}, {"NO_REFERENCIA", "Nº Referência"},
                                     {"DT_REFERENCIA", "Previsão Entrega"}, {"TX_OBSERVACAO", "Observações"}});
    for (const char* c : {"DT_MOVIMENTO", "DT_REFERENCIA"})
        IBQ_LancamentoEntrada->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    // Each new header gets its date and document number before the user edits it.
    IBQ_LancamentoEntrada->onNewRecord = [this](DataSet& d) { NovoCabecalhoMovimento(d); };

    // A read-only view of one header's lines through consultaLinhas, with codes and siglas in
    // place of ids; entry and exit each have their own.
    IBQ_ConsultaProdutoEntrada = new DataSet(transacao, consultaLinhas(), this);
    IBQ_ConsultaProdutoEntrada->setObjectName(QStringLiteral("IBQ_ConsultaProdutoEntrada"));
    legendas(IBQ_ConsultaProdutoEntrada, {{"CD_PRODUTO", "Código"}, {"NM_PRODUTO", "Produto"}, {"SG_APRES_PRODUTO", "Apresentação"},
                                          {"NO_LOTE", "Lote"}, {"CD_OPCAO_TABELA", "Padrão"}, {"SG_LOCAL_ARMAZENA", "Local"},
                                          {"QT_ARMAZENA_PRO", "Qtde"}});

    IBU_ProdutoEntrada = atualizacao(QStringLiteral("MOV_ARMAZENA_PRO"), QStringLiteral("ID_ARMAZENA_PRO"), colunasLinha());
    // Edits the lines of the header whose id is bound to :idArmazena.
    IBQ_ProdutoEntrada = cadastro(this, transacao, "IBQ_ProdutoEntrada",
                                  QStringLiteral("select * from mov_armazena_pro where id_armazena = :idArmazena"), IBU_ProdutoEntrada);
    legendasLinha(IBQ_ProdutoEntrada);
    // RegrasLinhaMovimento runs first, so a negative quantity is refused before the -9 default is
    // applied; on insert it also stamps iidArmazenaEntrada and factor 1.
    IBQ_ProdutoEntrada->beforePost = [this](DataSet& d) {
        RegrasLinhaMovimento(d, iidArmazenaEntrada, 1);
        // An entry without a quality standard is stored with none (-9).
        if (d.fieldByName(QStringLiteral("ID_PADRAO_QUALIDADE")).isNull())
            d.fieldByName(QStringLiteral("ID_PADRAO_QUALIDADE")).setValue(-9);
    };
    // Adds the entry lookup fields now that both entry datasets exist; it does nothing if dmLookUp
    // is still null.
    CamposListaEntrada();

    IBU_LancamentoSaida = atualizacao(QStringLiteral("MOV_ARMAZENA"), QStringLiteral("ID_ARMAZENA"), colunasCabecalho());
    IBQ_LancamentoSaida = cadastro(this, transacao, "IBQ_LancamentoSaida",
                                   QStringLiteral("select ma.* from mov_armazena ma inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"),
                                   IBU_LancamentoSaida);
    legendas(IBQ_LancamentoSaida, {{"TP_DOCUMENTO", "Série"}, {"NO_DOCUMENTO", "Nº documento"}, {"DT_MOVIMENTO", "Data Saída"},
                                   {"ID_MOTIVO", "Motivo"}, {"ID_CLI_FOR", "Cliente"}, {"ID_VENDEDOR", "Representante"},
                                   {"DT_REFERENCIA", "Data Remessa"}, {"TX_OBSERVACAO", "Observações"}});
    for (const char* c : {"DT_MOVIMENTO", "DT_REFERENCIA"})
        IBQ_LancamentoSaida->declareField(QString::fromLatin1(c)).setDisplayFormat(QStringLiteral("dd/mm/yyyy"));
    IBQ_LancamentoSaida->onNewRecord = [this](DataSet& d) { NovoCabecalhoMovimento(d); };

    IBQ_ConsultaProdutoSaida = new DataSet(transacao, consultaLinhas(), this);
    IBQ_ConsultaProdutoSaida->setObjectName(QStringLiteral("IBQ_ConsultaProdutoSaida"));
    legendas(IBQ_ConsultaProdutoSaida, {{"CD_PRODUTO", "Código"}, {"NM_PRODUTO", "Produto"}, {"SG_APRES_PRODUTO", "Apresentação"},
                                        {"NO_LOTE", "Lote"}, {"CD_OPCAO_TABELA", "Padrão"}, {"SG_LOCAL_ARMAZENA", "Local"},
                                        {"QT_ARMAZENA_PRO", "Qtde"}});

    IBU_ProdutoSaida = atualizacao(QStringLiteral("MOV_ARMAZENA_PRO"), QStringLiteral("ID_ARMAZENA_PRO"), colunasLinha());
    IBQ_ProdutoSaida = cadastro(this, transacao, "IBQ_ProdutoSaida",
                                QStringLiteral("select * from mov_armazena_pro where id_armazena = :idArmazana"), IBU_ProdutoSaida);
    legendasLinha(IBQ_ProdutoSaida);
    // An exit has no default standard: a line without one is refused by the required check.
    IBQ_ProdutoSaida->beforePost = [this](DataSet& d) { RegrasLinhaMovimento(d, iidArmazenaSaida, -1); };
    CamposListaSaida();
    // These run last, after every movement dataset exists.
    CriaConsultasEstoque();
    CriaCorreioInterno();
    CriaAgendaTarefas();
}

// Adds the motivo and supplier lookups to the entry header once, guarded by lkMotivo, then the
// line lookups. A call made before dmLookUp exists adds nothing, and a later call adds only what
// is still missing.
void TdmPadrao::CamposListaEntrada()
{
    if (!dmLookUp)
        return;
    DataSet* c = IBQ_LancamentoEntrada;
    if (!c->findField(QStringLiteral("lkMotivo"))) {
        // The motivo list here holds only TP_MOV = 'E' motivos; the exit header uses the 'S' list.
        c->addLookupField(QStringLiteral("lkMotivo"), QStringLiteral("ID_MOTIVO"), dmLookUp->IBQ_MotivoMovimentoEntrada,
                          QStringLiteral("ID_MOTIVO_MOV"), QStringLiteral("DS_MOTIVO_MOV"))
            .setDisplayLabel(QStringLiteral("Motivo"));
        // The table shows the person only when it is a customer or a supplier.
        c->addLookupField(QStringLiteral("lkFornecedor"), QStringLiteral("ID_CLI_FOR"), dmLookUp->IBQ_ClienteFornecedor,
                          QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"))
            .setDisplayLabel(QStringLiteral("Fornecedor"));
    }
    camposListaLinha(IBQ_ProdutoEntrada);
}

void TdmPadrao::CamposListaSaida()
{
    if (!dmLookUp)
        return;
    DataSet* c = IBQ_LancamentoSaida;
    if (!c->findField(QStringLiteral("lkMotivo"))) {
        c->addLookupField(QStringLiteral("lkMotivo"), QStringLiteral("ID_MOTIVO"), dmLookUp->IBQ_MotivoMovimentoSaida,
                          QStringLiteral("ID_MOTIVO_MOV"), QStringLiteral("DS_MOTIVO_MOV"))
            .setDisplayLabel(QStringLiteral("Motivo"));
        c->addLookupField(QStringLiteral("lkFornecedor"), QStringLiteral("ID_CLI_FOR"), dmLookUp->IBQ_ClienteFornecedor,
                          QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"))
            .setDisplayLabel(QStringLiteral("Cliente"));
        // Only exit headers show a representative, read from ID_VENDEDOR.
        c->addLookupField(QStringLiteral("lkRepresentante"), QStringLiteral("ID_VENDEDOR"), dmLookUp->IBQ_Representante,
                          QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"))
            .setDisplayLabel(QStringLiteral("Representante"));
    }
    camposListaLinha(IBQ_ProdutoSaida);
}

// Called from onNewRecord of both header datasets. DT_MOVIMENTO takes Hoje(), and the value
// ProximoID returns for mov_armazena.id_armazena on the module's transaction becomes the document
// number; ID_ARMAZENA itself is not set here.
void TdmPadrao::NovoCabecalhoMovimento(DataSet& cabecalho)
{
    cabecalho.fieldByName(QStringLiteral("DT_MOVIMENTO")).setValue(Hoje());
    cabecalho.fieldByName(QStringLiteral("NO_DOCUMENTO")).setValue(ProximoID(transacao_, QStringLiteral("mov_armazena"), QStringLiteral("id_armazena")));
}

// Called from the line beforePost hooks with the current header id and the factor: 1 for entries,
// -1 for exits.
void TdmPadrao::RegrasLinhaMovimento(DataSet& linha, std::int64_t idArmazena, int fator)
{
    // The header id and factor are stamped only on insert, so editing a saved line keeps the
    // header and direction it was stored with.
    if (linha.state() == platform::data::DataSetState::Insert) {
        linha.fieldByName(QStringLiteral("ID_ARMAZENA")).setValue(idArmazena);
        linha.fieldByName(QStringLiteral("VL_FATOR_MOV")).setValue(fator);
    }
    // A line moves the stock by its factor; a negative quantity would move it the other way.
    const platform::data::Field& qt = linha.fieldByName(QStringLiteral("QT_ARMAZENA_PRO"));
    // A null quantity passes, and so does zero, which is not negative; -5 is refused with
    // "Quantidade inválida.".
    if (!qt.isNull() && qt.asDecimal().isNegative())
        recusa(QStringLiteral("Quantidade inválida."));
}

// Counts the options of table 51, other than the one with this id, whose coluna equals valor; the
// beforePost hook refuses the post when the count is above zero.
int TdmPadrao::ContaOpcaoRepetida(std::int64_t id, const QString& coluna, const QString& valor)
{
    // The value goes as a parameter: whatever the user typed is compared, never run.
    platform::db::Query q(transacao_, QStringLiteral(" select count(*) as qtde from tab_opcao_tabela where id_tabela = 51 and ") + coluna
                                          + QStringLiteral(" = :VALOR and ID_OPCAO_TABELA <> :ID"));
    q.setParam(QStringLiteral("VALOR"), valor);
    q.setParam(QStringLiteral("ID"), id);
    q.open();
    // count(*) yields one row; if next() finds none, the result is 0.
    return q.next() ? int(q.value(0).toInteger()) : 0;
}
