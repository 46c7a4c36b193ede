#pragma once

// Writing a stock transfer: two MOV_ARMAZENA headers of one series and number
// (the exit half and the entry half), their lines, and the reasons remembered in
// TAB_PARAMETRO, all in one transaction with one commit.

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QString>

#include <cstdint>
#include <vector>

namespace platform::db {
class Database;
class Transaction;
} // namespace platform::db

struct CabecalhoTransferencia {
    QString serie;
    QString numero;
    QDate data;
    std::int64_t motivoSaida = 0;
    std::int64_t motivoEntrada = 0;
    std::int64_t pessoaDestino = 0; // the exit half's person
    std::int64_t pessoaOrigem = 0;  // the entry half's person
    QString observacao;
};

// One line of either half.
struct LinhaTransferencia {
    std::int64_t produto = 0;
    platform::db::Value apresentacao; // null: not written
    std::int64_t local = 0;
    platform::db::Decimal quantidade;
    QString lote;                     // empty: null
    platform::db::Value padrao;       // null or 0: not written
};

struct TransferenciaGravada {
    std::int64_t idSaida = 0;
    std::int64_t idEntrada = 0;
};

// The next number of a series: the highest number plus one, "1" for a series
// without documents. The series goes in as a quoted literal.
QString ProximoNumeroSerie(platform::db::Transaction& transacao, const QString& serie);

// Writes the transfer on a transaction of its own on `db`: the exit header and its
// lines (factor -1), the entry header and its lines (factor +1), and the reasons
// saved in the settings, then one commit. Keys are the highest plus one; a key
// another workstation takes meanwhile is retried. On any failure everything is
// rolled back and the error is raised: nothing of the transfer stays.
TransferenciaGravada GravaTransferencia(platform::db::Database& db, const CabecalhoTransferencia& cabecalho,
                                        const std::vector<LinhaTransferencia>& saidas,
                                        const std::vector<LinhaTransferencia>& entradas);
