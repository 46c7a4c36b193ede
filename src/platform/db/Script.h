#pragma once

#include <QString>
#include <QStringList>

namespace platform::db {

class Transaction;

// Splits an SQL script into statements. Statements end with the current
// terminator (";" unless "SET TERM x ;" changed it); "--" and "/* */" comments
// and quoted texts are respected. SET TERM lines themselves are not returned.
QStringList splitScript(const QString& script);

// Runs every statement of a script on the transaction, as written (no named
// parameters). Schema statements are committed as they run, so that later
// statements see the objects; the rest is committed at the end.
// On failure the transaction is rolled back and the DatabaseError names the statement.
void runScript(Transaction& tr, const QString& script);

} // namespace platform::db
