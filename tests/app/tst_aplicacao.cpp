/*
 * Checks what becomes of an exception thrown inside an event handler while an Aplicacao exists. A
 * silent platform::Abort should produce no message, and a database error or any other exception
 * should produce exactly one message carrying its text. Lanca is the target object: it runs a
 * stored function when it receives a User event. dispatch sends one such event synchronously and
 * compares what RecordingMessages captured against each data row.
 */
#include "app/Aplicacao.h"
#include "platform/Abort.h"
#include "platform/db/DatabaseError.h"
#include "platform/widgets/Messages.h"

#include <QTest>

using platform::widgets::RecordingMessages;

// Errors that escape an event handler reach the user once; the silent abort reaches nobody.
class Lanca : public QObject {
public:
    // Set per row before the event is sent; calling it while it is empty would throw
    // std::bad_function_call.
    std::function<void()> lanca;
    bool event(QEvent* e) override
    {
        // Only the User event runs the function, so any other event the object receives reaches
        // QObject untouched.
        if (e->type() == QEvent::User)
            lanca();
        return QObject::event(e);
    }
};

class TestAplicacao : public QObject {
    Q_OBJECT
private slots:
    void dispatch_data()
    {
        QTest::addColumn<int>("tipo");
        QTest::addColumn<QStringList>("mensagens");
        QTest::newRow("silent abort") << 0 << QStringList();
        QTest::newRow("database error") << 1 << QStringList({"violation of FOREIGN KEY constraint \"FK_X\" on table \"T\""});
        QTest::newRow("other error") << 2 << QStringList({"algo deu errado"});
    }
    void dispatch()
    {
        QFETCH(int, tipo);
        QFETCH(QStringList, mensagens);
        RecordingMessages msgs;
        Lanca alvo;
        // The row number picks the exception: 0 the silent abort, 1 a database error of kind
        // ForeignKeyViolation, anything else a std::runtime_error.
        alvo.lanca = [tipo] {
            if (tipo == 0)
                throw platform::Abort();
            if (tipo == 1)
                throw platform::db::DatabaseError("violation of FOREIGN KEY constraint \"FK_X\" on table \"T\"",
                                                  platform::db::DatabaseError::Kind::ForeignKeyViolation);
            throw std::runtime_error("algo deu errado");
        };
        QEvent e(QEvent::User);
        // sendEvent delivers at once, so the messages are already recorded when the next line
        // compares them.
        QCoreApplication::sendEvent(&alvo, &e);
        QCOMPARE(msgs.texts(), mensagens);
    }
};

int main(int argc, char** argv)
{
    // Set before Aplicacao is built so that no display is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    Aplicacao app(argc, argv);
    TestAplicacao t;
    return QTest::qExec(&t, argc, argv);
}
#include "tst_aplicacao.moc"
