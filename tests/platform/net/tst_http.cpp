// Requests against HTTP and HTTPS servers that the test starts on 127.0.0.1.
// The HTTPS server uses the throwaway self-signed certificate testcert.pem /
// testkey.pem beside this file (for 127.0.0.1 and localhost; test use only).

#include "platform/net/Http.h"
#include "support/HttpTestServers.h"

#include <QtTest>

#include <QFile>
#include <QMutex>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <memory>

using platform::net::HttpOptions;

// Each test calls one of status, getOk or download with URL patterns that url expands for the
// loopback servers and with options built by options(). The servers keep the last request they
// received, so the header tests can inspect it.
class TestHttp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void status_data();
    void status();
    void statusSendsItsHeaders();

    void getOk_data();
    void getOk();
    void getOkSendsItsHeaders();

    void download_data();
    void download();
    void downloadSendsItsHeaders();
    void downloadIntoMissingFolderFails();

private:
    QString url(QString pattern) const;
    HttpOptions options(bool verifyPeer, bool trustTestCertificate) const;
    void requireTlsFor(const QString& pattern) const;

    // Started in initTestCase and stopped in cleanupTestCase. Both the plain and the TLS server
    // live for the whole test case.
    HttpTestServers servers;
    QByteArray fileBody; // the body of /file
    // A loopback port nobody listens on, so connections to it are refused. It stays 0 until
    // initTestCase obtains it.
    quint16 closedPort = 0;
    // Path of the test certificate, passed as the CA only when a row asks for trust.
    QString caFile;
    // Holds the download targets and is removed with the test object.
    QTemporaryDir dir;
};

void TestHttp::initTestCase()
{
    // A proxy from the environment must not take the loopback requests elsewhere.
    qputenv("no_proxy", "127.0.0.1,localhost");
    // Both spellings are set, because programs read either one.
    qputenv("NO_PROXY", "127.0.0.1,localhost");

    caFile = LoopbackServer::certificateFile();
    QVERIFY2(QFile::exists(caFile), "testcert.pem not found");

    // Every byte value, NULs included, and more than one network buffer's worth.
    QRandomGenerator random(20240601);
    // Three hundred KiB plus 17 bytes, so the body does not end on a round buffer size. The fixed
    // seed makes the body the same on every run.
    QByteArray body(300 * 1024 + 17, '\0');
    for (char& c : body)
        c = char(random.bounded(256));
    fileBody = body;
    // The server serves these exact bytes, and the download rows compare against fileBody.
    servers.setFileBody(body);

    QVERIFY(servers.startAndWait());

    closedPort = LoopbackServer::closedPort();
    QVERIFY(closedPort != 0);

    QVERIFY(dir.isValid());
}

void TestHttp::cleanupTestCase()
{
    servers.stop();
}

QString TestHttp::url(QString pattern) const
{
    return pattern.replace(QLatin1String("{http}"), QStringLiteral("http://127.0.0.1:%1").arg(servers.httpPort()))
        .replace(QLatin1String("{https}"), QStringLiteral("https://127.0.0.1:%1").arg(servers.httpsPort()))
        .replace(QLatin1String("{tlsAsHttp}"), QStringLiteral("http://127.0.0.1:%1").arg(servers.httpsPort()))
        .replace(QLatin1String("{closed}"), QStringLiteral("http://127.0.0.1:%1").arg(closedPort));
}

// caFile stays empty unless trust is asked for, so with verifyPeer on the self-signed certificate
// fails verification. The 3-second timeout keeps the silent rows short.
HttpOptions TestHttp::options(bool verifyPeer, bool trustTestCertificate) const
{
    HttpOptions o;
    o.verifyPeer = verifyPeer;
    if (trustTestCertificate)
        o.caFile = caFile;
    o.timeoutSeconds = 3;
    return o;
}

void TestHttp::requireTlsFor(const QString& pattern) const
{
    // Skips only the rows that need the TLS server, so the plain HTTP rows still run without a TLS
    // backend.
    if ((pattern.contains(QLatin1String("{https}")) || pattern.contains(QLatin1String("{tlsAsHttp}")))
        && !servers.tlsReady())
        QSKIP("Qt has no TLS backend here; the HTTPS server cannot run");
}

void TestHttp::status_data()
{
    // status reports the HTTP code without following redirects, and 0 when no response arrives: a
    // refused connection, a timeout, or a failed certificate check.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<int>("expected");

    QTest::newRow("200") << "{http}/ok" << false << 200;
    QTest::newRow("302 not followed") << "{http}/redirect" << false << 302;
    QTest::newRow("404") << "{http}/missing" << false << 404;
    // The status must come back without waiting for the whole large body.
    QTest::newRow("large body, status only") << "{http}/file" << false << 200;
    QTest::newRow("closed port") << "{closed}/ok" << false << 0;
    QTest::newRow("no answer, times out") << "{http}/silent" << false << 0;
    QTest::newRow("https trusted") << "{https}/ok" << true << 200;
    QTest::newRow("https 302 trusted") << "{https}/redirect" << true << 302;
    QTest::newRow("https untrusted") << "{https}/ok" << false << 0;
}

void TestHttp::status()
{
    QFETCH(QString, pattern);
    QFETCH(bool, trust);
    QFETCH(int, expected);
    requireTlsFor(pattern);
    QElapsedTimer clock;
    clock.start();
    // Verification is always on here, and the trust column alone decides whether the test
    // certificate is accepted.
    QCOMPARE(platform::net::status(url(pattern), options(true, trust)), expected);
    // Bounds every row, above all the silent one, which must give up through the 3-second timeout.
    QVERIFY(clock.elapsed() < 8000);
}

void TestHttp::statusSendsItsHeaders()
{
    // Clearing first makes sure the request inspected below is the one made here.
    servers.clearLastRequest();
    QCOMPARE(platform::net::status(url("{http}/ok"), options(true, false)), 200);
    const QByteArray request = servers.lastRequest();
    QVERIFY2(request.startsWith("GET /ok HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nUser-Agent: InetURL:/1.0\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nCache-Control: no-cache\r\n"), request.constData());
}

void TestHttp::getOk_data()
{
    // getOk is true whenever any HTTP response arrives, whatever its code, and false on refusal,
    // timeout, a rejected certificate, or plain HTTP sent to the TLS port.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("verifyPeer");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<bool>("expected");

    QTest::newRow("http 200") << "{http}/ok" << true << false << true;
    QTest::newRow("http 404 still completes") << "{http}/missing" << true << false << true;
    QTest::newRow("http 302 completes") << "{http}/redirect" << true << false << true;
    QTest::newRow("closed port") << "{closed}/ok" << true << false << false;
    QTest::newRow("no answer, times out") << "{http}/silent" << true << false << false;
    QTest::newRow("https, test certificate trusted") << "{https}/ok" << true << true << true;
    QTest::newRow("https, self-signed refused") << "{https}/ok" << true << false << false;
    // With verification off, the self-signed certificate is accepted even without the CA file.
    QTest::newRow("https, verification off") << "{https}/ok" << false << false << true;
    QTest::newRow("plain http to the TLS port") << "{tlsAsHttp}/ok" << false << false << false;
}

void TestHttp::getOk()
{
    QFETCH(QString, pattern);
    QFETCH(bool, verifyPeer);
    QFETCH(bool, trust);
    QFETCH(bool, expected);
    requireTlsFor(pattern);
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(platform::net::getOk(url(pattern), options(verifyPeer, trust)), expected);
    QVERIFY(clock.elapsed() < 8000);
}

void TestHttp::getOkSendsItsHeaders()
{
    servers.clearLastRequest();
    QVERIFY(platform::net::getOk(url("{http}/ok"), options(true, false)));
    const QByteArray request = servers.lastRequest();
    QVERIFY2(request.startsWith("GET /ok HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nContent-Type: application/json\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nContent-Encoding: utf-8\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nAccept: text/javascript\r\n"), request.constData());
}

void TestHttp::download_data()
{
    // download succeeds only when the final response, after any redirect, is successful; a 404
    // counts as failure. content is the expected file, and it is used only when expected is true.
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("verifyPeer");
    QTest::addColumn<bool>("trust");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QByteArray>("content"); // checked when expected is true

    QTest::newRow("http file") << "{http}/file" << true << false << true << fileBody;
    QTest::newRow("http small body") << "{http}/ok" << true << false << true << QByteArray("pong");
    QTest::newRow("redirect followed") << "{http}/redirect" << true << false << true << QByteArray("pong");
    QTest::newRow("https file, trusted") << "{https}/file" << true << true << true << fileBody;
    QTest::newRow("https file, verification off") << "{https}/file" << false << false << true << fileBody;
    QTest::newRow("https, self-signed refused") << "{https}/file" << true << false << false << QByteArray();
    QTest::newRow("404") << "{http}/missing" << true << false << false << QByteArray();
    QTest::newRow("closed port") << "{closed}/file" << true << false << false << QByteArray();
    QTest::newRow("no answer, times out") << "{http}/silent" << true << false << false << QByteArray();
}

void TestHttp::download()
{
    QFETCH(QString, pattern);
    QFETCH(bool, verifyPeer);
    QFETCH(bool, trust);
    QFETCH(bool, expected);
    QFETCH(QByteArray, content);
    requireTlsFor(pattern);

    // An older, longer file is there already: it must be replaced, not patched.
    const QString target = dir.filePath(QStringLiteral("baixado %1.bin").arg(QTest::currentDataTag()));
    {
        // The target is named after the data tag, so rows never share a file. Its 1 MiB of 'x' is
        // longer than any expected body, so a leftover tail would show up as a size mismatch.
        QFile old(target);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(1024 * 1024, 'x'));
    }
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(platform::net::download(url(pattern), target, options(verifyPeer, trust)), expected);
    QVERIFY(clock.elapsed() < 8000);
    // What a failed download leaves at the target is not checked.
    if (expected) {
        QFile result(target);
        QVERIFY(result.open(QIODevice::ReadOnly));
        const QByteArray bytes = result.readAll();
        // The sizes are compared first, so a mismatch reports two lengths instead of dumping the
        // whole body.
        QCOMPARE(bytes.size(), content.size());
        QVERIFY(bytes == content);
    }
}

void TestHttp::downloadSendsItsHeaders()
{
    servers.clearLastRequest();
    QVERIFY(platform::net::download(url("{http}/ok"), dir.filePath("headers.bin"), options(true, false)));
    const QByteArray request = servers.lastRequest();
    QVERIFY2(request.startsWith("GET /ok HTTP/1.1\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nContent-Type: application/json\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nContent-Encoding: utf-8\r\n"), request.constData());
    QVERIFY2(request.contains("\r\nAccept: text/javascript\r\n"), request.constData());
}

// A target in a folder that does not exist fails before any request is sent, and no file is
// created.
void TestHttp::downloadIntoMissingFolderFails()
{
    servers.clearLastRequest();
    const QString target = dir.filePath(QStringLiteral("no such folder/file.bin"));
    QVERIFY(!platform::net::download(url("{http}/file"), target, options(true, false)));
    QVERIFY(!QFile::exists(target));
    QVERIFY(servers.lastRequest().isEmpty()); // nothing was requested
}

QTEST_GUILESS_MAIN(TestHttp)
#include "tst_http.moc"
