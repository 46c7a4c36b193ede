/*
 * Turns a script into statements and runs them one by one on a transaction. splitScript walks the
 * text once, carrying quoted texts through whole, dropping comments between statements and cutting
 * at the current terminator, while a SET TERM statement only swaps the terminator. runScript
 * executes each piece as written, commits after schema statements and once at the end, and rolls
 * back on a DatabaseError before throwing it again.
 */
#include "Script.h"

#include "DatabaseError.h"
#include "Query.h"
#include "Transaction.h"

#include <QRegularExpression>

namespace platform::db {

QStringList splitScript(const QString& script)
{
    QStringList out;
    QString term = QStringLiteral(";");
    QString cur;
    const qsizetype n = script.size();
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    auto flush = [&](bool force) {
        const QString stmt = cur.trimmed();
        cur.clear();
        if (stmt.isEmpty())
            return;
        // "SET TERM ^ ;" ends with the old terminator; the new one follows.
        const auto m = setTerm.match(stmt);
        if (m.hasMatch()) {
            term = m.captured(1);
            return;
        }
        Q_UNUSED(force);
        out << stmt;
    };
    for (qsizetype i = 0; i < n;) {
        const QChar c = script[i];
        // A doubled quote stays inside the text; an unclosed quote takes the rest of the script
        // into the current statement.
        if (c == u'\'' || c == u'"') {
            qsizetype j = i + 1;
            while (j < n) {
                if (script[j] == c) {
                    if (j + 1 < n && script[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            cur += QStringView(script).mid(i, j - i + 1);
            i = j + 1;
            continue;
        }
        // A line comment is dropped up to its newline, even inside a PSQL body.
        if (c == u'-' && i + 1 < n && script[i + 1] == u'-') {
            const qsizetype e = script.indexOf(u'\n', i);
            i = e < 0 ? n : e;
            continue;
        }
        if (c == u'/' && i + 1 < n && script[i + 1] == u'*') {
            const qsizetype e = script.indexOf(QLatin1String("*/"), i + 2);
            // Comments inside a PSQL body are kept; between statements they are dropped.
            const qsizetype stop = e < 0 ? n : e + 2;
            if (!cur.trimmed().isEmpty())
                cur += QStringView(script).mid(i, stop - i);
            i = stop;
            continue;
        }
        // Compared with case, so a terminator made of letters must be written as SET TERM gave it.
        if (QStringView(script).mid(i).startsWith(term)) {
            flush(false);
            i += term.size();
            continue;
        }
        cur += c;
        ++i;
    }
    flush(true);
    return out;
}

void runScript(Transaction& tr, const QString& script)
{
    static const QRegularExpression ddl(
        QStringLiteral("^(CREATE|ALTER|DROP|RECREATE|DECLARE|COMMENT|GRANT|REVOKE|SET\\s+GENERATOR)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    const QStringList statements = splitScript(script);
    try {
        for (const QString& s : statements) {
            Query q(tr);
            q.setParamCheck(false);
            q.setSql(s);
            q.execute();
            // The commit ends the transaction, so later statements run after the new objects are
            // committed.
            if (ddl.match(s).hasMatch())
                tr.commit();
        }
        tr.commit();
    } catch (const DatabaseError& e) {
        // A failing rollback is ignored so that the statement's own error is the one thrown.
        try {
            tr.rollback();
        } catch (...) {
        }
        throw DatabaseError(e.message(), e.kind(), e.codes(), e.sql());
    }
}

} // namespace platform::db
