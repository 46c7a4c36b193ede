#pragma once

#include "platform/data/DataSet.h"

#include <QObject>

namespace platform::db {
class Transaction;
}

// Read-only lists for the drop-down lookups. Screens reopen the ones they use
// each time they are shown or activated, so that registers edited elsewhere show up.
class TdmLookUp : public QObject {
    Q_OBJECT
public:
    explicit TdmLookUp(platform::db::Transaction& transacao, QObject* parent = nullptr);

    platform::data::DataSet *IBQ_Pessoas, *IBQ_CodigoPessoa, *IBQ_CodigoCliente, *IBQ_ClienteFornecedor;
    platform::data::DataSet *IBQ_Vendedor, *IBQ_Representante, *IBQ_CodigoRepresentante, *IBQ_Empresa, *IBQ_Usuarios;
    platform::data::DataSet *IBQ_Produto, *IBQ_CodigoProduto, *IBQ_ProdutoControleEstoque, *IBQ_ProdutoEmbalagem;
    platform::data::DataSet *IBQ_ApresentacaoProduto, *IBQ_LocalArmazenagem, *IBQ_TipoEstoque;
    platform::data::DataSet *IBQ_MotivoMovimentoEntrada, *IBQ_MotivoMovimentoSaida, *IBQ_MotivoMovimento;
    platform::data::DataSet *IBQ_PadraoQualidade, *IBQ_ClassificaoABC, *IBQ_GrupoProduto, *IBQ_TipoProduto, *IBQ_Atividade;
    platform::data::DataSet *IBQ_Parametro, *IBQ_Cidades, *IBQ_Estado, *IBQ_ModalidadeTransporte;

private:
    platform::data::DataSet* lista(const char* nome, const QString& sql);
    platform::db::Transaction& transacao_;
};

extern TdmLookUp* dmLookUp;
