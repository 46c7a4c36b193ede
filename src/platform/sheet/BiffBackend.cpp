// .xls: a BIFF8 workbook in a compound document file.
//
// The sheets' cell records are collected as rows arrive; the globals (fonts,
// formats, cell formats, the sheet list, the shared string table) are written
// in front of them when the workbook is finished, since only then is
// everything known.
// The compound document has 512-byte sectors and no mini stream: the
// Workbook stream is padded to at least 4,096 bytes.

#include "platform/sheet/BiffFormula.h"
#include "platform/sheet/NumberText.h"
#include "platform/sheet/SheetBackend.h"
#include "platform/sheet/SheetError.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <cstring>

namespace platform::sheet::detail {

namespace {

// Largest body a record may carry. sharedStrings starts a CONTINUE record before a body would pass
// this limit, so the characters of one string can be split across records.
constexpr int MaxRecordData = 8224;

// Appends little-endian integers, doubles and UTF-16 text to a QByteArray it refers to but does
// not own. The array must outlive the writer, and every write goes straight into it.
class Bytes {
public:
    explicit Bytes(QByteArray& target) : b_(target) {}
    void u8(quint8 v) { b_.append(char(v)); }
    void u16(quint16 v)
    {
        const char d[2] = {char(v & 0xFF), char(v >> 8)};
        b_.append(d, 2);
    }
    void u32(quint32 v)
    {
        const char d[4] = {char(v & 0xFF), char((v >> 8) & 0xFF), char((v >> 16) & 0xFF), char(v >> 24)};
        b_.append(d, 4);
    }
    // Copies the double's bit pattern into a 64-bit integer and writes the low 32 bits first, then
    // the high 32 bits.
    void f64(double v)
    {
        quint64 bits;
        std::memcpy(&bits, &v, 8);
        u32(quint32(bits & 0xFFFFFFFFu));
        u32(quint32(bits >> 32));
    }
    // Writes each UTF-16 code unit as two bytes with no length prefix or terminator; callers write
    // any length themselves.
    void utf16(QStringView s)
    {
        for (QChar c : s)
            u16(c.unicode());
    }
    void raw(const QByteArray& data) { b_.append(data); }

private:
    QByteArray& b_;
};

// Frames a body as the type, then its byte count in 16 bits, then the body itself.
void record(QByteArray& out, quint16 type, const QByteArray& data)
{
    Bytes b(out);
    b.u16(type);
    b.u16(quint16(data.size()));
    out.append(data);
}

// A record whose body is built by fill().
template <typename F>
void record(QByteArray& out, quint16 type, F fill)
{
    // fill writes into a fresh buffer, so the body's length is known before the header is written.
    QByteArray data;
    Bytes b(data);
    fill(b);
    record(out, type, data);
}

// A font beyond the four built-in ones, identified by weight and point size. A size of 0 never
// reaches this key, because fontFor turns it into 10.
struct FontKey {
    bool bold;
    int size;
    bool operator==(const FontKey& o) const { return bold == o.bold && size == o.size; }
};

// A cell format as it is written: the font index from fontFor, the number format index from
// formatFor, the style's alignment code and the quote-prefix flag. Equal keys share one XF record.
struct XfKey {
    int font;
    int format;
    int alignment;
    bool quotePrefix;
    bool operator==(const XfKey& o) const
    {
        return font == o.font && format == o.format && alignment == o.alignment && quotePrefix == o.quotePrefix;
    }
};

// The call order is begin, then writeRow for the rows of the current sheet, nextSheet to open
// another sheet, and finish once to write the file. Fonts, formats, XFs and strings build up
// across all sheets, because the globals are shared.
class BiffBackend final : public SheetBackend {
public:
    BiffBackend(const QString& filePath, const QString& shownPath) : filePath_(filePath), shownPath_(shownPath) {}

    // Row and column limits of the format. reference() in the formula compiler enforces the same
    // ranges.
    int maxRows() const override { return 65536; }
    int maxColumns() const override { return 256; }
    int defaultFontSize() const override { return 10; }

    // Discards any sheets collected so far and opens the first one. writeRow always appends to the
    // last sheet opened.
    void begin(const QString& sheetName) override
    {
        sheets_.clear();
        sheets_.emplace_back();
        sheets_.back().name = sheetName;
    }

    void nextSheet(const QString& sheetName) override
    {
        sheets_.emplace_back();
        sheets_.back().name = sheetName;
    }

    // Rows and columns arrive 1-based and are converted to 0-based. Each cell's record is appended
    // to the current sheet's cells buffer in arrival order. Only cells that produce a record widen
    // the sheet's used range.
    void writeRow(int row, const std::vector<CellData>& cells) override
    {
        // Row 1 becomes record row 0, and row 65536 becomes 65535, the top of the 16-bit range.
        const quint16 r = quint16(row - 1);
        Sheet& sheet = sheets_.back();
        Bytes b(sheet.cells);
        for (const CellData& c : cells) {
            const quint16 col = quint16(c.column - 1);
            // Dates pass true, so a date without a format still gets a date format.
            const quint16 xf = xfFor(c.style, c.kind == CellData::Date);
            bool written = true;
            switch (c.kind) {
            // An empty cell with the default format needs no record at all. With any other format
            // it gets a 6-byte body of row, column and format, so the formatting still shows.
            case CellData::Empty:
                if (xf == DefaultXf) {
                    written = false;
                    break;
                }
                b.u16(0x0201); b.u16(6); b.u16(r); b.u16(col); b.u16(xf);
                break;
            case CellData::Text:
                // Empty text is handled like an empty cell, so the shared string table never
                // receives an empty entry from a text cell.
                if (c.text.isEmpty()) {
                    if (xf == DefaultXf) {
                        written = false;
                        break;
                    }
                    b.u16(0x0201); b.u16(6); b.u16(r); b.u16(col); b.u16(xf);
                    break;
                }
                // Non-empty text refers to the shared string table by index; repeated texts share
                // one entry through stringIndex.
                b.u16(0x00FD); b.u16(10); b.u16(r); b.u16(col); b.u16(xf); b.u32(stringIndex(c.text));
                break;
            case CellData::Number:
                b.u16(0x0203); b.u16(14); b.u16(r); b.u16(col); b.u16(xf); b.f64(toDouble(c.number));
                break;
            case CellData::Date:
                // Dates are stored as the serial number from dateSerial. The format chosen by
                // xfFor makes them display as dates.
                b.u16(0x0203); b.u16(14); b.u16(r); b.u16(col); b.u16(xf); b.f64(dateSerial(c.date));
                break;
            case CellData::Formula: {
                const QByteArray tokens = compileBiffFormula(c.text);
                // The body length is 22 fixed bytes plus the tokens. The fixed bytes are row,
                // column, xf, the 8-byte result, flags, chn and the token length: 2+2+2+8+2+4+2.
                b.u16(0x0006); b.u16(quint16(22 + tokens.size()));
                b.u16(r); b.u16(col); b.u16(xf);
                if (c.textResult) {
                    // A text result: type 0 (text, in the STRING record that
                    // follows) or 3 (the empty text), marked by 0xFFFF on top.
                    b.u16(c.result.isEmpty() ? 0x0003 : 0x0000); b.u16(0); b.u16(0); b.u16(0xFFFF);
                } else {
                    b.f64(toDouble(c.number)); // the cached result
                }
                b.u16(0x0000);             // flags
                b.u32(0);                  // chn
                b.u16(quint16(tokens.size()));
                b.raw(tokens);
                // Only a non-empty text result needs the STRING record, because type 3 already
                // stands for the empty text.
                if (c.textResult && !c.result.isEmpty()) {
                    // STRING: the text result, 16-bit characters (short enough for one record).
                    b.u16(0x0207); b.u16(quint16(3 + 2 * c.result.size()));
                    // The body is the 16-bit character count followed by option 1 for UTF-16. Its
                    // length is 3 bytes plus two per character, so 5 characters give 13.
                    b.u16(quint16(c.result.size())); b.u8(0x01);
                    for (QChar ch : c.result)
                        b.u16(ch.unicode());
                }
                break;
            }
            }
            // The bounds start outside the limits (65536 and 256 for first, -1 for last), so the
            // first written cell sets all four.
            if (written) {
                sheet.firstRow = std::min(sheet.firstRow, int(r));
                sheet.lastRow = std::max(sheet.lastRow, int(r));
                sheet.firstColumn = std::min(sheet.firstColumn, int(col));
                sheet.lastColumn = std::max(sheet.lastColumn, int(col));
            }
        }
    }

    // Builds each sheet's stream first, then the globals, then writes the file. widths[i] holds
    // the column widths for sheet i.
    void finish(const std::vector<std::map<int, double>>& widths) override
    {
        QByteArray sheets;
        std::vector<quint32> offsets; // of each sheet from the end of the globals
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            offsets.push_back(quint32(sheets.size()));
            // A sheet with no entry in widths gets no column width records.
            sheets += sheetStream(sheets_[i], i < widths.size() ? widths[i] : std::map<int, double>{}, i == 0);
        }
        // The sheets follow the globals, whose size does not depend on the offsets.
        const quint32 globalsSize = quint32(globalsStream(offsets).size());
        std::vector<quint32> positions;
        for (quint32 o : offsets)
            positions.push_back(globalsSize + o);
        // The globals are built a second time with the final positions. The shared string table is
        // recomputed from the same state, so it comes out identical.
        writeCompoundFile(globalsStream(positions), sheets);
    }

private:
    // Index of the default cell format. It comes after the fifteen style XF records written in
    // globalsStream, and custom XFs start at 16.
    static constexpr quint16 DefaultXf = 15;

    // Holds one sheet's name, its cell records in arrival order, and the 0-based bounds of the
    // cells that got a record. A lastRow of -1 marks a sheet with no records.
    struct Sheet {
        QString name;
        QByteArray cells;
        int firstRow = 65536, lastRow = -1, firstColumn = 256, lastColumn = -1;
    };

    // Counts every use in stringReferences_ and returns the index of the first occurrence of the
    // text, appending the text if it is new. For example, "a", "b", "a" return 0, 1, 0, leaving 3
    // references and 2 unique strings.
    quint32 stringIndex(const QString& s)
    {
        ++stringReferences_;
        auto it = stringIndex_.constFind(s);
        if (it != stringIndex_.constEnd())
            return *it;
        const quint32 index = quint32(strings_.size());
        strings_.push_back(s);
        stringIndex_.insert(s, index);
        return index;
    }

    // Regular 10-point text, where size 0 means the default, uses built-in font 0. Other fonts are
    // found by linear search or appended: the first bold 10-point font gets index 5 and the next
    // new font gets 6.
    int fontFor(bool bold, int size)
    {
        if (!bold && (size == 0 || size == 10))
            return 0;
        const FontKey key{bold, size == 0 ? 10 : size};
        for (std::size_t i = 0; i < fonts_.size(); ++i)
            if (fonts_[i] == key)
                return int(i) + 5; // after the four built-in fonts; index 4 does not exist
        fonts_.push_back(key);
        return int(fonts_.size()) - 1 + 5;
    }

    // An empty format means 0. Custom formats are numbered from 164 in the order first seen, and
    // their text is stored exactly as given.
    int formatFor(const QString& format)
    {
        if (format.isEmpty())
            return 0;
        for (std::size_t i = 0; i < formats_.size(); ++i)
            if (formats_[i] == format)
                return int(i) + 164;
        formats_.push_back(format);
        return int(formats_.size()) - 1 + 164;
    }

    // A non-date default style maps to DefaultXf without touching any table.
    quint16 xfFor(const CellStyle& style, bool date)
    {
        if (style.isDefault() && !date)
            return DefaultXf;
        // A date without a number format is written with dd/mm/yyyy, so the serial number reads as
        // a date; an explicit format is kept as it is.
        if (date && style.numberFormat.isEmpty()) {
            CellStyle s = style;
            s.numberFormat = QStringLiteral("dd/mm/yyyy");
            return xfFor(s);
        }
        return xfFor(style);
    }

    // styles_ remembers the XF index of each style, so fonts and formats are looked up only for
    // styles not seen before. Distinct styles that produce the same key share one XF.
    quint16 xfFor(const CellStyle& style)
    {
        if (quint16* found = styles_.find(style))
            return *found;
        const XfKey key{fontFor(style.bold, style.fontSize), formatFor(style.numberFormat), style.alignment, style.quotePrefix};
        for (std::size_t i = 0; i < xfs_.size(); ++i)
            if (xfs_[i] == key)
                return styles_.add(style, quint16(16 + i));
        // At most 4,000 custom XFs are allowed. The next distinct one throws SheetError naming the
        // shown path, during writeRow and before any file is opened.
        if (xfs_.size() >= 4000)
            throw SheetError(QStringLiteral("Não foi possível gravar o arquivo %1: formatos de célula demais.")
                                 .arg(QDir::toNativeSeparators(shownPath_)));
        xfs_.push_back(key);
        return styles_.add(style, quint16(16 + xfs_.size() - 1));
    }

    // Writes one font record, always naming Arial. The height is in twentieths of a point, so 10
    // points becomes 200. Bold is set both in the option flags and as weight 700; regular text
    // uses weight 400.
    static void fontRecord(QByteArray& out, int size, bool bold)
    {
        record(out, 0x0031, [&](Bytes& b) {
            b.u16(quint16(size * 20));
            b.u16(bold ? 0x0001 : 0); // bold (older readers look here), not italic
            b.u16(0x7FFF);      // automatic colour
            b.u16(bold ? 700 : 400);
            b.u16(0);           // no super- or subscript
            b.u8(0);            // no underline
            b.u8(0);            // family
            b.u8(0);            // character set
            b.u8(0);
            const QString name = QStringLiteral("Arial");
            b.u8(quint8(name.size()));
            b.u8(1);            // UTF-16
            b.utf16(name);
        });
    }

    // Writes one XF record holding the font and format indices, the caller's protection word and
    // used-attribute byte, and the alignment code in the low bits of the alignment byte. The
    // remaining fields are written as constants.
    static void xfRecord(QByteArray& out, int font, int format, quint16 protection, quint8 alignment, quint8 used)
    {
        record(out, 0x00E0, [&](Bytes& b) {
            b.u16(quint16(font));
            b.u16(quint16(format));
            b.u16(protection);
            b.u8(quint8(0x20 | alignment)); // bottom aligned vertically
            b.u8(0);
            b.u8(0);
            b.u8(used);
            b.u32(0);
            b.u32(0);
            b.u16(0x20C0); // pattern colours: automatic
        });
    }

    // SST with CONTINUE records; a string split across two records repeats
    // its option byte at the start of the next one. Also gives EXTSST's
    // buckets (stream offset relative to the SST record, offset in record).
    QByteArray sharedStrings(quint32 sstOffset, int& bucketSize, std::vector<std::pair<quint32, quint16>>& buckets) const
    {
        // The first body starts with the total reference count and the number of unique strings.
        // Later bodies become CONTINUE records.
        std::vector<QByteArray> records(1);
        Bytes head(records.back());
        head.u32(stringReferences_);
        head.u32(quint32(strings_.size()));
        // Each EXTSST bucket covers bucketSize strings, at least 8. For example, 2,000 strings
        // give 2000/128+1 = 16 strings per bucket, which makes 125 buckets.
        bucketSize = std::max<int>(8, int(strings_.size() / 128) + 1);
        quint32 recordStart = 0; // offset of the current record from the SST record
        const auto newRecord = [&] {
            // recordStart grows by the 4-byte header plus the finished body, so it stays the
            // offset of the current record's header from the SST header.
            recordStart += quint32(4 + records.back().size());
            records.emplace_back();
        };
        for (std::size_t i = 0; i < strings_.size(); ++i) {
            const QString& s = strings_[i];
            // A string is written with one byte per character when every unit fits in 8 bits,
            // otherwise as UTF-16. The choice holds for the whole string, including any continued
            // parts.
            bool wide = false;
            for (QChar c : s)
                if (c.unicode() > 0xFF) {
                    wide = true;
                    break;
                }
            const int charSize = wide ? 2 : 1;
            // The 3-byte string header and at least one character must fit in the current record.
            // Otherwise the string starts in a new record, so a string header is never split.
            if (records.back().size() + 3 + charSize > MaxRecordData)
                newRecord();
            if (i % std::size_t(bucketSize) == 0)
                buckets.emplace_back(sstOffset + recordStart + 4 + quint32(records.back().size()), quint16(4 + records.back().size()));
            {
                Bytes b(records.back());
                b.u16(quint16(s.size()));
                b.u8(wide ? 1 : 0);
            }
            qsizetype done = 0;
            while (true) {
                // Counts how many whole characters still fit. For wide text with 8,000 bytes
                // already used, that is (8224-8000)/2 = 112.
                const qsizetype room = (MaxRecordData - records.back().size()) / charSize;
                const qsizetype n = std::min(room, s.size() - done);
                QByteArray& r = records.back();
                if (wide) {
                    Bytes b(r);
                    b.utf16(QStringView(s).mid(done, n));
                } else {
                    // Narrow strings copy each code unit's low byte. This is exact, because wide
                    // is false only when every unit is at most 0xFF.
                    const qsizetype at = r.size();
                    r.resize(at + n);
                    for (qsizetype k = 0; k < n; ++k)
                        r[at + k] = char(s.at(done + k).unicode());
                }
                done += n;
                if (done >= s.size())
                    break;
                // The rest of the string goes into a new CONTINUE record, whose body starts with
                // the option byte again. The character count is not repeated.
                newRecord();
                Bytes(records.back()).u8(wide ? 1 : 0);
            }
        }
        QByteArray out;
        for (std::size_t i = 0; i < records.size(); ++i)
            record(out, i == 0 ? 0x00FC : 0x003C, records[i]);
        return out;
    }

    // Writes the globals in a fixed order that ends with the shared strings, their EXTSST index
    // and a closing empty record. The size depends on the collected tables and the sheet names,
    // but not on the values in sheetOffsets.
    QByteArray globalsStream(const std::vector<quint32>& sheetOffsets) const
    {
        QByteArray out;
        record(out, 0x0809, [](Bytes& b) {
            b.u16(0x0600); b.u16(0x0005); b.u16(0x0DBB); b.u16(0x07CC); b.u32(0); b.u32(0x0206);
        });
        record(out, 0x0042, [](Bytes& b) { b.u16(1200); });   // CODEPAGE: UTF-16
        record(out, 0x003D, [](Bytes& b) {                      // WINDOW1
            b.u16(0); b.u16(0); b.u16(0x3A5C); b.u16(0x2328); b.u16(0x0038); b.u16(0); b.u16(0); b.u16(1); b.u16(0x0258);
        });
        record(out, 0x0022, [](Bytes& b) { b.u16(0); });      // DATEMODE: 1900
        // Four identical built-in fonts fill indices 0 to 3. The fonts_ entries follow, and
        // fontFor addresses them from index 5.
        for (int i = 0; i < 4; ++i)
            fontRecord(out, 10, false);
        for (const FontKey& f : fonts_)
            fontRecord(out, f.size, f.bold);
        // Each custom format is written with the index formatFor gave it (164 plus its position)
        // and its text in UTF-16.
        for (std::size_t i = 0; i < formats_.size(); ++i) {
            record(out, 0x041E, [&](Bytes& b) {
                b.u16(quint16(164 + i));
                b.u16(quint16(formats_[i].size()));
                b.u8(1);
                b.utf16(formats_[i]);
            });
        }
        // Fifteen style formats, the default cell format, then ours.
        xfRecord(out, 0, 0, 0xFFF5, 0, 0x00);
        for (int i = 1; i < 15; ++i)
            xfRecord(out, i <= 4 ? 1 : 0, 0, 0xFFF5, 0, 0xF4);
        // This record is index 15, DefaultXf.
        xfRecord(out, 0, 0, 0x0001, 0, 0x00);
        for (const XfKey& x : xfs_) {
            // Alignment codes 2, 3 and 4 become 1, 2 and 3 in the record; any other code writes 0.
            const quint8 alignment = x.alignment == 2 ? 1 : x.alignment == 3 ? 2 : x.alignment == 4 ? 3 : 0;
            // The quote-prefix flag goes into bit 0x0008 of the protection word.
            xfRecord(out, x.font, x.format, quint16(0x0001 | (x.quotePrefix ? 0x0008 : 0)), alignment, 0xF8);
        }
        record(out, 0x0293, [](Bytes& b) { b.u16(0x8000); b.u8(0); b.u8(0xFF); }); // STYLE: Normal
        for (std::size_t i = 0; i < sheets_.size(); ++i) {
            record(out, 0x0085, [&](Bytes& b) {                                      // BOUNDSHEET
                // Gives the sheet's stream position, or 0 when no position was passed for it.
                b.u32(i < sheetOffsets.size() ? sheetOffsets[i] : 0);
                b.u16(0);
                // The name length is a single byte, counted in UTF-16 code units.
                b.u8(quint8(sheets_[i].name.size()));
                b.u8(1);
                b.utf16(sheets_[i].name);
            });
        }
        // The SST record's offset from the start of the globals, which is also the start of the
        // Workbook stream.
        const quint32 sstOffset = quint32(out.size());
        int bucketSize = 8;
        std::vector<std::pair<quint32, quint16>> buckets;
        out += sharedStrings(sstOffset, bucketSize, buckets);
        // The EXTSST body holds the bucket size, then for each bucket the stream offset, the
        // offset within its record, and a zero.
        record(out, 0x00FF, [&](Bytes& b) {
            b.u16(quint16(bucketSize));
            for (const auto& [position, inRecord] : buckets) {
                b.u32(position);
                b.u16(inRecord);
                b.u16(0);
            }
        });
        record(out, 0x000A, QByteArray());
        return out;
    }

    // The first sheet is the one shown and selected when the file opens.
    static QByteArray sheetStream(const Sheet& sheet, const std::map<int, double>& widths, bool first)
    {
        QByteArray out;
        record(out, 0x0809, [](Bytes& b) {
            b.u16(0x0600); b.u16(0x0010); b.u16(0x0DBB); b.u16(0x07CC); b.u32(0); b.u32(0x0206);
        });
        for (const auto& [column, width] : widths) {
            // Only columns 1 to 256 get a width record; any others are dropped.
            if (column < 1 || column > 256)
                continue;
            record(out, 0x007D, [&](Bytes& b) {
                b.u16(quint16(column - 1));
                b.u16(quint16(column - 1));
                // The width is in units of 1/256 and capped at 255, so a width of 12.5 becomes
                // 3,200.
                b.u16(quint16(std::min(255.0, width) * 256));
                // Each width record also gives the column the default format.
                b.u16(DefaultXf);
                b.u16(0x0002); // custom width
                b.u16(0);
            });
        }
        record(out, 0x0200, [&](Bytes& b) {
            // Bounds are 0-based, with the first inclusive and the last exclusive. Cells in rows 0
            // to 9 and columns 0 to 2 give 0, 10, 0, 3. A sheet without records writes all zeros.
            const bool empty = sheet.lastRow < 0;
            b.u32(empty ? 0 : quint32(sheet.firstRow));
            b.u32(empty ? 0 : quint32(sheet.lastRow + 1));
            b.u16(empty ? 0 : quint16(sheet.firstColumn));
            b.u16(empty ? 0 : quint16(sheet.lastColumn + 1));
            b.u16(0);
        });
        out += sheet.cells;
        record(out, 0x023E, [&](Bytes& b) {
            b.u16(first ? 0x06B6 : 0x00B6); // selected and shown, for the first sheet only
            b.u16(0); b.u16(0); b.u32(64); b.u16(0); b.u16(0); b.u32(0);
        });
        record(out, 0x000A, QByteArray());
        return out;
    }

    // Sectors are laid out as the Workbook stream, one directory sector, the FAT sectors, then the
    // DIFAT sectors. The file is written as header, both stream parts, padding, directory, FAT and
    // DIFAT in that same order, so each sector's number follows from its position.
    void writeCompoundFile(const QByteArray& globals, const QByteArray& sheet) const
    {
        constexpr quint32 Sector = 512;
        constexpr quint32 EndOfChain = 0xFFFFFFFE, FreeSector = 0xFFFFFFFF, FatSector = 0xFFFFFFFD, DifatSector = 0xFFFFFFFC;
        // The stream is never shorter than 4,096 bytes, the mini stream cutoff written in the
        // header. It therefore lives in regular sectors and needs no mini FAT.
        const quint64 streamBytes = std::max<quint64>(4096, quint64(globals.size()) + quint64(sheet.size()));
        if (streamBytes > 0x7FFFFFFF)
            throw SheetError(QStringLiteral("Não foi possível gravar o arquivo %1: a planilha passa do tamanho de um .xls.")
                                 .arg(QDir::toNativeSeparators(shownPath_)));
        // Rounds up to whole sectors, so 5,000 bytes take 10 sectors.
        const quint32 streamSectors = quint32((streamBytes + Sector - 1) / Sector);
        const quint32 directorySector = streamSectors;
        quint32 fatSectors = 1, difatSectors = 0;
        // The FAT must map every sector, including its own, and more than 109 FAT sectors spill
        // into DIFAT sectors of 127 entries each. The loop repeats until both counts stop
        // changing. With 10,000 stream sectors the total is 10,002, needing 79 FAT sectors; the
        // new total of 10,080 still needs 79, so the loop stops.
        while (true) {
            const quint32 total = streamSectors + 1 + fatSectors + difatSectors;
            const quint32 neededFat = (total + 127) / 128;
            const quint32 neededDifat = neededFat > 109 ? (neededFat - 109 + 126) / 127 : 0;
            if (neededFat == fatSectors && neededDifat == difatSectors)
                break;
            fatSectors = neededFat;
            difatSectors = neededDifat;
        }
        // The FAT sectors come right after the directory sector, and the DIFAT sectors after them.
        const quint32 firstFat = directorySector + 1;
        const quint32 firstDifat = firstFat + fatSectors;

        QFile file(filePath_);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throw SheetError(QStringLiteral("Não foi possível criar o arquivo %1: %2")
                                 .arg(QDir::toNativeSeparators(shownPath_), file.errorString()));
        // The header fills exactly one 512-byte sector: 76 fixed bytes followed by 109 FAT sector
        // numbers.
        QByteArray header;
        Bytes h(header);
        header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
        header.append(16, '\0');
        h.u16(0x003E); h.u16(0x0003); h.u16(0xFFFE); h.u16(9); h.u16(6);
        header.append(6, '\0');
        h.u32(0);                 // directory sectors (version 3)
        h.u32(fatSectors);
        h.u32(directorySector);
        h.u32(0);                 // transaction signature
        h.u32(4096);              // mini stream cutoff
        h.u32(EndOfChain);        // no mini FAT
        h.u32(0);
        h.u32(difatSectors ? firstDifat : EndOfChain);
        h.u32(difatSectors);
        // The header lists the first 109 FAT sectors. Unused slots are marked free, and any
        // further FAT sectors are listed in DIFAT sectors.
        for (quint32 i = 0; i < 109; ++i)
            h.u32(i < fatSectors ? firstFat + i : FreeSector);

        QByteArray tail;
        // Workbook stream padding.
        const quint64 padding = quint64(streamSectors) * Sector - quint64(globals.size()) - quint64(sheet.size());
        tail.append(qsizetype(padding), '\0');
        // Directory: root, Workbook, two unused entries.
        const auto entry = [&](const QString& name, quint8 type, quint32 child, quint32 start, quint32 size) {
            QByteArray e;
            Bytes b(e);
            b.utf16(name);
            e.append(64 - e.size(), '\0');
            b.u16(name.isEmpty() ? 0 : quint16((name.size() + 1) * 2));
            b.u8(type);
            b.u8(1); // black
            b.u32(0xFFFFFFFF);
            b.u32(0xFFFFFFFF);
            b.u32(child);
            e.append(16, '\0'); // class id
            b.u32(0);
            e.append(16, '\0'); // times
            b.u32(start);
            b.u32(size);
            b.u32(0);
            tail += e;
        };
        // The root has no stream and points to entry 1, the Workbook, as its child; the Workbook
        // starts at sector 0.
        entry(QStringLiteral("Root Entry"), 5, 1, EndOfChain, 0);
        entry(QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 0, quint32(streamBytes));
        entry(QString(), 0, 0xFFFFFFFF, 0, 0);
        entry(QString(), 0, 0xFFFFFFFF, 0, 0);
        // FAT.
        {
            Bytes b(tail);
            // The Workbook chain is consecutive: each sector points to the next and the last ends
            // the chain. For example, 8 sectors give 1, 2, ..., 7, then the end marker.
            for (quint32 i = 0; i < streamSectors; ++i)
                b.u32(i + 1 < streamSectors ? i + 1 : EndOfChain);
            b.u32(EndOfChain); // directory
            for (quint32 i = 0; i < fatSectors; ++i)
                b.u32(FatSector);
            for (quint32 i = 0; i < difatSectors; ++i)
                b.u32(DifatSector);
            // Marks the unused entries of the last FAT sector as free, so the FAT fills whole
            // sectors.
            for (quint32 used = streamSectors + 1 + fatSectors + difatSectors; used < fatSectors * 128; ++used)
                b.u32(FreeSector);
            // DIFAT sectors: 127 FAT sector numbers and the next DIFAT sector.
            for (quint32 d = 0; d < difatSectors; ++d) {
                for (quint32 k = 0; k < 127; ++k) {
                    // DIFAT sector d continues the header's list at FAT number 109 + 127·d.
                    const quint32 fat = 109 + d * 127 + k;
                    b.u32(fat < fatSectors ? firstFat + fat : FreeSector);
                }
                b.u32(d + 1 < difatSectors ? firstDifat + d + 1 : EndOfChain);
            }
        }
        // Writing stops at the first short write. The error text is read before the file is
        // closed.
        const bool ok = file.write(header) == header.size() && file.write(globals) == globals.size()
            && file.write(sheet) == sheet.size() && file.write(tail) == tail.size() && file.flush();
        if (!ok) {
            const QString cause = file.errorString();
            file.close();
            throw SheetError(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(QDir::toNativeSeparators(shownPath_), cause));
        }
        file.close();
    }

    // The file is written to filePath_; shownPath_ appears only in error messages.
    QString filePath_, shownPath_;
    std::vector<Sheet> sheets_;
    std::vector<QString> strings_;
    // stringIndex_ maps each text to its position in strings_. stringReferences_ counts every text
    // cell, duplicates included.
    QHash<QString, quint32> stringIndex_;
    quint32 stringReferences_ = 0;
    std::vector<FontKey> fonts_;
    std::vector<QString> formats_;
    std::vector<XfKey> xfs_;
    StyleTable<quint16> styles_;
};

} // namespace

// Creates the backend; nothing is written to disk until finish.
std::unique_ptr<SheetBackend> makeBiffBackend(const QString& filePath, const QString& shownPath)
{
    return std::make_unique<BiffBackend>(filePath, shownPath);
}

} // namespace platform::sheet::detail
