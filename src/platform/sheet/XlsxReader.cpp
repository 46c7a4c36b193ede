// Reading the first sheet of an .xlsx file: the package's relationships lead
// from the workbook to its first sheet and its shared strings; each part is
// decompressed in chunks and parsed as it arrives, with a ceiling on the bytes
// a part may expand to.

#include "platform/sheet/SheetCells.h"
#include "platform/sheet/SheetError.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <QTime>
#include <QFile>
#include <QXmlStreamReader>

#include <charconv>
#include <zip.h>

namespace platform::sheet::detail {

namespace {

// A part may declare or expand to at most this many bytes. The limit is checked against the
// declared size and again against the bytes actually decompressed.
constexpr zip_int64_t MaxPartBytes = zip_int64_t(1) << 30; // 1 GiB uncompressed
// Size of each read from a compressed part; the XML parser is fed one chunk at a time.
constexpr zip_int64_t ChunkBytes = 1 << 20;
// The .xlsx sheet limits: 1048576 rows and 16384 columns.
constexpr std::uint32_t MaxRow = 1048576;
constexpr std::uint32_t MaxColumn = 16384;

// The namespace of the r:id attribute that links a <sheet> in the workbook to its relationship.
const QString RelationshipsNamespace = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");

// Owns the open zip for the whole read and builds the two error kinds: damaged for a broken file,
// and notWorkbook for a zip that lacks spreadsheet parts.
class Archive {
public:
    explicit Archive(const QString& path) : shown_(QDir::toNativeSeparators(path))
    {
        int error = 0;
        // The zip is opened read-only with a consistency check. A file that is not a zip at all
        // gets its own message; any other error is reported as damage with libzip's text.
        zip_ = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
        if (!zip_) {
            if (error == ZIP_ER_NOZIP)
                throw SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel.").arg(shown_));
            zip_error_t e;
            zip_error_init_with_code(&e, error);
            const QString cause = QString::fromLocal8Bit(zip_error_strerror(&e));
            zip_error_fini(&e);
            throw damaged(cause);
        }
    }
    // Discarding is enough because nothing was changed. Copying is disabled so the handle is
    // discarded only once.
    ~Archive() { zip_discard(zip_); }
    Archive(const Archive&) = delete;
    Archive& operator=(const Archive&) = delete;

    SheetError damaged(const QString& cause) const
    {
        return SheetError(QStringLiteral("O arquivo %1 está danificado: %2").arg(shown_, cause));
    }
    SheetError notWorkbook(const QString& cause) const
    {
        return SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel: %2").arg(shown_, cause));
    }

    // Part names are matched case-insensitively, here and in openPart.
    bool has(const QString& name) const { return zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE) >= 0; }

    zip_file_t* openPart(const QString& name) const
    {
        const zip_int64_t index = zip_name_locate(zip_, name.toUtf8().constData(), ZIP_FL_NOCASE);
        if (index < 0)
            throw notWorkbook(QStringLiteral("falta a parte %1").arg(name));
        zip_stat_t stat;
        zip_stat_init(&stat);
        // The declared uncompressed size is checked before decompressing. It may be absent or
        // wrong, so PartReader also counts the real bytes.
        if (zip_stat_index(zip_, zip_uint64_t(index), 0, &stat) == 0 && (stat.valid & ZIP_STAT_SIZE)
            && stat.size > zip_uint64_t(MaxPartBytes))
            throw damaged(QStringLiteral("a parte %1 diz ter mais de 1 GB").arg(name));
        zip_file_t* file = zip_fopen_index(zip_, zip_uint64_t(index), 0);
        if (!file)
            throw damaged(QStringLiteral("a parte %1 não pode ser lida (%2)").arg(name, QString::fromLocal8Bit(zip_strerror(zip_))));
        return file;
    }

private:
    zip_t* zip_ = nullptr;
    QString shown_;
};

// Pulls XML tokens from one part of the archive, decompressing as it goes.
class PartReader {
public:
    // Opens the part at construction and closes it in the destructor. The Archive is held by
    // reference and must outlive the reader.
    PartReader(const Archive& archive, const QString& name)
        : archive_(archive), name_(name), file_(archive.openPart(name)), buffer_(ChunkBytes, Qt::Uninitialized)
    {
    }
    ~PartReader() { zip_fclose(file_); }

    // QXmlStreamReader reports a premature end whenever it runs out of input; another chunk is
    // then fed and parsing resumes. Once the part is exhausted, the same error means the XML
    // really is cut short, and it is thrown as damage like any other error.
    QXmlStreamReader::TokenType next()
    {
        while (true) {
            const QXmlStreamReader::TokenType t = xml_.readNext();
            if (t != QXmlStreamReader::Invalid)
                return t;
            if (xml_.error() == QXmlStreamReader::PrematureEndOfDocumentError && !eof_) {
                feed();
                continue;
            }
            throw archive_.damaged(QStringLiteral("%1: %2").arg(name_, xml_.errorString()));
        }
    }

    QXmlStreamReader& xml() { return xml_; }

    // The text inside the current element, up to its end.
    QString text()
    {
        // Meant to be called just after a StartElement. depth counts nested elements, so the text
        // of children is included and the matching end tag is consumed.
        QString out;
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
            case QXmlStreamReader::StartElement: ++depth; break;
            case QXmlStreamReader::EndElement: --depth; break;
            case QXmlStreamReader::Characters: out += xml_.text(); break;
            case QXmlStreamReader::EndDocument: throw archive_.damaged(name_);
            default: break;
            }
        }
        return out;
    }

    // Consumes everything up to and including the end tag of the element whose start was just
    // read.
    void skipElement()
    {
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
            case QXmlStreamReader::StartElement: ++depth; break;
            case QXmlStreamReader::EndElement: --depth; break;
            case QXmlStreamReader::EndDocument: throw archive_.damaged(name_);
            default: break;
            }
        }
    }

    // Text of a string item (<si> or <is>): its <t> elements joined, rich-text
    // runs included, phonetic runs left out.
    QString stringItem()
    {
        // Each <t> is consumed whole by text(), so depth is unchanged after it. Other elements
        // such as <r> raise depth, so the <t> elements inside them are still found.
        QString out;
        int depth = 1;
        while (depth > 0) {
            switch (next()) {
            case QXmlStreamReader::StartElement:
                if (xml_.name() == u"t")
                    out += text();
                else if (xml_.name() == u"rPh")
                    skipElement();
                else
                    ++depth;
                break;
            case QXmlStreamReader::EndElement: --depth; break;
            case QXmlStreamReader::EndDocument: throw archive_.damaged(name_);
            default: break;
            }
        }
        return out;
    }

private:
    void feed()
    {
        // A read of 0 bytes marks the end of the part. total_ sums every chunk, so the ceiling
        // holds even when the declared size was wrong. The bytes are copied into the parser, so
        // buffer_ can be reused for the next read.
        const zip_int64_t n = zip_fread(file_, buffer_.data(), zip_uint64_t(buffer_.size()));
        if (n < 0)
            throw archive_.damaged(QStringLiteral("%1: %2").arg(name_, QString::fromLocal8Bit(zip_file_strerror(file_))));
        if (n == 0) {
            eof_ = true;
            return;
        }
        total_ += n;
        if (total_ > MaxPartBytes)
            throw archive_.damaged(QStringLiteral("a parte %1 passa de 1 GB").arg(name_));
        xml_.addData(QByteArrayView(buffer_.constData(), qsizetype(n)).toByteArray());
    }

    const Archive& archive_;
    QString name_;
    zip_file_t* file_;
    QByteArray buffer_;
    QXmlStreamReader xml_;
    zip_int64_t total_ = 0;
    bool eof_ = false;
};

// Texts keep characters XML cannot carry as _xHHHH_.
void decodeEscapes(QString& text)
{
    // Example: "_x000D_" becomes a carriage return. A sequence needs exactly four hex digits
    // between "_x" and "_", and one that fails to parse is kept as written. After a match the loop
    // jumps past the closing underscore, so "_x005F_x0041_" yields "_x0041_" without decoding the
    // second sequence.
    if (!text.contains(u"_x"))
        return;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'_' && i + 6 < text.size() && text.at(i + 1) == u'x' && text.at(i + 6) == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                i += 6;
                continue;
            }
        }
        out += text.at(i);
    }
    text = out;
}

QString partFolder(const QString& part)
{
    // Example: "xl/workbook.xml" gives "xl/". A name with no slash lies at the package root and
    // gives an empty folder.
    const qsizetype slash = part.lastIndexOf(u'/');
    return slash < 0 ? QString() : part.left(slash + 1);
}

// A relationship target resolved against the folder of its source part.
QString resolveTarget(const QString& sourceFolder, const QString& target)
{
    // A leading slash makes the target absolute from the package root. Empty and "." pieces are
    // dropped, and ".." removes the previous piece but never goes above the root. Example: folder
    // "xl/" with target "../docProps/app.xml" gives "docProps/app.xml".
    QString path = target.startsWith(u'/') ? target.mid(1) : sourceFolder + target;
    QStringList out;
    for (const QString& piece : path.split(u'/')) {
        if (piece.isEmpty() || piece == u".")
            continue;
        if (piece == u"..") {
            if (!out.isEmpty())
                out.removeLast();
        } else {
            out += piece;
        }
    }
    return out.join(u'/');
}

struct Relationship {
    QString id, type, target;
};

// A missing relationships part yields an empty list rather than an error. External targets are
// left out, and each target comes back resolved to a full part name.
std::vector<Relationship> readRelationships(const Archive& archive, const QString& relsPart, const QString& sourceFolder)
{
    std::vector<Relationship> out;
    if (!archive.has(relsPart))
        return out;
    PartReader reader(archive, relsPart);
    while (true) {
        const auto t = reader.next();
        if (t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::StartElement && reader.xml().name() == u"Relationship") {
            const QXmlStreamAttributes a = reader.xml().attributes();
            if (a.value(QLatin1String("TargetMode")) == u"External")
                continue;
            out.push_back({a.value(QLatin1String("Id")).toString(), a.value(QLatin1String("Type")).toString(),
                           resolveTarget(sourceFolder, a.value(QLatin1String("Target")).toString())});
        }
    }
    return out;
}

QString relationshipsOf(const QString& part)
{
    // Example: "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels".
    return partFolder(part) + QStringLiteral("_rels/") + part.mid(partFolder(part).size()) + QStringLiteral(".rels");
}

// Reads an A1-style reference, with an optional $ before the letters and before the digits.
// Example: "$B$12" gives column 2 and row 12, and "AA1" gives column 27. Letters with no digits
// succeed with row 0; no letters, anything after the digits, or a value past the sheet limits
// fails.
bool parseReference(QStringView ref, std::uint32_t& row, std::uint32_t& column)
{
    std::uint32_t col = 0, r = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i] == u'$')
        ++i;
    const qsizetype lettersBegin = i;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        if (c >= u'A' && c <= u'Z')
            col = col * 26 + (c - u'A' + 1);
        else if (c >= u'a' && c <= u'z')
            col = col * 26 + (c - u'a' + 1);
        else
            break;
        // The limit is checked after every letter, so a long run of letters fails before the value
        // can overflow.
        if (col > MaxColumn)
            return false;
    }
    if (i == lettersBegin)
        return false;
    if (i < ref.size() && ref[i] == u'$')
        ++i;
    const qsizetype digitsBegin = i;
    for (; i < ref.size(); ++i) {
        const char16_t c = ref[i].unicode();
        if (c < u'0' || c > u'9')
            return false;
        r = r * 10 + (c - u'0');
        if (r > MaxRow)
            return false;
    }
    column = col;
    row = i == digitsBegin ? 0 : r;
    return true;
}

bool parseUnsigned(QStringView text, std::uint32_t limit, std::uint32_t& value)
{
    // Only digits are accepted, with no sign or spaces. v never exceeds limit before the next
    // digit is added, so the 64-bit sum cannot overflow for any 32-bit limit.
    std::uint64_t v = 0;
    if (text.isEmpty())
        return false;
    for (QChar ch : text) {
        if (ch < u'0' || ch > u'9')
            return false;
        v = v * 10 + (ch.unicode() - u'0');
        if (v > limit)
            return false;
    }
    value = std::uint32_t(v);
    return true;
}

bool parseDouble(QStringView text, double& value)
{
    // The trimmed text is copied into a char buffer for std::from_chars. Non-ASCII characters
    // become '?', which makes the parse fail, and texts of 64 characters or more are refused.
    // from_chars takes no leading '+', so one is skipped, and the whole text must be consumed:
    // "1.5e3" parses, "12abc" does not.
    char buffer[64];
    const QStringView trimmed = text.trimmed();
    if (trimmed.isEmpty() || trimmed.size() >= qsizetype(sizeof buffer))
        return false;
    for (qsizetype i = 0; i < trimmed.size(); ++i)
        buffer[i] = char(trimmed[i].unicode() < 128 ? trimmed[i].unicode() : '?');
    const char* begin = buffer;
    if (*begin == '+')
        ++begin;
    const auto result = std::from_chars(begin, buffer + trimmed.size(), value);
    return result.ec == std::errc() && result.ptr == buffer + trimmed.size();
}

// Whether a number format shows a date or a time: the built-in ones, or a
// format code with date or time letters outside quotes, escapes and brackets.
bool isDateFormat(int id, const QString& code)
{
    // Ids 14 to 22 and 45 to 47 are the built-in date and time formats, recognised by id alone.
    if ((id >= 14 && id <= 22) || (id >= 45 && id <= 47))
        return true;
    if (code.isEmpty())
        return false;
    bool quoted = false;
    // Quoted text is literal. A backslash escapes the next character, and _ and * take one for
    // padding or fill, so that character is skipped. Example: "General" and "0.00" contain none of
    // the date or time letters and stay numbers, while "dd/mm/yyyy" is a date.
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            ++i;
        } else if (c == u'[') {
            // Bracketed sections such as colours or locale tags are skipped, except the
            // elapsed-time ones like [h]. A [ with no closing ] ends the scan.
            const qsizetype end = code.indexOf(u']', i);
            const QString inside = code.mid(i + 1, end - i - 1).toLower();
            if (inside == u"h" || inside == u"hh" || inside == u"m" || inside == u"mm" || inside == u"s" || inside == u"ss")
                return true; // elapsed time
            i = end < 0 ? code.size() : end;
        } else if (c == u';') {
            return false; // the first section decides
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'm' || l == u'y' || l == u'h' || l == u's')
                return true;
        }
    }
    return false;
}

// Kind of display of each cell format (by its index in cellXfs).
enum class Shown : std::uint8_t { Number, Date, DateTime, Time };

// Maps each xf in cellXfs, by position, to how its number format is shown, so a cell's s attribute
// indexes the result directly. xf elements outside cellXfs are ignored, and custom codes come from
// the numFmt elements met earlier in the part. With no styles part the vector is empty and every
// cell reads as a plain number.
std::vector<Shown> readCellFormats(const Archive& archive, const QString& part)
{
    std::vector<Shown> out;
    if (part.isEmpty() || !archive.has(part))
        return out;
    PartReader reader(archive, part);
    QHash<int, QString> codes;
    bool inCellXfs = false;
    while (true) {
        const auto t = reader.next();
        if (t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::EndElement && reader.xml().name() == u"cellXfs")
            inCellXfs = false;
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = reader.xml().name();
        if (name == u"numFmt") {
            const QXmlStreamAttributes a = reader.xml().attributes();
            codes.insert(a.value(QLatin1String("numFmtId")).toInt(), a.value(QLatin1String("formatCode")).toString());
        } else if (name == u"cellXfs") {
            inCellXfs = true;
        } else if (name == u"xf" && inCellXfs) {
            const int id = reader.xml().attributes().value(QLatin1String("numFmtId")).toInt();
            const QString code = codes.value(id);
            Shown shown = Shown::Number;
            if (isDateFormat(id, code)) {
                const QString lower = code.toLower();
                // A lone m counts as a month only when no h or s is present, since beside them it
                // means minutes. Example: "hh:mm" is Time, "dd/mm/yyyy hh:mm" is DateTime,
                // "mm/yyyy" is Date, and built-in id 22 is both.
                const bool hasDate = (id >= 14 && id <= 17) || id == 22 || lower.contains(u'd') || lower.contains(u'y')
                    || (lower.contains(u'm') && !lower.contains(u'h') && !lower.contains(u's'));
                const bool hasTime = (id >= 18 && id <= 22) || (id >= 45 && id <= 47) || lower.contains(u'h') || lower.contains(u's');
                shown = hasDate && hasTime ? Shown::DateTime : hasDate ? Shown::Date : Shown::Time;
            }
            out.push_back(shown);
            // A styles part with more than 100000 cell formats is treated as damaged.
            if (out.size() > 100000)
                throw archive.damaged(QStringLiteral("formatos de célula demais"));
        }
    }
    return out;
}

// A date serial number as a Brazilian spreadsheet shows it.
QString dateText(double serial, Shown shown)
{
    // Serial 0 is 30/12/1899. Negative, too large or NaN serials give an empty text, and the
    // caller then keeps the cell as a number.
    if (!(serial >= 0 && serial < 2958466)) // up to 31/12/9999
        return QString();
    const qint64 days = qint64(serial);
    // Seconds are rounded to the nearest, and a rounding that reaches 86400 carries into the next
    // day. Example: 0.75 gives 18:00:00, while 0.9999999 rounds to 86400 and becomes 00:00:00 of
    // day 1.
    qint64 seconds = qint64((serial - double(days)) * 86400.0 + 0.5);
    const QDate date = QDate(1899, 12, 30).addDays(days + seconds / 86400);
    seconds %= 86400;
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    switch (shown) {
    case Shown::Date: return date.toString(QStringLiteral("dd/MM/yyyy"));
    case Shown::Time: return time.toString(QStringLiteral("HH:mm:ss"));
    case Shown::DateTime: return date.toString(QStringLiteral("dd/MM/yyyy")) + u' ' + time.toString(QStringLiteral("HH:mm:ss"));
    default: return QString();
    }
}

void readSharedStrings(const Archive& archive, const QString& part, std::vector<QString>& texts)
{
    // Shared strings are appended to texts in file order, so a cell's shared index is its position
    // there. This must run before readSheet appends its own texts, and escapes are decoded as each
    // string is read.
    PartReader reader(archive, part);
    while (true) {
        const auto t = reader.next();
        if (t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::StartElement && reader.xml().name() == u"si") {
            QString s = reader.stringItem();
            decodeEscapes(s);
            texts.push_back(std::move(s));
            if (texts.size() > SheetCells::MaxCells)
                throw archive.damaged(QStringLiteral("textos demais"));
        }
    }
}

void readSheet(const Archive& archive, const QString& part, std::size_t sharedCount, const std::vector<Shown>& formats,
               SheetCells& sheet)
{
    // Walks the sheet part once, carrying the current row and column between elements. A row
    // without r counts on from the last one, a cell without r takes the next column, and a
    // reference with letters only keeps the row. Each cell becomes one ReadCell, and its own texts
    // are appended after the shared strings, so sharedCount still bounds the shared indices.
    PartReader reader(archive, part);
    QXmlStreamReader& xml = reader.xml();
    std::uint32_t row = 0, column = 0;
    bool inSheetData = false;
    while (true) {
        const auto t = reader.next();
        if (t == QXmlStreamReader::EndDocument)
            break;
        if (t == QXmlStreamReader::EndElement) {
            if (xml.name() == u"sheetData")
                inSheetData = false;
            continue;
        }
        if (t != QXmlStreamReader::StartElement)
            continue;
        const QStringView name = xml.name();
        if (name == u"sheetData") {
            inSheetData = true;
            continue;
        }
        if (!inSheetData)
            continue;
        if (name == u"row") {
            const QStringView r = xml.attributes().value(QLatin1String("r"));
            if (r.isEmpty()) {
                ++row;
            } else if (!parseUnsigned(r, MaxRow, row) || row == 0) {
                throw archive.damaged(QStringLiteral("linha inválida \"%1\"").arg(r));
            }
            if (row > MaxRow)
                throw archive.damaged(QStringLiteral("linha além da última"));
            // Each row restarts at column 0, so a first cell without r lands in column 1.
            column = 0;
            continue;
        }
        // Any other element inside sheetData is skipped together with its children. Row elements
        // are handled above and not skipped, so their cells are met next.
        if (name != u"c") {
            reader.skipElement();
            continue;
        }
        const QXmlStreamAttributes attributes = xml.attributes();
        const QStringView ref = attributes.value(QLatin1String("r"));
        if (ref.isEmpty()) {
            ++column;
            if (column > MaxColumn)
                throw archive.damaged(QStringLiteral("coluna além da última"));
        } else {
            std::uint32_t refRow = 0, refColumn = 0;
            if (!parseReference(ref, refRow, refColumn))
                throw archive.damaged(QStringLiteral("referência de célula inválida \"%1\"").arg(ref));
            column = refColumn;
            if (refRow != 0)
                row = refRow;
        }
        // A cell met before any row element is placed in row 1.
        if (row == 0)
            row = 1;
        enum { Plain, Shared, Inline, String, Boolean, ErrorValue } type = Plain;
        const QStringView typeText = attributes.value(QLatin1String("t"));
        Shown shown = Shown::Number;
        // A missing or malformed s attribute, or one past the known formats, leaves the cell shown
        // as a number.
        if (!formats.empty()) {
            const QStringView style = attributes.value(QLatin1String("s"));
            std::uint32_t index = 0;
            if (!style.isEmpty() && parseUnsigned(style, 0xFFFFFFu, index) && index < formats.size())
                shown = formats[index];
        }
        // "str" is a formula's text result and "d" a date written as text; both are kept as text,
        // as written.
        if (typeText == u"s")
            type = Shared;
        else if (typeText == u"inlineStr")
            type = Inline;
        else if (typeText == u"str" || typeText == u"d")
            type = String;
        else if (typeText == u"b")
            type = Boolean;
        else if (typeText == u"e")
            type = ErrorValue;
        QString value;
        bool hasValue = false;
        double number = 0;
        bool numberRead = false;
        QString inlineText;
        bool hasInline = false;
        int depth = 1;
        while (depth > 0) {
            const auto ct = reader.next();
            if (ct == QXmlStreamReader::StartElement) {
                if (xml.name() == u"v") {
                    hasValue = true;
                    // Mostly a single run of characters: a number read in place.
                    auto vt = reader.next();
                    if (vt == QXmlStreamReader::Characters) {
                        const QStringView characters = xml.text();
                        // Only untyped cells are parsed as numbers here; typed values stay text
                        // for the decisions below.
                        if (type == Plain && parseDouble(characters, number)) {
                            numberRead = true;
                            vt = reader.next();
                        } else {
                            value = characters.toString();
                            vt = reader.next();
                        }
                    }
                    if (vt != QXmlStreamReader::EndElement) {
                        // Something else inside <v>: read the rest as text.
                        numberRead = false;
                        if (vt == QXmlStreamReader::Characters)
                            value += xml.text();
                        else if (vt == QXmlStreamReader::StartElement)
                            reader.skipElement();
                        value += reader.text();
                    }
                } else if (xml.name() == u"is") {
                    inlineText = reader.stringItem();
                    hasInline = true;
                } else {
                    reader.skipElement();
                }
            } else if (ct == QXmlStreamReader::EndElement) {
                --depth;
            } else if (ct == QXmlStreamReader::EndDocument) {
                throw archive.damaged(part);
            }
        }

        ReadCell cell;
        cell.row = row;
        cell.column = column;
        const auto addText = [&](QString text) {
            decodeEscapes(text);
            cell.text = std::int32_t(sheet.texts.size());
            sheet.texts.push_back(std::move(text));
        };
        // Inline cells take their <is> text, or the <v> text when there is none. Any other cell
        // without a <v> is empty whatever its type.
        if (type == Inline) {
            cell.kind = ReadCell::Text;
            addText(hasInline ? inlineText : value);
        } else if (!hasValue) {
            cell.kind = ReadCell::Empty;
        } else if (numberRead) {
            cell.kind = ReadCell::Number;
            cell.number = number;
        } else if (type == Shared) {
            // A shared cell stores the index itself, which points into the shared strings at the
            // front of texts.
            std::uint32_t index = 0;
            if (!parseUnsigned(QStringView(value).trimmed(), 0xFFFFFFFFu, index) || index >= sharedCount)
                throw archive.damaged(QStringLiteral("texto compartilhado inexistente \"%1\"").arg(value));
            cell.kind = ReadCell::Text;
            cell.text = std::int32_t(index);
        } else if (type == String) {
            cell.kind = ReadCell::Text;
            addText(value);
        } else if (type == ErrorValue) {
            cell.kind = ReadCell::Error;
            addText(value);
        } else if (type == Boolean) {
            cell.kind = ReadCell::Boolean;
            // Any value other than 1 reads as false.
            cell.number = QStringView(value).trimmed() == u"1" ? 1 : 0;
        } else if (QStringView(value).trimmed().isEmpty()) {
            cell.kind = ReadCell::Empty;
        } else {
            cell.kind = ReadCell::Number;
            if (!parseDouble(value, cell.number))
                throw archive.damaged(QStringLiteral("número inválido \"%1\"").arg(value));
        }
        // Only numbers whose format shows a date or time are converted. A serial outside the range
        // dateText accepts stays a number, and booleans are never converted.
        if (cell.kind == ReadCell::Number && shown != Shown::Number) {
            // A date reads as the spreadsheet shows it, a text; not a number.
            const QString text = dateText(cell.number, shown);
            if (!text.isEmpty()) {
                cell.kind = ReadCell::Text;
                addText(text);
            }
        }
        sheet.cells.push_back(cell);
        // Shared and inline texts are capped at the same count as cells.
        if (sheet.cells.size() > SheetCells::MaxCells)
            throw archive.damaged(QStringLiteral("células demais"));
    }
}

} // namespace

void readXlsx(const QString& path, SheetCells& sheet)
{
    // Follows the package relationships to the workbook, falling back to xl/workbook.xml. It then
    // takes the r:id of the first sheet element that has one and looks it up in the workbook's
    // relationships. The same pass finds the shared strings and styles; when several match, the
    // last one wins. Shared strings are read first so their indices line up with sheet.texts.
    Archive archive(path);

    QString workbookPart;
    for (const Relationship& r : readRelationships(archive, QStringLiteral("_rels/.rels"), QString()))
        if (r.type.endsWith(u"/officeDocument"))
            workbookPart = r.target;
    if (workbookPart.isEmpty())
        workbookPart = QStringLiteral("xl/workbook.xml");
    if (!archive.has(workbookPart))
        throw archive.notWorkbook(QStringLiteral("falta a pasta de trabalho"));

    QString firstSheetId;
    {
        PartReader reader(archive, workbookPart);
        // Reading stops at the first sheet with a non-empty r:id; the rest of the workbook part is
        // never parsed.
        while (firstSheetId.isEmpty()) {
            const auto t = reader.next();
            if (t == QXmlStreamReader::EndDocument)
                break;
            if (t == QXmlStreamReader::StartElement && reader.xml().name() == u"sheet")
                firstSheetId = reader.xml().attributes().value(RelationshipsNamespace, QLatin1String("id")).toString();
        }
    }
    if (firstSheetId.isEmpty())
        throw archive.notWorkbook(QStringLiteral("a pasta de trabalho não tem planilhas"));

    QString sheetPart, sharedStringsPart, stylesPart;
    for (const Relationship& r : readRelationships(archive, relationshipsOf(workbookPart), partFolder(workbookPart))) {
        // The first sheet's id is tested before the types, so its relationship is never taken for
        // shared strings or styles.
        if (r.id == firstSheetId)
            sheetPart = r.target;
        else if (r.type.endsWith(u"/sharedStrings"))
            sharedStringsPart = r.target;
        else if (r.type.endsWith(u"/styles"))
            stylesPart = r.target;
    }
    if (sheetPart.isEmpty() || !archive.has(sheetPart))
        throw archive.notWorkbook(QStringLiteral("falta a primeira planilha"));

    if (!sharedStringsPart.isEmpty() && archive.has(sharedStringsPart))
        readSharedStrings(archive, sharedStringsPart, sheet.texts);
    const std::vector<Shown> formats = readCellFormats(archive, stylesPart);
    readSheet(archive, sheetPart, sheet.texts.size(), formats, sheet);
}

} // namespace platform::sheet::detail
