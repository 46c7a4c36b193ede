#include "support/TestDatabase.h"

#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/db/DatabaseError.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"

#include <QSet>
#include <QTest>

using namespace platform::db;

// New keys: the highest key plus one, read through the descending key indexes,
// and the quiet retry when another workstation takes the same key.
class TestChaves : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> fx;
    std::unique_ptr<Transaction> esta; // this workstation

    void exec(Transaction& t, const QString& sql) { Query::exec(t, sql); }
    qint64 scalar(const QString& sql)
    {
        auto db = fx->attachAgain();
        Transaction t(*db);
        Query q(t, sql);
        q.open();
        return q.next() ? q.value(0).toInteger() : -1;
    }

private slots:
    void initTestCase()
    {
        fx = std::make_unique<TestDatabase>();
        esta = std::make_unique<Transaction>(fx->db());
    }
    void cleanupTestCase()
    {
        esta.reset();
        fx.reset();
    }
    void init()
    {
        exec(*esta, "delete from TAB_MOTIVO_MOV");
        exec(*esta, "delete from SIS_LOG_LOGIN");
        esta->commit();
    }

    void nextKeyIsTheHighestPlusOne_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<int>("next");
        QTest::newRow("empty table") << "" << 1;
        QTest::newRow("gaps") << "1,2,7" << 8;
        QTest::newRow("only keys of 0 and below") << "0,-3" << 1;
        QTest::newRow("negative and positive") << "-5,4" << 5;
    }
    void nextKeyIsTheHighestPlusOne()
    {
        QFETCH(QString, keys);
        QFETCH(int, next);
        for (const QString& k : keys.split(QLatin1Char(','), Qt::SkipEmptyParts))
            exec(*esta, QStringLiteral("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (%1, 'M', 'E')").arg(k));
        QCOMPARE(ProximoID(*esta, "TAB_MOTIVO_MOV", "ID_MOTIVO_MOV"), next);
        esta->rollback();
    }

    // Another workstation took the key a moment before: committed (a unique violation),
    // or still being inserted (its row is not visible yet). The row is written under the
    // next key, without any message.
    void aKeyTakenByAnotherWorkstationIsRetried_data()
    {
        QTest::addColumn<bool>("otherCommitted");
        QTest::addColumn<int>("lockTimeout");
        QTest::newRow("committed") << true << 0;
        QTest::newRow("pending, no wait") << false << 0;
        QTest::newRow("pending, waiting transaction") << false << 1;
    }
    void aKeyTakenByAnotherWorkstationIsRetried()
    {
        QFETCH(bool, otherCommitted);
        QFETCH(int, lockTimeout);
        exec(*esta, "insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (3, 'Antigo', 'E')");
        esta->commit();
        esta->setLockTimeout(lockTimeout);
        auto outraEstacao = fx->attachAgain();
        Transaction outra(*outraEstacao);
        QStringList tentativas;
        const int id = GravaComNovaChave(*esta, "TAB_MOTIVO_MOV", "ID_MOTIVO_MOV", [&](int id) {
            if (tentativas.isEmpty()) {
                // The other workstation saves the same key between our max() and our insert.
                exec(outra, QStringLiteral("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (%1, 'Outra', 'E')").arg(id));
                if (otherCommitted)
                    outra.commit();
            }
            tentativas << QString::number(id);
            exec(*esta, QStringLiteral("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (%1, 'Esta', 'E')").arg(id));
        });
        esta->commit();
        esta->setLockTimeout(0);
        outra.commit();
        QCOMPARE(tentativas, QStringList({"4", "5"}));
        QCOMPARE(id, 5);
        QCOMPARE(scalar("select ID_MOTIVO_MOV from TAB_MOTIVO_MOV where DS_MOTIVO_MOV = 'Esta'"), 5);
        QCOMPARE(scalar("select ID_MOTIVO_MOV from TAB_MOTIVO_MOV where DS_MOTIVO_MOV = 'Outra'"), 4);
    }

    // Any other refusal is the caller's, at once: a duplicate in another unique
    // column (what the user typed) is not a key taken by another workstation.
    void otherErrorsAreNotRetried_data()
    {
        QTest::addColumn<QString>("insert");
        QTest::addColumn<int>("kind");
        QTest::newRow("too long") << "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (%1, 'CAIXA-GRANDE-DEMAIS-PARA-SIGLA', 'Caixa')"
                                  << int(DatabaseError::Kind::Truncation);
        QTest::newRow("duplicate code") << "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (%1, 'CX', 'Outra caixa')"
                                        << int(DatabaseError::Kind::UniqueViolation);
    }
    void otherErrorsAreNotRetried()
    {
        QFETCH(QString, insert);
        QFETCH(int, kind);
        exec(*esta, "delete from TAB_APRES_PRODUTO");
        exec(*esta, "insert into TAB_APRES_PRODUTO (ID_APRES_PRODUTO, SG_APRES_PRODUTO, DS_APRES_PRODUTO) values (1, 'CX', 'Caixa')");
        int vezes = 0;
        try {
            GravaComNovaChave(*esta, "TAB_APRES_PRODUTO", "ID_APRES_PRODUTO", [&](int id) {
                ++vezes;
                exec(*esta, insert.arg(id));
            });
            QFAIL("the refused insert was reported as written");
        } catch (const DatabaseError& e) {
            QCOMPARE(int(e.kind()), kind);
        }
        QCOMPARE(vezes, 1);
        esta->rollback();
    }

    // Two workstations logging in at the same instant get two login log rows.
    void loginLogRetriesATakenKey()
    {
        auto outraEstacao = fx->attachAgain();
        Transaction outra(*outraEstacao);
        const int primeiro = GravaLogLogin(outra, 1, 1, "Armazenagem"); // committed retaining
        // The other workstation's next login row is inserted but not yet committed.
        exec(outra, QStringLiteral("insert into SIS_LOG_LOGIN (ID_LOG_LOGIN, ID_USUARIO, ID_GR_USUARIO) values (%1, 1, 1)").arg(primeiro + 1));
        const int meu = GravaLogLogin(*esta, 2, 1, "Armazenagem");
        outra.commit();
        QCOMPARE(meu, primeiro + 2);
        QCOMPARE(scalar(QStringLiteral("select ID_USUARIO from SIS_LOG_LOGIN where ID_LOG_LOGIN = %1").arg(meu)), 2);
        QCOMPARE(scalar("select count(*) from SIS_LOG_LOGIN"), 3);
        esta->commit();
    }

    // Every key read as "highest plus one" has a descending index, the only kind from
    // which Firebird answers max() without reading the table. Tables keyed otherwise
    // are named here.
    void everyKeyColumnHasADescendingIndex()
    {
        const QSet<QString> semChaveNova = {"MOV_EST_ARMAZENA", "TAB_PARAMETRO", "CAD_PRODUTO_ESTOQUE",
                                            "SIS_FORMULARIO", "SIS_COMPONENTE", "SIS_EVENTO_AUTORIZADO"};
        Transaction t(fx->db());
        Query q(t, "select trim(rc.RDB$RELATION_NAME), trim(s.RDB$FIELD_NAME),"
                   " (select count(*) from RDB$INDICES i join RDB$INDEX_SEGMENTS s2 on s2.RDB$INDEX_NAME = i.RDB$INDEX_NAME"
                   "   where i.RDB$RELATION_NAME = rc.RDB$RELATION_NAME and i.RDB$INDEX_TYPE = 1"
                   "     and s2.RDB$FIELD_POSITION = 0 and s2.RDB$FIELD_NAME = s.RDB$FIELD_NAME)"
                   " from RDB$RELATION_CONSTRAINTS rc"
                   " join RDB$INDEX_SEGMENTS s on s.RDB$INDEX_NAME = rc.RDB$INDEX_NAME"
                   " join RDB$RELATION_FIELDS rf on rf.RDB$RELATION_NAME = rc.RDB$RELATION_NAME and rf.RDB$FIELD_NAME = s.RDB$FIELD_NAME"
                   " join RDB$FIELDS f on f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE"
                   " where rc.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY' and f.RDB$FIELD_TYPE in (7, 8, 16)"
                   "   and (select count(*) from RDB$INDEX_SEGMENTS s3 where s3.RDB$INDEX_NAME = rc.RDB$INDEX_NAME) = 1");
        q.open();
        int tabelas = 0;
        while (q.next()) {
            const QString tabela = q.value(0).toString();
            if (semChaveNova.contains(tabela))
                continue;
            ++tabelas;
            QVERIFY2(q.value(2).toInteger() == 1, qPrintable(tabela + "." + q.value(1).toString() + " has no descending index"));
        }
        QVERIFY(tabelas > 20);
    }
};

QTEST_GUILESS_MAIN(TestChaves)
#include "tst_chaves.moc"
