/*
 * Checks the operating-system helpers of platform::os against independent sources: the id program,
 * QNetworkInterface, QFileInfo, QProcess, and shell scripts that record what they were given.
 * Files go into one temporary folder that disappears with the test object. Tests that need
 * /bin/sh, sleep or /proc are skipped where those do not exist, and processes started here are
 * killed or awaited before the test returns.
 */
#include "platform/os/System.h"

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#ifndef Q_OS_WIN
#  include <signal.h>
#endif

namespace os = platform::os;

class TestSystem : public QObject {
    Q_OBJECT

private slots:
    void accountNameIsTheProcessUser();
    void localIPv4IsANonLoopbackAddressWhenThereIsOne();

    void fileTimes_data();
    void fileTimes();
    void fileTimesOfAMissingFile();
    void setFileModifiedOnAReadOnlyFile();

    void startDetached_data();
    void startDetached();
    void startDetachedOfAMissingProgram();

    void processRunning();
    void endedDetachedProcessIsNotRunning();
    void waitForProcessEnd_data();
    void waitForProcessEnd();

    void desktopFolderEndsWithSeparator();
    void shellOpenRefusesEmptyText();

    void writeDesktopLauncher_data();
    void writeDesktopLauncher();
    void writeDesktopLauncherRefusesControlCharacters();

    void executableName_data();
    void executableName();

    void programIniPath_data();
    void programIniPath();

    void terminateFirstProcessNamed();
    void captureScreenWithoutGuiIsNull();

private:
    QTemporaryDir dir;
};

void TestSystem::accountNameIsTheProcessUser()
{
    const QString name = os::accountName();
    QVERIFY(!name.isEmpty());
#ifdef Q_OS_WIN
    // On Windows the names are compared without regard to letter case.
    QCOMPARE(name.toLower(), qEnvironmentVariable("USERNAME").toLower());
#else
    // id -un prints the user name of the running process.
    QProcess id;
    id.start(QStringLiteral("id"), {QStringLiteral("-un")});
    QVERIFY(id.waitForFinished(10000));
    QCOMPARE(name, QString::fromLocal8Bit(id.readAllStandardOutput()).trimmed());
#endif
}

void TestSystem::localIPv4IsANonLoopbackAddressWhenThereIsOne()
{
    const QString text = os::localIPv4();
    const QHostAddress address(text);
    QCOMPARE(address.protocol(), QAbstractSocket::IPv4Protocol);
    // The round trip must reproduce the text exactly, which rules out extra characters around the
    // address.
    QCOMPARE(address.toString(), text); // plain dotted form

    QList<QHostAddress> candidates;
    for (const QHostAddress& a : QNetworkInterface::allAddresses())
        if (a.protocol() == QAbstractSocket::IPv4Protocol && !a.isLoopback())
            candidates << a;
    // Without any non-loopback IPv4 address, the helper falls back to 127.0.0.1.
    if (candidates.isEmpty())
        QCOMPARE(text, QStringLiteral("127.0.0.1"));
    else
        QVERIFY2(candidates.contains(address), qPrintable(text));
}

void TestSystem::fileTimes_data()
{
    // The rows cover milliseconds, local time, whole seconds, a time beyond a 32-bit count of
    // seconds, and a negative epoch offset.
    QTest::addColumn<QDateTime>("time");

    QTest::newRow("milliseconds, UTC")
        << QDateTime(QDate(2021, 3, 4), QTime(5, 6, 7, 890), Qt::UTC);
    QTest::newRow("milliseconds, local time")
        << QDateTime(QDate(2019, 11, 30), QTime(23, 59, 59, 1), Qt::LocalTime);
    QTest::newRow("whole seconds") << QDateTime(QDate(2024, 2, 29), QTime(12, 0, 0), Qt::UTC);
    QTest::newRow("after 2038") << QDateTime(QDate(2040, 1, 1), QTime(0, 0, 0, 500), Qt::UTC);
    QTest::newRow("before 1970") << QDateTime(QDate(1969, 7, 20), QTime(20, 17, 40, 250), Qt::UTC);
}

void TestSystem::fileTimes()
{
    QFETCH(QDateTime, time);
    const QString path = dir.filePath(QStringLiteral("tempo %1.txt").arg(QTest::currentDataTag()));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("conteúdo");
    }
    // The time is read back both through the helper and through QFileInfo, so the helper and the
    // file system must agree.
    QVERIFY(os::setFileModified(path, time));
    const QDateTime read = os::fileModified(path);
    QVERIFY(read.isValid());
    // Comparing milliseconds since the epoch ignores the time zone of each side. For example, the
    // 890 ms of the first row must survive.
    QCOMPARE(read.toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
    QCOMPARE(QFileInfo(path).lastModified().toMSecsSinceEpoch(), time.toMSecsSinceEpoch());

    // The content is untouched.
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("conteúdo"));
}

// A missing file gives an invalid time. Setting its time fails without creating it, and an empty
// path also fails.
void TestSystem::fileTimesOfAMissingFile()
{
    const QString path = dir.filePath(QStringLiteral("não existe.txt"));
    QVERIFY(!os::fileModified(path).isValid());
    QVERIFY(!os::setFileModified(path, QDateTime::currentDateTime()));
    QVERIFY(!QFile::exists(path)); // not created by the attempt
    QVERIFY(!os::setFileModified(QString(), QDateTime::currentDateTime()));
}

void TestSystem::setFileModifiedOnAReadOnlyFile()
{
    const QString path = dir.filePath(QStringLiteral("somente leitura.txt"));
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
    const QDateTime time(QDate(2022, 8, 9), QTime(10, 11, 12, 345), Qt::UTC);
    // Having no write permission must not stop the time from being set.
    QVERIFY(os::setFileModified(path, time));
    QCOMPARE(os::fileModified(path).toMSecsSinceEpoch(), time.toMSecsSinceEpoch());
    // Write permission is given back before the temporary folder is removed.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

void TestSystem::startDetached_data()
{
    QTest::addColumn<QString>("folderName");
    QTest::addColumn<QStringList>("args");

    QTest::newRow("plain") << "trabalho" << QStringList{"um"};
    QTest::newRow("blanks in folder and arguments")
        << "pasta com brancos" << QStringList{"um arg", "dois \"x\"", "três"};
    QTest::newRow("no arguments") << "sem args" << QStringList{};
}

void TestSystem::startDetached()
{
#ifdef Q_OS_WIN
    QSKIP("uses /bin/sh");
#else
    QFETCH(QString, folderName);
    QFETCH(QStringList, args);
    const QString folder = dir.filePath(folderName);
    QVERIFY(QDir().mkpath(folder));
    const QString marker = QDir(folder).filePath(QStringLiteral("marca.txt"));
    const QString partial = marker + QStringLiteral(".parcial");

    // The script writes its working folder and its arguments, then renames the
    // file so that the test never reads it half written.
    const QStringList all =
        QStringList{"-c", "{ pwd; for a in \"$@\"; do printf '%s|' \"$a\"; done; } > marca.txt.parcial"
                          " && mv marca.txt.parcial marca.txt",
                    "sh"}
        + args;
    qint64 pid = 0;
    // With sh -c, the word after the script becomes $0, so "sh" fills that place and the test
    // arguments become $1 onward, which "$@" walks.
    QVERIFY(os::startDetached(QStringLiteral("/bin/sh"), all, folder, &pid));
    QVERIFY(pid > 0);
    // The program is detached, so the marker is polled for up to 10 seconds.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QFile f(marker);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    // The expected text is the folder on the first line, then each argument followed by '|'. For
    // example, args {"um"} give "<folder>\num|".
    QString expected = QFileInfo(folder).canonicalFilePath() + u'\n';
    for (const QString& a : args)
        expected += a + u'|';
    QCOMPARE(text, expected);
    // A leftover .parcial file would mean the mv never ran.
    QVERIFY(!QFile::exists(partial));
#endif
}

void TestSystem::startDetachedOfAMissingProgram()
{
    // Both a missing program and an empty path return false.
    QVERIFY(!os::startDetached(dir.filePath(QStringLiteral("não existe")), {}));
    QVERIFY(!os::startDetached(QString(), {}));
}

void TestSystem::processRunning()
{
    QVERIFY(os::processRunning(QCoreApplication::applicationPid()));
    QVERIFY(!os::processRunning(0));
    // 0 and -1 are not process ids of any single process, so both must report false.
    QVERIFY(!os::processRunning(-1));
#ifndef Q_OS_WIN
    QProcess child;
    child.start(QStringLiteral("sleep"), {QStringLiteral("30")});
    QVERIFY(child.waitForStarted(10000));
    const qint64 pid = child.processId();
    QVERIFY(os::processRunning(pid));
    child.kill();
    QVERIFY(child.waitForFinished(10000));
    // waitForFinished has collected the child, so its pid no longer exists.
    QVERIFY(!os::processRunning(pid));
#endif
}

void TestSystem::endedDetachedProcessIsNotRunning()
{
#ifdef Q_OS_WIN
    QSKIP("uses /bin/sh");
#else
    // Not our child: whether or not anybody collects it, once ended it is gone.
    qint64 pid = 0;
    QVERIFY(os::startDetached(QStringLiteral("/bin/sh"), {"-c", "exit 0"}, QString(), &pid));
    QVERIFY(pid > 0);
    // Polled, because the shell needs a moment to exit.
    QTRY_VERIFY_WITH_TIMEOUT(!os::processRunning(pid), 10000);
#endif
}

void TestSystem::waitForProcessEnd_data()
{
    // seconds is passed to sleep as text, and sleep accepts fractions such as 0.4.
    QTest::addColumn<QString>("seconds");
    QTest::addColumn<int>("timeoutMs");
    QTest::addColumn<bool>("expected");

    QTest::newRow("ends in time") << "0.4" << 8000 << true;
    QTest::newRow("outlives the timeout") << "20" << 300 << false;
}

void TestSystem::waitForProcessEnd()
{
#ifdef Q_OS_WIN
    QSKIP("uses sleep");
#else
    QFETCH(QString, seconds);
    QFETCH(int, timeoutMs);
    QFETCH(bool, expected);
    qint64 pid = 0;
    QVERIFY(os::startDetached(QStringLiteral("sleep"), {seconds}, QString(), &pid));
    QVERIFY(os::processRunning(pid));
    QElapsedTimer clock;
    clock.start();
    const bool ended = os::waitForProcessEnd(pid, timeoutMs);
    const qint64 elapsed = clock.elapsed();
    // Killed before QCOMPARE, because a failed compare returns at once and would leave the
    // 20-second sleep running.
    if (!ended)
        ::kill(pid_t(pid), SIGKILL);
    QCOMPARE(ended, expected);
    if (expected) {
        // The lower bound is 250 ms, not 400, because the process was already running before the
        // clock started.
        QVERIFY2(elapsed >= 250 && elapsed < 5000, qPrintable(QString::number(elapsed)));
        QVERIFY(!os::processRunning(pid));
    } else {
        // With the 300 ms timeout, the wait must last at least 300 ms and less than 2300.
        QVERIFY2(elapsed >= timeoutMs && elapsed < timeoutMs + 2000,
                 qPrintable(QString::number(elapsed)));
    }
#endif
}

void TestSystem::desktopFolderEndsWithSeparator()
{
    const QString folder = os::desktopFolder();
    QVERIFY(folder.size() > 1);
    QVERIFY(folder.endsWith(QDir::separator()));
    // Exactly one trailing separator, never two.
    QVERIFY(!folder.endsWith(QString(QDir::separator()) + QDir::separator()));
}

void TestSystem::shellOpenRefusesEmptyText()
{
    // Empty or blank-only text is refused before anything is opened.
    QVERIFY(!os::shellOpen(QString()));
    QVERIFY(!os::shellOpen(QStringLiteral("   ")));
}

void TestSystem::writeDesktopLauncher_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("target");
    QTest::addColumn<QString>("nameLine");
    QTest::addColumn<QString>("execLine");

    QTest::newRow("simple") << "orvalenArmazenagem" << "/opt/orvalen/orvalenArmazenagem"
                            << "Name=orvalenArmazenagem"
                            << "Exec=\"/opt/orvalen/orvalenArmazenagem\"";
    QTest::newRow("blanks") << "orvalen Armazenagem" << "/home/ana/Meus Programas/orvalen Armazenagem"
                            << "Name=orvalen Armazenagem"
                            << "Exec=\"/home/ana/Meus Programas/orvalen Armazenagem\"";
    // Inside the quotes " $ ` \ take a backslash and % is doubled; then every
    // backslash of the value is written twice.
    QTest::newRow("special characters") << "a\\b" << "/x/a\"b$c`d\\e%f"
                                        << "Name=a\\\\b"
                                        << "Exec=\"/x/a\\\\\"b\\\\$c\\\\`d\\\\\\\\e%%f\"";
    QTest::newRow("accented") << "Armazenagem Ação" << "/opt/Ação/prog"
                              << "Name=Armazenagem Ação" << "Exec=\"/opt/Ação/prog\"";
}

void TestSystem::writeDesktopLauncher()
{
#ifdef Q_OS_WIN
    QSKIP("writes a shell link on Windows");
#else
    QFETCH(QString, name);
    QFETCH(QString, target);
    QFETCH(QString, nameLine);
    QFETCH(QString, execLine);
    const QString path =
        dir.filePath(QStringLiteral("Novo %1.desktop").arg(QTest::currentDataTag()));
    {
        // An older, longer launcher is replaced completely.
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(4096, '#'));
    }
    // The old file had 4096 '#' bytes. The five-line count and the header check below prove none
    // of them remain.
    QVERIFY(os::writeDesktopLauncher(path, name, target));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.value(0), QStringLiteral("[Desktop Entry]"));
    QVERIFY(lines.contains(QStringLiteral("Type=Application")));
    QVERIFY(lines.contains(QStringLiteral("Terminal=false")));
    QVERIFY2(lines.contains(nameLine), qPrintable(lines.join(u'\n')));
    QVERIFY2(lines.contains(execLine), qPrintable(lines.join(u'\n')));
    // Counted after skipping empty lines: the header, Type, Terminal, Name and Exec.
    QCOMPARE(lines.size(), 5);
    // The launcher must be executable by its owner.
    QVERIFY(QFileInfo(path).permissions() & QFileDevice::ExeOwner);
#endif
}

void TestSystem::writeDesktopLauncherRefusesControlCharacters()
{
#ifdef Q_OS_WIN
    QSKIP("writes a shell link on Windows");
#else
    const QString path = dir.filePath(QStringLiteral("controle.desktop"));
    // A line break in the target would split the line-based file, so it is refused, and an empty
    // target is refused too.
    QVERIFY(!os::writeDesktopLauncher(path, QStringLiteral("x"), QStringLiteral("/a\nb")));
    QVERIFY(!os::writeDesktopLauncher(path, QStringLiteral("x"), QString()));
#endif
}

void TestSystem::executableName_data()
{
    // Outside Windows, a final .exe in any letter case is dropped. On Windows the name comes back
    // unchanged.
    QTest::addColumn<QString>("windowsName");
    QTest::addColumn<QString>("expected");

#ifdef Q_OS_WIN
    const bool dropsExe = false;
#else
    const bool dropsExe = true;
#endif
    // Builds each row's expected value for the current platform.
    const auto row = [&](const char* tag, const QString& in, const QString& withoutExe) {
        QTest::newRow(tag) << in << (dropsExe ? withoutExe : in);
    };
    row("updater", "orvalenAtualizador.exe", "orvalenAtualizador");
    row("main program", "orvalenEmpresa.exe", "orvalenEmpresa");
    row("this module", "orvalenArmazenagem.exe", "orvalenArmazenagem");
    row("upper case", "orvalenEmpresa4.EXE", "orvalenEmpresa4");
    row("mixed case", "oldorvalenAtualizador.Exe", "oldorvalenAtualizador");
    QTest::newRow("no extension") << "orvalenArmazenagem" << "orvalenArmazenagem";
    QTest::newRow("other extension") << "orvalenempresa.ini" << "orvalenempresa.ini";
    QTest::newRow(".exe inside") << "a.exe.bak" << "a.exe.bak";
    QTest::newRow("longer extension") << "prog.exec" << "prog.exec";
    // A name that is only ".exe" has no stem before it and stays as it is.
    QTest::newRow("only the extension") << ".exe" << ".exe";
    QTest::newRow("empty") << "" << "";
}

void TestSystem::executableName()
{
    QFETCH(QString, windowsName);
    QFETCH(QString, expected);
    QCOMPARE(os::executableName(windowsName), expected);
}

void TestSystem::programIniPath_data()
{
    // A final .exe in any letter case is replaced by .INI. Any other name gets .ini appended, even
    // after another extension, so "/x/prog.sh" becomes "/x/prog.sh.ini". Dots in folder names are
    // ignored.
    QTest::addColumn<QString>("executable");
    QTest::addColumn<QString>("expected");

    QTest::newRow("windows exe") << "C:\\Orvalen\\orvalenArmazenagem.exe"
                                 << "C:\\Orvalen\\orvalenArmazenagem.INI";
    QTest::newRow("upper-case EXE") << "C:/Orvalen/orvalenEmpresa.EXE" << "C:/Orvalen/orvalenEmpresa.INI";
    QTest::newRow("no extension") << "/opt/orvalen/orvalenArmazenagem"
                                  << "/opt/orvalen/orvalenArmazenagem.ini";
    QTest::newRow("dot in a folder name") << "/opt/orvalen.d/orvalenArmazenagem"
                                          << "/opt/orvalen.d/orvalenArmazenagem.ini";
    QTest::newRow("dot in a windows folder") << "C:\\a.b\\prog" << "C:\\a.b\\prog.ini";
    QTest::newRow("two-letter extension") << "/x/prog.sh" << "/x/prog.sh.ini";
    QTest::newRow("long extension") << "/x/prog.AppImage" << "/x/prog.AppImage.ini";
    QTest::newRow("hidden file") << "/x/.abc" << "/x/.abc.ini";
    QTest::newRow("bare name") << "prog.exe" << "prog.INI";
    QTest::newRow("blanks") << "/home/ana/Meus Programas/orvalen Armazenagem"
                            << "/home/ana/Meus Programas/orvalen Armazenagem.ini";
}

void TestSystem::programIniPath()
{
    QFETCH(QString, executable);
    QFETCH(QString, expected);
    QCOMPARE(os::programIniPath(executable), expected);
}

void TestSystem::terminateFirstProcessNamed()
{
#ifndef Q_OS_LINUX
    QSKIP("copies the sleep program and reads /proc");
#else
    // Copies of "sleep" under names no other program of this machine has.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString sleep = QStandardPaths::findExecutable(QStringLiteral("sleep"));
    QVERIFY(!sleep.isEmpty());
    // The process id makes the name unlikely to match any other running program.
    const QString name = QStringLiteral("orvalenTeste%1").arg(QCoreApplication::applicationPid());
    const QString exact = dir.filePath(name);
    // The copy with one more letter shows that matching is exact, not by prefix.
    const QString longer = dir.filePath(name + QStringLiteral("x"));
    QVERIFY(QFile::copy(sleep, exact));
    QVERIFY(QFile::copy(sleep, longer));
    for (const QString& f : {exact, longer})
        QVERIFY(QFile::setPermissions(f, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));

    QProcess other, target;
    other.start(longer, {QStringLiteral("60")});
    QVERIFY(other.waitForStarted());
    target.start(exact, {QStringLiteral("60")});
    QVERIFY(target.waitForStarted());

    // Neither a longer name nor another letter case is the name.
    QCOMPARE(os::terminateFirstProcessNamed(name.toUpper()), qint64(0));
    // A name one letter short is a prefix of both copies, and it must match neither.
    QCOMPARE(os::terminateFirstProcessNamed(name.left(name.size() - 1)), qint64(0));
    QCOMPARE(os::terminateFirstProcessNamed(QString()), qint64(0));
    QCOMPARE(target.state(), QProcess::Running);

    // Returns the pid of the process it ended. The longer-named copy keeps running.
    QCOMPARE(os::terminateFirstProcessNamed(name), target.processId());
    QVERIFY(target.waitForFinished(10000));
    // A process ended by a signal reports CrashExit to QProcess.
    QCOMPARE(target.exitStatus(), QProcess::CrashExit); // ended by the signal
    QCOMPARE(other.state(), QProcess::Running);
    // Nobody of that name is left.
    QCOMPARE(os::terminateFirstProcessNamed(name), qint64(0));
    other.kill();
    QVERIFY(other.waitForFinished(10000));
#endif
}

void TestSystem::captureScreenWithoutGuiIsNull()
{
    // Under QTEST_GUILESS_MAIN there is no GUI application, so the capture must come back null.
    QVERIFY(os::captureScreen().isNull());
}

QTEST_GUILESS_MAIN(TestSystem)
#include "tst_system.moc"
