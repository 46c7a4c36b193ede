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

// The select-list expression that yields the result column `column`: a
// qualified column ("cp1.CD_PRODUTO" for the item "cp1.cd_produto" or
// "cp1.cd_produto as CD_PRODUTO"), a computed item in parentheses, or the name
// itself when the list has no item of that name (a "*" list). Filters and
// orderings written on a result column use it, so that a column two joined
// tables share, or one renamed by its item, is named as the statement means it.
QString selectExpression(const QString& sql, const QString& column);

} // namespace platform::db
