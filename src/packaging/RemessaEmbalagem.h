#pragma once

// What the packaging remittance screens write and read besides their own
// datasets: the partial transfer of a line, the capture of a stock document's
// lines, and what printing a remittance completes. Every routine runs inside the
// transaction it is given and commits nothing; the screens run them in a unit
// of their own (NumaTransacao), so a failure leaves nothing of it.

#include "platform/db/Decimal.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace platform::db {
class Transaction;
}

// Runs `escreve` in a transaction of its own on the program's connection (waiting
// EsperaBloqueio for rows other workstations hold), committed once; on any failure
// it is rolled back and the failure goes on.
void NumaTransacao(const std::function<void(platform::db::Transaction&)>& escreve);

// The installation's caption in that TAB_PARAMETRO column, trimmed; empty when
// the installation has none.
QString LegendaDefinida(const QString& coluna);

// One line of a remittance (MOV_EMBALAGEM_PRODUTO).
struct LinhaRemessa {
    std::int64_t id = 0;
    std::int64_t idEmbalagem = 0;
    QString caneca; // CD_SUBDIVISAO
    std::int64_t idProduto = 0;
    std::int64_t idApresentacao = 0;
    platform::db::Decimal quantidade;
    QString serie;
    std::int64_t numero = 0;
    QString lote;
};

// The line of that id; false when it is gone.
bool LeLinhaRemessa(platform::db::Transaction& tr, std::int64_t idLinha, LinhaRemessa& linha);

// Writes a new line under a new key (retried when another workstation takes it);
// an empty series or lot is stored as NULL. Returns the key.
std::int64_t GravaLinhaRemessa(platform::db::Transaction& tr, const LinhaRemessa& linha);

// "Gerar Transferência": the line keeps `manter` and a new line at `destino` takes
// the rest, exactly (three decimals). Refusals show their message and end with
// the silent abort before anything is written. Returns the new line's id.
std::int64_t GeraTransferenciaParcial(platform::db::Transaction& tr, std::int64_t idLinha, const platform::db::Decimal& manter,
                                      const QString& destino);

// The stock document a capture reads.
struct DocumentoCaptura {
    std::int64_t idArmazena = 0;
    platform::db::Value idVendedor, dtReferencia, idCliFor;
};
// The stock document of that type and number; false when there is none.
bool LeDocumentoCaptura(platform::db::Transaction& tr, const QString& serie, std::int64_t numero, DocumentoCaptura& documento);

// One line of a captured document.
struct LinhaDocumento {
    QString serie;
    std::int64_t numero = 0;
    std::int64_t idProduto = 0;
    QString nomeProduto;
    QString apresentacao;
    std::int64_t idApresentacao = 0;
    platform::db::Decimal quantidade;
    QString lote;
};
QList<LinhaDocumento> LinhasDocumento(platform::db::Transaction& tr, std::int64_t idArmazena);

// How many of the remittance's lines point to an existing exit document.
int ContaLinhasSaida(platform::db::Transaction& tr, std::int64_t idEmbalagem);
// The exit documents of the remittance not yet remitted (their keys).
QList<std::int64_t> DocumentosSaidaNaoRemetidos(platform::db::Transaction& tr, std::int64_t idEmbalagem);
// Marks them remitted on `data`, each by its key.
void MarcaDocumentosRemetidos(platform::db::Transaction& tr, std::int64_t idEmbalagem, const QDate& data);
// The phase event of a printed remittance (-151) for the commercial document of
// the first row of the remittance's documents grouped by commercial document
// (those without one come first, and then nothing fires). Returns the new phase
// as text, empty when nothing changed.
constexpr int EventoRemessaEmbalagem = -151;
QString DisparaEventoRemessa(platform::db::Transaction& tr, std::int64_t idEmbalagem);
