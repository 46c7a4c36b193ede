#include "platform/os/RawDevice.h"

#include <QDeadlineTimer>

#include <algorithm>

#ifdef Q_OS_WIN
#  include <QRegularExpression>
#  include <windows.h>
#else
#  include <cerrno>
#  include <cstring>
#  include <fcntl.h>
#  include <csignal>
#  include <poll.h>
#  include <pthread.h>
#  include <ctime>
#  include <sys/stat.h>
#  include <unistd.h>
#endif

namespace platform::os {

#ifdef Q_OS_WIN

namespace {
QString lastError(DWORD code = GetLastError())
{
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString r = text ? QString::fromWCharArray(text).trimmed() : QString::number(code);
    LocalFree(text);
    return r;
}
} // namespace

DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail, std::chrono::milliseconds timeout)
{
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)[1-9]$"), QRegularExpression::CaseInsensitiveOption);
    const QString name = port.match(device).hasMatch() ? QStringLiteral("\\\\.\\") + device : device;
    // Overlapped, so that a printer that is off cannot hold the write for ever.
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (detail)
            *detail = lastError();
        return DeviceError::CannotOpen;
    }
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (!event) {
        if (detail)
            *detail = lastError();
        CloseHandle(h);
        return DeviceError::CannotWrite;
    }
    OVERLAPPED ov{};
    ov.hEvent = event;
    DWORD written = 0;
    DeviceError result = DeviceError::None;
    QString reason;
    if (!WriteFile(h, data.constData(), DWORD(data.size()), nullptr, &ov)) {
        const DWORD code = GetLastError();
        if (code != ERROR_IO_PENDING) {
            result = DeviceError::CannotWrite;
            reason = lastError(code);
        } else if (WaitForSingleObject(event, DWORD(timeout.count())) != WAIT_OBJECT_0) {
            CancelIoEx(h, &ov);
            GetOverlappedResult(h, &ov, &written, TRUE); // the cancelled write has let go of the buffer
            result = DeviceError::TimedOut;
        }
    }
    if (result == DeviceError::None) {
        if (!GetOverlappedResult(h, &ov, &written, FALSE)) {
            result = DeviceError::CannotWrite;
            reason = lastError();
        } else if (written != DWORD(data.size())) {
            result = DeviceError::CannotWrite;
            reason = QStringLiteral("short write");
        }
    }
    CloseHandle(event);
    CloseHandle(h);
    if (detail && result != DeviceError::None)
        *detail = result == DeviceError::TimedOut ? QStringLiteral("timed out") : reason;
    return result;
}

#else

namespace {
QString errorText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A pipe whose reader has gone raises SIGPIPE on write, which would end the
// program: the signal is held back in this thread while the data is written
// and discarded afterwards, so the write reports EPIPE instead.
class SigPipeBlock {
public:
    SigPipeBlock()
    {
        sigset_t set;
        sigemptyset(&set);
        sigaddset(&set, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        wasPending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &set, &old_);
    }
    ~SigPipeBlock()
    {
        if (!wasPending_) {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, SIGPIPE);
            const timespec zero{0, 0};
            while (sigtimedwait(&set, nullptr, &zero) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigPipeBlock(const SigPipeBlock&) = delete;
    SigPipeBlock& operator=(const SigPipeBlock&) = delete;

private:
    sigset_t old_;
    bool wasPending_ = false;
};

bool isFifo(const QByteArray& path)
{
    struct stat st{};
    return ::stat(path.constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}
} // namespace

DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail, std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    const QByteArray path = device.toLocal8Bit();
    auto fail = [&](DeviceError e, int code) {
        if (detail)
            *detail = e == DeviceError::TimedOut ? QStringLiteral("timed out") : errorText(code);
        return e;
    };
    // O_CREAT is left out: a missing device is an error, never a new file. A
    // regular file standing in for a device receives the jobs one after another.
    // Non-blocking, so that neither the open nor the writes can outlast the deadline.
    int fd = -1;
    for (;;) {
        fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (fd >= 0)
            break;
        const int code = errno;
        if (code == EINTR)
            continue;
        // A named pipe without a reader yet, or a device that is busy: try again until the deadline.
        const bool again = code == EAGAIN || code == EBUSY || (code == ENXIO && isFifo(path));
        if (!again)
            return fail(DeviceError::CannotOpen, code);
        if (deadline.hasExpired())
            return fail(DeviceError::TimedOut, 0);
        ::usleep(useconds_t(std::min<qint64>(50, std::max<qint64>(1, deadline.remainingTime())) * 1000));
    }
    const SigPipeBlock noSigPipe;
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        const int code = n < 0 ? errno : EIO;
        if (code == EINTR)
            continue;
        if (code != EAGAIN && code != EWOULDBLOCK) {
            ::close(fd);
            return fail(DeviceError::CannotWrite, code);
        }
        // The device takes no more for now: wait for it, but not past the deadline.
        pollfd p{fd, POLLOUT, 0};
        const qint64 remaining = deadline.remainingTime();
        const int ready = remaining == 0 ? 0 : ::poll(&p, 1, int(std::min<qint64>(remaining, 1000)));
        if (ready < 0 && errno != EINTR) {
            const int pollCode = errno;
            ::close(fd);
            return fail(DeviceError::CannotWrite, pollCode);
        }
        if (ready == 0 && deadline.hasExpired()) {
            ::close(fd);
            return fail(DeviceError::TimedOut, 0);
        }
        if (ready > 0 && (p.revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p.revents & POLLOUT)) {
            ::close(fd);
            return fail(DeviceError::CannotWrite, (p.revents & POLLHUP) ? EPIPE : EIO);
        }
    }
    if (::close(fd) != 0 && errno != EINTR)
        return fail(DeviceError::CannotWrite, errno);
    return DeviceError::None;
}

#endif

} // namespace platform::os
