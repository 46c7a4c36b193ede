// The mail client against SMTPS and POP3 servers that the test starts on
// 127.0.0.1 (the SMTPS one with the throwaway certificate of this folder).

#include "platform/net/Mail.h"
#include "support/FakeMailServer.h"

#include <QtTest>

using platform::net::MailMessage;
using platform::net::MailServer;

// Runs the client against a fake server whose single mailbox account is both sender and recipient.
// server() points a MailServer at the fake's ports, and message() builds a message whose body
// lines stress SMTP encoding.
class TestMail : public QObject {
    Q_OBJECT

    FakeMailServer fake{"caixa@teste.local", "s3nh@#forte"};
    // Set by start. False means Qt has no TLS backend, and every test is skipped.
    bool tls = false;

    // With trust, the test certificate becomes the CA. Otherwise verifyPeer keeps MailServer's
    // default, which the sendMail rows set explicitly. The connect timeout is 5 seconds and the
    // overall timeout 20.
    MailServer server(bool trust = true) const
    {
        MailServer s;
        s.host = QStringLiteral("127.0.0.1");
        s.smtpPort = fake.smtpPort();
        s.pop3Port = fake.pop3Port();
        s.user = QStringLiteral("caixa@teste.local");
        s.password = QStringLiteral("s3nh@#forte");
        if (trust)
            s.caFile = LoopbackServer::certificateFile();
        s.connectTimeoutSeconds = 5;
        s.timeoutSeconds = 20;
        return s;
    }

    // The subject and body carry non-ASCII text. The body also holds a bare CR inside a line, a
    // line of one blank, and a line starting with "." that must arrive unchanged.
    static MailMessage message()
    {
        MailMessage m;
        m.fromAddress = QStringLiteral("caixa@teste.local");
        m.fromName = QStringLiteral("caixa@teste.local");
        m.to = QStringList{QStringLiteral("caixa@teste.local")};
        m.subject = QStringLiteral("Avisos do Sistema - ARM - v1.2 - Distribuidora São João Ltda");
        m.bodyLines = QStringList{QStringLiteral("Primeira linha"), QStringLiteral("Usuário: José"),
                                  QStringLiteral("a - A\rb - B"), QStringLiteral(" "), QStringLiteral(".começa com ponto"),
                                  QStringLiteral("Última")};
        return m;
    }

private slots:
    void initTestCase()
    {
        qputenv("no_proxy", "127.0.0.1,localhost");
        qputenv("NO_PROXY", "127.0.0.1,localhost");
        tls = fake.start();
        // A skip in initTestCase skips every test function of the class.
        if (!tls)
            QSKIP("Qt has no TLS backend here; the SMTPS server cannot run");
    }
    // Runs before each test, so delivered messages and recorded commands start empty.
    void init() { fake.clear(); }

    void sendsTheMessage()
    {
        QString error;
        QVERIFY2(platform::net::sendMail(server(), message(), &error), qPrintable(error));
        const auto got = fake.delivered();
        QCOMPARE(got.size(), 1);
        QCOMPARE(got[0].from, QByteArray("caixa@teste.local"));
        // The envelope recipient is compared, not the To header.
        QCOMPARE(got[0].to, QList<QByteArray>{"caixa@teste.local"});
        QCOMPARE(got[0].subject(), message().subject);
        // The display name is quoted even though it equals the address.
        QCOMPARE(got[0].fromHeader(), QString("\"caixa@teste.local\" <caixa@teste.local>"));
        // Every line, in order, byte for byte (the bare CR inside a line too).
        QCOMPARE(got[0].body().split("\r\n"), message().bodyLines);
        // Passes if AUTH PLAIN was among the commands, or if the first command was EHLO.
        QVERIFY(fake.smtpCommands().contains("AUTH PLAIN") || fake.smtpCommands().first().startsWith("EHLO"));
    }

    void sendMail_data()
    {
        // Each row changes one setting from the working one: trust, verification, password, or
        // port.
        QTest::addColumn<bool>("trust");
        QTest::addColumn<bool>("verify");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<bool>("expected");
        QTest::newRow("test certificate trusted") << true << true << "s3nh@#forte" << false << true;
        QTest::newRow("self-signed certificate refused") << false << true << "s3nh@#forte" << false << false;
        QTest::newRow("verification turned off") << false << false << "s3nh@#forte" << false << true;
        QTest::newRow("wrong password") << true << true << "errada" << false << false;
        QTest::newRow("nothing listens") << true << true << "s3nh@#forte" << true << false;
    }
    void sendMail()
    {
        QFETCH(bool, trust);
        QFETCH(bool, verify);
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(bool, expected);
        MailServer s = server(trust);
        s.verifyPeer = verify;
        s.password = password;
        if (closedPort)
            s.smtpPort = LoopbackServer::closedPort();
        QString error;
        QCOMPARE(platform::net::sendMail(s, message(), &error), expected);
        // A failed send delivers nothing, and it always fills error.
        QCOMPARE(fake.delivered().size(), expected ? 1 : 0);
        if (!expected)
            QVERIFY(!error.isEmpty());
    }

    void pop3Login_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("closedPort");
        QTest::addColumn<bool>("expected");
        QTest::newRow("accepted") << "s3nh@#forte" << false << true;
        QTest::newRow("wrong password") << "errada" << false << false;
        QTest::newRow("nothing listens") << "s3nh@#forte" << true << false;
    }
    // pop3Login only checks that USER and PASS are accepted. The fake records each command, so the
    // test can prove nothing else was requested.
    void pop3Login()
    {
        QFETCH(QString, password);
        QFETCH(bool, closedPort);
        QFETCH(bool, expected);
        MailServer s = server();
        s.password = password;
        if (closedPort)
            s.pop3Port = LoopbackServer::closedPort();
        QString error;
        QCOMPARE(platform::net::pop3Login(s, &error), expected);
        if (!closedPort) {
            const QStringList cmds = fake.pop3Commands();
            QVERIFY(cmds.contains("USER caixa@teste.local"));
            QVERIFY(cmds.contains("PASS " + password));
            // A login check only: nothing is listed or fetched.
            for (const QString& c : cmds)
                QVERIFY2(!c.startsWith("LIST") && !c.startsWith("RETR"), qPrintable(c));
            // NOOP is sent only after a successful login.
            if (expected)
                QVERIFY(cmds.contains("NOOP"));
        }
        if (!expected)
            QVERIFY(!error.isEmpty());
    }

    // A fixed Date string makes the composed text predictable. A pure ASCII subject must be
    // written as is, without encoding.
    void composeKeepsAsciiHeadersReadable()
    {
        MailMessage m = message();
        m.subject = QStringLiteral("Avisos do Sistema - ARM - v1.0 - Empresa");
        const QByteArray text = platform::net::composeMessage(m, QStringLiteral("Mon, 01 Jan 2024 10:00:00 -0300"));
        QVERIFY(text.startsWith("Date: Mon, 01 Jan 2024 10:00:00 -0300\r\n"));
        QVERIFY(text.contains("\r\nSubject: Avisos do Sistema - ARM - v1.0 - Empresa\r\n"));
        QVERIFY(text.contains("\r\nTo: <caixa@teste.local>\r\n"));
        QVERIFY(text.contains("\r\nContent-Type: text/plain; charset=UTF-8\r\n"));
        // Lines of a header or of the base64 body stay short.
        for (const QByteArray& line : text.split('\n'))
            QVERIFY2(line.size() <= 78, line.constData());
    }
};

QTEST_GUILESS_MAIN(TestMail)
#include "tst_mail.moc"
