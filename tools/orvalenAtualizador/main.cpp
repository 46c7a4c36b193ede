// orvalenAtualizador: replaces a workstation's copy of a suite program with the
// copy published in the update folder, then starts the program again.
//
// Usage (each parameter is one command-line word, as the programs pass them):
//   orvalenAtualizador @F1 @M<update folder> @E<program folder> @A<program name> [@P<pid>] [@T<seconds>]
// In the folder parameters every "§" stands for a blank. The program name is
// already the platform's file name of the executable. With @P the updater
// first waits (up to 60 s) for that process to end; in any case it retries the
// replacement while the target cannot be replaced, for the seconds given with
// @T or else 60 s on Windows (where a running executable stays locked for a
// while after the program ends) and 5 s elsewhere (where a running executable
// can be replaced, so a failure is almost always lasting and the user should
// not wait a minute for the installed program).
//
// The published file is copied to a temporary file in the program folder,
// which gets the executable permission and the published file's modification
// time (so that the program's next start finds both times equal) and is then
// renamed over the program. The program never exists half written: on failure
// the temporary file is removed and the old program stays.
//
// When the program cannot be replaced (published copy missing, program folder
// not writable, the old program still running), the installed program is
// started all the same, with the arguments "--falha-atualizacao" and the reason:
// it tells the user and runs without handing over to the updater again.
//
// Exit codes: 0 done and program started; 1 bad parameters; 2 published copy
// missing; 3 the program did not end; 4 replacement failed; 5 the program could
// not be started. Every failure is written to stderr and appended to
// "orvalenAtualizador.log" in the program folder (in the update folder, or
// else in the temporary folder, when the program folder cannot be written).

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#ifdef Q_OS_WIN
#  include <windows.h>
#else
#  include <cerrno>
#  include <climits>
#  include <signal.h>
#  include <sys/types.h>
#  include <unistd.h>
#endif

namespace {

constexpr int kWaitMs = 60000;
#ifdef Q_OS_WIN
constexpr int kRetryMs = 60000;
#else
constexpr int kRetryMs = 5000;
#endif
constexpr int kRetryPauseMs = 500;
// Understood by every suite program: the installed version runs and says why.
const char* const kFailureArgument = "--falha-atualizacao";

struct Parameters {
    QString updateFolder;   // @M
    QString programFolder;  // @E
    QString programName;    // @A
    qint64 pid = 0;         // @P (optional)
    bool hasPid = false;
    int retryMs = kRetryMs; // @T (optional, seconds)
};

// Where the log may go, in order of preference.
QStringList logFolders;

void report(const QString& message)
{
    const QString line =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + u' '
        + message;
    std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
    for (const QString& folder : logFolders) {
        if (folder.isEmpty() || !QFileInfo(folder).isDir())
            continue;
        QFile log(QDir(folder).filePath(QStringLiteral("orvalenAtualizador.log")));
        if (log.open(QIODevice::WriteOnly | QIODevice::Append)
            && log.write((line + u'\n').toUtf8()) == (line + u'\n').toUtf8().size() && log.flush())
            return;
    }
}

// Splits the words into "@X<value>" parameters. A word that does not start a
// parameter continues the previous one (a name with blanks split by the shell).
bool parse(const QStringList& words, Parameters& p, QString& error)
{
    QChar current;
    QString values[128];
    bool seen[128] = {};
    for (const QString& word : words) {
        if (word.size() >= 2 && word.at(0) == u'@' && word.at(1).isLetter()
            && word.at(1).unicode() < 128) {
            current = word.at(1).toUpper();
            seen[current.unicode()] = true;
            values[current.unicode()] = word.mid(2);
        } else if (!current.isNull()) {
            values[current.unicode()] += u' ' + word;
        } else if (!word.isEmpty()) {
            error = QStringLiteral("Parâmetro inválido: %1").arg(word);
            return false;
        }
    }
    const auto folder = [](QString v) { return v.replace(QChar(0x00A7), u' '); };
    p.updateFolder = folder(values['M']);
    p.programFolder = folder(values['E']);
    p.programName = values['A'];
    if (seen['P']) {
        bool ok = false;
        p.pid = values['P'].trimmed().toLongLong(&ok);
        if (!ok || p.pid <= 0) {
            error = QStringLiteral("Parâmetro @P inválido: %1").arg(values['P']);
            return false;
        }
        p.hasPid = true;
    }
    if (seen['T']) {
        bool ok = false;
        const int seconds = values['T'].trimmed().toInt(&ok);
        if (!ok || seconds < 0 || seconds > 3600) {
            error = QStringLiteral("Parâmetro @T inválido: %1").arg(values['T']);
            return false;
        }
        p.retryMs = seconds * 1000;
    }
    if (p.updateFolder.isEmpty() || p.programFolder.isEmpty() || p.programName.isEmpty()) {
        error = QStringLiteral("Parâmetros esperados: @F1 @M<pasta de atualização> "
                               "@E<pasta do programa> @A<nome do programa> [@P<processo>] [@T<segundos>]");
        return false;
    }
    return true;
}

bool processRunning(qint64 pid)
{
#ifdef Q_OS_WIN
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const DWORD state = WaitForSingleObject(h, 0);
    CloseHandle(h);
    return state == WAIT_TIMEOUT;
#else
    if (pid <= 0 || pid > qint64(INT_MAX))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
#  ifdef Q_OS_LINUX
    // An ended process not yet collected by its parent still answers kill().
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size() && (line.at(close + 2) == 'Z' || line.at(close + 2) == 'X'))
            return false;
    }
#  endif
    return true;
#endif
}

bool waitForEnd(qint64 pid, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    while (processRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(50);
    }
    return true;
}

std::filesystem::path fsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

// One attempt to put the published copy in place of the program.
bool replaceProgram(const QString& source, const QString& target, QString& error)
{
    const QFileInfo sourceInfo(source);
    const QDateTime published = sourceInfo.lastModified();
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly)) {
        error = QStringLiteral("Não foi possível ler %1: %2").arg(source, in.errorString());
        return false;
    }
    const QString temporary = target + QStringLiteral(".orvalenAtualizador.tmp");
    QFile out(temporary);
    QFile::remove(temporary); // a leftover of an interrupted run
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error = QStringLiteral("Não foi possível criar %1: %2").arg(temporary, out.errorString());
        return false;
    }
    const auto fail = [&](const QString& message) {
        error = message;
        out.close();
        QFile::remove(temporary);
        return false;
    };
    QByteArray chunk;
    while (!in.atEnd()) {
        chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return fail(QStringLiteral("Erro ao ler %1: %2").arg(source, in.errorString()));
        if (out.write(chunk) != chunk.size())
            return fail(QStringLiteral("Erro ao gravar %1: %2").arg(temporary, out.errorString()));
    }
    if (in.size() != out.size() || !out.flush())
        return fail(QStringLiteral("Cópia incompleta de %1").arg(source));
#ifndef Q_OS_WIN
    ::fsync(out.handle());
#endif
    // The time is set on the written, flushed file; closing writes nothing more.
    if (!out.setFileTime(published, QFileDevice::FileModificationTime))
        return fail(QStringLiteral("Não foi possível definir a data de %1: %2")
                        .arg(temporary, out.errorString()));
    out.close();

    QFileDevice::Permissions perms = sourceInfo.permissions();
    if (QFileInfo::exists(target))
        perms |= QFileInfo(target).permissions();
    perms |= QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
             | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    if (perms & QFileDevice::ReadGroup)
        perms |= QFileDevice::ExeGroup;
    if (perms & QFileDevice::ReadOther)
        perms |= QFileDevice::ExeOther;
    if (!QFile::setPermissions(temporary, perms))
        return fail(QStringLiteral("Não foi possível definir as permissões de %1").arg(temporary));

    std::error_code ec;
    std::filesystem::rename(fsPath(temporary), fsPath(target), ec);
    if (ec)
        return fail(QStringLiteral("Não foi possível substituir %1: %2")
                        .arg(target, QString::fromLocal8Bit(ec.message())));
    return true;
}

// The installed program goes on after a failed update, told why.
int startInstalled(const QString& target, const QString& programFolder, const QString& reason, int code)
{
    if (!QFileInfo(target).isFile()
        || !QProcess::startDetached(target, {QString::fromLatin1(kFailureArgument), reason}, programFolder)) {
        report(QStringLiteral("Não foi possível iniciar %1").arg(target));
        return 5;
    }
    return code;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList words = app.arguments();
    words.removeFirst();

    Parameters p;
    QString error;
    if (!parse(words, p, error)) {
        report(error);
        return 1;
    }
    logFolders = {p.programFolder, p.updateFolder, QDir::tempPath()};

    const QString source = QDir(p.updateFolder).filePath(p.programName);
    const QString target = QDir(p.programFolder).filePath(p.programName);
    if (!QFileInfo(p.programFolder).isDir()) {
        report(QStringLiteral("Pasta do programa não encontrada: %1").arg(p.programFolder));
        return 1;
    }
    if (!QFileInfo(source).isFile()) {
        const QString reason = QStringLiteral("Arquivo publicado não encontrado: %1").arg(source);
        report(reason);
        return startInstalled(target, p.programFolder, reason, 2);
    }

    if (p.hasPid && !waitForEnd(p.pid, kWaitMs)) {
        // The program is still running: starting a second copy would not help.
        report(QStringLiteral("O programa %1 (processo %2) não terminou em %3 segundos.")
                   .arg(p.programName)
                   .arg(p.pid)
                   .arg(kWaitMs / 1000));
        return 3;
    }

    QDeadlineTimer deadline(p.retryMs);
    while (!replaceProgram(source, target, error)) {
        if (deadline.hasExpired()) {
            const QString reason = QStringLiteral("Falha na atualização de %1: %2").arg(target, error);
            report(reason);
            return startInstalled(target, p.programFolder, reason, 4);
        }
        QThread::msleep(kRetryPauseMs);
    }

    if (!QProcess::startDetached(target, {}, p.programFolder)) {
        report(QStringLiteral("Não foi possível iniciar %1").arg(target));
        return 5;
    }
    return 0;
}
