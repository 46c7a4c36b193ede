/*
 * Exercises the server-side contract of the database. Movement lines in MOV_ARMAZENA_PRO keep
 * their balance rows in MOV_EST_ARMAZENA up to date, balance rows get keys from a generator, the
 * balance key is unique, and the stock procedures and the upper-case function return set results.
 * initTestCase registers one person, product 1, presentation 1, two reasons, three locations and
 * two movement headers, and commits them. init then empties the lines and balances before every
 * test. All statements share the long-lived transaction trans: line inserts and commits one
 * movement line, balance reads the matching balance row, and scalar reads a single value.
 */
#include "support/TestDatabase.h"

#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace platform::db;


// The balance upkeep, the key generator and the stock procedures of the database.
class TestServerContract : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    // Shared by every helper and slot. Tests commit it or roll it back and then keep using it.
    std::unique_ptr<Transaction> trans;
    // Key for the next movement line. It keeps growing across tests although init deletes the
    // lines, so no key is reused within a run.
    int nextLine = 1;

    void exec(const QString& sql) { Query::exec(*trans, sql); }

    // Returns the first column of the first row, or a null Value when the query returns no rows.
    Value scalar(const QString& sql)
    {
        Query q(*trans, sql);
        q.open();
        return q.next() ? q.value(0) : Value();
    }

    // Adds a movement line (product 1, presentation 1) and commits it.
    int line(int header, int local, const Value& lote, const Value& padrao, const char* qt, int fator)
    {
        // Takes the next key before the insert, so the returned id is the key of the inserted
        // line.
        const int id = nextLine++;
        Query q(*trans, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                     " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                     " values (:ID, :H, 1, 1, :L, :QT, :F, :LOTE, :P)");
        q.setParam("ID", id);
        q.setParam("H", header);
        q.setParam("L", local);
        // qt must be a valid decimal literal, because the parse result is dereferenced without a
        // check. Parsing text keeps fractional quantities such as 3.250 exact.
        q.setParam("QT", *Decimal::parse(QString(qt)));
        q.setParam("F", fator);
        q.setParam("LOTE", lote);
        q.setParam("P", padrao);
        q.execute();
        // The line is committed by an SQL commit statement on the same transaction before its id
        // is returned, so the balance change is committed when the test reads it.
        Query(*trans, " commit").execute();
        return id;
    }

    // The balance of product 1 / presentation 1 at a location, lot and standard; null when there is no row.
    Value balance(int local, const Value& lote, const Value& padrao)
    {
        // "is not distinct from" makes a NULL lot or standard match a NULL column, which plain =
        // would never do.
        Query q(*trans, "select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where ID_PRODUTO = 1 and ID_APRES_PRODUTO = 1"
                     " and ID_LOCAL_ARMAZENA = :L and NO_LOTE is not distinct from :LOTE"
                     " and ID_PADRAO_QUALIDADE is not distinct from :P");
        q.setParam("L", local);
        q.setParam("LOTE", lote);
        q.setParam("P", padrao);
        q.open();
        if (!q.next())
            return {};
        const Value v = q.value(0);
        // A second matching row comes back as a text Value. Comparing it with a quantity then
        // fails and shows the text.
        if (q.next())
            return Value("duplicate balance rows");
        return v;
    }

    // Rescales to 3 decimal places so expected values match balances read back; for example "6.75"
    // becomes 6.750.
    static Value qty(const char* s) { return Value(Decimal::parse(QString(s))->rescaled(3)); }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        trans = std::make_unique<Transaction>(fx->db());
        exec("insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA, CT_CLIENTE, CT_FORNECEDOR)"
             " values (1, '1', 'Distribuidora Teste Ltda', 'DISTRIB TESTE', 'S', 'S')");
        exec("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO, VL_CUSTO) values (1, 'P1', 'Parafuso', 2.50)");
        exec("insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        exec("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        exec("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (2, 'Venda', 'S')");
        // Locations 1 and 2 get stock type 1 and location 3 gets type 5. stockAvailableForSale
        // depends on location 3 having the type that is not available.
        for (int l = 1; l <= 3; ++l)
            exec(QStringLiteral("insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA,"
                                " ID_TP_ESTOQUE, ID_RESPONSAVEL) values (%1, 'L%1', 'Local %1', %2, 1)")
                     .arg(l).arg(l == 3 ? 5 : 1));
        // Header 1 uses reason 1, an entry, and header 2 uses reason 2, an exit dated later. line
        // receives these ids as its header argument.
        exec("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
             " values (1, 'NF', 100, 1, '01.12.2026', 1)");
        exec("insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
             " values (2, 'SA', 200, 2, '10.12.2026', 1)");
        // Committing keeps the register rows through the rollbacks that later tests perform on
        // trans.
        trans->commit();
    }
    void cleanupTestCase()
    {
        trans.reset();
        fx.reset();
    }
    void init()
    {
        // Lines are deleted first and their balance rows next, so every test starts with no lines
        // and no balances.
        exec("delete from MOV_ARMAZENA_PRO");
        exec("delete from MOV_EST_ARMAZENA");
        trans->commit();
    }

    void exitWithoutBalanceCreatesANegativeRow()
    {
        // Header 2 with factor -1 is an exit: taking 5.5 out of a location with no balance creates
        // a row holding -5.5.
        line(2, 1, "A1", -9, "5.5", -1);
        QCOMPARE(balance(1, "A1", -9), qty("-5.5"));
        // The row got its key from the generator.
        QVERIFY(scalar("select ID_EST_ARMAZENA from MOV_EST_ARMAZENA").toInteger() > 0);
    }

    void deletingALineRestoresTheBalance()
    {
        // Here 10 goes in and 3.250 goes out, leaving 6.75. Deleting the exit line adds its 3.250
        // back, giving 10.
        line(1, 1, "A1", -9, "10", 1);
        const int id = line(2, 1, "A1", -9, "3.250", -1);
        QCOMPARE(balance(1, "A1", -9), qty("6.75"));
        exec(QStringLiteral("delete from MOV_ARMAZENA_PRO where ID_ARMAZENA_PRO = %1").arg(id));
        Query(*trans, " commit").execute();
        QCOMPARE(balance(1, "A1", -9), qty("10"));
    }

    void updatingALineSwapsItsShare_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<Value>("oldPlace");
        QTest::addColumn<Value>("newPlace"); // balance at location 2 / lot B / standard -9 afterwards
        QTest::addColumn<Value>("samePlace"); // balance at location 1 / lot A / -9 afterwards
        // Each row starts from a line of 10 at location 1, lot A. Quantity 4 leaves 4. Factor -1
        // turns +10 into -10. Moving the line to location 2, lot B leaves 0 behind and 10 at the
        // new key.
        QTest::newRow("quantity") << "QT_ARMAZENA_PRO = 4" << qty("4") << Value() << qty("4");
        QTest::newRow("factor") << "VL_FATOR_MOV = -1" << qty("-10") << Value() << qty("-10");
        QTest::newRow("location and lot") << "ID_LOCAL_ARMAZENA = 2, NO_LOTE = 'B'" << qty("0") << qty("10") << qty("0");
    }
    void updatingALineSwapsItsShare()
    {
        QFETCH(QString, change);
        QFETCH(Value, oldPlace);
        QFETCH(Value, newPlace);
        QFETCH(Value, samePlace);
        const int id = line(1, 1, "A", -9, "10", 1);
        // The change text is pasted into the update, so each data row must hold a valid set list.
        exec(QStringLiteral("update MOV_ARMAZENA_PRO set %1 where ID_ARMAZENA_PRO = %2").arg(change).arg(id));
        trans->commit();
        QCOMPARE(balance(1, "A", -9), samePlace);
        QCOMPARE(balance(2, "B", -9), newPlace);
        Q_UNUSED(oldPlace);
    }

    void emptyAndNullLotsAreOneBalance()
    {
        // An empty, a blank and a NULL lot are one balance, stored with a NULL lot; "0" is
        // another. A NULL standard and -9 are two balances.
        line(1, 1, "", -9, "1", 1);
        line(1, 1, Value(), -9, "2", 1);
        line(1, 1, "   ", -9, "64", 1);
        line(1, 1, "0", -9, "4", 1);
        line(1, 1, "", Value(), "8", 1);
        line(1, 1, Value(), Value(), "16", 1);
        // Standard -9 with an empty, NULL or blank lot gives 1 + 2 + 64 = 67. Lot "0" keeps 4. A
        // NULL standard gives 8 + 16 = 24. That makes three balance rows in all.
        QCOMPARE(balance(1, Value(), -9), qty("67"));
        QCOMPARE(balance(1, "0", -9), qty("4"));
        QCOMPARE(balance(1, Value(), Value()), qty("24"));
        QCOMPARE(scalar("select count(*) from MOV_EST_ARMAZENA").toInteger(), 3);
        // No balance row keeps an empty lot, which shows the empty lot was stored as NULL.
        QCOMPARE(scalar("select count(*) from MOV_EST_ARMAZENA where NO_LOTE = ''").toInteger(), 0);
        // Moving a line from an empty lot to a NULL one leaves the balance where it was.
        const int id = line(1, 2, "", 5, "3", 1);
        // Location 2 and standard 5 keep this line apart from the rows above. The balance of 3
        // must stay in a single row after the update.
        exec(QStringLiteral("update MOV_ARMAZENA_PRO set NO_LOTE = NULL where ID_ARMAZENA_PRO = %1").arg(id));
        trans->commit();
        QCOMPARE(balance(2, Value(), 5), qty("3"));
    }

    void theDatabaseHoldsOneRowPerBalanceKey_data()
    {
        // A rebuild of the balance table writes rows directly: the database refuses a
        // second row of the same key, NULL values and empty lots included.
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("other"); // differs from the first in one value
        // Values are product, presentation, location, lot and standard, in that order; the insert
        // appends the quantity 5.
        QTest::newRow("same values") << "1, 1, 1, 'D', -9" << "1, 1, 1, 'D', -9" << "1, 1, 1, 'D ', 9";
        QTest::newRow("null standard") << "1, 1, 1, 'D', NULL" << "1, 1, 1, 'D', NULL" << "1, 1, 1, 'D', -9";
        QTest::newRow("empty and null lot") << "1, 1, 1, NULL, -9" << "1, 1, 1, '', -9" << "1, 1, 1, '0', -9";
        QTest::newRow("all null") << "NULL, NULL, NULL, NULL, NULL" << "NULL, NULL, NULL, '', NULL" << "NULL, 1, NULL, NULL, NULL";
    }
    void theDatabaseHoldsOneRowPerBalanceKey()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, other);
        const QString ins = QStringLiteral("insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                                           " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) values (%1, 5)");
        exec(ins.arg(first));
        try {
            exec(ins.arg(second));
            QFAIL("a second row of the same balance key was stored");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::UniqueViolation);
        }
        // The rollback also removes the first insert, so the table is empty again before the two
        // different keys are inserted.
        trans->rollback();
        // Keys that differ in one value are two rows.
        exec(ins.arg(first));
        exec(ins.arg(other));
        trans->commit();
        QCOMPARE(scalar("select count(*) from MOV_EST_ARMAZENA").toInteger(), 2);
    }

    void balanceVisibleToAnotherTransactionAfterCommit()
    {
        // reader is opened before the line is added and committed, and it must still see the new
        // balance of 3 at location 2.
        Transaction reader(fx->db());
        line(1, 2, "X", 7, "3", 1);
        Query q(reader, "select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA where ID_LOCAL_ARMAZENA = 2");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0), qty("3"));
    }

    void stockAvailableForSale()
    {
        line(1, 1, "A", -9, "10", 1);   // type 1: available
        line(1, 3, "A", -9, "4", 1);    // type 5: not available
        line(2, 1, "A", -9, "3", -1);   // dated 10.12
        // At the earlier date the exit on header 2 has not happened yet: the total is 10 + 4 = 14,
        // of which the 4 at location 3 are not available.
        Query q(*trans, "select ID_PRODUTO, ESTOQUE_TOTAL, ESTOQUE_NAO_DISP from retorna_estoque_armazena('05.12.2026')");
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(1).toInteger(), 14);
        QCOMPARE(q.value(2).toInteger(), 4);
        Query later(*trans, "select ESTOQUE_TOTAL from retorna_estoque_armazena('10.12.2026') where ID_PRODUTO = 1");
        later.open();
        QVERIFY(later.next());
        // At the exit's own date the exit counts, so 14 - 3 = 11.
        QCOMPARE(later.value(0).toInteger(), 11);
    }

    void accountingPositionAndAverageCost()
    {
        // Three invoices for product 1. Type 1 enters 100 worth 300. Type 2 takes out 30 worth
        // 150. The type 4 invoice, which has no exit or entry date, leaves the position unchanged
        // in every check below.
        exec("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, DT_SAIDA_ENTRADA, ID_EMPRESA)"
             " values (1, 1, '01.11.2026', '02.11.2026', 1)");
        exec("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, DT_SAIDA_ENTRADA, ID_EMPRESA)"
             " values (2, 2, '20.11.2026', '20.11.2026', 1)");
        exec("insert into MOV_NF_COMERCIO (ID_NF_COMERCIO, ID_TP_MOV_ESTOQUE, DT_EMISSAO, ID_EMPRESA)"
             " values (3, 4, '21.11.2026', 1)");
        exec("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL)"
             " values (1, 1, 1, 100, 300)");
        exec("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL)"
             " values (2, 2, 1, 30, 150)");
        exec("insert into MOV_NF_COMERCIO_ITEM (ID_NF_COMERCIO_ITEM, ID_NF_COMERCIO, ID_PRODUTO, QT_PRODUTO, VL_TOTAL)"
             " values (3, 3, 1, 5, 25)");
        // Before the second invoice the position is 100. Today it is 100 - 30 = 70. With first
        // argument 99 it is 0, and before any invoice it is also 0.
        QCOMPARE(scalar("select ESTOQUEATUAL from retorna_posicao_estoque(null, 1, '10.11.2026', 4)").toDecimal(), Decimal(100, 0));
        QCOMPARE(scalar("select ESTOQUEATUAL from retorna_posicao_estoque(null, 1, current_date, 4)").toDecimal(), Decimal(70, 0));
        QCOMPARE(scalar("select ESTOQUEATUAL from retorna_posicao_estoque(99, 1, current_date, 4)").toDecimal(), Decimal(0, 0));
        QCOMPARE(scalar("select ESTOQUEATUAL from retorna_posicao_estoque(null, 1, '01.01.2026', 4)").toDecimal(), Decimal(0, 0));
        // The average unit cost is 300 / 100 = 3, and 3 times the 70 in stock gives 210.
        Query rpe(*trans, "select rpe.vl_custo_medio_unit, rpe.vl_custo_medio, rpe.qt_estoque_atual from rpe_individual (1,1, current_date, 4) rpe");
        rpe.open();
        QVERIFY(rpe.next());
        QCOMPARE(rpe.value(0).toDecimal(), Decimal(3, 0));
        QCOMPARE(rpe.value(1).toDecimal(), Decimal(210, 0));
        QCOMPARE(rpe.value(2).toDecimal(), Decimal(70, 0));
        // Without entries the registered cost is used.
        exec("delete from MOV_NF_COMERCIO_ITEM");
        exec("delete from MOV_NF_COMERCIO");
        // With no invoices left, the cost comes from VL_CUSTO of product 1 as registered in
        // initTestCase.
        QCOMPARE(scalar("select vl_custo_medio_unit from rpe_individual (1, 1, current_date, 4)").toDecimal(), Decimal(25, 1));
        // The rollback discards this test's inserts and deletes, so trans carries nothing
        // uncommitted into later slots.
        trans->rollback();
    }

    void upperCase_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("upper");
        // Latin-1 lower-case letters become upper case. Letters without a Latin-1 upper form, and
        // signs such as the division sign, are returned unchanged, as are digits and punctuation.
        QTest::newRow("plain") << "joão da silva" << QString::fromUtf8("JOÃO DA SILVA");
        QTest::newRow("accents") << QString::fromUtf8("àáâãäåæçèéêëìíîïðñòóôõöøùúûüýþ")
                                 << QString::fromUtf8("ÀÁÂÃÄÅÆÇÈÉÊËÌÍÎÏÐÑÒÓÔÕÖØÙÚÛÜÝÞ");
        QTest::newRow("no latin-1 upper form") << QString::fromUtf8("ßÿµ÷") << QString::fromUtf8("ßÿµ÷");
        QTest::newRow("digits and signs") << "a-1/b%" << "A-1/B%";
    }
    void upperCase()
    {
        QFETCH(QString, text);
        QFETCH(QString, upper);
        // rdb$database always holds one row in Firebird, so the select returns exactly one value.
        Query q(*trans, "select udf_upper(:T) from rdb$database");
        q.setParam("T", text);
        q.open();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).text(), upper);
    }
};

QTEST_GUILESS_MAIN(TestServerContract)
#include "tst_servercontract.moc"
