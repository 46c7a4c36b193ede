#pragma once

#include <QString>
#include <stdexcept>

namespace platform::sheet {

// Every failure of the spreadsheet library: the file cannot be created or
// written, is not a workbook, or is damaged; a cell outside the sheet. The
// message names the file and the cause, in the words the user reads.
class SheetError : public std::runtime_error {
public:
    explicit SheetError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

} // namespace platform::sheet
