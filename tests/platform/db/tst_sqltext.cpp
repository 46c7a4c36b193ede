/*
 * Tests two text helpers used when rewriting SELECT statements. clausePosition finds where a
 * keyword clause starts, as a 0-based index or -1, and skips literals, quoted names, comments,
 * parenthesized sub-selects and words that only contain the keyword. selectExpression maps a
 * result column name back to the expression in the select list, or returns the name unchanged when
 * the list does not define it.
 */
#include "platform/db/SqlText.h"

#include <QTest>

using platform::db::clausePosition;
using platform::db::selectExpression;

// Where the program cuts a statement it rewrites.
class TestSqlText : public QObject {
    Q_OBJECT
private slots:
    void clauses_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("clausula");
        QTest::addColumn<int>("posicao");
        // Positions are 0-based: "select * from T " is 16 characters, so where starts at 16.
        QTest::newRow("plain where") << "select * from T where 0=0" << "where" << 16;
        QTest::newRow("any case") << "select * from T WHERE 0=0" << "where" << 16;
        QTest::newRow("none") << "select * from T order by A" << "where" << -1;
        // "select * from T " (16) plus "where A = 1 " (12) puts order by at 28.
        QTest::newRow("order by") << "select * from T where A = 1 order by A" << "order by" << 28;
        // Any whitespace, newlines included, may separate the two words; the position is that of
        // order.
        QTest::newRow("blanks between the words") << "select * from T order\n  by A" << "order by" << 16;
        QTest::newRow("in a literal") << "select * from T where UPPER(NM) like UPPER('x order by y%')" << "order by" << -1;
        // The where inside quotes is skipped; the real one starts after "select 'where' as W from
        // T ", 27 characters.
        QTest::newRow("literal, then the clause") << "select 'where' as W from T where 0=0" << "where" << 27;
        QTest::newRow("doubled quote stays in the literal") << "select 'it''s where' from T where 1=1" << "where" << 28;
        QTest::newRow("quoted name") << "select \"where\" from T where 1=1" << "where" << 22;
        // The parenthesized sub-select, from index 7 to 44, is skipped, so the outer from at 51 is
        // found, not the one at 22.
        QTest::newRow("sub-select") << "select (select max(B) from U where U.A = T.A) as M from T where 1=1" << "from" << 51;
        QTest::newRow("sub-select's where") << "select (select max(B) from U where U.A = T.A) as M from T where 1=1" << "where" << 58;
        // Only a whole word counts, so NOWHERE and WHERE_X do not match.
        QTest::newRow("part of a name") << "select NOWHERE, WHERE_X from T" << "where" << -1;
        QTest::newRow("line comment") << "select A -- where\nfrom T where 1=1" << "where" << 25;
        QTest::newRow("block comment") << "select A /* order by */ from T order by A" << "order by" << 31;
        QTest::newRow("order without by") << "select ORDER_X from T" << "order by" << -1;
    }
    void clauses()
    {
        QFETCH(QString, sql);
        QFETCH(QString, clausula);
        QFETCH(int, posicao);
        // With the defaults the search starts at 0 and ignores case.
        QCOMPARE(clausePosition(sql, clausula), qsizetype(posicao));
    }

    void caseAsGivenWhenAsked()
    {
        const QString sql = "SELECT * FROM T where 1=1";
        // Case-sensitive search misses the uppercase FROM but still finds the lowercase where.
        QCOMPARE(clausePosition(sql, "from", 0, Qt::CaseSensitive), qsizetype(-1));
        QCOMPARE(clausePosition(sql, "from"), qsizetype(9));
        QCOMPARE(clausePosition(sql, "where", 0, Qt::CaseSensitive), qsizetype(16));
    }

    void searchStartsWhereAsked()
    {
        const QString sql = "select * from T where A = 1 and B in (select C from D where E = 2) where";
        QCOMPARE(clausePosition(sql, "where"), qsizetype(16));
        // Starting at 17 passes the first where; the where inside the parentheses is skipped,
        // leaving the last word, 5 characters from the end.
        QCOMPARE(clausePosition(sql, "where", 17), qsizetype(sql.size() - 5));
    }

    // Filters and orderings name a result column as the select list makes it.
    void selectExpressions_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("coluna");
        QTest::addColumn<QString>("expressao");
        const QString estoque = " select mea.qt_est_armazena, cp1.cd_produto, cp2.nm_produto from mov_est_armazena mea"
                                " inner join cad_produto cp1 on (cp1.id_produto = mea.id_produto)"
                                " inner join cad_produto cp2 on (cp2.id_produto = mea.id_produto) where 0=0";
        // Of the two joined cad_produto tables, CD_PRODUTO is taken from cp1, the one the select
        // list uses for it.
        QTest::newRow("qualified by its table") << estoque << "CD_PRODUTO" << "cp1.cd_produto";
        QTest::newRow("first item") << estoque << "QT_EST_ARMAZENA" << "mea.qt_est_armazena";
        // A name the list does not produce comes back unchanged.
        QTest::newRow("not in the list") << estoque << "ID_PRODUTO" << "ID_PRODUTO";
        QTest::newRow("star list") << "select * from T where 0=0" << "NM" << "NM";
        QTest::newRow("table star") << "select T.*, 'where' as W from T" << "NM" << "NM";
        // An alias maps to the expression it renames, with or without as.
        QTest::newRow("renamed with as") << "select p.nm_produto as NOME from P p" << "NOME" << "p.nm_produto";
        // The lowercase nome still matches the alias NOME.
        QTest::newRow("renamed without as") << "select p.nm_produto NOME, p.cd from P p" << "nome" << "p.nm_produto";
        // Computed items come back wrapped in parentheses, so they stay whole inside a filter or
        // ordering.
        QTest::newRow("computed") << "select coalesce(a.x, 0) as TOTAL, a.y from A a" << "TOTAL" << "(coalesce(a.x, 0))";
        // The comma inside the literal does not split the list.
        QTest::newRow("comma in a literal") << "select 'a, b' as T1, a.y from A a" << "Y" << "a.y";
        QTest::newRow("sub-select item") << "select (select max(b) from U u where u.a = t.a) as M, t.a from T t" << "M"
                                        << "((select max(b) from U u where u.a = t.a))";
        QTest::newRow("after distinct") << "select distinct a.x, a.y from A a" << "X" << "a.x";
        QTest::newRow("after first n") << "select first 10 a.x from A a" << "X" << "a.x";
        // cd_produto_pai only contains CD_PRODUTO, so no item matches and the name comes back
        // unchanged.
        QTest::newRow("name inside another") << "select a.cd_produto_pai from A a" << "CD_PRODUTO" << "CD_PRODUTO";
    }
    void selectExpressions()
    {
        QFETCH(QString, sql);
        QFETCH(QString, coluna);
        QFETCH(QString, expressao);
        QCOMPARE(selectExpression(sql, coluna), expressao);
    }
};

// The helpers work on plain text, so no application object is created.
QTEST_APPLESS_MAIN(TestSqlText)
#include "tst_sqltext.moc"
