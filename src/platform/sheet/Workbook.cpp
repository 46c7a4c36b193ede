/*
 * Buffers a workbook's cells in memory and streams them to a file-format backend row by row, then
 * publishes the file by renaming. saveAs fixes the path and format and at once puts an empty
 * workbook there; later cells gather in Impl::pending by row. A row is handed to the backend once
 * it is KeptRows or more below the highest row touched, or when a sheet is ended or the workbook
 * saved. The backend is created on the first such flush and writes to a hidden temporary file
 * beside the target, which save() renames over it. Column widths are measured as rows leave memory
 * and fixed by autoFit().
 */
#include "platform/sheet/Workbook.h"

#include "platform/data/Format.h"
#include "platform/sheet/BiffFormula.h"
#include "platform/sheet/NumberText.h"
#include "platform/sheet/SheetBackend.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>

using platform::db::Decimal;

namespace platform::sheet {

using detail::CellData;
using detail::CellStyle;
using detail::SheetBackend;

namespace {

// The extension check in saveAs decides the format; every value other than Xls gets the xlsx
// backend.
std::unique_ptr<SheetBackend> makeBackend(FileFormat format, const QString& filePath, const QString& shownPath)
{
    return format == FileFormat::Xls ? detail::makeBiffBackend(filePath, shownPath)
                                     : detail::makeXlsxBackend(filePath, shownPath);
}

// A name beside the target for the file being written, so that the finished
// file replaces the old one in one rename.
QString reserveTemporaryName(const QString& target)
{
    // The temporary file sits in the target's own directory, so replaceFile only renames within
    // that directory.
    const QFileInfo info(target);
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
    // The name must outlive this QTemporaryFile, which is closed here so the backend can open the
    // path itself.
    file.setAutoRemove(false);
    if (!file.open()) {
        throw SheetError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(target), file.errorString()));
    }
    const QString name = file.fileName();
    file.close();
    return name;
}

void replaceFile(const QString& from, const QString& to)
{
    // Replaces an existing file in one step (MoveFileEx on Windows, rename elsewhere).
    const auto native = [](const QString& path) {
#ifdef Q_OS_WIN
        return std::filesystem::path(path.toStdWString());
#else
        return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
    };
    std::error_code error;
    // On failure the temporary file is removed and the target is left as it was.
    std::filesystem::rename(native(from), native(to), error);
    if (error) {
        QFile::remove(from);
        throw SheetError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                             .arg(QDir::toNativeSeparators(to), QString::fromLocal8Bit(error.message())));
    }
}

// A number format as the width estimate reads it: escapes and colour or
// locale sections dropped.
QString displayMask(const QString& fileFormat)
{
    // Example: `#,##0_);[Red](#,##0)` becomes `#,##0 )(#,##0)`: `_)` gives one space and `[Red]`
    // is dropped.
    QString out;
    bool quoted = false;
    for (qsizetype i = 0; i < fileFormat.size(); ++i) {
        const QChar c = fileFormat.at(i);
        if (quoted) {
            out += c;
            if (c == u'"')
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
            out += c;
        } else if (c == u'\\') {
            // An escaped character becomes a one-character quoted literal; a trailing lone
            // backslash is dropped.
            if (i + 1 < fileFormat.size())
                out += u'"' + QString(fileFormat.at(++i)) + u'"';
        } else if (c == u'[') {
            const qsizetype end = fileFormat.indexOf(u']', i);
            // An unclosed '[' drops the rest of the format.
            i = end < 0 ? fileFormat.size() : end;
        } else if (c == u'_' || c == u'*') {
            ++i; // padding to the width of the next character
            out += u' ';
        } else {
            out += c;
        }
    }
    return out;
}

qsizetype longestLine(const QString& text)
{
    // Example: "ab\ncde" gives 3. The loop runs once more when text ends in a newline, so the
    // empty last line counts; an empty text gives 0.
    qsizetype longest = 0, start = 0;
    while (start <= text.size()) {
        qsizetype end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        longest = std::max(longest, end - start);
        start = end + 1;
    }
    return longest;
}

} // namespace

// Holds all state of one workbook. A call to add() replaces it wholesale, so no field needs
// resetting there.
struct Workbook::Impl {
    // open is set by add() and cleared by close(); saved and broken stop any further cell writes
    // through requireOpen().
    bool open = false;
    bool saved = false;
    bool broken = false; // a save failed half way: nothing more can be written
    FileFormat format = FileFormat::Xlsx;
    QString path;
    // Only the last name may still change; names before it belong to sheets already ended by
    // addSheet.
    std::vector<QString> sheetNames{QStringLiteral("Planilha1")}; // the last one is current
    // Compared with sheetNames.size() to find names not yet passed to begin() or nextSheet().
    std::size_t sheetsBegun = 0; // sheets the backend has begun
    std::vector<std::map<int, double>> earlierWidths; // fitted widths of the sheets before the current one

    // Rows still open, each with its cells in column order.
    std::map<int, std::vector<CellData>> pending;
    // Raised by flushBelow and never lowered within a sheet; cell() refuses any row below it.
    int flushedBelow = 1; // rows below this one went to the backend
    int highestRow = 0;
    std::unique_ptr<SheetBackend> backend;
    QString temporaryPath;
    // xlsx limits; saveAs lowers them for .xls.
    int maxRows = 1048576;
    int maxColumns = 16384;
    int defaultFontSize = 11;

    // Filled only as rows leave pending, so autoFit adds the pending rows itself.
    std::map<int, double> measured; // widest display of the rows already written
    std::map<int, double> fitted;   // widths fixed by the last auto-fit

    ~Impl() { discard(); }

    void discard()
    {
        // The backend is released first, so nothing writes to the temporary file after it is
        // removed.
        backend.reset();
        if (!temporaryPath.isEmpty()) {
            QFile::remove(temporaryPath);
            temporaryPath.clear();
        }
        // Also drops unflushed rows, so close() loses every unsaved cell.
        pending.clear();
    }

    void requireOpen() const
    {
        // Checked in this order: no workbook, no file yet (before saveAs), then already saved or
        // failed.
        if (!open)
            throw SheetError(QStringLiteral("Nenhuma pasta de trabalho aberta."));
        if (path.isEmpty())
            throw SheetError(QStringLiteral("A pasta de trabalho ainda não tem arquivo."));
        if (saved || broken)
            throw SheetError(QStringLiteral("A pasta de trabalho %1 já foi gravada e não recebe mais células.")
                                 .arg(QDir::toNativeSeparators(path)));
    }

    // Returns the cell, creating an Empty one if absent. The reference lives in a vector of
    // pending, so a later cell() call may invalidate it.
    CellData& cell(int row, int column)
    {
        requireOpen();
        if (row < 1 || column < 1 || row > maxRows || column > maxColumns) {
            throw SheetError(QStringLiteral("A célula da linha %1, coluna %2 fica fora da planilha (%3 linhas e %4 colunas) do arquivo %5.")
                                 .arg(row).arg(column).arg(maxRows).arg(maxColumns).arg(QDir::toNativeSeparators(path)));
        }
        // Range and flush checks come before any entry is created, so a refused call leaves
        // pending unchanged.
        if (row < flushedBelow) {
            throw SheetError(QStringLiteral("A linha %1 da planilha do arquivo %2 já foi gravada e não pode mais ser alterada.")
                                 .arg(row).arg(QDir::toNativeSeparators(path)));
        }
        if (row > highestRow) {
            highestRow = row;
            // Example: the first touch of row 300 sends rows 1 to 44 to the backend and keeps rows
            // 45 to 300, i.e. KeptRows of them. The row being touched is never flushed, since it
            // is at least the limit.
            flushBelow(highestRow - KeptRows + 1);
        }
        std::vector<CellData>& cells = pending[row];
        // Cells mostly come left to right.
        if (cells.empty() || cells.back().column < column) {
            cells.emplace_back();
            cells.back().column = column;
            return cells.back();
        }
        // Out-of-order columns are inserted in place, keeping each row's vector sorted by column
        // as writeRow requires.
        auto it = std::lower_bound(cells.begin(), cells.end(), column,
                                   [](const CellData& c, int col) { return c.column < col; });
        if (it == cells.end() || it->column != column) {
            it = cells.emplace(it);
            it->column = column;
        }
        return *it;
    }

    void ensureBackend()
    {
        if (backend)
            return;
        // The backend is created lazily, on the first row flushed or at save, and always writes to
        // a fresh temporary name.
        temporaryPath = reserveTemporaryName(path);
        backend = makeBackend(format, temporaryPath, path);
        backend->begin(sheetNames.front());
        sheetsBegun = 1;
    }

    // The backend writes to the current sheet (begun after the ones before it).
    void ensureSheet()
    {
        ensureBackend();
        // Sheets named by addSheet while no backend existed are begun here in order, so the
        // backend always receives them without gaps.
        while (sheetsBegun < sheetNames.size())
            backend->nextSheet(sheetNames[sheetsBegun++]);
    }

    // True once the current sheet has gone to the backend; from then on its name is fixed.
    bool currentSheetBegun() const { return backend && sheetsBegun == sheetNames.size(); }

    // except is the index of the sheet being renamed, so it may keep its own name or change its
    // case; std::size_t(-1) skips no sheet.
    void checkSheetName(const QString& name, std::size_t except) const
    {
        static const QString forbidden = QStringLiteral(":\\/?*[]");
        // A name may not start or end with an apostrophe, and control characters below 0x20 are
        // refused with the listed ones.
        bool valid = !name.isEmpty() && name.size() <= 31 && !name.startsWith(u'\'') && !name.endsWith(u'\'');
        for (QChar c : name)
            valid = valid && !forbidden.contains(c) && c.unicode() >= 0x20;
        if (!valid) {
            throw SheetError(QStringLiteral("O nome de planilha \"%1\" não é válido: use de 1 a 31 caracteres, sem : \\ / ? * [ ].")
                                 .arg(name));
        }
        for (std::size_t i = 0; i < sheetNames.size(); ++i) {
            if (i != except && sheetNames[i].compare(name, Qt::CaseInsensitive) == 0)
                throw SheetError(QStringLiteral("A pasta de trabalho já tem uma planilha chamada \"%1\".").arg(name));
        }
    }

    void flushBelow(int limit)
    {
        // Returns without creating the backend when there is nothing to write.
        if (pending.empty() || pending.begin()->first >= limit)
            return;
        ensureSheet();
        while (!pending.empty() && pending.begin()->first < limit) {
            // Each row is extracted before writing, so rows leave pending in ascending order and
            // are measured on the way out.
            auto node = pending.extract(pending.begin());
            for (const CellData& c : node.mapped())
                measure(c, measured);
            backend->writeRow(node.key(), node.mapped());
        }
        // flushedBelow never goes down, and is raised even when fewer rows were pending.
        flushedBelow = std::max(flushedBelow, limit);
    }

    void measure(const CellData& c, std::map<int, double>& widths)
    {
        // Width in characters, scaled by font and boldness. Example: a 10-character text at 22
        // points with an 11-point default gives 20, and bold makes it 22.
        qsizetype characters = 0;
        switch (c.kind) {
        case CellData::Empty:
            return;
        case CellData::Text:
            characters = longestLine(c.text);
            break;
        case CellData::Formula:
            if (c.textResult) {
                characters = longestLine(c.result);
                break;
            }
            // A formula with a numeric result is measured as its number.
            [[fallthrough]];
        case CellData::Number:
            characters = numberWidth(c.number, c.style.numberFormat);
            break;
        case CellData::Date:
            // A date with no number format shows as dd/mm/yyyy, 10 characters.
            characters = c.style.numberFormat.isEmpty()
                ? 10
                : platform::data::formatDateTime(displayMask(c.style.numberFormat), QDateTime(c.date, QTime(0, 0))).size();
            break;
        }
        double width = double(characters);
        if (c.style.fontSize > 0)
            width = width * c.style.fontSize / defaultFontSize;
        if (c.style.bold)
            width *= 1.1;
        // The widest cell seen wins; a column absent from widths starts at 0.
        double& w = widths[c.column];
        w = std::max(w, width);
    }

    // Characters a number shows. With a mask the width depends only on the
    // count of integer digits and the sign, so each such shape is formatted
    // once per mask.
    struct MaskWidths {
        // A number format in the file's notation, compared as a whole string.
        QString mask;
        // Index from 0 to 39: a sign slot plus the integer digit count, with digits capped at 19.
        std::array<int, 40> widths{}; // [negative * 20 + integer digits]; 0 = not yet known
    };
    std::vector<MaskWidths> maskWidths;

    static int integerDigits(const Decimal& value)
    {
        // The magnitude is taken in unsigned arithmetic, then the decimals are divided off. A
        // value below 1 still counts one digit, the "0".
        std::uint64_t units = value.units() < 0 ? std::uint64_t(0) - std::uint64_t(value.units()) : std::uint64_t(value.units());
        for (int s = 0; s < value.scale(); ++s)
            units /= 10;
        int digits = 1;
        while (units >= 10) {
            units /= 10;
            ++digits;
        }
        return digits;
    }

    int numberWidth(const Decimal& value, const QString& fileFormat)
    {
        if (fileFormat.isEmpty()) {
            // General: the plain digits, decimal comma, no trailing zeros.
            std::int64_t units = value.units();
            int scale = value.scale();
            while (scale > 0 && units % 10 == 0) {
                units /= 10;
                --scale;
            }
            const int integer = integerDigits(value);
            return integer + (scale > 0 ? scale + 1 : 0) + (value.isNegative() ? 1 : 0);
        }
        MaskWidths* entry = nullptr;
        for (MaskWidths& m : maskWidths)
            if (m.mask == fileFormat)
                entry = &m;
        if (!entry) {
            // The entry is created on the first number seen with this format and kept for the
            // workbook's life.
            maskWidths.push_back({fileFormat, {}});
            entry = &maskWidths.back();
        }
        const int digits = std::min(integerDigits(value), 19);
        int& width = entry->widths[(value.isNegative() ? 20 : 0) + digits];
        if (width == 0) {
            // The widest number of that shape: all nines.
            std::int64_t nines = 0;
            for (int i = 0; i < digits; ++i)
                nines = nines * 10 + 9;
            const Decimal sample(value.isNegative() ? -nines : nines, 0);
            // The sample is formatted through the display mask, and a result of 0 characters is
            // stored as 1 so it still counts as known.
            width = std::max<int>(1, int(platform::data::formatNumber(displayMask(fileFormat), sample).size()));
        }
        return width;
    }

    void writeEmptyFile()
    {
        // The empty workbook goes through its own temporary file and backend, which leaves the
        // workbook's later backend untouched.
        const QString temporary = reserveTemporaryName(path);
        try {
            std::unique_ptr<SheetBackend> empty = makeBackend(format, temporary, path);
            empty->begin(QStringLiteral("Planilha1"));
            empty->finish({std::map<int, double>{}});
        } catch (...) {
            QFile::remove(temporary);
            throw;
        }
        replaceFile(temporary, path);
    }
};

// A constructed Workbook is not open until add() is called.
Workbook::Workbook() : d(std::make_unique<Impl>()) {}
Workbook::~Workbook() = default;

void Workbook::add()
{
    // Discards any previous workbook, including its temporary file, through Impl's destructor.
    d = std::make_unique<Impl>();
    d->open = true;
}

void Workbook::saveAs(const QString& path)
{
    if (!d->open)
        throw SheetError(QStringLiteral("Nenhuma pasta de trabalho aberta."));
    if (!d->path.isEmpty())
        throw SheetError(QStringLiteral("A pasta de trabalho já tem o arquivo %1.").arg(QDir::toNativeSeparators(d->path)));
    // Stored as an absolute path, so a later change of working directory does not move the target.
    d->path = QFileInfo(path).absoluteFilePath();
    // Only a ".xls" ending, in any case, gives BIFF8; ".xlsx" and any other name give xlsx.
    d->format = path.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive) ? FileFormat::Xls : FileFormat::Xlsx;
    if (d->format == FileFormat::Xls) {
        d->maxRows = 65536;
        d->maxColumns = 256;
        d->defaultFontSize = 10;
    }
    try {
        d->writeEmptyFile();
    } catch (...) {
        // Clearing the path lets saveAs be tried again after a failure.
        d->path.clear();
        throw;
    }
}

FileFormat Workbook::format() const { return d->format; }
QString Workbook::fileName() const { return d->path; }

void Workbook::setSheetName(const QString& name)
{
    if (!d->open)
        throw SheetError(QStringLiteral("Nenhuma pasta de trabalho aberta."));
    // The name is checked before the begun test, so an invalid name is reported as invalid even on
    // a begun sheet.
    d->checkSheetName(name, d->sheetNames.size() - 1);
    if (d->currentSheetBegun())
        throw SheetError(QStringLiteral("A planilha do arquivo %1 não pode mais ser renomeada.").arg(QDir::toNativeSeparators(d->path)));
    d->sheetNames.back() = name;
}

void Workbook::addSheet(const QString& name)
{
    d->requireOpen();
    QString sheetName = name;
    if (sheetName.isEmpty()) {
        // The next free "PlanilhaN".
        for (std::size_t n = d->sheetNames.size() + 1;; ++n) {
            // Numbering starts at the count of sheets plus one; with one sheet it tries Planilha2,
            // then Planilha3 if that is taken in any case.
            sheetName = QStringLiteral("Planilha%1").arg(n);
            bool taken = false;
            for (const QString& s : d->sheetNames)
                taken = taken || s.compare(sheetName, Qt::CaseInsensitive) == 0;
            if (!taken)
                break;
        }
    }
    d->checkSheetName(sheetName, std::size_t(-1));
    // Every row of the current sheet goes to the file first.
    d->ensureSheet();
    d->flushBelow(d->maxRows + 1);
    // Only widths from autoFit are kept for the ended sheet; measured widths of a sheet never
    // auto-fitted are dropped.
    d->earlierWidths.push_back(d->fitted);
    d->fitted.clear();
    d->measured.clear();
    d->pending.clear();
    d->flushedBelow = 1;
    d->highestRow = 0;
    d->sheetNames.push_back(sheetName);
}

int Workbook::sheetCount() const
{
    return d->open ? int(d->sheetNames.size()) : 0;
}

TextWrite Workbook::write(int row, int column, const QString& text)
{
    // Touches the cell before the text is checked, so the row counts as written even when the text
    // is cut.
    CellData& c = d->cell(row, column);
    QString value = text;
    // Reset on every write, so overwriting "'x" with "x" drops the prefix.
    c.style.quotePrefix = false;
    if (value.startsWith(u'\'')) {
        value.remove(0, 1);
        c.style.quotePrefix = true;
    }
    // Half a surrogate pair is no character: it becomes U+FFFD.
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar ch = value.at(i);
        if (ch.isHighSurrogate() && i + 1 < value.size() && value.at(i + 1).isLowSurrogate())
            ++i;
        else if (ch.isSurrogate())
            value[i] = QChar::ReplacementCharacter;
    }
    TextWrite result = TextWrite::Whole;
    if (value.size() > MaxTextLength) {
        qsizetype cut = MaxTextLength;
        // Example: when UTF-16 unit 32767 is the high half of a pair, the cut falls at 32766, so
        // the pair is dropped whole.
        if (value.at(cut - 1).isHighSurrogate())
            --cut; // never leave half a character
        value.truncate(cut);
        result = TextWrite::Cut;
    }
    c.kind = CellData::Text;
    c.text = std::move(value);
    return result;
}

void Workbook::writeNumber(int row, int column, const Decimal& value)
{
    CellData& c = d->cell(row, column);
    c.kind = CellData::Number;
    c.number = value;
    c.text.clear();
    c.style.quotePrefix = false;
}

void Workbook::writeInteger(int row, int column, qint64 value)
{
    writeNumber(row, column, Decimal::fromInteger(value));
}

void Workbook::writeDate(int row, int column, const QDate& date)
{
    // Checked before cell(), so a refused date leaves the row untouched; 1 January 1900 is the
    // earliest date accepted.
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        throw SheetError(QStringLiteral("A data da linha %1, coluna %2 não cabe numa planilha.").arg(row).arg(column));
    CellData& c = d->cell(row, column);
    c.kind = CellData::Date;
    c.date = date;
    c.text.clear();
    c.style.quotePrefix = false;
}

void Workbook::writeFormula(int row, int column, const QString& formula, const Decimal& result)
{
    if (!formula.startsWith(u'=') || formula.size() < 2)
        throw SheetError(QStringLiteral("A fórmula \"%1\" não começa com \"=\".").arg(formula));
    // Checked here as well as in cell(), so a closed or saved workbook is reported before the
    // formula is compiled.
    d->requireOpen();
    if (d->format == FileFormat::Xls)
        detail::compileBiffFormula(formula); // refused here, while nothing is lost
    CellData& c = d->cell(row, column);
    c.kind = CellData::Formula;
    c.text = formula;
    c.number = result;
    c.textResult = false;
    c.result.clear();
    c.style.quotePrefix = false;
}

void Workbook::writeFormula(int row, int column, const QString& formula, const QString& result)
{
    if (result.size() > MaxFormulaText)
        throw SheetError(QStringLiteral("O resultado da fórmula da linha %1, coluna %2 é longo demais.").arg(row).arg(column));
    // Writes the formula with a zero result first, then marks it textual; the second cell() call
    // finds the same cell.
    writeFormula(row, column, formula, Decimal());
    CellData& c = d->cell(row, column);
    c.textResult = true;
    c.result = result;
}

void Workbook::setBold(int row, int column, bool bold) { d->cell(row, column).style.bold = bold; }

void Workbook::setFontSize(int row, int column, int points)
{
    // Accepts 1 to 409 points; anything else throws before the cell is touched.
    if (points < 1 || points > 409)
        throw SheetError(QStringLiteral("O tamanho de fonte %1 não é válido.").arg(points));
    d->cell(row, column).style.fontSize = points;
}

void Workbook::setHorizontalAlignment(int row, int column, int alignment)
{
    int value = 0;
    switch (alignment) {
    // AlignGeneral (1) is stored as 0, the default of CellStyle, so a cell set back to general
    // counts as default.
    case AlignGeneral: value = 0; break;
    case AlignLeft: case -4131: value = AlignLeft; break;
    case AlignCenter: case -4108: value = AlignCenter; break;
    case AlignRight: case -4152: value = AlignRight; break;
    default:
        throw SheetError(QStringLiteral("O alinhamento horizontal %1 não é válido.").arg(alignment));
    }
    d->cell(row, column).style.alignment = value;
}

void Workbook::setNumberFormat(int row, int column, const QString& brazilianFormat)
{
    if (brazilianFormat.size() > 255)
        throw SheetError(QStringLiteral("O formato de número \"%1\" é longo demais.").arg(brazilianFormat));
    QString format = fileNumberFormat(brazilianFormat);
    // "General", in any case, is stored as no format, which numberWidth and CellStyle::isDefault
    // treat as the default.
    if (format.compare(QStringLiteral("General"), Qt::CaseInsensitive) == 0)
        format.clear();
    d->cell(row, column).style.numberFormat = format;
}

void Workbook::autoFit()
{
    d->requireOpen();
    // A copy: rows still pending are measured into it without entering measured, since they may
    // still change.
    std::map<int, double> widths = d->measured;
    for (const auto& [row, cells] : d->pending)
        for (const CellData& c : cells)
            d->measure(c, widths);
    d->fitted.clear();
    for (const auto& [column, width] : widths)
        if (width > 0)
            d->fitted[column] = std::min(255.0, width + 1.0);
}

void Workbook::save()
{
    // A second save returns quietly, but only while the workbook is still open; after close() it
    // throws.
    if (d->open && d->saved)
        return;
    d->requireOpen();
    try {
        d->ensureSheet();
        d->flushBelow(d->maxRows + 1);
        std::vector<std::map<int, double>> widths = d->earlierWidths;
        widths.push_back(d->fitted);
        d->backend->finish(widths);
        d->backend.reset();
        const QString temporary = d->temporaryPath;
        // Cleared before the rename because replaceFile removes the temporary file itself on
        // failure.
        d->temporaryPath.clear();
        replaceFile(temporary, d->path);
        d->saved = true;
    } catch (...) {
        // Any failure marks the workbook broken and drops the temporary file; the file at the path
        // stays as it was.
        d->broken = true;
        d->discard();
        throw;
    }
}

void Workbook::close()
{
    // Removes the temporary file and pending rows but keeps path and names until the next add().
    d->discard();
    d->open = false;
}

bool Workbook::isOpen() const { return d->open; }
bool Workbook::isSaved() const { return d->saved; }
int Workbook::maxRows() const { return d->maxRows; }
int Workbook::maxColumns() const { return d->maxColumns; }

} // namespace platform::sheet
