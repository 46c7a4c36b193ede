/*
 * Records how many units of each product of an order were counted, finds the products whose count
 * differs from what was ordered, and writes the stock exit that empties the order's separation
 * location. Every function works inside the caller's Transaction and commits nothing. The count
 * functions touch only mov_nf_comercio_item, and ContagemDiverge runs the statement that
 * ComandoDivergenciasContagem also hands out for listing, so the check and the list agree.
 * GravaSaidaContagem reads the order and the location's balances, then inserts one mov_armazena
 * header and its mov_armazena_pro lines, taking new keys as it goes.
 */
#include "shipping/ContagemConferencia.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using platform::db::DatabaseError;
using platform::db::Decimal;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;

namespace {

// As many tries as every other new key gets.
constexpr int TentativasChave = 12;

// A null column reads as a default-constructed Decimal, so lines with no ordered or counted
// quantity still take part in the sums below.
Decimal decimal(const Value& v)
{
    return v.isNull() ? Decimal() : v.toDecimal();
}

} // namespace

// There is no product filter: each line of the order is reset, whatever its product.
void ZeraContagemPedido(Transaction& transacao, int pedido)
{
    Query q(transacao, QStringLiteral(" update mov_nf_comercio_item mci set mci.qt_contagem_conferencia = 0  where mci.id_nf_comercio = :PEDIDO"));
    q.setParam(QStringLiteral("PEDIDO"), pedido);
    q.execute();
}

void RegistraContagemProduto(Transaction& transacao, int pedido, int produto, const Decimal& quantidade, bool acumula)
{
    // The key and the ordered quantity of one line of the product, kept so the update loop can run
    // after the select is closed.
    struct Linha {
        std::int64_t id;
        Decimal pedida;
    };
    std::vector<Linha> linhas;
    // Starts from the new quantity; with acumula the earlier counts of every line of this product
    // are added, so the total replaces all those counts at once.
    Decimal total = quantidade;
    {
        // Ordering by line key fixes which line fills first and which line is last and takes the
        // surplus.
        Query q(transacao, QStringLiteral(" select mci.id_nf_comercio_item, mci.qt_produto, mci.qt_contagem_conferencia"
                                          " from mov_nf_comercio_item mci where mci.id_nf_comercio = :PEDIDO and mci.id_produto = :PRODUTO"
                                          " order by mci.id_nf_comercio_item"));
        q.setParam(QStringLiteral("PEDIDO"), pedido);
        q.setParam(QStringLiteral("PRODUTO"), produto);
        q.open();
        while (q.next()) {
            linhas.push_back({q.value(0).toInteger(), decimal(q.value(1))});
            if (acumula)
                total += decimal(q.value(2));
        }
    }
    Query atualiza(transacao, QStringLiteral(" update mov_nf_comercio_item mci set mci.qt_contagem_conferencia = :QTDE"
                                             " where mci.id_nf_comercio_item = :LINHA"));
    Decimal resto = total;
    // Worked example: lines ordered 5, 3 and 4 with a total of 10 get 5 (min of 10 and 5), then 3
    // (min of 5 and 3), and the last line gets the 2 left. A total of 15 gives 5, 3 and 7. When
    // the order has no line with the product, nothing is written.
    for (std::size_t i = 0; i < linhas.size(); ++i) {
        Decimal parte = resto;
        if (i + 1 < linhas.size()) {
            // A negative ordered quantity is raised to a default Decimal, so it cannot make the
            // rest grow.
            const Decimal pedida = std::max(linhas[i].pedida, Decimal());
            parte = std::min(resto, pedida);
        }
        resto -= parte;
        atualiza.setParam(QStringLiteral("QTDE"), parte);
        atualiza.setParam(QStringLiteral("LINHA"), linhas[i].id);
        atualiza.execute();
    }
}

QString ComandoDivergenciasContagem()
{
    return QStringLiteral(
        " select mci.id_produto, cp.cd_produto,"
        " (select first 1 pri.nm_produto from mov_nf_comercio_item pri where pri.id_nf_comercio = mci.id_nf_comercio"
        " and pri.id_produto = mci.id_produto order by pri.id_nf_comercio_item) as nm_produto,"
        " Sum(Coalesce(mci.qt_produto, 0)) as qtde_pedido, Sum(Coalesce(mci.qt_contagem_conferencia, 0)) as qtde_armazenagem,"
        " Sum(Coalesce(mci.qt_produto, 0)) - Sum(Coalesce(mci.qt_contagem_conferencia, 0)) as qtde_diferenca"
        " from mov_nf_comercio_item mci inner join cad_produto cp on (cp.id_produto = mci.id_produto)"
        " where mci.id_nf_comercio = :idNfComercio"
        " group by mci.id_nf_comercio, mci.id_produto, cp.cd_produto"
        " having Sum(Coalesce(mci.qt_produto, 0)) <> Sum(Coalesce(mci.qt_contagem_conferencia, 0))"
        " order by cp.cd_produto");
}

bool ContagemDiverge(Transaction& transacao, int pedido)
{
    Query q(transacao, ComandoDivergenciasContagem());
    q.setParam(QStringLiteral("idNfComercio"), pedido);
    q.open();
    // A single row from the HAVING clause is enough to show that some product differs.
    return q.next();
}

int MotivoSaidaConfigurado(Transaction& transacao)
{
    Query q(transacao, QStringLiteral(" select tab.id_motivo_saida from tab_parametro tab"));
    q.open();
    // Only the first row of tab_parametro is read; an empty table and a null column both give 0.
    if (!q.next() || q.value(0).isNull())
        return 0;
    return int(q.value(0).toInteger());
}

int GravaSaidaContagem(Transaction& transacao, int pedido, int motivo)
{
    Query ped(transacao, QStringLiteral(" select mc.id_nf_comercio, mc.nr_nota_fiscal, mc.id_destinatario_remetente, mc.id_local_armazena"
                                        " from mov_nf_comercio mc where mc.id_nf_comercio = :PEDIDO"));
    ped.setParam(QStringLiteral("PEDIDO"), pedido);
    ped.open();
    if (!ped.next())
        throw std::runtime_error("Pedido " + std::to_string(pedido) + " não encontrado.");
    // The values are copied out before the query is closed, and the inserts below use them.
    const Value numero = ped.value(1), cliente = ped.value(2), local = ped.value(3);
    ped.close();

    // GravaComNovaChave supplies the header's key to this insert and returns it; the lines below
    // refer to the header through that key.
    const int cabecalho = GravaComNovaChave(transacao, QStringLiteral("mov_armazena"), QStringLiteral("id_armazena"), [&](int id) {
        Query q(transacao, QStringLiteral(" insert into mov_armazena (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO,"
                                          " ID_CLI_FOR, ID_NF_COMERCIO, TP_NF_COMERCIO) values (:ID, 'EX', :NUMERO, :MOTIVO, :DATA,"
                                          " :CLIENTE, :PEDIDO, 3)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NUMERO"), numero);
        q.setParam(QStringLiteral("MOTIVO"), motivo);
        q.setParam(QStringLiteral("DATA"), Hoje());
        q.setParam(QStringLiteral("CLIENTE"), cliente);
        q.setParam(QStringLiteral("PEDIDO"), pedido);
        q.execute();
    });

    // There is no filter on product or quantity, so each balance row of the location gets a line,
    // in balance-key order.
    Query saldos(transacao, QStringLiteral(" select mea.id_produto, mea.id_apres_produto, mea.id_local_armazena, mea.qt_est_armazena,"
                                           " mea.no_lote, mea.id_padrao_qualidade from mov_est_armazena mea"
                                           " where mea.id_local_armazena = :LOCAL order by mea.id_est_armazena"));
    saldos.setParam(QStringLiteral("LOCAL"), local);
    saldos.open();
    // All rows are fetched and the cursor is closed before the first insert runs.
    const std::vector<platform::db::Row> linhas = saldos.fetchAll();
    saldos.close();

    // One prepared insert for every line; the key is read once and then counted
    // on, and read again only when another workstation took one meanwhile.
    Query insere(transacao, QStringLiteral(" insert into mov_armazena_pro (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                                           " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                                           " values (:ID, :CABECALHO, :PRODUTO, :APRES, :LOCAL, :QTDE, -1, :LOTE, :PADRAO)"));
    const QString tabela = QStringLiteral("mov_armazena_pro"), coluna = QStringLiteral("id_armazena_pro");
    // ProximoID is not read when there are no balance rows; 0 is then never used.
    int proximo = linhas.empty() ? 0 : ProximoID(transacao, tabela, coluna);
    for (const platform::db::Row& l : linhas) {
        for (int vez = 1;; ++vez) {
            insere.setParam(QStringLiteral("ID"), proximo);
            insere.setParam(QStringLiteral("CABECALHO"), cabecalho);
            insere.setParam(QStringLiteral("PRODUTO"), l[0]);
            insere.setParam(QStringLiteral("APRES"), l[1]);
            insere.setParam(QStringLiteral("LOCAL"), l[2]);
            insere.setParam(QStringLiteral("QTDE"), l[3]);
            insere.setParam(QStringLiteral("LOTE"), l[4].isNull() ? Value() : Value(l[4].toString()));
            insere.setParam(QStringLiteral("PADRAO"), l[5]);
            try {
                insere.execute();
                break;
            } catch (const DatabaseError& e) {
                // Any other database error, or a key dispute on the twelfth try, goes to the
                // caller with the unit still open.
                if (!DisputaDeChave(e, coluna) || vez >= TentativasChave)
                    throw;
            }
            PausaDisputaDeChave(vez);
            // Never tries the same key twice: when 40 failed and ProximoID still says 38, the next
            // try uses 41; when it says 45, the next try uses 45.
            proximo = std::max(proximo + 1, ProximoID(transacao, tabela, coluna));
        }
        ++proximo;
    }
    return cabecalho;
}
