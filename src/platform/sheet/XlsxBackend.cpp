// .xlsx through libxlsxwriter in constant-memory mode: each row goes to a
// temporary file as soon as the next one starts, so memory stays flat
// however many rows a sheet has. Sheets are written one after the other.

#include "platform/sheet/NumberText.h"
#include "platform/sheet/SheetBackend.h"
#include "platform/sheet/SheetError.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <xlsxwriter.h>
#include <zip.h>

namespace platform::sheet::detail {

namespace {

// Formats the message every write failure here throws, with the shown path converted to the
// platform's native separators.
QString writeFailure(const QString& path, const QString& cause)
{
    return QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(path), cause);
}

// libxlsxwriter has no quote-prefix property. Quote-prefixed cells get a
// format marked "hidden" (a protection flag that nothing else here uses);
// after the file is written, those cell formats in styles.xml lose the
// protection flag and gain quotePrefix="1".
QByteArray markQuotePrefix(QByteArray styles)
{
    // Only the cellXfs block is rewritten. The search for its end starts at its beginning, so an
    // earlier closing tag cannot match. If either tag is missing, the styles come back unchanged.
    const qsizetype begin = styles.indexOf("<cellXfs");
    const qsizetype end = styles.indexOf("</cellXfs>", begin);
    if (begin < 0 || end < 0)
        return styles;
    QByteArray part = styles.mid(begin, end - begin);
    QByteArray out;
    out.reserve(part.size() + 256);
    qsizetype pos = 0;
    // Walks each <xf element in turn and copies the text between them unchanged into out; pos
    // always points just past the last element copied.
    while (true) {
        const qsizetype xf = part.indexOf("<xf ", pos);
        if (xf < 0) {
            out += part.mid(pos);
            break;
        }
        out += part.mid(pos, xf - pos);
        // An element whose opening tag ends in "/>" is self-closing and ends there. Otherwise it
        // runs to its </xf>, or to the end of the block if none follows.
        const qsizetype close = part.indexOf('>', xf);
        qsizetype elementEnd = close + 1;
        if (close > 0 && part.at(close - 1) != '/') {
            const qsizetype endTag = part.indexOf("</xf>", close);
            elementEnd = endTag < 0 ? part.size() : endTag + 5;
        }
        QByteArray element = part.mid(xf, elementEnd - xf);
        // Only formats carrying the hidden flag are rewritten, and formatFor sets that flag for
        // quote-prefixed styles alone. Their <protection .../> child and applyProtection attribute
        // are removed, and quotePrefix is inserted at offset 3, right after "<xf".
        if (element.contains("hidden=\"1\"")) {
            const qsizetype protection = element.indexOf("<protection");
            if (protection >= 0) {
                const qsizetype protectionEnd = element.indexOf("/>", protection);
                element.remove(protection, protectionEnd + 2 - protection);
            }
            element.replace(" applyProtection=\"1\"", "");
            element.insert(3, " quotePrefix=\"1\"");
            // With its protection child gone, the element may be left as an empty "<xf ...></xf>"
            // pair, which is collapsed to a self-closing tag.
            if (element.endsWith("></xf>")) {
                element.chop(6);
                element += "/>";
            }
        }
        out += element;
        pos = elementEnd;
    }
    // The rewritten block replaces the original span in place; the parts of styles.xml before and
    // after cellXfs are untouched.
    styles.replace(begin, end - begin, out);
    return styles;
}

// Opens the finished .xlsx again, reads xl/styles.xml whole, rewrites it through markQuotePrefix
// and stores it back. On any failure the archive is discarded, which leaves the file as
// libxlsxwriter wrote it, and a SheetError naming the shown path is thrown.
void fixQuotePrefix(const QString& filePath, const QString& shownPath)
{
    int error = 0;
    zip_t* archive = zip_open(QFile::encodeName(filePath).constData(), 0, &error);
    if (!archive)
        throw SheetError(writeFailure(shownPath, QStringLiteral("arquivo incompleto")));
    const zip_int64_t index = zip_name_locate(archive, "xl/styles.xml", 0);
    zip_stat_t stat;
    zip_file_t* member = index < 0 || zip_stat_index(archive, index, 0, &stat) != 0 ? nullptr : zip_fopen_index(archive, index, 0);
    if (!member) {
        zip_discard(archive);
        throw SheetError(writeFailure(shownPath, QStringLiteral("estilos ausentes")));
    }
    // The buffer is sized from the member's stat, and the read must return exactly that many bytes
    // or the styles count as unreadable.
    QByteArray styles(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(member, styles.data(), stat.size);
    zip_fclose(member);
    if (read != zip_int64_t(stat.size)) {
        zip_discard(archive);
        throw SheetError(writeFailure(shownPath, QStringLiteral("estilos ilegíveis")));
    }
    // The buffer must live until zip_close.
    const QByteArray fixed = markQuotePrefix(styles);
    // With freep 0 the source does not take ownership of the bytes. When the replace fails, the
    // source is freed here, because libzip takes it over only on success.
    zip_source_t* source = zip_source_buffer(archive, fixed.constData(), zip_uint64_t(fixed.size()), 0);
    if (!source || zip_file_replace(archive, zip_uint64_t(index), source, ZIP_FL_ENC_UTF_8) < 0) {
        if (source)
            zip_source_free(source);
        zip_discard(archive);
        throw SheetError(writeFailure(shownPath, QStringLiteral("não foi possível regravar os estilos")));
    }
    // zip_close writes the replaced member back. On failure the archive stays open, so its error
    // text is read before it is discarded.
    if (zip_close(archive) != 0) {
        const QString cause = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        throw SheetError(writeFailure(shownPath, cause));
    }
}

// Characters XML cannot carry (control characters, U+FFFE, U+FFFF) travel as
// _xHHHH_, as spreadsheets write them; a text that already holds such a
// sequence gets its underscore escaped (_x005F_) so that it reads back as typed.
QByteArray xmlSafeUtf8(const QString& text)
{
    // A first scan looks for any character that needs work; plain text is converted directly
    // without building a copy. A single underscore is enough to take the slower path.
    bool plain = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF || u == u'_') {
            plain = false;
            break;
        }
    }
    if (plain)
        return text.toUtf8();
    QString out;
    out.reserve(text.size() + 16);
    const auto isHex = [](QChar c) { return c.isDigit() || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f'); };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text.at(i).unicode();
        // Example: U+001F formats as "_x001f_"; toUpper makes "_X001F_", and the replace restores
        // the lowercase x, giving "_x001F_".
        if ((u < 0x20 && u != 0x09 && u != 0x0A && u != 0x0D) || u == 0xFFFE || u == 0xFFFF) {
            out += QStringLiteral("_x%1_").arg(uint(u), 4, 16, QLatin1Char('0')).toUpper().replace(QLatin1String("_X"), QLatin1String("_x"));
        } else if (u == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && isHex(text.at(i + 2)) && isHex(text.at(i + 3))
                   && isHex(text.at(i + 4)) && isHex(text.at(i + 5)) && text.at(i + 6) == u'_') {
            // Only the underscore is replaced, so "_x0041_" becomes "_x005F_x0041_", which
            // decodeEscapes in the reader turns back into the literal "_x0041_".
            out += QStringLiteral("_x005F_");
        } else {
            out += text.at(i);
        }
    }
    return out.toUtf8();
}

// A SheetBackend that creates the workbook in begin, takes rows for the current sheet through
// writeRow, moves on with nextSheet and writes the file in finish. begin must come first, and rows
// within a sheet must arrive in ascending order, as constant-memory mode requires.
class XlsxBackend final : public SheetBackend {
public:
    XlsxBackend(const QString& filePath, const QString& shownPath) : filePath_(filePath), shownPath_(shownPath) {}
    // Frees a workbook that finish never closed, for instance after a throw. finish clears
    // workbook_ first, so a closed workbook is never freed here.
    ~XlsxBackend() override
    {
        if (workbook_)
            lxw_workbook_free(workbook_); // dropped without writing
    }

    // The limits are libxlsxwriter's own worksheet bounds.
    int maxRows() const override { return LXW_ROW_MAX; }
    int maxColumns() const override { return LXW_COL_MAX; }
    int defaultFontSize() const override { return 11; }

    void begin(const QString& sheetName) override
    {
        // The options start zeroed, so every field except constant_memory keeps libxlsxwriter's
        // default.
        lxw_workbook_options options{};
        options.constant_memory = LXW_TRUE;
        const QByteArray name = QFile::encodeName(filePath_);
        workbook_ = workbook_new_opt(name.constData(), &options);
        if (!workbook_)
            throw SheetError(QStringLiteral("Não foi possível criar o arquivo %1.").arg(QDir::toNativeSeparators(shownPath_)));
        addWorksheet(sheetName);
    }

    void nextSheet(const QString& sheetName) override { addWorksheet(sheetName); }

    void writeRow(int row, const std::vector<CellData>& cells) override
    {
        // Rows and columns arrive 1-based while libxlsxwriter counts from 0, so row 1, column 1
        // goes to cell (0, 0).
        const lxw_row_t r = lxw_row_t(row - 1);
        for (const CellData& c : cells) {
            const lxw_col_t col = lxw_col_t(c.column - 1);
            lxw_format* format = formatFor(c.style, c.kind == CellData::Date);
            lxw_error error = LXW_NO_ERROR;
            switch (c.kind) {
            // An empty cell is written only when it carries a format; without one, nothing is
            // written and the cell stays absent.
            case CellData::Empty:
                if (format)
                    error = worksheet_write_blank(sheet_, r, col, format);
                break;
            case CellData::Text:
                // Empty text is handled like an empty cell, so no zero-length string is ever
                // stored.
                if (c.text.isEmpty()) {
                    if (format)
                        error = worksheet_write_blank(sheet_, r, col, format);
                } else {
                    error = worksheet_write_string(sheet_, r, col, xmlSafeUtf8(c.text).constData(), format);
                }
                break;
            case CellData::Number:
                error = worksheet_write_number(sheet_, r, col, toDouble(c.number), format);
                break;
            case CellData::Date:
                // Dates go in as serial numbers. formatFor gives them dd/mm/yyyy when their style
                // names no format, so they display as dates.
                error = worksheet_write_number(sheet_, r, col, dateSerial(c.date), format);
                break;
            // The formula keeps its stored result. A text result goes through the _str variant,
            // escaped like other text; otherwise the result is the number as a double.
            case CellData::Formula:
                if (c.textResult)
                    error = worksheet_write_formula_str(sheet_, r, col, c.text.toUtf8().constData(), format,
                                                        xmlSafeUtf8(c.result).constData());
                else
                    error = worksheet_write_formula_num(sheet_, r, col, c.text.toUtf8().constData(), format, toDouble(c.number));
                break;
            }
            // The first cell that fails stops the row with a SheetError carrying libxlsxwriter's
            // message.
            if (error != LXW_NO_ERROR)
                throw SheetError(writeFailure(shownPath_, QString::fromUtf8(lxw_strerror(error))));
        }
    }

    // Widths are listed per sheet in the order the sheets were added and keyed by 1-based column;
    // entries beyond the sheets created are ignored. They must be set before workbook_close, which
    // writes the file.
    void finish(const std::vector<std::map<int, double>>& widths) override
    {
        for (std::size_t i = 0; i < widths.size() && i < sheets_.size(); ++i)
            for (const auto& [column, width] : widths[i])
                worksheet_set_column(sheets_[i], lxw_col_t(column - 1), lxw_col_t(column - 1), width, nullptr);
        // workbook_ is cleared before closing, so the destructor cannot free it again even when
        // workbook_close fails.
        lxw_workbook* workbook = workbook_;
        workbook_ = nullptr;
        const lxw_error error = workbook_close(workbook);
        if (error != LXW_NO_ERROR)
            throw SheetError(writeFailure(shownPath_, QString::fromUtf8(lxw_strerror(error))));
        // The styles rewrite needs the finished zip, so it runs only after closing, and only when
        // some format asked for a quote prefix.
        if (anyQuotePrefix_)
            fixQuotePrefix(filePath_, shownPath_);
    }

private:
    // Each new sheet becomes the target of writeRow, and its position in sheets_ is the index
    // finish uses for widths. A null result from libxlsxwriter, as for a name it rejects, is
    // reported as an invalid sheet name.
    void addWorksheet(const QString& sheetName)
    {
        sheet_ = workbook_add_worksheet(workbook_, sheetName.toUtf8().constData());
        if (!sheet_)
            throw SheetError(writeFailure(shownPath_, QStringLiteral("nome de planilha inválido \"%1\"").arg(sheetName)));
        sheets_.push_back(sheet_);
    }

    // A default style on a non-date cell needs no format at all. A date whose style has no number
    // format gets a copy with dd/mm/yyyy added, so it shares a cached format with any style that
    // names that format explicitly.
    lxw_format* formatFor(const CellStyle& style, bool date)
    {
        if (style.isDefault() && !date)
            return nullptr;
        if (!date || !style.numberFormat.isEmpty())
            return formatFor(style);
        CellStyle s = style;
        s.numberFormat = QStringLiteral("dd/mm/yyyy");
        return formatFor(s);
    }

    // Formats are cached per distinct style in formats_, so each style creates one libxlsxwriter
    // format however many cells use it.
    lxw_format* formatFor(const CellStyle& s)
    {
        if (lxw_format** found = formats_.find(s))
            return *found;
        lxw_format* format = workbook_add_format(workbook_);
        if (s.bold)
            format_set_bold(format);
        if (s.fontSize > 0)
            format_set_font_size(format, s.fontSize);
        // Alignment values 2, 3 and 4 map to left, centre and right; any other value leaves the
        // alignment unset.
        switch (s.alignment) {
        case 2: format_set_align(format, LXW_ALIGN_LEFT); break;
        case 3: format_set_align(format, LXW_ALIGN_CENTER); break;
        case 4: format_set_align(format, LXW_ALIGN_RIGHT); break;
        default: break;
        }
        if (!s.numberFormat.isEmpty())
            format_set_num_format(format, s.numberFormat.toUtf8().constData());
        // The hidden flag is the marker markQuotePrefix looks for later, and anyQuotePrefix_ tells
        // finish that the rewrite is needed.
        if (s.quotePrefix) {
            format_set_hidden(format);
            anyQuotePrefix_ = true;
        }
        formats_.add(s, format);
        return format;
    }

    QString filePath_, shownPath_;
    lxw_workbook* workbook_ = nullptr;
    lxw_worksheet* sheet_ = nullptr; // the sheet rows go to
    // Holds one entry per sheet, in creation order, so finish can still set widths after writing
    // has moved on to later sheets.
    std::vector<lxw_worksheet*> sheets_;
    StyleTable<lxw_format*> formats_;
    // Set once any format marks a quote prefix and never cleared.
    bool anyQuotePrefix_ = false;
};

} // namespace

// The backend writes to filePath and uses shownPath only in error messages.
std::unique_ptr<SheetBackend> makeXlsxBackend(const QString& filePath, const QString& shownPath)
{
    return std::make_unique<XlsxBackend>(filePath, shownPath);
}

} // namespace platform::sheet::detail
