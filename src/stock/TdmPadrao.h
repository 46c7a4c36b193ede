#pragma once

#include "platform/data/DataSet.h"

#include <QObject>

namespace platform::db {
class Transaction;
}

// The editable datasets shared by the register and document screens. They are
// bound to the main window's connection and default transaction; each writes its
// table through its update statements when the main window saves.
class TdmPadrao : public QObject {
    Q_OBJECT
public:
    explicit TdmPadrao(platform::db::Transaction& transacao, QObject* parent = nullptr);

    // "select * from TAB_PARAMETRO": masks, company name, confirmation switch.
    platform::data::DataSet* IBQ_Parametros;
    // The settings row as the settings screen edits it (every column).
    platform::data::DataSet* IBQ_CadastroParametro;
    platform::data::UpdateSql IBU_CadastroParametro;
    // The two display masks, read only.
    platform::data::DataSet* IBQ_MascaraParametro;
    // Movement reasons; a new one starts as an entry reason ('E').
    platform::data::DataSet* IBQ_MotivoMovimento;
    platform::data::UpdateSql IBU_MotivoMovimento;
    // Stock types; a new one starts with its five flags 'N'.
    platform::data::DataSet* IBQ_TipoEstoque;
    platform::data::UpdateSql IBU_TipoEstoque;
    // Product presentations.
    platform::data::DataSet* IBQ_ApresentacaoProduto;
    platform::data::UpdateSql IBU_ApresentacaoProduto;
    // Quality standards (list 51 of TAB_OPCAO_TABELA): code and description
    // required and unique within the list.
    platform::data::DataSet* IBQ_PadraoQualidade;
    platform::data::UpdateSql IBU_PadraoQualidade;
    // Storage locations.
    platform::data::DataSet* IBQ_LocalArmazenagem;
    platform::data::UpdateSql IBU_LocalArmazenagem;

    // Entry documents: headers whose reason is an entry reason, the list of one
    // header's lines (parameter idArmazena) and the lines themselves.
    platform::data::DataSet* IBQ_LancamentoEntrada;
    platform::data::UpdateSql IBU_LancamentoEntrada;
    platform::data::DataSet* IBQ_ConsultaProdutoEntrada;
    platform::data::DataSet* IBQ_ProdutoEntrada;
    platform::data::UpdateSql IBU_ProdutoEntrada;
    // The header the entry line screen works for: a new line takes it.
    std::int64_t iidArmazenaEntrada = 0;
    // The lookup fields of the entry datasets (reason, supplier, product code and name,
    // presentation, location, quality), once the lookup lists exist.
    void CamposListaEntrada();

    // Exit documents, as the entries (the lines' parameter is idArmazana).
    platform::data::DataSet* IBQ_LancamentoSaida;
    platform::data::UpdateSql IBU_LancamentoSaida;
    platform::data::DataSet* IBQ_ConsultaProdutoSaida;
    platform::data::DataSet* IBQ_ProdutoSaida;
    platform::data::UpdateSql IBU_ProdutoSaida;
    std::int64_t iidArmazenaSaida = 0;
    // The exits' lookup fields (reason from the exit reasons, customer, representative, lines).
    void CamposListaSaida();
    // The current stock query: balance rows with product, presentation, quality and
    // location (read only), and the statement its quick search starts from.
    platform::data::DataSet* IBQ_ConsultaEstoque;
    static QString SqlConsultaEstoque();
    // The movement query: movement lines with their header (read only), its statement
    // and its ordering; the lookup fields once the lookup lists exist.
    platform::data::DataSet* IBQ_ConsultaMovimentoEstoque;
    static QString SqlConsultaMovimentoEstoque();
    static QString OrdemConsultaMovimentoEstoque();
    void CamposConsultaMovimento();

    // A new document header: today, and the next header identity as its number.
    void NovoCabecalhoMovimento(platform::data::DataSet& cabecalho);
    // What every movement line must hold before it is saved: a new line belongs to
    // `idArmazena` and moves the stock by `fator` (+1 entry, -1 exit); a quantity below
    // zero is refused ("Quantidade inválida.") with the record left in edit.
    static void RegrasLinhaMovimento(platform::data::DataSet& linha, std::int64_t idArmazena, int fator);

    // How many other options of list 51 (not `id`) hold `valor` in `coluna`.
    int ContaOpcaoRepetida(std::int64_t id, const QString& coluna, const QString& valor);

    // Internal mail: the messages of SIS_COMUNICACAO (the mail screen sets the
    // list's statement and its parameter usuario), with the sender's and the
    // recipient's names over the users. A message read by its recipient is read
    // for good: a change or deletion of a message read meanwhile is refused and the
    // row shown again as stored; the reading stamp writes only its two columns.
    platform::data::DataSet* IBQ_CorreioInterno;
    platform::data::UpdateSql IBU_CorreioInterno;
    // One message for printing (parameter idComunicacao).
    platform::data::DataSet* IBQ_COMUNICACAO;
    // "select * from sis_usuario": the names of the mail's lookup fields and boxes.
    platform::data::DataSet* IBQ_Usuarios;

    // Task agenda: the tasks of TAB_TAREFA (the agenda screen replaces the statement
    // by its lists), with the names of their creator, starter, finisher and warned
    // user over the users. A new task is the user's, created now, to be brought up
    // today, with no department; a task is refused before it is posted when it warns
    // nobody (no user and no department).
    platform::data::DataSet* IBQ_AgendaTarefas;
    platform::data::UpdateSql IBU_AgendaTarefas;
    // The person's name of the tasks (NM_Pessoa), once the lookup lists exist.
    void CamposListaTarefas();

signals:
    // The settings row was written (captions among them): screens showing captions
    // apply them again. Delivered queued, after the save has committed.
    void LegendasAlteradas();

private:
    void CriaConsultasEstoque();
    void CriaCorreioInterno();
    void CriaAgendaTarefas();
    // Locks the message's row and refuses (message, row shown again as stored,
    // silent abort) when it was read or removed since it was shown.
    void VerificaMensagemNaoLida(platform::data::DataSet& d);
    platform::db::Transaction& transacao_;
};

extern TdmPadrao* dmPadrao;
