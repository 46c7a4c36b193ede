#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DatabaseWait.h"
#include "support/TestServer.h"
#include "support/StallingProxy.h"
#include "support/TestDatabase.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace platform::db;
using platform::widgets::DatabaseWaitWindow;
using namespace std::chrono_literals;

namespace {

// Watches for the waiting window while a call runs, notes what it shows and
// presses "Cancelar" once it has seen it.
struct User {
    QTimer timer;
    bool seen = false;
    bool modal = false;
    bool cancelEnabled = false;
    QString message, elapsed;
    bool pressCancel = true;

    User()
    {
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [this] { look(); });
        timer.start();
    }
    void look()
    {
        DatabaseWaitWindow* w = DatabaseWaitWindow::instance();
        if (!w || !w->isVisible() || seen)
            return;
        seen = true;
        modal = w->windowModality() == Qt::ApplicationModal;
        message = w->lblMensagem->text();
        elapsed = w->lblTempo->text();
        cancelEnabled = w->btnCancelar->isEnabled();
        if (pressCancel)
            QTest::mouseClick(w->btnCancelar, Qt::LeftButton);
    }
};

} // namespace

// The waiting window over real database calls: it shows after the delay with
// its message and the time elapsed, and "Cancelar" gives control back with an
// error the program reports, leaving nothing half-written.
class TestDatabaseWait : public QObject {
    Q_OBJECT

    TestServer servidor = TestServer::fromEnvironment();

    Database::Options remoteOptions() const { return servidor.options(); }
    QString directName() const { return servidor.databaseName("databasewait_test.fdb"); }

private slots:
    void initTestCase()
    {
        if (servidor.available())
            servidor.createDatabase("databasewait_test.fdb", TabelaT);
    }
    void cleanupTestCase()
    {
        DatabaseWaitWindow::uninstall();
        if (servidor.available())
            servidor.dropDatabase("databasewait_test.fdb");
    }
    void cleanup() { DatabaseWaitWindow::uninstall(); }

    void elapsedText_data()
    {
        QTest::addColumn<qint64>("ms");
        QTest::addColumn<QString>("text");
        QTest::newRow("start") << qint64(0) << "Tempo decorrido: 00:00";
        QTest::newRow("seconds") << qint64(7900) << "Tempo decorrido: 00:07";
        QTest::newRow("minutes") << qint64(125000) << "Tempo decorrido: 02:05";
    }
    void elapsedText()
    {
        QFETCH(qint64, ms);
        QFETCH(QString, text);
        QCOMPARE(DatabaseWaitWindow::elapsedText(ms), text);
    }

    // A statement that never ends: the window shows, "Cancelar" ends the call
    // with the user's message, and the transaction keeps only what came before.
    void cancelEndsALongStatement()
    {
        TestDatabase t(TestDatabase::Content::Empty);
        {
            Transaction tr(t.db());
            Query::exec(tr, TabelaT);
            tr.commit();
        }
        Transaction tr(t.db());
        Query::exec(tr, "insert into T (ID) values (1)");
        Query endless(tr, EscritorSemFim);
        endless.setParamCheck(false);
        endless.prepare();

        DatabaseWaitWindow::install(50ms, 300ms);
        User user;
        QString error;
        try {
            endless.execute();
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::Cancelled);
            error = e.message();
        }
        QVERIFY(user.seen);
        QCOMPARE(user.message, QString("Aguardando resposta do servidor ..."));
        QVERIFY(user.elapsed.startsWith("Tempo decorrido: 00:0"));
        QVERIFY(user.modal);
        QVERIFY(user.cancelEnabled);
        QCOMPARE(error.section('\n', 0, 0), QString::fromUtf8("Operação cancelada pelo usuário."));
        QVERIFY(!DatabaseWaitWindow::instance()->isVisible());
        DatabaseWaitWindow::uninstall();

        tr.commit();
        QCOMPARE(ContaLinhasT(t.db()), 1);
    }

    // A server that stops answering (a proxy that stops forwarding): the window
    // shows, "Cancelar" gives control back with the connection error that the
    // program reports before it ends, and the server keeps nothing of it.
    void cancelGivesControlBackFromAStalledServer()
    {
        if (!servidor.available())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        StallingProxy proxy(servidor.host, servidor.port);
        QVERIFY(proxy.startAndWait());
        Database db(servidor.throughProxy(proxy.port(), "databasewait_test.fdb"), remoteOptions());
        db.open();
        Transaction tr(db);
        Query::exec(tr, "insert into T (ID) values (1)");
        Query second(tr, "insert into T (ID) values (2)");
        second.prepare();

        DatabaseWaitWindow::install(50ms, 300ms);
        proxy.stall();
        User user;
        DatabaseError::Kind kind = DatabaseError::Kind::Other;
        QString error;
        try {
            second.execute();
        } catch (const DatabaseError& e) {
            kind = e.kind();
            error = e.message();
        }
        QVERIFY(user.seen);
        QCOMPARE(user.message, QString("Aguardando resposta do servidor ..."));
        QCOMPARE(kind, DatabaseError::Kind::Connection);
        QVERIFY2(error.contains("Error reading data from the connection"), qPrintable(error));
        DatabaseWaitWindow::uninstall();
        db.close();

        Database other(directName(), remoteOptions());
        other.open();
        QCOMPARE(ContaLinhasT(other), 0);
    }
};

QTEST_MAIN(TestDatabaseWait)
#include "tst_databasewait.moc"
