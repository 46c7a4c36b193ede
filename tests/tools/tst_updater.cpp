// End to end: the updater replaces "the program" (a small shell script) with
// its published copy and starts it again.

#include <QtTest>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#ifndef UPDATER_PATH
#  error "UPDATER_PATH must name the updater executable"
#endif

namespace {

const QString kMarker = QStringLiteral("iniciado.txt");

// The program writes its version, working folder and arguments (one a line),
// then renames the marker into place so that the test never reads it half written.
QByteArray programScript(const char* version)
{
    return QByteArray("#!/bin/sh\n{ echo ") + version
           + "; pwd; for a in \"$@\"; do echo \"$a\"; done; } > " + kMarker.toUtf8() + ".parcial && mv " + kMarker.toUtf8()
           + ".parcial " + kMarker.toUtf8() + "\n";
}

bool writeFile(const QString& path, const QByteArray& bytes, const QDateTime& modified)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        return false;
    f.close();
    if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                          | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser
                          | QFileDevice::ReadGroup | QFileDevice::ExeGroup))
        return false;
    return f.open(QIODevice::ReadWrite)
           && f.setFileTime(modified, QFileDevice::FileModificationTime);
}

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// As the programs pass them: blanks of the folders become "§".
QString forUpdater(QString folder)
{
    return folder.replace(u' ', QChar(0x00A7));
}

const QDateTime kPublished(QDate(2021, 3, 4), QTime(5, 6, 7, 890), Qt::LocalTime);
const QDateTime kInstalled(QDate(2024, 10, 1), QTime(8, 0, 0, 120), Qt::LocalTime);

} // namespace

class TestUpdater : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void replacesAndRestarts_data();
    void replacesAndRestarts();
    void failsWithoutHarm_data();
    void failsWithoutHarm();
    void cannotWriteStartsInstalled_data();
    void cannotWriteStartsInstalled();
};

void TestUpdater::initTestCase()
{
#ifdef Q_OS_WIN
    QSKIP("the program under update is a shell script");
#endif
    QVERIFY2(QFileInfo(QStringLiteral(UPDATER_PATH)).isExecutable(), UPDATER_PATH);
}

void TestUpdater::replacesAndRestarts_data()
{
    QTest::addColumn<QString>("rootName");
    QTest::addColumn<QString>("programFolderName");
    QTest::addColumn<QString>("programName");
    QTest::addColumn<bool>("passPid");

    QTest::newRow("blanks in the program folder")
        << "raiz" << "Pasta do Programa" << "orvalenTeste" << false;
    QTest::newRow("blanks in both folders")
        << "Sistema Orvalen" << "Meus Programas/orvalen Armazenagem" << "orvalenTeste" << false;
    QTest::newRow("no blanks") << "raiz" << "programa" << "orvalenTeste" << false;
    QTest::newRow("blank in the program name")
        << "raiz" << "Pasta do Programa" << "orvalen Teste" << false;
    QTest::newRow("waits for the program's process")
        << "Sistema Orvalen" << "Pasta do Programa" << "orvalenTeste" << true;
}

void TestUpdater::replacesAndRestarts()
{
    QFETCH(QString, rootName);
    QFETCH(QString, programFolderName);
    QFETCH(QString, programName);
    QFETCH(bool, passPid);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString root = tmp.filePath(rootName);
    const QString updateFolder = root + QStringLiteral("/Update");
    const QString programFolder = root + u'/' + programFolderName;
    QVERIFY(QDir().mkpath(updateFolder));
    QVERIFY(QDir().mkpath(programFolder));

    const QString published = updateFolder + u'/' + programName;
    const QString installed = programFolder + u'/' + programName;
    const QByteArray newProgram = programScript("v2");
    QVERIFY(writeFile(published, newProgram, kPublished));
    QVERIFY(writeFile(installed, programScript("v1"), kInstalled));
    QVERIFY(readFile(installed) != newProgram);

    QStringList args{QStringLiteral("@F1"), QStringLiteral("@M") + forUpdater(updateFolder),
                     QStringLiteral("@E") + forUpdater(programFolder)};
    // The program name is passed as written: a blank in it splits it into two words.
    args += (QStringLiteral("@A") + programName).split(u' ');

    QProcess running; // stands for the program that is being replaced
    if (passPid) {
        running.start(QStringLiteral("sleep"), {QStringLiteral("1.2")});
        QVERIFY(running.waitForStarted(10000));
        args << QStringLiteral("@P%1").arg(running.processId());
    }

    QElapsedTimer clock;
    clock.start();
    QProcess updater;
    updater.start(QStringLiteral(UPDATER_PATH), args);
    QVERIFY(updater.waitForFinished(90000));
    const qint64 elapsed = clock.elapsed();
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QVERIFY2(updater.exitCode() == 0, updater.readAllStandardError().constData());

    if (passPid) {
        QVERIFY2(elapsed >= 1000, qPrintable(QString::number(elapsed)));
        QVERIFY(running.waitForFinished(10000));
    }

    QCOMPARE(readFile(installed), newProgram);
    QCOMPARE(QFileInfo(installed).lastModified().toMSecsSinceEpoch(),
             kPublished.toMSecsSinceEpoch());
    QVERIFY(QFileInfo(installed).permissions() & QFileDevice::ExeOwner);
    // The published copy is left as it was.
    QCOMPARE(readFile(published), newProgram);
    QCOMPARE(QFileInfo(published).lastModified().toMSecsSinceEpoch(),
             kPublished.toMSecsSinceEpoch());

    // The new program was started in its own folder.
    const QString marker = programFolder + u'/' + kMarker;
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
    QCOMPARE(QString::fromUtf8(readFile(marker)),
             QStringLiteral("v2\n") + QFileInfo(programFolder).canonicalFilePath() + u'\n');

    // Nothing else is left behind: no temporary file, no log.
    QStringList entries = QDir(programFolder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    QStringList expected{programName, kMarker};
    expected.sort();
    QCOMPARE(entries, expected);
}

void TestUpdater::failsWithoutHarm_data()
{
    QTest::addColumn<bool>("publish");
    QTest::addColumn<QStringList>("args"); // {M}, {E} stand for the folders

    QTest::newRow("program folder not given")
        << true << QStringList{"@F1", "@M{M}", "@AorvalenTeste"};
    QTest::newRow("program name not given") << true << QStringList{"@F1", "@M{M}", "@E{E}"};
    QTest::newRow("program folder does not exist")
        << true << QStringList{"@F1", "@M{M}", "@E{E}§que§não§existe", "@AorvalenTeste"};
    QTest::newRow("bad process id")
        << true << QStringList{"@F1", "@M{M}", "@E{E}", "@AorvalenTeste", "@Pabc"};
    QTest::newRow("stray word") << true << QStringList{"solto", "@F1", "@M{M}", "@E{E}", "@AorvalenTeste"};
    QTest::newRow("bad retry time") << true << QStringList{"@F1", "@M{M}", "@E{E}", "@AorvalenTeste", "@Tx"};
}

void TestUpdater::failsWithoutHarm()
{
    QFETCH(bool, publish);
    QFETCH(QStringList, args);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString updateFolder = tmp.filePath(QStringLiteral("Sistema Orvalen/Update"));
    const QString programFolder = tmp.filePath(QStringLiteral("Pasta do Programa"));
    QVERIFY(QDir().mkpath(updateFolder));
    QVERIFY(QDir().mkpath(programFolder));
    const QString installed = programFolder + QStringLiteral("/orvalenTeste");
    const QByteArray oldProgram = programScript("v1");
    QVERIFY(writeFile(installed, oldProgram, kInstalled));
    if (publish)
        QVERIFY(writeFile(updateFolder + QStringLiteral("/orvalenTeste"), programScript("v2"), kPublished));

    for (QString& a : args) {
        a.replace(QLatin1String("{M}"), forUpdater(updateFolder));
        a.replace(QLatin1String("{E}"), forUpdater(programFolder));
    }
    QProcess updater;
    updater.start(QStringLiteral(UPDATER_PATH), args);
    QVERIFY(updater.waitForFinished(90000));
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QVERIFY(updater.exitCode() != 0);
    QVERIFY(!updater.readAllStandardError().trimmed().isEmpty());

    // The installed program is untouched and was not started.
    QCOMPARE(readFile(installed), oldProgram);
    QCOMPARE(QFileInfo(installed).lastModified().toMSecsSinceEpoch(),
             kInstalled.toMSecsSinceEpoch());
    QTest::qWait(300);
    QVERIFY(!QFile::exists(programFolder + u'/' + kMarker));
    for (const QString& name : QDir(programFolder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
}

void TestUpdater::cannotWriteStartsInstalled_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("reasonPart");
    QTest::addColumn<QString>("logFolder"); // "E": program folder, "M": update folder

    // The temporary copy cannot be created beside the program (a directory of that
    // name is in the way; unlike a folder without write permission this also holds
    // for root, who runs the tests in CI).
    QTest::newRow("temporary file cannot be written") << "blocked" << 4 << "Não foi possível criar" << "E";
    // The same with the program folder read-only, where permissions are enforced:
    // the log then goes to the update folder.
    QTest::newRow("program folder read-only") << "readonly" << 4 << "Não foi possível criar" << "M";
    QTest::newRow("published copy missing") << "unpublished" << 2 << "Arquivo publicado não encontrado" << "E";
}

void TestUpdater::cannotWriteStartsInstalled()
{
    // An update that cannot be done leaves the installed program as it was and
    // starts it, with the reason, so that the user is told and can work; the
    // failure is also in the log.
    QFETCH(QString, fault);
    QFETCH(int, exitCode);
    QFETCH(QString, reasonPart);
    QFETCH(QString, logFolder);

    QTemporaryDir tmp;
    QVERIFY(tmp.isValid());
    const QString updateFolder = tmp.filePath(QStringLiteral("Sistema Orvalen/Update"));
    const QString programFolder = tmp.filePath(QStringLiteral("Pasta do Programa"));
    QVERIFY(QDir().mkpath(updateFolder));
    QVERIFY(QDir().mkpath(programFolder));
    const QString installed = programFolder + QStringLiteral("/orvalenTeste");
    const QByteArray oldProgram = programScript("v1");
    QVERIFY(writeFile(installed, oldProgram, kInstalled));
    if (fault != QLatin1String("unpublished"))
        QVERIFY(writeFile(updateFolder + QStringLiteral("/orvalenTeste"), programScript("v2"), kPublished));
    if (fault == QLatin1String("blocked")) {
        const QString inTheWay = installed + QStringLiteral(".orvalenAtualizador.tmp");
        QVERIFY(QDir().mkpath(inTheWay));
        QVERIFY(writeFile(inTheWay + QStringLiteral("/conteudo"), "x", kInstalled));
    }
    struct RestoreWrite {
        QString folder;
        ~RestoreWrite()
        {
            if (!folder.isEmpty())
                QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::WriteOwner | QFileDevice::WriteUser);
        }
    } restore;
    if (fault == QLatin1String("readonly")) {
        QVERIFY(QFile::setPermissions(programFolder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                         | QFileDevice::ExeUser));
        restore.folder = programFolder;
        QFile probe(programFolder + QStringLiteral("/sonda"));
        if (probe.open(QIODevice::WriteOnly)) {
            probe.close();
            probe.remove();
            QSKIP("permissions are not enforced for this user (root): the blocked row covers it");
        }
    }

    QProcess updater;
    updater.start(QStringLiteral(UPDATER_PATH), {QStringLiteral("@F1"), QStringLiteral("@M") + forUpdater(updateFolder),
                                                 QStringLiteral("@E") + forUpdater(programFolder),
                                                 QStringLiteral("@AorvalenTeste"), QStringLiteral("@T1")});
    QVERIFY(updater.waitForFinished(30000));
    QCOMPARE(updater.exitStatus(), QProcess::NormalExit);
    QCOMPARE(updater.exitCode(), exitCode);

    // The installed program is untouched, and started with the reason.
    QCOMPARE(readFile(installed), oldProgram);
    QCOMPARE(QFileInfo(installed).lastModified().toMSecsSinceEpoch(), kInstalled.toMSecsSinceEpoch());
    const QString log = (logFolder == QLatin1String("E") ? programFolder : updateFolder) + QStringLiteral("/orvalenAtualizador.log");
    const QByteArray text = readFile(log);
    QVERIFY2(text.contains(reasonPart.toUtf8()), text.constData());
    QCOMPARE(text.count('\n'), 1);

    // A program in a read-only folder cannot leave its marker there; elsewhere it
    // shows that the installed version was started with the reason.
    if (fault != QLatin1String("readonly")) {
        const QString marker = programFolder + u'/' + kMarker;
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);
        const QStringList lines = QString::fromUtf8(readFile(marker)).split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        QCOMPARE(lines.at(0), QStringLiteral("v1"));
        QCOMPARE(lines.at(2), QStringLiteral("--falha-atualizacao"));
        QVERIFY2(lines.at(3).contains(reasonPart), qPrintable(lines.at(3)));
    }
    for (const QString& name : QDir(programFolder).entryList(QDir::Files | QDir::Hidden))
        QVERIFY2(!name.endsWith(QLatin1String(".tmp")), qPrintable(name));
}

QTEST_GUILESS_MAIN(TestUpdater)
#include "tst_updater.moc"
