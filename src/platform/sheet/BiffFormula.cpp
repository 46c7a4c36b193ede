/*
 * Compiles the small formula language described in BiffFormula.h into BIFF8 tokens by recursive
 * descent. compileBiffFormula checks the leading '=' and hands the text to a Compiler, whose run
 * goes through expression, term, unary and primary. Each operand's tokens are appended before the
 * operator that uses them, so precedence comes from how the calls nest. A single position, pos_,
 * moves through the text; reference and the SUM check rewind it when a guess does not match. Any
 * text the compiler cannot place throws SheetError quoting the formula.
 */
#include "platform/sheet/BiffFormula.h"

#include "platform/sheet/SheetError.h"

#include <cstring>

namespace platform::sheet::detail {

namespace {

enum : quint8 {
    PtgAdd = 0x03, PtgSub = 0x04, PtgMul = 0x05, PtgDiv = 0x06,
    PtgUplus = 0x12, PtgUminus = 0x13, PtgParen = 0x15,
    PtgInt = 0x1E, PtgNum = 0x1F,
    PtgRefR = 0x24, PtgAreaR = 0x25, PtgFuncVarV = 0x42, PtgRefV = 0x44
};

class Compiler {
public:
    explicit Compiler(const QString& formula) : text_(formula) {}

    // Starts just after the '=' that compileBiffFormula has already checked. Text left over after
    // the expression fails, and so does a token array longer than 1,800 bytes.
    QByteArray run()
    {
        pos_ = 1; // after "="
        expression(false);
        skipBlanks();
        if (pos_ != text_.size())
            fail();
        if (out_.size() > 1800)
            fail();
        return out_;
    }

private:
    [[noreturn]] void fail() const
    {
        throw SheetError(QStringLiteral("A fórmula \"%1\" não pode ser gravada num arquivo .xls.").arg(text_));
    }

    void skipBlanks()
    {
        while (pos_ < text_.size() && text_.at(pos_) == u' ')
            ++pos_;
    }

    // Skips spaces first, so blanks may surround operators. Consumes c only when it is the next
    // character.
    bool take(QChar c)
    {
        skipBlanks();
        if (pos_ < text_.size() && text_.at(pos_) == c) {
            ++pos_;
            return true;
        }
        return false;
    }

    void u8(quint8 v) { out_.append(char(v)); }
    void u16(quint16 v)
    {
        out_.append(char(v & 0xFF));
        out_.append(char(v >> 8));
    }

    // inSum: operands are references (SUM's arguments), not values.
    void expression(bool inSum)
    {
        term(inSum);
        while (true) {
            if (take(u'+')) {
                term(inSum);
                u8(PtgAdd);
            } else if (take(u'-')) {
                term(inSum);
                u8(PtgSub);
            } else {
                return;
            }
        }
    }

    // Binds tighter than + and -: "=1+2*3" emits 1, 2, 3, Mul, Add.
    void term(bool inSum)
    {
        unary(inSum);
        while (true) {
            if (take(u'*')) {
                unary(inSum);
                u8(PtgMul);
            } else if (take(u'/')) {
                unary(inSum);
                u8(PtgDiv);
            } else {
                return;
            }
        }
    }

    // Unary signs nest: "=--A1" emits the reference followed by two PtgUminus tokens.
    void unary(bool inSum)
    {
        if (take(u'-')) {
            unary(inSum);
            u8(PtgUminus);
        } else if (take(u'+')) {
            unary(inSum);
            u8(PtgUplus);
        } else {
            primary(inSum);
        }
    }

    struct Ref {
        quint16 row;
        quint16 column; // with the relative flags
    };

    // Reads [$]letters[$]digits, with at most three letters and six digits. It rewinds and returns
    // false when the letters or digits are missing, or when a letter, digit or '(' follows, so a
    // name such as SUM( is not taken for a cell.
    bool reference(Ref& ref)
    {
        const qsizetype start = pos_;
        bool absoluteColumn = false, absoluteRow = false;
        if (pos_ < text_.size() && text_.at(pos_) == u'$') {
            absoluteColumn = true;
            ++pos_;
        }
        int column = 0, letters = 0;
        while (pos_ < text_.size() && text_.at(pos_).toUpper() >= u'A' && text_.at(pos_).toUpper() <= u'Z' && letters < 3) {
            column = column * 26 + (text_.at(pos_).toUpper().unicode() - u'A' + 1);
            ++pos_;
            ++letters;
        }
        if (pos_ < text_.size() && text_.at(pos_) == u'$') {
            absoluteRow = true;
            ++pos_;
        }
        int row = 0, digits = 0;
        while (pos_ < text_.size() && text_.at(pos_).isDigit() && digits < 6) {
            row = row * 10 + text_.at(pos_).digitValue();
            ++pos_;
            ++digits;
        }
        const bool followedByName = pos_ < text_.size() && (text_.at(pos_).isLetterOrNumber() || text_.at(pos_) == u'(');
        if (letters == 0 || digits == 0 || followedByName) {
            pos_ = start;
            return false;
        }
        // Text shaped like a cell but outside the grid fails instead of rewinding; for example,
        // "IW1" is column 9·26+23 = 257.
        if (column < 1 || column > 256 || row < 1 || row > 65536)
            fail();
        ref.row = quint16(row - 1);
        // Row and column become 0-based. A relative column sets 0x4000 and a relative row sets
        // 0x8000 in the column word, so "C2" gives row 1 and column 0xC002, while "$C$2" gives
        // column 2.
        ref.column = quint16((column - 1) | (absoluteColumn ? 0 : 0x4000) | (absoluteRow ? 0 : 0x8000));
        return true;
    }

    void primary(bool inSum)
    {
        skipBlanks();
        if (pos_ >= text_.size())
            fail();
        // A parenthesised group keeps a PtgParen token after its contents.
        if (take(u'(')) {
            expression(inSum);
            if (!take(u')'))
                fail();
            u8(PtgParen);
            return;
        }
        const QChar c = text_.at(pos_);
        if (c.isDigit() || c == u'.') {
            number();
            return;
        }
        // SUM is recognised only when '(' follows; otherwise the text is tried as a reference.
        if (text_.mid(pos_, 3).compare(QStringLiteral("SUM"), Qt::CaseInsensitive) == 0) {
            const qsizetype save = pos_;
            pos_ += 3;
            if (take(u'(')) {
                int arguments = 0;
                if (!take(u')')) {
                    do {
                        sumArgument();
                        ++arguments;
                    } while (take(u',') || take(u';'));
                    if (!take(u')'))
                        fail();
                }
                // SUM takes between 1 and 30 arguments, so "SUM()" fails.
                if (arguments == 0 || arguments > 30)
                    fail();
                u8(PtgFuncVarV);
                u8(quint8(arguments));
                u16(4); // SUM
                return;
            }
            pos_ = save;
        }
        Ref ref{};
        if (!reference(ref))
            fail();
        // References inside SUM's arguments take the R form; elsewhere they take the V form.
        u8(inSum ? PtgRefR : PtgRefV);
        u16(ref.row);
        u16(ref.column);
    }

    void sumArgument()
    {
        skipBlanks();
        const qsizetype start = pos_;
        Ref first{}, last{};
        // A range such as "A1:B3" becomes a single area token with its rows in order, and it must
        // be the whole argument. Anything else rewinds and is parsed as an expression with inSum
        // set.
        if (reference(first)) {
            if (take(u':')) {
                skipBlanks();
                if (!reference(last))
                    fail();
                skipBlanks();
                if (pos_ < text_.size() && text_.at(pos_) != u',' && text_.at(pos_) != u';' && text_.at(pos_) != u')')
                    fail();
                u8(PtgAreaR);
                u16(std::min(first.row, last.row));
                u16(std::max(first.row, last.row));
                u16(first.column);
                u16(last.column);
                return;
            }
            pos_ = start;
        }
        expression(true);
    }

    void number()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && (text_.at(pos_).isDigit() || text_.at(pos_) == u'.'))
            ++pos_;
        if (pos_ < text_.size() && (text_.at(pos_) == u'E' || text_.at(pos_) == u'e')) {
            ++pos_;
            if (pos_ < text_.size() && (text_.at(pos_) == u'+' || text_.at(pos_) == u'-'))
                ++pos_;
            while (pos_ < text_.size() && text_.at(pos_).isDigit())
                ++pos_;
        }
        bool ok = false;
        const QString literal = text_.mid(start, pos_ - start);
        const double value = literal.toDouble(&ok);
        if (!ok)
            fail();
        bool integral = false;
        const uint asInteger = literal.toUInt(&integral);
        if (integral && asInteger <= 0xFFFF) {
            u8(PtgInt);
            u16(quint16(asInteger));
            return;
        }
        u8(PtgNum);
        quint64 bits;
        std::memcpy(&bits, &value, 8);
        for (int i = 0; i < 8; ++i)
            u8(quint8(bits >> (8 * i)));
    }

    QString text_;
    qsizetype pos_ = 0;
    QByteArray out_;
};

} // namespace

QByteArray compileBiffFormula(const QString& formula)
{
    if (!formula.startsWith(u'='))
        throw SheetError(QStringLiteral("A fórmula \"%1\" não começa com \"=\".").arg(formula));
    return Compiler(formula).run();
}

} // namespace platform::sheet::detail
