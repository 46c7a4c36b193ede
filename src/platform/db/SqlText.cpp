#include "platform/db/SqlText.h"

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
    if (i > 0 && isWordChar(sql.at(i - 1)))
        return -1;
    qsizetype p = i;
    for (qsizetype w = 0; w < words.size(); ++w) {
        if (w > 0) {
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

} // namespace

qsizetype clausePosition(const QString& sql, const QString& clause, qsizetype from, Qt::CaseSensitivity cs)
{
    const QStringList words = clause.split(u' ', Qt::SkipEmptyParts);
    if (words.isEmpty())
        return -1;
    const qsizetype n = sql.size();
    int depth = 0;
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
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
        if (c == u'(') {
            ++depth;
        } else if (c == u')') {
            if (depth > 0)
                --depth;
        } else if (depth == 0 && i >= from && matchWords(sql, i, words, cs) >= 0) {
            return i;
        }
        ++i;
    }
    return -1;
}

} // namespace platform::db
