// The records of an .xls file, read by our own code: the compound document's
// Workbook stream, its sheet list and the cells of the first sheet. freexl
// reads the cells but gives nothing for formulas; this reading supplies
// their stored results, checks the file before freexl sees it (a damaged
// chain, a sheet claiming more than 65,536 rows or 256 columns) and reads the
// workbooks freexl refuses (a text spread over more than two records).

#include "platform/sheet/SheetCells.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/XlsRecords.h"

#include <QDir>
#include <QFile>

#include <cstring>

namespace platform::sheet::detail {

namespace {

// FAT entry that ends a sector chain.
constexpr quint32 EndOfChain = 0xFFFFFFFE;
// Cap of 512 MiB, applied to the whole file and to the Workbook stream's declared size.
constexpr qint64 MaxFileBytes = qint64(512) << 20;

// Little-endian reads assembled byte by byte, so they depend on neither host byte order nor
// alignment.
quint16 u16(const char* p) { return quint16(quint8(p[0]) | (quint8(p[1]) << 8)); }
quint32 u32(const char* p) { return quint32(u16(p)) | (quint32(u16(p + 2)) << 16); }
// Eight little-endian bytes reinterpreted as an IEEE double through memcpy.
double f64(const char* p)
{
    const quint64 bits = quint64(u32(p)) | (quint64(u32(p + 4)) << 32);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

// Finds the Workbook stream in the compound document held in file_. workbookStream sets the sector
// size and builds fat_, which sectorData and chain rely on, so it must be called before anything
// else.
class Compound {
public:
    Compound(const QByteArray& file, const QString& shown) : file_(file), shown_(shown) {}

    // Only builds the error; the caller throws it. Records and unicodeString use it too, so every
    // message names the file.
    SheetError damaged(const QString& cause) const
    {
        return SheetError(QStringLiteral("O arquivo %1 está danificado: %2").arg(shown_, cause));
    }

    QByteArray workbookStream()
    {
        // The header takes the first 512 bytes.
        if (file_.size() < 512)
            throw damaged(QStringLiteral("cabeçalho incompleto"));
        const char* h = file_.constData();
        // A shift of 9 gives 512-byte sectors and 12 gives 4096-byte ones; nothing else is
        // accepted.
        const quint16 sectorShift = u16(h + 30);
        if (sectorShift != 9 && sectorShift != 12)
            throw damaged(QStringLiteral("tamanho de setor inválido"));
        sector_ = quint32(1) << sectorShift;
        miniSector_ = quint32(1) << u16(h + 32);
        if (miniSector_ != 64)
            throw damaged(QStringLiteral("tamanho de minissetor inválido"));
        // Header fields: number of FAT sectors, first directory sector, mini-stream cutoff, first
        // mini FAT sector, first DIFAT sector and number of DIFAT sectors.
        const quint32 fatCount = u32(h + 44);
        const quint32 firstDirectory = u32(h + 48);
        const quint32 miniCutoff = u32(h + 56);
        const quint32 firstMiniFat = u32(h + 60);
        quint32 difat = u32(h + 68);
        const quint32 difatCount = u32(h + 72);

        // FAT sectors: 109 in the header, the rest in the DIFAT chain.
        std::vector<quint32> fatSectors;
        // The header lists up to 109 FAT sector numbers from offset 76, and only fatCount of them
        // are taken.
        for (quint32 i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(u32(h + 76 + 4 * i));
        const quint32 perSector = sector_ / 4;
        // Each DIFAT sector holds perSector - 1 FAT sector numbers, and its last entry links to
        // the next DIFAT sector. With 512-byte sectors that is 127 numbers and a link.
        for (quint32 d = 0; d < difatCount && fatSectors.size() < fatCount; ++d) {
            const char* s = sectorData(difat);
            for (quint32 k = 0; k + 1 < perSector && fatSectors.size() < fatCount; ++k)
                fatSectors.push_back(u32(s + 4 * k));
            difat = u32(s + 4 * (perSector - 1));
        }
        // Fewer FAT sectors than the header claims, or none, leaves chains unreadable.
        if (fatSectors.size() != fatCount || fatCount == 0)
            throw damaged(QStringLiteral("tabela de alocação incompleta"));
        // One entry per sector: fat_[n] is the sector that follows n in its chain, or EndOfChain.
        fat_.reserve(std::size_t(fatCount) * perSector);
        for (quint32 f : fatSectors) {
            const char* s = sectorData(f);
            for (quint32 k = 0; k < perSector; ++k)
                fat_.push_back(u32(s + 4 * k));
        }

        // Size 0 reads the directory's whole chain.
        const QByteArray directory = chain(firstDirectory, fat_, 0);
        QByteArray root;
        quint32 rootStart = EndOfChain;
        quint64 rootSize = 0;
        // Directory entries are 128 bytes: a UTF-16 name, its byte length at 64, its type at 66,
        // its start sector at 116 and its size at 120.
        for (qsizetype at = 0; at + 128 <= directory.size(); at += 128) {
            const char* e = directory.constData() + at;
            const quint16 nameBytes = u16(e + 64);
            const quint8 type = quint8(e[66]);
            // The length counts the terminating null, so anything outside 2 to 64 cannot be a
            // name.
            if (nameBytes < 2 || nameBytes > 64)
                continue;
            // nameBytes / 2 - 1 characters, which drops the terminator.
            const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(e), nameBytes / 2 - 1);
            const quint32 start = u32(e + 116);
            // With 512-byte sectors only the low 32 bits of the size are used.
            const quint64 size = sector_ == 512 ? u32(e + 120) : (quint64(u32(e + 120)) | (quint64(u32(e + 124)) << 32));
            // Type 5 is the root entry, whose chain is the mini stream. rootStart and rootSize are
            // those seen so far in the directory.
            if (type == 5) {
                rootStart = start;
                rootSize = size;
            } else if (type == 2 && name.compare(QStringLiteral("Workbook"), Qt::CaseInsensitive) == 0) {
                if (size > quint64(MaxFileBytes))
                    throw damaged(QStringLiteral("fluxo grande demais"));
                // A stream smaller than the header's cutoff lives in the mini stream, read as
                // 64-byte mini sectors chained through the mini FAT.
                if (size < miniCutoff) {
                    const QByteArray miniStream = chain(rootStart, fat_, rootSize);
                    std::vector<quint32> miniFat;
                    const QByteArray miniFatBytes = chain(firstMiniFat, fat_, 0);
                    for (qsizetype k = 0; k + 4 <= miniFatBytes.size(); k += 4)
                        miniFat.push_back(u32(miniFatBytes.constData() + k));
                    return miniChain(start, miniFat, miniStream, size);
                }
                return chain(start, fat_, size);
            } else if (type == 2 && name.compare(QStringLiteral("Book"), Qt::CaseInsensitive) == 0) {
                // A stream named Book marks a pre-97 workbook, refused with its own message.
                throw SheetError(QStringLiteral("O arquivo %1 é de uma versão antiga do Excel (anterior a 97) que o sistema não lê.").arg(shown_));
            }
        }
        throw SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel: não há pasta de trabalho no arquivo").arg(shown_));
    }

private:
    // Sector n starts at (n + 1) times the sector size because the header fills the first slot;
    // with 512-byte sectors, sector 3 starts at 2048. Values from 0xFFFFFFFA up are markers, not
    // sectors.
    const char* sectorData(quint32 sector) const
    {
        const quint64 offset = quint64(sector + 1) * sector_;
        if (sector >= 0xFFFFFFFA || offset + sector_ > quint64(file_.size()))
            throw damaged(QStringLiteral("setor %1 fora do arquivo").arg(sector));
        return file_.constData() + offset;
    }

    // The bytes of a chain; size 0 means the whole chain.
    QByteArray chain(quint32 start, const std::vector<quint32>& fat, quint64 size) const
    {
        QByteArray out;
        quint32 current = start;
        // Taking more steps than the FAT has entries means a cycle, so a looping chain ends in an
        // error instead of a hang.
        std::size_t steps = 0;
        while (current != EndOfChain) {
            if (current >= fat.size() || ++steps > fat.size())
                throw damaged(QStringLiteral("cadeia de setores inválida"));
            out.append(sectorData(current), sector_);
            // Stops once enough bytes are in, without following the chain further.
            if (size && quint64(out.size()) >= size)
                break;
            current = fat[current];
        }
        if (size) {
            if (quint64(out.size()) < size)
                throw damaged(QStringLiteral("fluxo incompleto"));
            // Cuts the last sector's surplus: a 1000-byte stream reads two 512-byte sectors, 1024
            // bytes, and keeps 1000.
            out.truncate(qsizetype(size));
        }
        return out;
    }

    // Mini sector k sits at k * 64 within miniStream. It is read until size bytes are in, with the
    // same cycle guard as chain, and a mini sector past the stream's end is refused.
    QByteArray miniChain(quint32 start, const std::vector<quint32>& miniFat, const QByteArray& miniStream, quint64 size) const
    {
        QByteArray out;
        quint32 current = start;
        std::size_t steps = 0;
        while (quint64(out.size()) < size) {
            if (current >= miniFat.size() || ++steps > miniFat.size()
                || quint64(current + 1) * miniSector_ > quint64(miniStream.size()))
                throw damaged(QStringLiteral("cadeia de minissetores inválida"));
            out.append(miniStream.constData() + quint64(current) * miniSector_, miniSector_);
            current = miniFat[current];
        }
        out.truncate(qsizetype(size));
        return out;
    }

    // A reference: the byte array must outlive this object, as bytes does in readXlsRecords.
    const QByteArray& file_;
    QString shown_;
    // Placeholders until workbookStream reads the header.
    quint32 sector_ = 512, miniSector_ = 64;
    std::vector<quint32> fat_;
};

// breaks holds the offset in data where each CONTINUE payload begins: a 100-byte record plus a
// 50-byte CONTINUE gives 150 bytes of data and breaks {100}.
struct Record {
    quint16 type;
    QByteArray data; // with its CONTINUE records appended (their boundaries in breaks)
    std::vector<qsizetype> breaks;
};

// Walks records from an offset in the stream and reports faults through compound_; the stream and
// compound must outlive it.
class Records {
public:
    Records(const QByteArray& stream, qsizetype at, const Compound& compound) : s_(stream), at_(at), compound_(compound) {}

    // The next record, CONTINUE records joined to it. False at the end of the stream.
    bool next(Record& r)
    {
        // Fewer than four header bytes left means the end of the stream.
        if (at_ + 4 > s_.size())
            return false;
        r.type = u16(s_.constData() + at_);
        qsizetype length = u16(s_.constData() + at_ + 2);
        // A length over 8224, or a record running past the stream, is refused.
        if (length > 8224 || at_ + 4 + length > s_.size())
            throw compound_.damaged(QStringLiteral("registro incompleto"));
        r.data = s_.mid(at_ + 4, length);
        r.breaks.clear();
        at_ += 4 + length;
        // Every following record of type 0x003C is joined to this one.
        while (at_ + 4 <= s_.size() && u16(s_.constData() + at_) == 0x003C) {
            length = u16(s_.constData() + at_ + 2);
            if (length > 8224 || at_ + 4 + length > s_.size())
                throw compound_.damaged(QStringLiteral("registro incompleto"));
            r.breaks.push_back(r.data.size());
            r.data += s_.mid(at_ + 4, length);
            at_ += 4 + length;
        }
        return true;
    }

private:
    const QByteArray& s_;
    qsizetype at_;
    const Compound& compound_;
};

// An XLUnicodeString at pos of a record; a string running into the next
// CONTINUE record restarts there with its own option byte.
QString unicodeString(const Record& r, qsizetype& pos, bool shortLength, const Compound& compound)
{
    // count is in characters. pos ends past the whole string, including 4 bytes per formatting run
    // and any extension bytes, so the caller can read the next item.
    const QByteArray& d = r.data;
    const qsizetype headerBytes = shortLength ? 2 : 3;
    if (pos + headerBytes > d.size())
        throw compound.damaged(QStringLiteral("texto incompleto"));
    const quint32 count = shortLength ? quint8(d[pos]) : u16(d.constData() + pos);
    pos += shortLength ? 1 : 2;
    // Flag bit 0x01 means two-byte characters, 0x08 a run count and 0x04 an extension size.
    quint8 flags = quint8(d[pos++]);
    qsizetype runs = 0, extension = 0;
    if (flags & 0x08) {
        if (pos + 2 > d.size())
            throw compound.damaged(QStringLiteral("texto incompleto"));
        runs = u16(d.constData() + pos);
        pos += 2;
    }
    if (flags & 0x04) {
        if (pos + 4 > d.size())
            throw compound.damaged(QStringLiteral("texto incompleto"));
        extension = u32(d.constData() + pos);
        pos += 4;
    }
    QString out;
    out.reserve(count);
    // upper_bound skips a boundary at pos itself, because the header just read already lies beyond
    // it.
    auto nextBreak = std::upper_bound(r.breaks.begin(), r.breaks.end(), pos);
    while (quint32(out.size()) < count) {
        const qsizetype limit = nextBreak == r.breaks.end() ? d.size() : *nextBreak;
        const int charSize = (flags & 0x01) ? 2 : 1;
        // A character never straddles a boundary, so copying pauses at the next one.
        while (quint32(out.size()) < count && pos + charSize <= limit) {
            out += charSize == 2 ? QChar(u16(d.constData() + pos)) : QChar(quint8(d[pos]));
            pos += charSize;
        }
        if (quint32(out.size()) < count) {
            // An unfinished text must stop exactly at a boundary that has bytes after it.
            if (nextBreak == r.breaks.end() || pos != *nextBreak || pos >= d.size())
                throw compound.damaged(QStringLiteral("texto incompleto"));
            // The option byte can switch the character size: with count 5, three one-byte
            // characters, a break and 0x01, the last two are read as two-byte characters.
            flags = quint8(d[pos++]); // the option byte repeated at the record's start
            ++nextBreak;
        }
    }
    pos += runs * 4 + extension;
    return out;
}

// With bit 1 set, the upper 30 bits are a signed integer, and the arithmetic shift keeps the sign.
// Otherwise they are the high bits of a double whose low 34 bits are zero. Bit 0 divides by 100:
// 0x193 gives 100, then 1.0.
double rkValue(quint32 rk)
{
    double v;
    if (rk & 0x02) {
        v = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFC) << 32;
        std::memcpy(&v, &bits, 8);
    }
    return (rk & 0x01) ? v / 100 : v;
}

} // namespace

// Reads the whole file and its Workbook stream, collects the shared strings from the globals, then
// reads the first sheet's records. Every cell goes into content.all, and formula results also go
// into content.formulas.
void readXlsRecords(const QString& path, XlsContent& content)
{
    const QString shown = QDir::toNativeSeparators(path);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw SheetError(QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(shown, file.errorString()));
    // The size is checked before readAll so that an oversized file is never loaded.
    if (file.size() > MaxFileBytes)
        throw SheetError(QStringLiteral("O arquivo %1 é grande demais para uma planilha .xls.").arg(shown));
    const QByteArray bytes = file.readAll();
    file.close();
    Compound compound(bytes, shown);
    const QByteArray stream = compound.workbookStream();

    Records globals(stream, 0, compound);
    Record r;
    // The stream must start with a BOF record of type 0x0809. Its first two bytes, 0x0600,
    // separate the supported format from older ones.
    if (!globals.next(r) || r.type != 0x0809 || r.data.size() < 4)
        throw SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel: início da pasta de trabalho ausente").arg(shown));
    if (u16(r.data.constData()) != 0x0600)
        throw SheetError(QStringLiteral("O arquivo %1 é de uma versão antiga do Excel (anterior a 97) que o sistema não lê.").arg(shown));
    std::vector<QString> shared;
    qint64 firstSheet = -1;
    // Globals end at EOF (0x000A).
    while (globals.next(r)) {
        if (r.type == 0x000A)
            break;
        // The first BOUNDSHEET gives, in its first four bytes, the stream offset of the first
        // sheet's BOF; later sheets are ignored.
        if (r.type == 0x0085 && r.data.size() >= 6 && firstSheet < 0) {
            firstSheet = u32(r.data.constData());
        } else if (r.type == 0x00FC && r.data.size() >= 8) {
            const quint32 unique = u32(r.data.constData() + 4);
            // A count above the record's byte size cannot be real, and it would otherwise size the
            // reserve below.
            if (unique > quint32(r.data.size()))
                throw compound.damaged(QStringLiteral("tabela de textos inválida"));
            qsizetype pos = 8;
            shared.reserve(unique);
            for (quint32 i = 0; i < unique; ++i)
                shared.push_back(unicodeString(r, pos, false, compound));
        }
    }
    if (firstSheet < 0)
        throw SheetError(QStringLiteral("O arquivo %1 não é uma planilha do Excel: não tem planilhas").arg(shown));
    if (firstSheet >= stream.size())
        throw compound.damaged(QStringLiteral("planilha fora do arquivo"));

    Records sheet(stream, qsizetype(firstSheet), compound);
    if (!sheet.next(r) || r.type != 0x0809)
        throw compound.damaged(QStringLiteral("início da planilha ausente"));
    // Cells in the file are 0-based; row 0, column 2 is stored as (1,3). Each text is copied into
    // target.texts and referred to by index, and more than MaxCells cells is refused.
    const auto add = [&](SheetCells& target, quint32 row, quint32 column, ReadCell::Kind kind, double number, const QString* text) {
        if (row >= 65536 || column >= 256)
            throw compound.damaged(QStringLiteral("célula fora da planilha"));
        ReadCell c;
        c.row = row + 1;
        c.column = column + 1;
        c.kind = kind;
        c.number = number;
        if (text) {
            c.text = std::int32_t(target.texts.size());
            target.texts.push_back(*text);
        }
        target.cells.push_back(c);
        if (target.cells.size() > SheetCells::MaxCells)
            throw compound.damaged(QStringLiteral("células demais"));
    };
    bool ended = false;
    // A FORMULA with a text result is followed by a STRING record holding the text; its position
    // is kept until then.
    bool pendingString = false;
    quint32 pendingRow = 0, pendingColumn = 0;
    while (sheet.next(r)) {
        const char* d = r.data.constData();
        const qsizetype n = r.data.size();
        // If another record comes first, the formula's result is taken as an empty text.
        if (pendingString && r.type != 0x0207) {
            // A text result whose STRING record is missing: an empty text.
            const QString empty;
            add(content.formulas, pendingRow, pendingColumn, ReadCell::Text, 0, &empty);
            add(content.all, pendingRow, pendingColumn, ReadCell::Text, 0, &empty);
            pendingString = false;
        }
        switch (r.type) {
        case 0x000A:
            ended = true;
            break;
        case 0x0200: // DIMENSIONS
            // Checked only when present: the row bounds at 0 and 4 and the column bounds at 8 and
            // 10 must fit 65,536 by 256 and must not be reversed.
            if (n >= 14 && (u32(d + 4) > 65536 || u16(d + 10) > 256 || u32(d) > u32(d + 4) || u16(d + 8) > u16(d + 10)))
                throw compound.damaged(QStringLiteral("dimensões inválidas"));
            break;
        case 0x00FD: // LABELSST
            // Row, column, a two-byte field at 4 and the shared string index at 6.
            if (n >= 10) {
                const quint32 index = u32(d + 6);
                if (index >= shared.size())
                    throw compound.damaged(QStringLiteral("texto compartilhado inexistente"));
                add(content.all, u16(d), u16(d + 2), ReadCell::Text, 0, &shared[index]);
            }
            break;
        case 0x0204: // LABEL
        case 0x00D6: // RSTRING
            if (n >= 9) {
                // The text, with its two-byte count, starts at offset 6.
                qsizetype pos = 6;
                const QString text = unicodeString(r, pos, false, compound);
                add(content.all, u16(d), u16(d + 2), ReadCell::Text, 0, &text);
            }
            break;
        case 0x0203: // NUMBER
            if (n >= 14)
                add(content.all, u16(d), u16(d + 2), ReadCell::Number, f64(d + 6), nullptr);
            break;
        case 0x027E: // RK
            if (n >= 10)
                add(content.all, u16(d), u16(d + 2), ReadCell::Number, rkValue(u32(d + 6)), nullptr);
            break;
        case 0x00BD: // MULRK
            // Row, first column, then 6-byte entries (2 bytes, then an RK value), then 2 more
            // bytes. A 24-byte record gives (24 - 6) / 6 = 3 cells.
            if (n >= 6) {
                const quint16 row = u16(d);
                const quint16 first = u16(d + 2);
                const qsizetype count = (n - 6) / 6;
                for (qsizetype k = 0; k < count; ++k)
                    add(content.all, row, quint32(first + k), ReadCell::Number, rkValue(u32(d + 4 + 6 * k + 2)), nullptr);
            }
            break;
        case 0x0205: // BOOLERR
            if (n >= 8) {
                // Byte 7 is 0 for a boolean, whose value is in byte 6. Any other value is an
                // error, and every error code becomes #ERRO.
                if (d[7] == 0) {
                    add(content.all, u16(d), u16(d + 2), ReadCell::Boolean, d[6] ? 1 : 0, nullptr);
                } else {
                    const QString error = QStringLiteral("#ERRO");
                    add(content.all, u16(d), u16(d + 2), ReadCell::Error, 0, &error);
                }
            }
            break;
        case 0x0006: // FORMULA
            if (n >= 20) {
                const quint32 row = u16(d), column = u16(d + 2);
                // The 8-byte result at 6 is a double unless bytes 12 and 13 are 0xFFFF. In that
                // case byte 6 gives the kind: 0 text, 1 boolean in byte 8, 2 error, anything else
                // an empty text. Results go to both targets, so both the freexl path and the
                // fallback see them.
                if (u16(d + 12) != 0xFFFF) {
                    add(content.formulas, row, column, ReadCell::Number, f64(d + 6), nullptr);
                    add(content.all, row, column, ReadCell::Number, f64(d + 6), nullptr);
                } else if (d[6] == 0) {
                    pendingString = true;
                    pendingRow = row;
                    pendingColumn = column;
                } else if (d[6] == 1) {
                    add(content.formulas, row, column, ReadCell::Boolean, d[8] ? 1 : 0, nullptr);
                    add(content.all, row, column, ReadCell::Boolean, d[8] ? 1 : 0, nullptr);
                } else if (d[6] == 2) {
                    const QString error = QStringLiteral("#ERRO");
                    add(content.formulas, row, column, ReadCell::Error, 0, &error);
                    add(content.all, row, column, ReadCell::Error, 0, &error);
                } else {
                    const QString empty;
                    add(content.formulas, row, column, ReadCell::Text, 0, &empty);
                    add(content.all, row, column, ReadCell::Text, 0, &empty);
                }
            }
            break;
        case 0x0207: // STRING, the text result of the formula before it
            // The text, with its two-byte count, starts at offset 0; a STRING without a pending
            // formula is ignored.
            if (pendingString && n >= 3) {
                qsizetype pos = 0;
                const QString text = unicodeString(r, pos, false, compound);
                add(content.formulas, pendingRow, pendingColumn, ReadCell::Text, 0, &text);
                add(content.all, pendingRow, pendingColumn, ReadCell::Text, 0, &text);
            }
            pendingString = false;
            break;
        default:
            break;
        }
        // Records after the sheet's EOF are not read.
        if (ended)
            break;
    }
    // A sheet without EOF is taken as cut short.
    if (!ended)
        throw compound.damaged(QStringLiteral("fim da planilha ausente"));
}

} // namespace platform::sheet::detail
