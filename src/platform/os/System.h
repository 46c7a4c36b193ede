#pragma once

// Operating-system services: the user's account, the workstation's address,
// file times, starting programs, opening documents and addresses, the desktop
// folder and launchers, executable and INI file names, and process state.
// Windows and Unix-like systems are both served; each function says where they
// differ.

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringList>

namespace platform::os {

// Login name of the user the process runs as: GetUserName on Windows; on Unix
// the password entry of the effective user id, else $USER, else $LOGNAME.
// Empty when none of them is known.
QString accountName();

// The workstation's first non-loopback IPv4 address in dotted form (interfaces
// that are up first, in the order the system lists them); "127.0.0.1" when
// the machine has none.
QString localIPv4();

// Last-write time of a file, with the sub-second part the file system keeps;
// an invalid QDateTime when the file does not exist.
QDateTime fileModified(const QString& path);
// Sets the last-write time of an existing file (also a read-only one on Unix,
// where the owner may always change it). False when it cannot be set.
bool setFileModified(const QString& path, const QDateTime& time);

// Starts a program that outlives the caller. An empty workingDir keeps the
// caller's current directory. When pid is given it receives the new process id.
bool startDetached(const QString& program, const QStringList& args,
                   const QString& workingDir = {}, qint64* pid = nullptr);

// The shell's "open" action: a file opens in its associated application, an
// address (anything with a scheme, such as "https://..." or "mailto:...") in
// the default browser or mail program. Needs a QGuiApplication.
bool shellOpen(const QString& fileOrUrl);

// The user's desktop folder in native form, ending with the native separator.
QString desktopFolder();

// Writes a desktop launcher named launcherPath that starts target.
// On Windows: a shell link (.lnk) whose description is name. Elsewhere: a
// freedesktop .desktop entry (Type=Application, Name=name, Exec="target",
// Terminal=false) marked executable, as desktops require for launchers.
bool writeDesktopLauncher(const QString& launcherPath, const QString& name, const QString& target);

// Executable names are fixed by the suite in their Windows form, with ".exe"
// ("orvalenAtualizador.exe", "orvalenEmpresa.exe", "orvalenArmazenagem.exe").
// This is the one place that maps such a name to the running platform: on
// Windows it is returned unchanged; on systems whose executables carry no
// extension a trailing ".exe" (in any letter case) is dropped. Other names are
// returned unchanged. Every use of a suite executable name goes through here.
QString executableName(const QString& windowsName);

// The program INI beside an executable: its path with the last three characters
// replaced by "INI" when the file name has a three-character extension
// ("C:\X\orvalenArmazenagem.exe" -> "C:\X\orvalenArmazenagem.INI"); otherwise
// (no extension, or one of another length) the path with ".ini" appended
// ("/opt/x/orvalenArmazenagem" -> "/opt/x/orvalenArmazenagem.ini").
// Both '/' and '\' count as folder separators.
QString programIniPath(const QString& executablePath);

// True while the process with this id exists (and, on Unix, has not ended as
// a zombie). Ids <= 0 are never running.
bool processRunning(qint64 pid);
// Waits until the process has ended; true when it ended within timeoutMs.
bool waitForProcessEnd(qint64 pid, int timeoutMs);

// Ends the first running process, other than the caller, whose executable file
// name is exactly `name` (pass it through executableName()). Windows walks the
// process snapshot, compares the names without case and ends the process at
// once. Linux walks /proc in pid order and compares the base name of
// /proc/<pid>/exe, or of argv[0] when that link cannot be read, exactly; the
// process is sent SIGTERM. Returns the id of the process ended, 0 when none was
// found or it could not be ended.
qint64 terminateFirstProcessNamed(const QString& name);

// The id of the first running process, other than the caller, whose executable
// file name is exactly `name` (compared as terminateFirstProcessNamed does) and
// that runs as the same user as the caller (Windows: any user the caller may
// see in the process snapshot). 0 when there is none or no process list.
qint64 findProcessNamed(const QString& name);

// True when a top-level window with exactly this title exists on the desktop,
// whichever program owns it. Only Windows keeps such a list for every program;
// elsewhere the answer is always false.
bool windowTitledExists(const QString& title);

// The whole primary screen (0, 0, width, height) as an image. A null image when
// there is no GUI application, no screen, or the platform cannot grab it.
QImage captureScreen();

} // namespace platform::os
