#pragma once

// Raw output to a device: a printer port or a device file, written byte for
// byte with no spooler and no translation.

#include <QByteArray>
#include <QString>

namespace platform::os {

enum class DeviceError { None, CannotOpen, CannotWrite };

// Writes the data to an existing device. On Windows the device names LPT1-LPT9
// and COM1-COM9 (any letter case) are opened as \\.\LPTn and \\.\COMn; any other
// name is a path. On Unix the name is a path, such as /dev/usb/lp0. A device
// that does not exist is never created. On failure `detail` receives the
// system's reason.
DeviceError writeRawDevice(const QString& device, const QByteArray& data, QString* detail = nullptr);

} // namespace platform::os
