#include "platform/os/RawDevice.h"

#ifdef Q_OS_WIN
#  include <QRegularExpression>
#  include <windows.h>
#else
#  include <cerrno>
#  include <cstring>
#  include <fcntl.h>
#  include <unistd.h>
#endif

namespace platform::os {

#ifdef Q_OS_WIN

namespace {
QString lastError()
{
    wchar_t* text = nullptr;
    const DWORD code = GetLastError();
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                   reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    QString r = text ? QString::fromWCharArray(text).trimmed() : QString::number(code);
    LocalFree(text);
    return r;
}
} // namespace

DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail)
{
    static const QRegularExpression port(QStringLiteral("^(LPT|COM)[1-9]$"), QRegularExpression::CaseInsensitiveOption);
    const QString name = port.match(device).hasMatch() ? QStringLiteral("\\\\.\\") + device : device;
    HANDLE h = CreateFileW(reinterpret_cast<const wchar_t*>(name.utf16()), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        if (detail)
            *detail = lastError();
        return DeviceError::CannotOpen;
    }
    DWORD written = 0;
    const BOOL ok = WriteFile(h, data.constData(), DWORD(data.size()), &written, nullptr);
    const QString reason = ok ? QString() : lastError();
    CloseHandle(h);
    if (!ok || written != DWORD(data.size())) {
        if (detail)
            *detail = ok ? QStringLiteral("short write") : reason;
        return DeviceError::CannotWrite;
    }
    return DeviceError::None;
}

#else

DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail)
{
    const QByteArray path = device.toLocal8Bit();
    // O_CREAT is left out: a missing device is an error, never a new file. A
    // regular file standing in for a device receives the jobs one after another.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(errno));
        return DeviceError::CannotOpen;
    }
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(fd, data.constData() + done, size_t(data.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (detail)
                *detail = QString::fromLocal8Bit(std::strerror(n < 0 ? errno : EIO));
            ::close(fd);
            return DeviceError::CannotWrite;
        }
        done += n;
    }
    if (::close(fd) != 0) {
        if (detail)
            *detail = QString::fromLocal8Bit(std::strerror(errno));
        return DeviceError::CannotWrite;
    }
    return DeviceError::None;
}

#endif

} // namespace platform::os
