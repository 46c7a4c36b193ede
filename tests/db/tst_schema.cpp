/*
 * Checks what a freshly installed database holds: the settings row, the fixed stock types, the
 * budget phases, the administrator group and users, and the generator, procedures and function the
 * server code relies on. It also checks that a foreign key refuses to delete a referenced reason,
 * and that a failed database creation leaves no file behind. One TestDatabase is built in
 * initTestCase and shared by every slot. Reads go through rows, which runs each select in its own
 * short-lived transaction.
 */
#include "support/TestDatabase.h"

#include "db/SchemaInstaller.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QTest>

using namespace platform::db;

// The rows every installation starts with.
class TestSchema : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;

    // The Transaction lives only for this call and ends after fetchAll has read every row. The
    // rows are put into a QList so the caller can index them after the query is gone.
    QList<Row> rows(const QString& sql)
    {
        Transaction tr(fx->db());
        Query q(tr, sql);
        q.open();
        const auto all = q.fetchAll();
        return QList<Row>(all.begin(), all.end());
    }

private slots:
    // One database serves all slots in declaration order, and cleanupTestCase drops it after the
    // last one.
    void initTestCase() { fx = std::make_unique<TestDatabase>(); }
    void cleanupTestCase() { fx.reset(); }

    void settingsRow()
    {
        // Expects exactly one settings row with key 1 and non-blank quantity and value masks. A
        // mask made only of spaces fails, because the text is trimmed first.
        const auto r = rows("select ID_PARAMETRO, FM_MASCARA_QUANTIDADE, FM_MASCARA_VALOR, NM_SISTEMA from tab_parametro");
        QCOMPARE(r.size(), 1);
        QCOMPARE(r[0][0].integer(), 1);
        QVERIFY(!r[0][1].toString().trimmed().isEmpty());
        QVERIFY(!r[0][2].toString().trimmed().isEmpty());
    }

    void fixedStockTypes()
    {
        // Ordering by key lets one list comparison check both the ids 1 to 6 and their
        // descriptions, in that order.
        const auto r = rows("select ID_TP_ESTOQUE, DS_TP_ESTOQUE from TAB_TP_ESTOQUE order by ID_TP_ESTOQUE");
        QStringList names;
        for (const Row& row : r)
            names << QString::number(row[0].integer()) + " " + row[1].text();
        QCOMPARE(names, QStringList({"1 Pronta Entrega R", "2 Consignado", "3 Aguarda Estocagem", "4 Aguarda Chegada",
                                     "5 Em Falta", "6 Pronta Entrega NR"}));
    }

    void phases()
    {
        // Only the number of rows in the range -6 to -3 is checked; the descending order does not
        // change the count.
        const auto r = rows("select ID_SITUACAO_ORCAMENTO from FIX_SITUACAO_ORCAMENTO where ID_SITUACAO_ORCAMENTO between -6 and -3 order by 1 desc");
        QCOMPARE(r.size(), 4);
    }

    void administratorAndRegistrationUser()
    {
        // Expects at least one user in group -1, exactly one user with id -2, and the group -1
        // itself.
        QCOMPARE(rows("select 1 from SIS_USUARIO where ID_GR_USUARIO = -1").size() >= 1, true);
        QCOMPARE(rows("select 1 from SIS_USUARIO where ID_USUARIO = -2").size(), 1);
        QCOMPARE(rows("select 1 from SIS_GR_USUARIO where ID_GR_USUARIO = -1").size(), 1);
    }

    void generatorAndServerObjectsExist()
    {
        // Looks objects up by name in the Firebird system tables, where unquoted names are stored
        // in upper case, so the literals are upper case.
        QCOMPARE(rows("select 1 from rdb$generators where rdb$generator_name = 'GEN_MOV_EST_ARMAZENA'").size(), 1);
        for (const char* p : {"RETORNA_POSICAO_ESTOQUE", "RETORNA_ESTOQUE_ARMAZENA", "RPE_INDIVIDUAL"})
            QCOMPARE(rows(QStringLiteral("select 1 from rdb$procedures where rdb$procedure_name = '%1'").arg(p)).size(), 1);
        QCOMPARE(rows("select 1 from rdb$functions where rdb$function_name = 'UDF_UPPER'").size(), 1);
    }

    void referencedRegisterRowsCannotBeDeleted()
    {
        Transaction tr(fx->db());
        // Builds a chain of references: movement header 50 points to reason 50 and to person 50.
        Query::exec(tr, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (50, 'Ajuste', 'E')");
        Query::exec(tr, "insert into CAD_PESSOA (ID_PESSOA, NM_PESSOA) values (50, 'Fulano')");
        Query::exec(tr, "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
                        " values (50, 'AJ', 1, 50, current_date, 50)");
        // commitRetaining commits the three inserts and keeps tr open, so the delete below runs
        // against committed rows that reference the reason.
        tr.commitRetaining();
        try {
            Query::exec(tr, "delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = 50");
            QFAIL("a reason in use was deleted");
        } catch (const DatabaseError& e) {
            // Checks both the error kind the platform assigns and the server's message text; the
            // message is shown if the check fails.
            QCOMPARE(e.kind(), DatabaseError::Kind::ForeignKeyViolation);
            QVERIFY2(e.message().contains("violation of FOREIGN KEY constraint"), qPrintable(e.message()));
        }
        // The rollback undoes only the work done after commitRetaining, so the rows with id 50
        // stay in the database.
        tr.rollback();
    }

    void aFailedCreateLeavesNoFile()
    {
        // The folder sem-pasta is never created, so creation must throw, and no partial file may
        // be left at the path.
        const QString path = fx->folder() + "/sem-pasta/x.fdb";
        QVERIFY_THROWS_EXCEPTION(DatabaseError, schema::createDatabase(path));
        QVERIFY(!QFile::exists(path));
    }
};

QTEST_GUILESS_MAIN(TestSchema)
#include "tst_schema.moc"
