#include "support/TestDatabase.h"

#include "db/SchemaInstaller.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Script.h"
#include "platform/db/Transaction.h"

#include <QTest>

using namespace platform::db;

// A database made by an earlier version is brought up to date when the program
// starts: the balance upkeep, the unique balance key and the descending key indexes.
class TestAtualizaBanco : public QObject {
    Q_OBJECT

    Value scalar(Transaction& t, const QString& sql)
    {
        Query q(t, sql);
        q.open();
        return q.next() ? q.value(0) : Value();
    }
    bool indice(Transaction& t, const QString& nome)
    {
        return scalar(t, "select count(*) from RDB$INDICES where RDB$INDEX_NAME = '" + nome + "'").toInteger() == 1;
    }

    // The earlier version: no unique balance key, no descending indexes, the upkeep
    // that read before inserting and told empty lots from NULL ones.
    static void versaoAnterior(Transaction& t)
    {
        runScript(t, "DROP INDEX SALDO_DO_ESTOQUE_UNIQ;\n"
                     "DROP INDEX DX_MOV_ARMAZENA_PRO;\n"
                     "DROP INDEX DX_SIS_LOG_LOGIN;\n"
                     "SET TERM ^ ;\n"
                     "CREATE OR ALTER TRIGGER MOV_EST_ARMAZENA_BI FOR MOV_EST_ARMAZENA ACTIVE BEFORE INSERT POSITION 0 AS\n"
                     "BEGIN IF (NEW.ID_EST_ARMAZENA IS NULL) THEN NEW.ID_EST_ARMAZENA = NEXT VALUE FOR GEN_MOV_EST_ARMAZENA; END^\n"
                     "CREATE OR ALTER PROCEDURE SP_MOVE_EST_ARMAZENA (P_ID_PRODUTO INTEGER, P_ID_APRES_PRODUTO INTEGER,\n"
                     "  P_ID_LOCAL_ARMAZENA INTEGER, P_NO_LOTE VARCHAR(20), P_ID_PADRAO_QUALIDADE INTEGER, P_DELTA NUMERIC(18,3)) AS\n"
                     "DECLARE VARIABLE V_ID INTEGER;\n"
                     "BEGIN\n"
                     "  V_ID = NULL;\n"
                     "  SELECT FIRST 1 ID_EST_ARMAZENA FROM MOV_EST_ARMAZENA WHERE ID_PRODUTO IS NOT DISTINCT FROM :P_ID_PRODUTO\n"
                     "   AND ID_APRES_PRODUTO IS NOT DISTINCT FROM :P_ID_APRES_PRODUTO AND ID_LOCAL_ARMAZENA IS NOT DISTINCT FROM :P_ID_LOCAL_ARMAZENA\n"
                     "   AND NO_LOTE IS NOT DISTINCT FROM :P_NO_LOTE AND ID_PADRAO_QUALIDADE IS NOT DISTINCT FROM :P_ID_PADRAO_QUALIDADE INTO :V_ID;\n"
                     "  IF (V_ID IS NULL) THEN INSERT INTO MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,\n"
                     "    ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) VALUES (:P_ID_PRODUTO, :P_ID_APRES_PRODUTO, :P_ID_LOCAL_ARMAZENA, :P_NO_LOTE,\n"
                     "    :P_ID_PADRAO_QUALIDADE, :P_DELTA);\n"
                     "  ELSE UPDATE MOV_EST_ARMAZENA SET QT_EST_ARMAZENA = COALESCE(QT_EST_ARMAZENA, 0) + :P_DELTA WHERE ID_EST_ARMAZENA = :V_ID;\n"
                     "END^\n"
                     "SET TERM ; ^\n");
    }
    static void saldos(Transaction& t, const std::vector<std::pair<QString, QString>>& linhas)
    {
        const QString ins = "insert into MOV_EST_ARMAZENA (ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA, NO_LOTE,"
                            " ID_PADRAO_QUALIDADE, QT_EST_ARMAZENA) values (1, 1, 1, %1, -9, %2)";
        for (const auto& [lote, qt] : linhas)
            Query::exec(t, ins.arg(lote, qt));
    }

private slots:
    // A filled database gets the selectivity of its indexes measured: the primary key of
    // a table of 200 rows selects one in 200 (it was 0, measured on the empty table).
    void statisticsFollowTheFilledTables()
    {
        TestDatabase fx;
        auto selectividade = [&fx] {
            Transaction t(fx.db());
            Query q(t, "select i.rdb$statistics from rdb$relation_constraints c join rdb$indices i on i.rdb$index_name = c.rdb$index_name"
                       " where c.rdb$relation_name = 'CAD_PRODUTO' and c.rdb$constraint_type = 'PRIMARY KEY'");
            q.open();
            return q.next() ? q.value(0).real() : -1.0;
        };
        {
            Transaction t(fx.db());
            for (int i = 1; i <= 200; ++i)
                Query::exec(t, QString("insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (%1, 'C%1', 'Produto %1')").arg(i));
            t.commit();
        }
        QCOMPARE(selectividade(), 0.0);
        schema::refreshStatistics(fx.db());
        QVERIFY(qAbs(selectividade() - 1.0 / 200) < 1e-6);
    }

    void aCurrentDatabaseIsLeftAlone()
    {
        TestDatabase fx;
        QVERIFY(!schema::upgrade(fx.db()));
    }

    void anEarlierDatabaseIsUpgraded()
    {
        TestDatabase fx;
        Transaction t(fx.db());
        // The earlier version: no unique balance key, no descending indexes, the upkeep
        // that read before inserting and told empty lots from NULL ones.
        versaoAnterior(t);
        // Balances as the earlier version could leave them: two rows of one key, an empty and a NULL lot.
        saldos(t, {{"'D'", "5"}, {"'D'", "7"}, {"''", "2"}, {"NULL", "3"}, {"'E'", "1"}});
        t.commit();
        QVERIFY(!indice(t, "SALDO_DO_ESTOQUE_UNIQ"));

        QVERIFY(schema::upgrade(fx.db()));

        QVERIFY(indice(t, "SALDO_DO_ESTOQUE_UNIQ"));
        QVERIFY(indice(t, "DX_MOV_ARMAZENA_PRO"));
        QVERIFY(indice(t, "DX_SIS_LOG_LOGIN"));
        QCOMPARE(scalar(t, "select count(*) from MOV_EST_ARMAZENA").toInteger(), 3);
        QCOMPARE(scalar(t, "select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where NO_LOTE = 'D'").toDecimal().units(), 12000);
        QCOMPARE(scalar(t, "select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where NO_LOTE is null").toDecimal().units(), 5000);
        QCOMPARE(scalar(t, "select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA").toDecimal().units(), 18000);
        // The upkeep is this version's: an empty lot moves the NULL-lot balance.
        Query::exec(t, "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')");
        Query::exec(t, "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')");
        Query::exec(t, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')");
        Query::exec(t, "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL) values (1, 'L1', 'Local', 1, 1)");
        Query::exec(t, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR) values (1, 'NF', 1, 1, '01.12.2026', 1)");
        Query::exec(t, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO, ID_LOCAL_ARMAZENA,"
                       " QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE) values (1, 1, 1, 1, 1, 4, 1, '', -9)");
        t.commit();
        QCOMPARE(scalar(t, "select QT_EST_ARMAZENA from MOV_EST_ARMAZENA where NO_LOTE is null").toDecimal().units(), 9000);
        QCOMPARE(scalar(t, "select count(*) from MOV_EST_ARMAZENA").toInteger(), 3);
        t.commit();
        // Done once.
        QVERIFY(!schema::upgrade(fx.db()));
    }

    // A merge refused half way (a test trigger refuses one row) leaves the balances as they
    // were, and the next start does the whole upgrade.
    void aRefusedMergeLeavesTheBalancesAlone()
    {
        TestDatabase fx;
        Transaction t(fx.db());
        versaoAnterior(t);
        saldos(t, {{"'D'", "5"}, {"'D'", "7"}, {"'F'", "4"}, {"'F'", "6"}, {"''", "2"}, {"NULL", "3"}});
        runScript(t, "CREATE EXCEPTION E_TESTE_RECUSA 'recusado pelo teste';\n"
                     "SET TERM ^ ;\n"
                     "CREATE TRIGGER TESTE_RECUSA FOR MOV_EST_ARMAZENA BEFORE DELETE AS\n"
                     "BEGIN IF (OLD.NO_LOTE = 'F') THEN EXCEPTION E_TESTE_RECUSA; END^\n"
                     "SET TERM ; ^\n");
        t.commit();
        QVERIFY_THROWS_EXCEPTION(DatabaseError, schema::upgrade(fx.db()));
        QVERIFY(!indice(t, "SALDO_DO_ESTOQUE_UNIQ"));
        QCOMPARE(scalar(t, "select count(*) from MOV_EST_ARMAZENA").toInteger(), 6);
        QCOMPARE(scalar(t, "select count(*) from MOV_EST_ARMAZENA where NO_LOTE = ''").toInteger(), 1);
        QCOMPARE(scalar(t, "select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA where NO_LOTE = 'D'").toDecimal().units(), 12000);
        t.commit();
        runScript(t, "DROP TRIGGER TESTE_RECUSA;\nDROP EXCEPTION E_TESTE_RECUSA;\n");
        t.commit();
        QVERIFY(schema::upgrade(fx.db()));
        QVERIFY(indice(t, "SALDO_DO_ESTOQUE_UNIQ"));
        QCOMPARE(scalar(t, "select count(*) from MOV_EST_ARMAZENA").toInteger(), 3);
        QCOMPARE(scalar(t, "select sum(QT_EST_ARMAZENA) from MOV_EST_ARMAZENA").toDecimal().units(), 27000);
    }

    void aDatabaseOfAnotherProgramIsNotTouched()
    {
        TestDatabase fx(TestDatabase::Content::Empty);
        QVERIFY(!schema::upgrade(fx.db()));
    }
};

QTEST_GUILESS_MAIN(TestAtualizaBanco)
#include "tst_atualizabanco.moc"
