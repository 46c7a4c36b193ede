#pragma once
#include "platform/db/Database.h"
#include <QString>

#include <vector>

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
// counts the users added (positive identities); grants the SIS_EVENTO_AUTORIZADO rows.
struct Summary { int products = 0, persons = 0, locations = 0, entryDocuments = 0, exitDocuments = 0, movementLines = 0, orders = 0, users = 0, grants = 0; };

// A screen of the program as its registration (the registration user activating
// it) records it in the permission tables: its component name and caption, whether
// it is a register screen (which also gets the five record pseudo-components) and
// its buttons by component name, class name and description (caption without "&").
// The demo registers these screens the same way and grants every one of their
// components to every demo group, so that a new user can try each screen and
// button. A new screen, or a new button on a screen, adds its row here.
struct ScreenButton { QString name, className, caption; };
struct Screen { QString name, caption; bool registerScreen = false; std::vector<ScreenButton> buttons; };
const std::vector<Screen>& screens();

// The record pseudo-components of register screens: name and caption.
const std::vector<ScreenButton>& recordPseudoComponents();

// Fills an attached database that has the schema and seed rows and nothing else.
// Deterministic for a given seed. Runs in one transaction: all or nothing. Throws DatabaseError.
Summary fill(platform::db::Database& db, const Options& options);

// True when a CPF (11 digits) or CNPJ (14 digits), digits only, has valid check digits.
bool validCnpjCpf(const QString& digits);

}
