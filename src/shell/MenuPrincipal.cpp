/*
 * Describes the main window's menu bar as data: an ordered list of top-level menu captions and an
 * ordered table of entries. Each entry names its menu by that caption, along with its own caption,
 * handler name, screen class and component name, a factory for the screen, optional query
 * fragments, a record request and an action to run once the screen is shown. Both lists are
 * function-local statics built on the first call and returned by reference for the rest of the
 * program, so callers may keep the references. Every factory comes from one template that wraps a
 * default construction of the screen class, and rows that open no screen leave the factory empty.
 */
#include "shell/MenuPrincipal.h"

#include "collaboration/TfrmAgendaTarefas.h"
#include "collaboration/TfrmCorreioInterno.h"
#include "collaboration/TfrmSobre.h"
#include "movements/TfrmConsultaEstoqueAtual.h"
#include "movements/TfrmConsultaMovimentoEstoque.h"
#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmLancamentoSaida.h"
#include "movements/TfrmTransferenciaEstoque.h"
#include "movements/TfrmRecalcularEstoqueAtual.h"
#include "packaging/TfrmLancamentoRemessaEmbalagem.h"
#include "reports/TfrmDivergenciasMovimentoEstoque.h"
#include "reports/TfrmGeraPlanilhasDiferencaEstoque.h"
#include "reports/TfrmMovimentosProdutoData.h"
#include "reports/TfrmParRelComparativoEstoque.h"
#include "reports/TfrmParEstoqueArmazenagem.h"
#include "reports/TfrmParPlanilhaEstoqueFisico.h"
#include "reports/TfrmParRelConsignacaoPorProduto.h"
#include "reports/TfrmParRelConsignacaoPorResponsavel.h"
#include "reports/TfrmParRelEstoque.h"
#include "reports/TfrmParRelEstoqueDisponivelVenda.h"
#include "reports/TfrmParRelEstoqueLocal.h"
#include "reports/TfrmParRelEstoqueProduto.h"
#include "reports/TfrmParRelDeclaracaoProdutosPoderTerceiros.h"
#include "reports/TfrmParRelEmbalagemNaoDevolvidas.h"
#include "reports/TfrmParRelHistoricoMovimento.h"
#include "reports/TfrmParRelImportacao.h"
#include "reports/TfrmParRelMovimentoEstoque.h"
#include "reports/TfrmParRelPedidosNaoRemetidos.h"
#include "reports/TfrmParRelProdutosNaoRemetidos.h"
#include "reports/TfrmParRelResumoEstoqueDisponivel.h"
#include "shipping/TfrmConferenciaPedido.h"
#include "shipping/TfrmExpedicaoPedido.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "shipping/TfrmTranferenciaArmazenagem.h"
#include "stock/TelasSimples.h"
#include "stock/TfrmConfiguracoesGerais.h"
#include "stock/TfrmLocalArmazenagem.h"
#include "stock/TfrmMotivoMovimento.h"
#include "stock/TfrmTipoEstoque.h"

#include <QStringList>

// Returns the seven top-level captions in menu-bar order. The '&' marks the mnemonic letter and is
// part of the caption, so an entry's menu field must repeat it exactly, as in "&Arquivo" and
// "A&juda". That string is the only thing tying an entry to its menu, so a typo there leaves the
// entry under no shown menu.
const QStringList& MenusPrincipais()
{
    // Built once, on the first call; C++ runs the initialisation of a local static a single time
    // even when first calls race, and the list then lives until the program ends.
    static const QStringList menus = {QStringLiteral("&Arquivo"), QStringLiteral("Tabelas"), QStringLiteral("Movimentos"),
                                      QStringLiteral("Estoque"), QStringLiteral("Controle de Embalagens"),
                                      QStringLiteral("Utilitários"), QStringLiteral("A&juda")};
    // A reference to the static, not a copy, so it stays valid after the call returns and costs
    // nothing to call again.
    return menus;
}

namespace {

// Turns a screen class into the factory stored in EntradaMenu::cria, so each row names its class
// once instead of spelling out a lambda. Tela must be default-constructible and derive from
// QWidget, or the lambda's result does not convert to QWidget*; a wrong class is caught at compile
// time rather than when the menu is clicked.
template <class Tela>
std::function<QWidget*()> cria()
{
    // The lambda captures nothing, so the std::function holds no state and is cheap to copy. Every
    // call makes a fresh screen with no parent, so the caller owns it and must parent or delete
    // it; calling the factory twice gives two independent screens.
    return [] { return new Tela(); };
}

} // namespace

// Returns the table that drives the menu bar. Rows appear in the order their menus list them, so a
// new screen is added by inserting its row among its menu's rows. Fields are positional, in the
// declaration order of EntradaMenu (menu, titulo, comando, classe, tela, cria, where, orderBy,
// procura, depois). A {} stands for an unused field, and a missing or extra brace shifts every
// later value into the wrong field. Each orderBy fragment carries its own "order by" keyword; for
// example, "order by dt_remessa desc" sorts on dt_remessa descending.
const QList<EntradaMenu>& EntradasMenu()
{
    // Three row shapes occur. A separator has the caption "-" and every other field empty. "&Sair"
    // has only a handler name, with no class, component name or factory. Every other row opens a
    // screen, and only a few of them set the optional fields. Configurações da Armazenagem passes
    // the procura "id_parametro, 1" (field, then value) and a depois that calls
    // DesabilitaBotoes(false). Its static_cast is correct only because this same row's factory
    // builds a TfrmConfiguracoesGerais, so the two must change together. The where fragments come
    // in two shapes: the Padrões de Qualidade one starts with "where", the Lançamento ones with "
    // and". The two shapes are not interchangeable.
    static const QList<EntradaMenu> entradas = {
        {QStringLiteral("&Arquivo"), QStringLiteral("Configurações da Armazenagem"), QStringLiteral("ConfiguraesGerais1Click"),
         QStringLiteral("TfrmConfiguracoesGerais"), QStringLiteral("frmConfiguracoesGerais"), cria<TfrmConfiguracoesGerais>(), {}, {},
         QStringLiteral("id_parametro, 1"),
         [](QWidget* tela) { static_cast<TfrmConfiguracoesGerais*>(tela)->DesabilitaBotoes(false); }},
        {QStringLiteral("&Arquivo"), QStringLiteral("&Sair"), QStringLiteral("Sair1Click"), {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Motivos de Movimento"), QStringLiteral("MotivosdeMovimento1Click"),
         QStringLiteral("TfrmMotivoMovimento"), QStringLiteral("frmMotivoMovimento"), cria<TfrmMotivoMovimento>(), {},
         QStringLiteral("order by ds_motivo_mov"), {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Tipos de Estoque"), QStringLiteral("TiposdeEstoque1Click"), QStringLiteral("TfrmTipoEstoque"),
         QStringLiteral("frmTipoEstoque"), cria<TfrmTipoEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Locais de Armazenagem"), QStringLiteral("LocaisdeArmazenagem1Click"),
         QStringLiteral("TfrmLocalArmazenagem"), QStringLiteral("frmLocalArmazenagem"), cria<TfrmLocalArmazenagem>(), {},
         QStringLiteral("order by ds_local_armazena"), {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Apresentações do Produto"), QStringLiteral("ApresentaesdoProduto1Click"),
         QStringLiteral("TfrmApresentacaoProduto"), QStringLiteral("frmApresentacaoProduto"), cria<TfrmApresentacaoProduto>(), {},
         QStringLiteral("order by ds_apres_produto"), {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Padrões de Qualidade"), QStringLiteral("PadresdeQualidade1Click"),
         QStringLiteral("TfrmPadraoQualidade"), QStringLiteral("frmPadraoQualidade"), cria<TfrmPadraoQualidade>(),
         QStringLiteral("where id_tabela = 51"), QStringLiteral("order by cd_opcao_tabela"), {}, {}},
        {QStringLiteral("Tabelas"), QStringLiteral("Imprimir Etiqueda do Volume"), QStringLiteral("ImprimirEtiquedadoVolume1Click"),
         QStringLiteral("TfrmParImprimirEtiquetaVolume"), QStringLiteral("frmParImprimirEtiquetaVolume"),
         cria<TfrmParImprimirEtiquetaVolume>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Lançamento de Entradas"), QStringLiteral("LanamentodeEntradas1Click"),
         QStringLiteral("TfrmLancamentoEntrada"), QStringLiteral("frmLancamentoEntrada"), cria<TfrmLancamentoEntrada>(),
         QStringLiteral(" and tmm.tp_mov = 'E'"), {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Lançamento de Saídas"), QStringLiteral("LanamentodeSadas1Click"),
         QStringLiteral("TfrmLancamentoSaida"), QStringLiteral("frmLancamentoSaida"), cria<TfrmLancamentoSaida>(),
         QStringLiteral(" and tmm.tp_mov = 'S'"), {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Transfêrencia de Estoque"), QStringLiteral("TransfrenciadeEstoque1Click"),
         QStringLiteral("TfrmTransferenciaEstoque"), QStringLiteral("frmTransferenciaEstoque"), cria<TfrmTransferenciaEstoque>(), {}, {},
         {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Transferência com Alteração de Produto"),
         QStringLiteral("TransfernciacomAlteraodeProduto1Click"), QStringLiteral("TfrmTranferenciaArmazenagem"),
         QStringLiteral("frmTranferenciaArmazenagem"), cria<TfrmTranferenciaArmazenagem>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Conferência de Pedidos"), QStringLiteral("ConfernciadoPedido1Click"),
         QStringLiteral("TfrmConferenciaPedido"), QStringLiteral("frmConferenciaPedido"), cria<TfrmConferenciaPedido>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Expedição de Pedidos"), QStringLiteral("ExpediodePedidos1Click"),
         QStringLiteral("TfrmExpedicaoPedido"), QStringLiteral("frmExpedicaoPedido"), cria<TfrmExpedicaoPedido>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("-"), {}, {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Consultar Movimentos de Estoque"), QStringLiteral("ConsultaMovimentosEstoque1Click"),
         QStringLiteral("TfrmConsultaMovimentoEstoque"), QStringLiteral("frmConsultaMovimentoEstoque"), cria<TfrmConsultaMovimentoEstoque>(),
         {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("-"), {}, {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Relatório de Histórico do Movimento"),
         QStringLiteral("RelatriodeHistricodpMovimento1Click"), QStringLiteral("TfrmParRelHistoricoMovimento"),
         QStringLiteral("frmParRelHistoricoMovimento"), cria<TfrmParRelHistoricoMovimento>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Relatório de Movimentos de Estoque"),
         QStringLiteral("RelatriodeMovimentosdeEstoque1Click"), QStringLiteral("TfrmParRelMovimentoEstoque"),
         QStringLiteral("frmParRelMovimentoEstoque"), cria<TfrmParRelMovimentoEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Relatório de Pedidos Não Remetidos"),
         QStringLiteral("RelatriodePedidosNoRemetidos1Click"), QStringLiteral("TfrmParRelPedidosNaoRemetidos"),
         QStringLiteral("frmParRelPedidosNaoRemetidos"), cria<TfrmParRelPedidosNaoRemetidos>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Relatório de Produtos Não Remetidos"),
         QStringLiteral("RelatriodeProdutosNoRemetidos1Click"), QStringLiteral("TfrmParRelProdutosNaoRemetidos"),
         QStringLiteral("frmParRelProdutosNaoRemetidos"), cria<TfrmParRelProdutosNaoRemetidos>(), {}, {}, {}, {}},
        {QStringLiteral("Movimentos"), QStringLiteral("Relatório de Importação"), QStringLiteral("RelatriodeImportao1Click"),
         QStringLiteral("TfrmParRelImportacao"), QStringLiteral("frmParRelImportacao"), cria<TfrmParRelImportacao>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Consultar Estoque Físico Atual"), QStringLiteral("ConsultaEstoqueAtual1Click"),
         QStringLiteral("TfrmConsultaEstoqueAtual"), QStringLiteral("frmConsultaEstoqueAtual"), cria<TfrmConsultaEstoqueAtual>(), {},
         QStringLiteral("order by cd_produto, sg_local_armazena"), {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Recalcular Estoque Físico Atual"), QStringLiteral("RecalcularEstoqueAtual1Click"),
         QStringLiteral("TfrmRecalcularEstoqueAtual"), QStringLiteral("frmRecalcularEstoqueAtual"), cria<TfrmRecalcularEstoqueAtual>(), {}, {},
         {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("-"), {}, {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Estoque Físico do Produto e Tipo de Estoque"),
         QStringLiteral("RelatriodeEstoqueporProduto1Click"), QStringLiteral("TfrmParRelEstoqueProduto"),
         QStringLiteral("frmParRelEstoqueProduto"), cria<TfrmParRelEstoqueProduto>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Estoque Físico por Local"), QStringLiteral("RelatriodeEstoqueporLocal1Click"),
         QStringLiteral("TfrmParRelEstoqueLocal"), QStringLiteral("frmParRelEstoqueLocal"), cria<TfrmParRelEstoqueLocal>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Estoque Físico do Produto"), QStringLiteral("RelatriodoEstoquedoProduto1Click"),
         QStringLiteral("TfrmParRelEstoque"), QStringLiteral("frmParRelEstoque"), cria<TfrmParRelEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Estoque Físico Disponível para Venda"),
         QStringLiteral("RelatriodoEstoqueDisponvel1Click"), QStringLiteral("TfrmParRelEstoqueDisponivelVenda"),
         QStringLiteral("frmParRelEstoqueDisponivelVenda"), cria<TfrmParRelEstoqueDisponivelVenda>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Estoque Físico por Tipo de Estoque"),
         QStringLiteral("RelatriodeResumodoEstoqueDisponvel1Click"), QStringLiteral("TfrmParRelResumoEstoqueDisponivel"),
         QStringLiteral("frmParRelResumoEstoqueDisponivel"), cria<TfrmParRelResumoEstoqueDisponivel>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Divergências nos Estoques Físico e Contábil"),
         QStringLiteral("RelatrioComparativodeEstoque1Click"), QStringLiteral("TfrmParRelComparativoEstoque"),
         QStringLiteral("frmParRelComparativoEstoque"), cria<TfrmParRelComparativoEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Declaração de Produtos em Poder de Terceiros"),
         QStringLiteral("DeclaraodeProdutosemPoderdeTerceiros1Click"), QStringLiteral("TfrmParRelDeclaracaoProdutosPoderTerceiros"),
         QStringLiteral("frmParRelDeclaracaoProdutosPoderTerceiros"), cria<TfrmParRelDeclaracaoProdutosPoderTerceiros>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Consignação por Responsável"),
         QStringLiteral("RelatriodeConsignaopoResponsvel1Click"), QStringLiteral("TfrmParRelConsignacaoPorResponsavel"),
         QStringLiteral("frmParRelConsignacaoPorResponsavel"), cria<TfrmParRelConsignacaoPorResponsavel>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Relatório de Consignação por Produto"),
         QStringLiteral("RelatriodeConsignaoporProduto1Click"), QStringLiteral("TfrmParRelConsignacaoPorProduto"),
         QStringLiteral("frmParRelConsignacaoPorProduto"), cria<TfrmParRelConsignacaoPorProduto>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Planilha de Valor do Estoque Físico"),
         QStringLiteral("mniPlanilhadeEstoquedaArmazenagem1Click"), QStringLiteral("TfrmParEstoqueArmazenagem"),
         QStringLiteral("frmParEstoqueArmazenagem"), cria<TfrmParEstoqueArmazenagem>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Gerar Acertos no Estoque Contábil"),
         QStringLiteral("GerarPlanilhasdasDiferenasnoEstoque1Click"), QStringLiteral("TfrmGeraPlanilhasDiferencaEstoque"),
         QStringLiteral("frmGeraPlanilhasDiferencaEstoque"), cria<TfrmGeraPlanilhasDiferencaEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Planilha Detalhada do Estoque Físico"), QStringLiteral("PlanilhadeEstoqueFsico1Click"),
         QStringLiteral("TfrmParPlanilhaEstoqueFisico"), QStringLiteral("frmParPlanilhaEstoqueFisico"), cria<TfrmParPlanilhaEstoqueFisico>(),
         {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Divergências nos Movimentos Físico e Contábil"),
         QStringLiteral("DivergnciasnosMovimentosdeEstoque1Click"), QStringLiteral("TfrmDivergenciasMovimentoEstoque"),
         QStringLiteral("frmDivergenciasMovimentoEstoque"), cria<TfrmDivergenciasMovimentoEstoque>(), {}, {}, {}, {}},
        {QStringLiteral("Estoque"), QStringLiteral("Movimentos Físico e Contábil do Produto em uma Data"),
         QStringLiteral("MovimentosdoProdutoemUmaData1Click"), QStringLiteral("TfrmMovimentosProdutoData"),
         QStringLiteral("frmMovimentosProdutoData"), cria<TfrmMovimentosProdutoData>(), {}, {}, {}, {}},
        {QStringLiteral("Controle de Embalagens"), QStringLiteral("Remessa de Embalagem"), QStringLiteral("RemessadeEmbalagem1Click"),
         QStringLiteral("TfrmLancamentoRemessaEmbalagem"), QStringLiteral("frmLancamentoRemessaEmbalagem"),
         cria<TfrmLancamentoRemessaEmbalagem>(), {}, QStringLiteral("order by dt_remessa desc"), {}, {}},
        {QStringLiteral("Controle de Embalagens"), QStringLiteral("Relatório de Embalagem não Devolvidas"),
         QStringLiteral("RelatriodeEmbalagemnoDevolvidas1Click"), QStringLiteral("TfrmParRelEmbalagemNaoDevolvidas"),
         QStringLiteral("frmParRelEmbalagemNaoDevolvidas"), cria<TfrmParRelEmbalagemNaoDevolvidas>(), {}, {}, {}, {}},
        {QStringLiteral("Utilitários"), QStringLiteral("Correio Interno"), QStringLiteral("miCorreioInternoClick"),
         QStringLiteral("TfrmCorreioInterno"), QStringLiteral("frmCorreioInterno"), cria<TfrmCorreioInterno>(), {}, {}, {}, {}},
        {QStringLiteral("Utilitários"), QStringLiteral("Agenda de Tarefas"), QStringLiteral("AgendadeTarefas1Click"),
         QStringLiteral("TfrmAgendaTarefas"), QStringLiteral("frmAgendaTarefas"), cria<TfrmAgendaTarefas>(), {}, {}, {}, {}},
        // An entry without a handler does nothing.
        {QStringLiteral("A&juda"), QStringLiteral("Ajuda do Orvalen Armazenagem"), {}, {}, {}, {}, {}, {}, {}, {}},
        {QStringLiteral("A&juda"), QStringLiteral("Sobre o Orvalen Armazenagem"), QStringLiteral("SobreoorvalenArmazenagem1Click"),
         QStringLiteral("TfrmSobre"), QStringLiteral("frmSobre"), cria<TfrmSobre>(), {}, {}, {}, {}},
    };
    // As with the menu list, this is a reference to the static table, valid for the program's
    // lifetime. Lookups by comando or tela must scan it. Nothing here prevents duplicates: all
    // separators share the caption "-" and an empty comando.
    return entradas;
}
