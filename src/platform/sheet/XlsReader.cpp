#include "platform/sheet/SheetCells.h"
#include "platform/sheet/SheetError.h"
namespace platform::sheet::detail {
void readXls(const QString&, SheetCells&) { throw SheetError(QStringLiteral("xls")); }
}
