#include "db/SchemaInstaller.h"

#include "platform/db/Database.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QFile>
#include <QTest>
#include <QThread>

#include <atomic>
#include <latch>
#include <optional>
#include <thread>

using namespace platform::db;

// Workstations moving the same balance at the same moment, through the Firebird
// server the test command starts (ORVALEN_TEST_SERVER host or host/port,
// ORVALEN_TEST_SERVER_DIR a folder the server may write, ORVALEN_TEST_SERVER_PASSWORD).
// Every attachment is a workstation. ORVALEN_RACE_REPEAT sets the number of rounds
// of the repeated race (25 unless told).
class TestBalanceRace : public QObject {
    Q_OBJECT

    QString host, dir, password;
    std::unique_ptr<Database> main;
    std::atomic<int> nextLine{1};
    int nextLot = 1;

    QString name() const { return host + QLatin1Char(':') + dir + QStringLiteral("/balance_race.fdb"); }
    Database::Options options() const
    {
        Database::Options o;
        o.password = password;
        return o;
    }
    std::unique_ptr<Database> attach() const
    {
        auto db = std::make_unique<Database>(name(), options());
        db->open();
        return db;
    }
    QString newLot() { return QStringLiteral("R%1").arg(nextLot++); }

    // A movement line of product 1 / presentation 1 / location 1 in the given lot; not committed.
    void line(Transaction& tr, const QString& lote, int qt, int fator = 1)
    {
        Query q(tr, "insert into MOV_ARMAZENA_PRO (ID_ARMAZENA_PRO, ID_ARMAZENA, ID_PRODUTO, ID_APRES_PRODUTO,"
                    " ID_LOCAL_ARMAZENA, QT_ARMAZENA_PRO, VL_FATOR_MOV, NO_LOTE, ID_PADRAO_QUALIDADE)"
                    " values (:ID, 1, 1, 1, 1, :QT, :F, :LOTE, -9)");
        q.setParam("ID", nextLine++);
        q.setParam("QT", qt);
        q.setParam("F", fator);
        q.setParam("LOTE", lote);
        q.execute();
    }

    // Rows of the lot's balance and their sum, and the sum of its lines, as committed.
    struct Saldo {
        std::int64_t linhas = 0;
        std::int64_t soma = 0;
        std::int64_t somaLinhas = 0;
    };
    Saldo saldo(const QString& lote)
    {
        Transaction tr(*main);
        Saldo s;
        Query q(tr, "select count(*), coalesce(sum(QT_EST_ARMAZENA), 0) from MOV_EST_ARMAZENA where NO_LOTE = :L");
        q.setParam("L", lote);
        q.open();
        q.next();
        s.linhas = q.value(0).toInteger();
        s.soma = q.value(1).toDecimal().rescaled(0).units();
        Query l(tr, "select coalesce(sum(QT_ARMAZENA_PRO * VL_FATOR_MOV), 0) from MOV_ARMAZENA_PRO where NO_LOTE = :L");
        l.setParam("L", lote);
        l.open();
        l.next();
        s.somaLinhas = l.value(0).toDecimal().rescaled(0).units();
        return s;
    }

    // Runs `work` on another thread and reports whether it was still blocked after a
    // moment (it waits for a row another transaction holds).
    struct Fundo {
        std::thread t;
        std::atomic<bool> terminou{false};
        std::optional<DatabaseError> erro;
        void inicia(std::function<void()> work)
        {
            t = std::thread([this, work] {
                try {
                    work();
                } catch (const DatabaseError& e) {
                    erro = e;
                }
                terminou = true;
            });
        }
        bool bloqueado()
        {
            QThread::msleep(400);
            return !terminou;
        }
        ~Fundo()
        {
            if (t.joinable())
                t.join();
        }
    };

private slots:
    void initTestCase()
    {
        host = qEnvironmentVariable("ORVALEN_TEST_SERVER");
        dir = qEnvironmentVariable("ORVALEN_TEST_SERVER_DIR");
        password = qEnvironmentVariable("ORVALEN_TEST_SERVER_PASSWORD", "bluehorse");
        if (host.isEmpty() || dir.isEmpty())
            QSKIP("no Firebird server named in ORVALEN_TEST_SERVER / ORVALEN_TEST_SERVER_DIR");
        QFile::remove(dir + "/balance_race.fdb");
        schema::createDatabase(name(), options());
        main = attach();
        Transaction tr(*main);
        for (const char* sql :
             {"insert into CAD_PESSOA (ID_PESSOA, CD_PESSOA, NM_PESSOA, NM_PESQUISA) values (1, '1', 'Distribuidora', 'DISTRIBUIDORA')",
              "insert into CAD_PRODUTO (ID_PRODUTO, CD_PRODUTO, NM_PRODUTO) values (1, 'P1', 'Parafuso')",
              "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'UN', 'Unidade')",
              "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (1, 'Compra', 'E')",
              "insert into TAB_LOCAL_ARMAZENA (ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, ID_RESPONSAVEL)"
              " values (1, 'L1', 'Local 1', 1, 1)",
              "insert into MOV_ARMAZENA (ID_ARMAZENA, TP_DOCUMENTO, NO_DOCUMENTO, ID_MOTIVO, DT_MOVIMENTO, ID_CLI_FOR)"
              " values (1, 'NF', 100, 1, '01.12.2026', 1)"})
            Query::exec(tr, sql);
        tr.commit();
    }
    void cleanupTestCase()
    {
        if (!main)
            return;
        main->close();
        main.reset();
        Database::drop(name(), options());
    }

    // Two workstations save the first line of a new balance key at once: the second
    // waits for the first; when that one commits, its move becomes an update of the
    // new row, when it rolls back, the second creates the row.
    void firstLineOfANewKey_data()
    {
        QTest::addColumn<bool>("firstCommits");
        QTest::newRow("first commits") << true;
        QTest::newRow("first rolls back") << false;
    }
    void firstLineOfANewKey()
    {
        QFETCH(bool, firstCommits);
        auto a = attach(), b = attach();
        Transaction ta(*a), tb(*b);
        ta.setLockTimeout(10);
        tb.setLockTimeout(10);
        const QString lote = newLot();
        line(ta, lote, 2);
        Fundo fundo;
        fundo.inicia([&] {
            line(tb, lote, 3);
            tb.commit();
        });
        QVERIFY(fundo.bloqueado());
        if (firstCommits)
            ta.commit();
        else
            ta.rollback();
        fundo.t.join();
        QVERIFY2(!fundo.erro, fundo.erro ? qPrintable(fundo.erro->message()) : "");
        const Saldo s = saldo(lote);
        QCOMPARE(s.linhas, 1);
        QCOMPARE(s.soma, firstCommits ? 5 : 3);
        QCOMPARE(s.soma, s.somaLinhas);
    }

    // The balance row exists; two saves move it at once: the second waits for the
    // first and then moves the row the first left.
    void secondSaveOfTheSameKeyWaits()
    {
        const QString lote = newLot();
        {
            Transaction t0(*main);
            line(t0, lote, 10);
            t0.commit();
        }
        auto a = attach(), b = attach();
        Transaction ta(*a), tb(*b);
        ta.setLockTimeout(10);
        tb.setLockTimeout(10);
        line(ta, lote, 4, -1);
        Fundo fundo;
        fundo.inicia([&] {
            line(tb, lote, 7);
            tb.commit();
        });
        QVERIFY(fundo.bloqueado());
        ta.commit();
        fundo.t.join();
        QVERIFY2(!fundo.erro, fundo.erro ? qPrintable(fundo.erro->message()) : "");
        const Saldo s = saldo(lote);
        QCOMPARE(s.linhas, 1);
        QCOMPARE(s.soma, 13);
        QCOMPARE(s.somaLinhas, 13);
    }

    // A save that does not wait, or whose wait runs out, is refused with the lock
    // conflict the warning window recognises; nothing of it is kept, and the other
    // workstation's save is untouched.
    void saveThatCannotWaitIsALockConflict_data()
    {
        QTest::addColumn<bool>("keyExists");
        QTest::addColumn<int>("timeout");
        QTest::newRow("new key, no wait") << false << 0;
        QTest::newRow("existing key, no wait") << true << 0;
        QTest::newRow("new key, wait runs out") << false << 1;
        QTest::newRow("existing key, wait runs out") << true << 1;
    }
    void saveThatCannotWaitIsALockConflict()
    {
        QFETCH(bool, keyExists);
        QFETCH(int, timeout);
        const QString lote = newLot();
        if (keyExists) {
            Transaction t0(*main);
            line(t0, lote, 10);
            t0.commit();
        }
        auto a = attach(), b = attach();
        Transaction ta(*a), tb(*b);
        ta.setLockTimeout(10);
        tb.setLockTimeout(timeout);
        line(ta, lote, 1);
        try {
            line(tb, lote, 100);
            QFAIL("the save that could not wait went through");
        } catch (const DatabaseError& e) {
            QCOMPARE(e.kind(), DatabaseError::Kind::LockConflict);
            QVERIFY2(e.message().startsWith(QLatin1String("lock conflict on no wait transaction\n")), qPrintable(e.message()));
        }
        tb.rollback();
        ta.commit();
        const Saldo s = saldo(lote);
        QCOMPARE(s.linhas, 1);
        QCOMPARE(s.soma, keyExists ? 11 : 1);
        QCOMPARE(s.somaLinhas, s.soma);
    }

    // Many rounds of two workstations saving lines of one key at the same instant,
    // alternately a new key and the key of the round before: every key ends with
    // exactly one balance row holding the sum of its lines.
    void repeatedRaceKeepsOneRowPerKey()
    {
        const int rounds = qEnvironmentVariableIsSet("ORVALEN_RACE_REPEAT") ? qEnvironmentVariableIntValue("ORVALEN_RACE_REPEAT") : 25;
        auto a = attach(), b = attach();
        Transaction ta(*a), tb(*b);
        ta.setLockTimeout(10);
        tb.setLockTimeout(10);
        QStringList lotes;
        QString lote;
        std::atomic<int> falhas{0};
        QString primeiraFalha;
        for (int i = 0; i < rounds; ++i) {
            if (i % 2 == 0) {
                lote = newLot();
                lotes << lote;
            }
            std::latch largada(2);
            auto posto = [&](Transaction& tr, int qt, int fator) {
                return [&, qt, fator] {
                    largada.arrive_and_wait();
                    try {
                        line(tr, lote, qt, fator);
                        tr.commit();
                    } catch (const DatabaseError& e) {
                        if (falhas++ == 0)
                            primeiraFalha = e.message();
                        tr.rollback();
                    }
                };
            };
            std::thread t1(posto(ta, i + 1, 1));
            std::thread t2(posto(tb, 2 * i + 3, i % 3 == 0 ? -1 : 1));
            t1.join();
            t2.join();
        }
        QVERIFY2(falhas == 0, qPrintable(primeiraFalha));
        for (const QString& l : lotes) {
            const Saldo s = saldo(l);
            QCOMPARE(s.linhas, 1);
            QCOMPARE(s.soma, s.somaLinhas);
        }
    }
};

QTEST_GUILESS_MAIN(TestBalanceRace)
#include "tst_balancerace.moc"
