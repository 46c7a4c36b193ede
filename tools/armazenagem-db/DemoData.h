#pragma once
#include "platform/db/Database.h"
#include <QString>

// Demonstration data: a Brazilian hardware and building-material distributor
// with its registers, warehouse, stock documents, orders in every shipping
// phase, transport modalities, users and internal mail, scaled by a product
// count. Users first meet the program through it, and benchmarks use it to
// make large databases.
namespace demo {

// products: how many rows CAD_PRODUTO gets (at least 20; a handful of them are
// returnable packaging articles and materials for internal use). Persons, locations,
// documents and orders grow with it. seed: the same seed gives the same data
// (dates are relative to the day of the fill).
struct Options { int products = 200; unsigned seed = 20261212; };

// What fill() wrote. entryDocuments / exitDocuments count MOV_ARMAZENA headers by
// the type of their reason (transfer halves and item-counting exits included);
// orders counts the commercial documents in the shipping phases -3 to -6; users
// counts the users added (positive identities).
struct Summary { int products = 0, persons = 0, locations = 0, entryDocuments = 0, exitDocuments = 0, movementLines = 0, orders = 0, users = 0; };

// Fills an attached database that has the schema and seed rows and nothing else.
// Deterministic for a given seed. Runs in one transaction: all or nothing. Throws DatabaseError.
Summary fill(platform::db::Database& db, const Options& options);

// True when a CPF (11 digits) or CNPJ (14 digits), digits only, has valid check digits.
bool validCnpjCpf(const QString& digits);

}
