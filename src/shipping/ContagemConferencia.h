#pragma once

// What the item count of an order writes: the counted quantities of its lines,
// the products whose count differs from the order, and the stock exit that
// empties the separation location once the count agrees.

#include "platform/db/Decimal.h"

#include <QString>

namespace platform::db {
class Transaction;
}

// Sets the counted quantity of every line of the order to 0. Nothing is committed.
void ZeraContagemPedido(platform::db::Transaction& transacao, int pedido);

// Records a count of a product of the order. With `acumula` the quantity is
// added to what was counted of the product so far, otherwise it replaces it.
// The product's count is kept once, however many lines of the order carry the
// product: it is spread over those lines in line order, each up to its ordered
// quantity, any surplus on the last line. Nothing is committed.
void RegistraContagemProduto(platform::db::Transaction& transacao, int pedido, int produto, const platform::db::Decimal& quantidade,
                             bool acumula);

// The products of an order whose count differs from the ordered quantity, one
// row per product (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO of its first line,
// QTDE_PEDIDO, QTDE_ARMAZENAGEM, QTDE_DIFERENCA = ordered minus counted),
// compared exactly; parameter :idNfComercio is the order.
QString ComandoDivergenciasContagem();

// Whether some product of the order was counted differently from what it asks for.
bool ContagemDiverge(platform::db::Transaction& transacao, int pedido);

// TAB_PARAMETRO.ID_MOTIVO_SAIDA, the reason of the exits the program writes;
// 0 when none is configured.
int MotivoSaidaConfigurado(platform::db::Transaction& transacao);

// The counting exit of an order: a header of series 'EX' (number = the order's
// NR_NOTA_FISCAL, the reason given, today, the customer, the order, origin 3)
// and one line per balance row of the order's separation location, whatever
// its product and quantity (0 included), each taking the row's quantity, lot and
// standard as they are, with factor -1. Keys are the highest plus one, retried
// when another workstation takes one at the same moment. Returns the header's
// key. Nothing is committed: the caller commits it with the phase change.
int GravaSaidaContagem(platform::db::Transaction& transacao, int pedido, int motivo);
