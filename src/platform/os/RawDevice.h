#pragma once

// Raw output to a device: a printer port or a device file, written byte for
// byte with no spooler and no translation.

#include <QByteArray>
#include <QString>

#include <chrono>

namespace platform::os {

enum class DeviceError { None, CannotOpen, CannotWrite, TimedOut };

// Writes the data to an existing device. On Windows the device names LPT1-LPT9
// and COM1-COM9 (any letter case) are opened as \\.\LPTn and \\.\COMn; any other
// name is a path. On Unix the name is a path, such as /dev/usb/lp0. A device
// that does not exist is never created. On failure `detail` receives the
// system's reason.
//
// The write never waits longer than `timeout` in all: a device that takes no
// data (a printer that is off, a named pipe nobody reads) gives TimedOut, and
// whatever part of the data it had not taken is dropped.
DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail = nullptr,
                           std::chrono::milliseconds timeout = std::chrono::seconds(10));

} // namespace platform::os
