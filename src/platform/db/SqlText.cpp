/*
 * Finds clauses and select-list items in SQL text without parsing it. scan walks the characters,
 * skipping string literals, quoted names and comments while tracking parenthesis depth, and hands
 * every other character to a callback. clausePosition uses it to find whole-word clauses at depth
 * 0. selectExpression uses it to find the select list's top-level commas and then matches each
 * item to find the expression behind a result column name.
 */
#include "platform/db/SqlText.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

namespace platform::db {

namespace {

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'$';
}

// The end of the clause's words when they start at `i`, or -1.
qsizetype matchWords(const QString& sql, qsizetype i, const QStringList& words, Qt::CaseSensitivity cs)
{
    // A match must start a word and end one: "border by" and "orderby" are not "order by", while
    // "order   by" is.
    if (i > 0 && isWordChar(sql.at(i - 1)))
        return -1;
    qsizetype p = i;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
            // Words after the first need at least one blank before them.
            const qsizetype antes = p;
            while (p < sql.size() && sql.at(p).isSpace())
                ++p;
            if (p == antes)
                return -1;
        }
        const QString& word = words.at(w);
        if (QStringView(sql).mid(p, word.size()).compare(word, cs) != 0)
            return -1;
        p += word.size();
        if (p < sql.size() && isWordChar(sql.at(p)))
            return -1;
    }
    return p;
}


// Walks the statement's own text: calls `at(i)` for every character outside
// string literals, quoted names and comments, with the parenthesis depth at
// that point, until it returns true. Returns that position, or -1.
template <typename F>
qsizetype scan(const QString& sql, F at)
{
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        // An unclosed quote runs the scan to the end of the text; nothing inside quotes reaches
        // the callback.
        if (c == u'\'' || c == u'"') {
            // A literal or a quoted name; a doubled quote stays inside it.
            ++i;
            while (i < n) {
                if (sql.at(i) == c) {
                    if (i + 1 < n && sql.at(i + 1) == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            ++i;
            continue;
        }
        // The newline itself is not skipped, so it is passed to the callback.
        if (c == u'-' && i + 1 < n && sql.at(i + 1) == u'-') {
            while (i < n && sql.at(i) != u'\n')
                ++i;
            continue;
        }
        if (c == u'/' && i + 1 < n && sql.at(i + 1) == u'*') {
            const qsizetype fim = sql.indexOf(QLatin1String("*/"), i + 2);
            i = fim < 0 ? n : fim + 2;
            continue;
        }
        // Parentheses themselves never reach the callback, and an unmatched ")" leaves the depth
        // at 0 instead of going negative.
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth > 0)
                --depth;
        } else if (at(i, depth)) {
            return i;
        }
        ++i;
    }
    return -1;
}

} // namespace

qsizetype clausePosition(const QString& sql, const QString& clause, qsizetype from, Qt::CaseSensitivity cs)
{
    const QStringList words = clause.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return -1;
    // Example: in "select a from t where x in (select b from u where c = 1) order by a", the outer
    // "where" is found, because the inner one is at depth 1.
    return scan(sql, [&](qsizetype i, int depth) { return depth == 0 && i >= from && matchWords(sql, i, words, cs) >= 0; });
}

QString selectExpression(const QString& sql, const QString& column)
{
    const qsizetype select = clausePosition(sql, QStringLiteral("select"));
    const qsizetype from = clausePosition(sql, QStringLiteral("from"));
    if (select < 0 || from <= select)
        return column;
    // Skips the six letters of "select".
    const qsizetype inicio = select + 6;
    QList<qsizetype> virgulas;
    // Collects the commas at depth 0 between the select list start and FROM, so commas inside
    // function calls or sub-selects do not split items; FROM closes the last item.
    scan(sql, [&](qsizetype i, int depth) {
        if (i >= from)
            return true;
        if (depth == 0 && i > inicio && sql.at(i) == u',')
            virgulas.append(i);
        return false;
    });
    virgulas.append(from);
    static const QRegularExpression prefixo(QStringLiteral("^\\s*(distinct|all|first\\s+\\d+|skip\\s+\\d+)\\s+"),
                                            QRegularExpression::CaseInsensitiveOption);
    // The item's own expression and the name it gives the column: "x.COL",
    // "x.COL as NAME", "expression NAME".
    static const QRegularExpression item(
        QStringLiteral("^\\s*(.*?)(?:\\s+as)?\\s+([A-Za-z_][A-Za-z0-9_$]*)\\s*$|^\\s*((?:[A-Za-z_][A-Za-z0-9_$]*\\.)?([A-Za-z_][A-Za-z0-9_$]*))\\s*$"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression simples(QStringLiteral("^(?:[A-Za-z_][A-Za-z0-9_$]*\\.)?[A-Za-z_][A-Za-z0-9_$]*$"));
    qsizetype anterior = inicio;
    bool primeiro = true;
    for (const qsizetype fim : virgulas) {
        QString texto = sql.mid(anterior, fim - anterior);
        anterior = fim + 1;
        // Only the first item can carry a leading DISTINCT, ALL, FIRST n or SKIP n.
        if (primeiro) {
            texto.remove(prefixo);
            primeiro = false;
        }
        // Example: "cp1.cd_produto" has no blank, so only the second alternative matches, giving
        // expression "cp1.cd_produto" and name "cd_produto"; "sum(i.qt) total" matches the first,
        // giving expression "sum(i.qt)" and name "total".
        const QRegularExpressionMatch m = item.match(texto);
        if (!m.hasMatch())
            continue;
        QString expressao, nome;
        if (m.capturedLength(3) > 0) {
            expressao = m.captured(3);
            nome = m.captured(4);
        } else {
            expressao = m.captured(1).trimmed();
            nome = m.captured(2);
            // Items that leave no expression before the name, or one ending in a dot, are not
            // candidates.
            if (expressao.isEmpty() || expressao.endsWith(u'.'))
                continue;
        }
        if (nome.compare(column, Qt::CaseInsensitive) != 0)
            continue;
        // A plain or qualified name is returned as written; anything else is wrapped, so
        // "sum(i.qt)" becomes "(sum(i.qt))" and stays one operand when a filter or ordering is
        // added to it.
        return simples.match(expressao).hasMatch() ? expressao : QLatin1Char('(') + expressao + QLatin1Char(')');
    }
    return column;
}

} // namespace platform::db
