/*
 * Opens every DataSet child of the TdmPadrao and TdmLookUp modules on a test database, with one
 * data row per dataset, and checks each statement of its update object. initTestCase builds the
 * database, one transaction and both modules in that order, and cleanupTestCase destroys them in
 * reverse, because each module was given the transaction and the transaction the database. The
 * test function runs once per row. It binds each parameter, opens the dataset, then prepares each
 * non-empty update statement and matches its parameter names to the dataset's fields.
 */
#include "support/TestDatabase.h"

#include "platform/data/DataSet.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QTest>

using namespace platform::db;
using platform::data::DataSet;

// Every dataset of the shared data modules opens on the real schema, and its
// update statements are accepted by the server and name fields the dataset has:
// a mistyped statement fails here, not on the screen that first uses it.
class TestModulosDados : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<Transaction> transacao;
    std::unique_ptr<TdmPadrao> padrao;
    std::unique_ptr<TdmLookUp> lookUp;

    void conjuntos(const QString& modulo, QObject* dono)
    {
        // findChildren searches recursively, so datasets nested under other children of the module
        // are included. An empty list fails the verification and adds no rows for that module.
        const QList<DataSet*> lista = dono->findChildren<DataSet*>();
        QVERIFY(!lista.isEmpty());
        // The row name is the module name, a dot and the object name, so a failure names the
        // dataset. The pointer goes in as QObject* to match the column type.
        for (DataSet* ds : lista)
            QTest::newRow(qPrintable(modulo + "." + ds->objectName())) << static_cast<QObject*>(ds);
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        transacao = std::make_unique<Transaction>(fx->db());
        padrao = std::make_unique<TdmPadrao>(*transacao);
        lookUp = std::make_unique<TdmLookUp>(*transacao);
    }
    void cleanupTestCase()
    {
        lookUp.reset();
        padrao.reset();
        transacao.reset();
        fx.reset();
    }

    void everyDatasetOpens_data()
    {
        // The column has to exist before conjuntos adds rows to it.
        QTest::addColumn<QObject*>("objeto");
        conjuntos("dmPadrao", padrao.get());
        conjuntos("dmLookUp", lookUp.get());
    }
    void everyDatasetOpens()
    {
        QFETCH(QObject*, objeto);
        auto* ds = static_cast<DataSet*>(objeto);
        // Parameters of the statement, if any, go in as NULL.
        Query descricao(*transacao, ds->sql());
        // The parameter names come from a separate Query built on the dataset's own SQL, and each
        // one is bound on the dataset itself.
        for (const QString& p : descricao.paramNames())
            ds->setParam(p, Value());
        // A failure becomes a QFAIL carrying the server's message, so the row reports what was
        // rejected instead of an exception ending the whole run.
        try {
            ds->open();
        } catch (const DatabaseError& e) {
            QFAIL(qPrintable(e.message()));
        } catch (const std::exception& e) {
            QFAIL(e.what());
        }
        QVERIFY(ds->isActive());
        QVERIFY(ds->fieldCount() > 0);

        // A dataset without an update object is only opened and closed.
        if (const auto* upd = ds->updateObject()) {
            for (const QString& sql : {upd->insertSql, upd->modifySql, upd->deleteSql, upd->refreshSql}) {
                // Statements left empty or blank are skipped.
                if (sql.trimmed().isEmpty())
                    continue;
                Query q(*transacao, sql);
                try {
                    // The statements are only prepared, never executed, so the server checks them
                    // without changing any data.
                    q.prepare();
                } catch (const DatabaseError& e) {
                    QFAIL(qPrintable(sql + "\n" + e.message()));
                }
                // The prefix OLD_, in any case, is cut off first, so a parameter named old_ID is
                // looked up as the field ID.
                for (QString p : q.paramNames()) {
                    if (p.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive))
                        p = p.mid(4);
                    QVERIFY2(ds->findField(p), qPrintable(sql + "\nnames the field " + p + ", which the dataset does not have"));
                }
            }
        }
        // Closing the dataset keeps it from staying active on the shared transaction after its
        // row.
        ds->close();
    }
};

QTEST_MAIN(TestModulosDados)
#include "tst_modulosdados.moc"
