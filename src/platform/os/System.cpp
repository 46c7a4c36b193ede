/*
 * Small platform services for the rest of the program: the user's account name, a local IPv4
 * address, file modification times, starting programs or opening files and links, desktop
 * launchers, and naming rules for executables and their INI files. There are also helpers to find,
 * watch and end other processes, plus a check for a window title and a screenshot of the primary
 * screen. Each function hides a Windows branch and a Unix branch behind one signature. The process
 * functions all go through processRunning and firstProcessNamed, which read /proc on Linux; other
 * Unix systems report no process list.
 */
#include "platform/os/System.h"

#include <QDeadlineTimer>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QHostAddress>
#include <QNetworkInterface>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

#include <algorithm>

#ifdef Q_OS_WIN
#  include <windows.h>
#  include <lmcons.h>
#  include <tlhelp32.h>
#  include <objbase.h>
#  include <shlobj.h>
#else
#  include <cerrno>
#  include <climits>
#  include <fcntl.h>
#  include <pwd.h>
#  include <signal.h>
#  include <sys/stat.h>
#  include <sys/types.h>
#  include <unistd.h>
#endif

namespace platform::os {

// On Windows it asks the system and falls back to USERNAME. On Unix it uses the passwd entry of
// the effective user, then USER, then LOGNAME. It may return an empty string when all of these
// fail.
QString accountName()
{
#ifdef Q_OS_WIN
    wchar_t buffer[UNLEN + 1];
    DWORD size = UNLEN + 1;
    // size goes in as the buffer length and comes back as the length of the name written.
    if (GetUserNameW(buffer, &size) && size > 0)
        return QString::fromWCharArray(buffer, int(size) - 1); // size counts the terminator
    return qEnvironmentVariable("USERNAME");
#else
    // The effective user id is used, so a program running under another identity reports that
    // account.
    if (const passwd* pw = getpwuid(geteuid()); pw && pw->pw_name && *pw->pw_name)
        return QString::fromLocal8Bit(pw->pw_name);
    const QString user = qEnvironmentVariable("USER");
    if (!user.isEmpty())
        return user;
    return qEnvironmentVariable("LOGNAME");
#endif
}

// Returns the first usable address of the first interface that is up, running and not loopback, in
// the order Qt lists the interfaces. If none is found it falls back to any address the machine
// has, and then to 127.0.0.1.
QString localIPv4()
{
    const auto usable = [](const QHostAddress& ip) {
        return ip.protocol() == QAbstractSocket::IPv4Protocol && !ip.isLoopback() && !ip.isNull();
    };
    const auto interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface& iface : interfaces) {
        const auto flags = iface.flags();
        if (!(flags & QNetworkInterface::IsUp) || !(flags & QNetworkInterface::IsRunning)
            || (flags & QNetworkInterface::IsLoopBack))
            continue;
        const auto entries = iface.addressEntries();
        for (const QNetworkAddressEntry& entry : entries)
            if (usable(entry.ip()))
                return entry.ip().toString();
    }
    // No interface that is up has one: take any address the machine has.
    const auto addresses = QNetworkInterface::allAddresses();
    for (const QHostAddress& ip : addresses)
        if (usable(ip))
            return ip.toString();
    return QStringLiteral("127.0.0.1");
}

// Returns an invalid QDateTime for an empty path or a file that does not exist, so callers can
// tell "no file" apart from a real time.
QDateTime fileModified(const QString& path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return {};
    return info.lastModified();
}

// Sets only the modification time; the other times stay as they were. An empty path or an invalid
// time gives false without touching the disk.
bool setFileModified(const QString& path, const QDateTime& time)
{
    if (path.isEmpty() || !time.isValid())
        return false;
    const qint64 ms = time.toMSecsSinceEpoch();
#ifdef Q_OS_WIN
    // Only the attribute-writing right: works on read-only files and on
    // executables that are running.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                           FILE_WRITE_ATTRIBUTES,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    // FILETIME counts 100 ns steps since 1601-01-01 UTC.
    const quint64 ticks = quint64(ms * 10000 + 116444736000000000LL);
    FILETIME ft;
    ft.dwLowDateTime = DWORD(ticks & 0xFFFFFFFFu);
    ft.dwHighDateTime = DWORD(ticks >> 32);
    // The null creation and access arguments leave those two times unchanged.
    const bool ok = SetFileTime(h, nullptr, nullptr, &ft) != 0;
    CloseHandle(h);
    return ok;
#else
    timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT; // access time unchanged
    // Worked number: ms = -1500 first gives seconds -1 and rest -500. After the correction it
    // gives -2 s plus 500 ms, which is still -1.5 s.
    qint64 seconds = ms / 1000;
    qint64 rest = ms % 1000;
    if (rest < 0) { // before 1970: nanoseconds must stay positive
        rest += 1000;
        --seconds;
    }
    times[1].tv_sec = time_t(seconds);
    times[1].tv_nsec = long(rest * 1000000);
    // Flags 0 follow a symbolic link, so a link's target gets the new time, not the link itself.
    return utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#endif
}

// With an empty workingDir the new process starts in the current directory. pid receives the new
// process id when the start succeeds.
bool startDetached(const QString& program, const QStringList& args, const QString& workingDir,
                   qint64* pid)
{
    if (program.isEmpty())
        return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!workingDir.isEmpty())
        process.setWorkingDirectory(workingDir);
    return process.startDetached(pid);
}

bool shellOpen(const QString& fileOrUrl)
{
    if (fileOrUrl.trimmed().isEmpty())
        return false;
    // A scheme has at least two characters, so "C:\..." stays a file name.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:"));
    QUrl url;
    // A file that exists under the name wins over the look of a scheme, so a file named "notes:v2"
    // in the current folder opens as a file. Relative names are made absolute against the current
    // directory.
    if (scheme.match(fileOrUrl).hasMatch() && !QFileInfo::exists(fileOrUrl))
        url = QUrl(fileOrUrl, QUrl::TolerantMode);
    else
        url = QUrl::fromLocalFile(QFileInfo(fileOrUrl).absoluteFilePath());
    if (!url.isValid())
        return false;
    return QDesktopServices::openUrl(url);
}

// Falls back to the home folder when no desktop location is known. The result is always in native
// form and ends with a separator.
QString desktopFolder()
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (folder.isEmpty())
        folder = QDir::homePath();
    folder = QDir::toNativeSeparators(folder);
    if (!folder.endsWith(QDir::separator()))
        folder += QDir::separator();
    return folder;
}

#ifndef Q_OS_WIN
namespace {

// Escapes of the "string" value type of desktop entries.
QString escapeDesktopValue(const QString& text)
{
    QString out;
    out.reserve(text.size());
    // A single backslash is written as two, so "a\b" becomes "a\\b"; other characters pass through
    // unchanged.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\': out += QLatin1String("\\\\"); break;
        case '\n': out += QLatin1String("\\n"); break;
        case '\t': out += QLatin1String("\\t"); break;
        case '\r': out += QLatin1String("\\r"); break;
        default: out += c;
        }
    }
    return out;
}

// One quoted argument of an Exec key: inside the quotes '"', '`', '$' and '\'
// take a backslash, '%' is doubled (it starts field codes); then the value as a
// whole takes the string escapes (so each backslash is written twice).
QString quotedExecArgument(const QString& argument)
{
    // Worked example: a target /opt/run$ becomes "/opt/run\$" inside the quotes, and then
    // "/opt/run\\$" after the string escapes. A '%' becomes "%%".
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    return escapeDesktopValue(quoted);
}

} // namespace
#endif

// On Windows it saves a shell link through COM; on Unix it writes a desktop entry file and makes
// it executable. It fails on an empty path or target, and on Unix also on any control character in
// the target.
bool writeDesktopLauncher(const QString& launcherPath, const QString& name, const QString& target)
{
    if (launcherPath.isEmpty() || target.isEmpty())
        return false;
#ifdef Q_OS_WIN
    const HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    // CoUninitialize is called only when this call's CoInitializeEx succeeded, which keeps the
    // per-thread COM count balanced.
    const bool uninit = SUCCEEDED(init); // S_FALSE too: already initialised on this thread
    bool ok = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                   reinterpret_cast<void**>(&link)))) {
        const QString nativeTarget = QDir::toNativeSeparators(target);
        // The link starts the target in the target's own folder.
        const QString folder = QDir::toNativeSeparators(QFileInfo(target).absolutePath());
        link->SetPath(reinterpret_cast<const wchar_t*>(nativeTarget.utf16()));
        link->SetWorkingDirectory(reinterpret_cast<const wchar_t*>(folder.utf16()));
        link->SetDescription(reinterpret_cast<const wchar_t*>(name.utf16()));
        IPersistFile* file = nullptr;
        if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            const QString nativeLink = QDir::toNativeSeparators(launcherPath);
            ok = SUCCEEDED(file->Save(reinterpret_cast<const wchar_t*>(nativeLink.utf16()), TRUE));
            file->Release();
        }
        link->Release();
    }
    if (uninit)
        CoUninitialize();
    return ok;
#else
    // The whole launcher is refused before any file is created or changed.
    for (const QChar c : target)
        if (c.unicode() < 0x20)
            return false; // no way to write control characters into a command line
    QString text = QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=") + escapeDesktopValue(name) + u'\n';
    text += QStringLiteral("Exec=") + quotedExecArgument(target) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    QFile file(launcherPath);
    // An existing launcher at the path is overwritten.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written)
        return false;
    // The owner always gets read, write and execute. Group and others get execute only where they
    // can already read, so 0644 becomes 0755 and 0600 becomes 0700.
    QFileDevice::Permissions perms = file.permissions() | QFileDevice::ReadOwner
                                     | QFileDevice::WriteOwner | QFileDevice::ReadUser
                                     | QFileDevice::WriteUser | QFileDevice::ExeOwner
                                     | QFileDevice::ExeUser;
    if (perms & QFileDevice::ReadGroup)
        perms |= QFileDevice::ExeGroup;
    if (perms & QFileDevice::ReadOther)
        perms |= QFileDevice::ExeOther;
    return file.setPermissions(perms);
#endif
}

// Outside Windows a trailing ".exe" in any letter case is removed, so "Tool.EXE" becomes "Tool". A
// name that is only ".exe" is kept as it is.
QString executableName(const QString& windowsName)
{
#ifdef Q_OS_WIN
    return windowsName;
#else
    static const QLatin1String exe(".exe");
    if (windowsName.size() > exe.size() && windowsName.endsWith(exe, Qt::CaseInsensitive))
        return windowsName.left(windowsName.size() - exe.size());
    return windowsName;
#endif
}

// Examples: "C:\app\prog.exe" gives "C:\app\prog.INI" and "/opt/prog" gives "/opt/prog.ini".
// "a.py" gives "a.py.ini" because only a three-character extension is replaced. The search for the
// slash accepts both separators on every platform.
QString programIniPath(const QString& executablePath)
{
    const qsizetype slash =
        std::max(executablePath.lastIndexOf(u'/'), executablePath.lastIndexOf(u'\\'));
    const qsizetype dot = executablePath.lastIndexOf(u'.');
    // A dot that starts the file name (".hidden") does not begin an extension.
    const bool threeCharExtension = dot > slash + 1 && executablePath.size() - dot - 1 == 3;
    if (threeCharExtension)
        return executablePath.left(executablePath.size() - 3) + QStringLiteral("INI");
    return executablePath + QStringLiteral(".ini");
}

// Ids at or below zero, or too large for the system's process id type, are never running. A
// process that exists but belongs to another user counts as running on both platforms.
bool processRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
#ifdef Q_OS_WIN
    if (pid > qint64(MAXDWORD))
        return false;
    HANDLE h = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, DWORD(pid));
    if (!h)
        return GetLastError() == ERROR_ACCESS_DENIED; // exists, but belongs to someone else
    // A zero wait that times out means the process has not ended yet.
    const DWORD state = WaitForSingleObject(h, 0);
    CloseHandle(h);
    return state == WAIT_TIMEOUT;
#else
    if (pid > qint64(INT_MAX))
        return false;
    if (::kill(pid_t(pid), 0) != 0 && errno != EPERM)
        return false;
#  ifdef Q_OS_LINUX
    // An ended process whose parent has not collected it yet still answers kill().
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray line = stat.readAll();
        // The state letter comes two places after the last ')', because the command name in
        // parentheses may itself hold spaces or ')'.
        const qsizetype close = line.lastIndexOf(')');
        if (close >= 0 && close + 2 < line.size()) {
            const char state = line.at(close + 2);
            if (state == 'Z' || state == 'X')
                return false;
        }
    }
#  endif
    return true;
#endif
}

// True once the process has ended within timeoutMs, with negative values treated as 0. On Windows
// an id outside the DWORD range counts as already ended.
bool waitForProcessEnd(qint64 pid, int timeoutMs)
{
#ifdef Q_OS_WIN
    if (pid <= 0 || pid > qint64(MAXDWORD))
        return true;
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (h) {
        const DWORD state = WaitForSingleObject(h, DWORD(std::max(timeoutMs, 0)));
        CloseHandle(h);
        return state == WAIT_OBJECT_0;
    }
    // Cannot wait on it (not ours): fall back to polling.
#endif
    // The polling path is the only path on Unix. It also serves Windows processes that cannot be
    // opened, and processRunning counts those as still running until access works or the deadline
    // passes.
    QDeadlineTimer deadline(std::max(timeoutMs, 0));
    while (processRunning(pid)) {
        if (deadline.hasExpired())
            return false;
        // Sleeps between checks for 20 ms at most and at least 1 ms, and never past the deadline.
        QThread::msleep(std::min<qint64>(20, std::max<qint64>(1, deadline.remainingTime())));
    }
    return true;
}

namespace {

#ifndef Q_OS_WIN
// The executable file name of a process: the target of /proc/<pid>/exe, or the
// first word of its command line when the link cannot be read (another user's
// process). Empty when the process has gone.
QString processExecutableName(const QString& pid)
{
    // The link target comes back empty when it cannot be read, which sends the lookup to the
    // command line instead.
    const QString exe = QFile::symLinkTarget(QStringLiteral("/proc/") + pid + QStringLiteral("/exe"));
    if (!exe.isEmpty()) {
        QString base = QFileInfo(exe).fileName();
        // An executable replaced on disk while running reads "name (deleted)".
        static const QLatin1String deleted(" (deleted)");
        if (base.endsWith(deleted))
            base.chop(deleted.size());
        return base;
    }
    QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
    if (!cmdline.open(QIODevice::ReadOnly))
        return {};
    const QByteArray all = cmdline.readAll();
    // Arguments in cmdline are separated by NUL. With no NUL, left(-1) keeps the whole text, and
    // an empty cmdline gives an empty name.
    const QByteArray argv0 = all.left(all.indexOf('\0'));
    return QFileInfo(QFile::decodeName(argv0)).fileName();
}
#endif

} // namespace

namespace {

// The lowest process id other than this program's whose executable is named `name`
// (compared without case on Windows, exactly elsewhere), optionally only among this
// user's running processes; 0 when there is none.
qint64 firstProcessNamed(const QString& name, bool sameUserOnly)
{
    // On Windows the match is the first one in snapshot order, and process ids are not sorted
    // there.
    if (name.isEmpty())
        return 0;
#ifdef Q_OS_WIN
    Q_UNUSED(sameUserOnly); // a desktop session's process list is the user's own
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    PROCESSENTRY32W entry;
    entry.dwSize = sizeof(entry);
    const DWORD self = GetCurrentProcessId();
    qint64 found = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID != self
            && QString::fromWCharArray(entry.szExeFile).compare(name, Qt::CaseInsensitive) == 0) {
            found = entry.th32ProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    return found;
#elif defined(Q_OS_LINUX)
    const qint64 self = qint64(::getpid());
    const uint user = uint(::getuid());
    QList<qint64> pids;
    // Only numeric entries under /proc are processes. This program's own id is left out, and so is
    // any id beyond INT_MAX.
    for (const QString& e : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint64 pid = e.toLongLong(&ok);
        if (ok && pid > 0 && pid != self && pid <= qint64(INT_MAX))
            pids << pid;
    }
    // Sorting makes the lowest matching id win.
    std::sort(pids.begin(), pids.end());
    for (qint64 pid : pids) {
        const QString id = QString::number(pid);
        // The owner of the /proc/<pid> directory is the process's user, so this filter needs no
        // read access into the process.
        if (sameUserOnly && QFileInfo(QStringLiteral("/proc/") + id).ownerId() != user)
            continue;
        // Only the same-user search also drops processes that have ended but not been collected
        // yet.
        if (processExecutableName(id) == name && (!sameUserOnly || processRunning(pid)))
            return pid;
    }
    return 0;
#else
    Q_UNUSED(sameUserOnly);
    return 0; // no process list on this system
#endif
}

} // namespace

// Searches the processes of every user. On Unix a pid is returned as soon as SIGTERM is delivered,
// not once the process has ended. On Windows the process is ended at once with exit code 0.
// Returns 0 when nothing matched or the signal or termination failed.
qint64 terminateFirstProcessNamed(const QString& name)
{
    const qint64 pid = firstProcessNamed(name, false);
    if (pid == 0)
        return 0;
#ifdef Q_OS_WIN
    qint64 ended = 0;
    if (HANDLE h = OpenProcess(PROCESS_TERMINATE, FALSE, DWORD(pid))) {
        if (TerminateProcess(h, 0))
            ended = pid;
        CloseHandle(h);
    }
    return ended;
#else
    return ::kill(pid_t(pid), SIGTERM) == 0 ? pid : 0;
#endif
}

// Searches only this user's processes that are still running; 0 when none match.
qint64 findProcessNamed(const QString& name)
{
    return firstProcessNamed(name, true);
}

// Matches the exact title of a top-level window on Windows. Everywhere else it always gives false.
bool windowTitledExists(const QString& title)
{
#ifdef Q_OS_WIN
    return FindWindowW(nullptr, reinterpret_cast<LPCWSTR>(title.utf16())) != nullptr;
#else
    Q_UNUSED(title);
    return false;
#endif
}

// Gives a null image when there is no GUI application or no primary screen. Otherwise it grabs the
// whole primary screen at its own size.
QImage captureScreen()
{
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return {};
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect area = screen->geometry();
    return screen->grabWindow(0, 0, 0, area.width(), area.height()).toImage();
}

} // namespace platform::os
