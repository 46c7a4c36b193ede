#pragma once

#include <QString>

namespace platform::db {

// Where a clause of the statement itself begins: the first `clause` ("where",
// "order by", "from", ...) written as whole words (in any case unless `cs`
// asks for the case as given), with any blanks
// between its words, that is neither inside a string literal, a quoted name or
// a comment, nor inside parentheses (a sub-select's own clauses do not count).
// Searching starts at `from`. -1 when the statement has no such clause.
//
// Statements rewritten by the program (filters, orderings, counts) are cut
// here, so that a value typed by the user ("... order by ...", "where") or a
// sub-select never decides where the statement is cut.
qsizetype clausePosition(const QString& sql, const QString& clause, qsizetype from = 0,
                         Qt::CaseSensitivity cs = Qt::CaseInsensitive);

} // namespace platform::db
