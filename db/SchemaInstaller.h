#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>

namespace schema {

// The scripts that make an empty database into one the program can use, in the
// order they run: tables, constraints, server objects, seed rows.
QStringList scriptNames();
QString scriptText(const QString& name);

// Runs every script on an attached, empty database.
void install(platform::db::Database& db);

// Brings a database made by an earlier version up to date: the balance upkeep,
// its unique key (merging rows of the same key first, sums kept) and the
// descending key indexes. Only what is missing is created. Returns whether
// anything was changed. Throws DatabaseError.
bool upgrade(platform::db::Database& db);

// Recomputes the selectivity of every index of the program's tables. Firebird
// computes it when an index is created (on empty tables, for a new database)
// and never again by itself; without it the optimizer takes bad plans on a
// database that has since been filled. Run after a bulk fill and by the
// upgrade tool. Throws DatabaseError.
void refreshStatistics(platform::db::Database& db);

// Creates the database file and installs the schema and seed in it.
// Throws DatabaseError; a failed install leaves no file behind.
void createDatabase(const QString& name, const platform::db::Database::Options& options = {});

} // namespace schema
