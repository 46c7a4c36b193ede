#include "platform/sheet/SheetBackend.h"
#include "platform/sheet/SheetError.h"
namespace platform::sheet::detail {
std::unique_ptr<SheetBackend> makeBiffBackend(const QString&, const QString&) { throw SheetError(QStringLiteral("xls")); }
}
