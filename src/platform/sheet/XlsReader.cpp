// Reading the first sheet of an .xls file through freexl.

#include "platform/sheet/SheetCells.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsRecords.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>

#include <freexl.h>

namespace platform::sheet::detail {

namespace {

class Handle {
public:
    ~Handle()
    {
        if (handle)
            freexl_close(handle);
    }
    const void* handle = nullptr;
};

QString freexlCause(int code)
{
    switch (code) {
    case FREEXL_FILE_NOT_FOUND: return QStringLiteral("arquivo não encontrado");
    case FREEXL_INSUFFICIENT_MEMORY: return QStringLiteral("memória insuficiente");
    case FREEXL_BIFF_WORKBOOK_NOT_FOUND: return QStringLiteral("não há pasta de trabalho no arquivo");
    case FREEXL_UNSUPPORTED_CHARSET: return QStringLiteral("codificação de caracteres não suportada");
    default: return QStringLiteral("estrutura inválida (código %1)").arg(code);
    }
}

} // namespace

void readXls(const QString& path, SheetCells& sheet)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto damaged = [&](const QString& cause) {
        return SheetError(QStringLiteral("O arquivo %1 está danificado: %2").arg(shown, cause));
    };
    // Our own reading first: it refuses damaged and hostile files before
    // freexl sees them, and it has the formulas' stored results.
    XlsContent content;
    readXlsRecords(path, content);

    Handle h;
    unsigned int sheets = 0;
    if (freexl_open(QFile::encodeName(path).constData(), &h.handle) != FREEXL_OK
        || freexl_get_info(h.handle, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0) {
        // A workbook freexl does not take (it refuses a text spread over more
        // than two records) but whose records were all read above.
        sheet = std::move(content.all);
        return;
    }
    int code = freexl_select_active_worksheet(h.handle, 0);
    if (code != FREEXL_OK)
        throw damaged(freexlCause(code));
    unsigned int rows = 0;
    unsigned short columns = 0;
    code = freexl_worksheet_dimensions(h.handle, &rows, &columns);
    if (code != FREEXL_OK)
        throw damaged(freexlCause(code));
    if (rows > 65536 || columns > 256)
        throw damaged(QStringLiteral("dimensões inválidas"));
    for (unsigned int r = 0; r < rows; ++r) {
        for (unsigned short c = 0; c < columns; ++c) {
            FreeXL_CellValue value;
            code = freexl_get_cell_value(h.handle, r, c, &value);
            if (code != FREEXL_OK)
                throw damaged(freexlCause(code));
            ReadCell cell;
            cell.row = r + 1;
            cell.column = c + 1u;
            switch (value.type) {
            case FREEXL_CELL_NULL:
                continue;
            case FREEXL_CELL_INT:
                cell.kind = ReadCell::Number;
                cell.number = value.value.int_value;
                break;
            case FREEXL_CELL_DOUBLE:
                cell.kind = ReadCell::Number;
                cell.number = value.value.double_value;
                break;
            case FREEXL_CELL_TEXT:
            case FREEXL_CELL_SST_TEXT:
                cell.kind = ReadCell::Text;
                cell.text = std::int32_t(sheet.texts.size());
                sheet.texts.push_back(QString::fromUtf8(value.value.text_value));
                break;
            case FREEXL_CELL_DATE: {
                // freexl gives a cell with a date format as "yyyy-mm-dd"; shown as a Brazilian spreadsheet shows it.
                const QString iso = QString::fromUtf8(value.value.text_value);
                const QDate date = QDate::fromString(iso, Qt::ISODate);
                cell.kind = ReadCell::Text;
                cell.text = std::int32_t(sheet.texts.size());
                sheet.texts.push_back(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : iso);
                break;
            }
            case FREEXL_CELL_DATETIME: {
                const QString iso = QString::fromUtf8(value.value.text_value);
                const QDateTime moment = QDateTime::fromString(iso, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
                cell.kind = ReadCell::Text;
                cell.text = std::int32_t(sheet.texts.size());
                sheet.texts.push_back(moment.isValid() ? moment.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : iso);
                break;
            }
            case FREEXL_CELL_TIME:
            default:
                cell.kind = ReadCell::Text;
                cell.text = std::int32_t(sheet.texts.size());
                sheet.texts.push_back(QString::fromUtf8(value.value.text_value));
                break;
            }
            sheet.cells.push_back(cell);
        }
    }
    // freexl leaves formula cells out: their stored results, after the cells
    // above so that they take the place of anything at the same position.
    const std::int32_t textBase = std::int32_t(sheet.texts.size());
    for (QString& text : content.formulas.texts)
        sheet.texts.push_back(std::move(text));
    for (ReadCell cell : content.formulas.cells) {
        if (cell.text >= 0)
            cell.text += textBase;
        sheet.cells.push_back(cell);
    }
}

} // namespace platform::sheet::detail
