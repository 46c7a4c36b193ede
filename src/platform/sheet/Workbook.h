#pragma once

// Writing a workbook, sheet after sheet and each top to bottom, as .xlsx
// (libxlsxwriter in constant-memory mode) or .xls (BIFF8 in a compound
// document file). The operations are those a spreadsheet application offered
// through automation:
//
//     Workbook book;
//     book.add();
//     book.saveAs(path);            // the file exists at once, as an empty workbook
//     book.setSheetName("Movimentos");
//     book.setBold(1, 1);           // a cell's style may come before or after its value
//     book.write(1, 1, "Código");
//     book.write(2, 1, "'00123");   // stays the text 00123
//     book.setNumberFormat(2, 2, "###.##0,00");
//     book.writeNumber(2, 2, quantity);
//     book.autoFit();
//     book.addSheet("Movimentos 2"); // later cells go to a new sheet, from row 1
//     ...
//     book.save();
//     book.close();
//
// Rows and columns count from 1, in each sheet. Rows are kept in memory only while they are
// near the lowest row still open; a cell far above the rows written since
// (more than KeptRows rows) can no longer change and touching it is an error.
// Number formats are given in the Brazilian notation ("###.##0,00") and
// stored in the file's own notation, so that a Brazilian spreadsheet shows
// them as given. Every failure throws SheetError.

#include "platform/db/Decimal.h"
#include "platform/sheet/SheetError.h"

#include <QDate>
#include <QString>
#include <memory>

namespace platform::sheet {

enum class FileFormat { Xlsx, Xls };

// Horizontal alignments in the old numbering (the spreadsheet application's
// own constants xlLeft -4131, xlCenter -4108 and xlRight -4152 are accepted too).
enum HorizontalAlignment { AlignGeneral = 1, AlignLeft = 2, AlignCenter = 3, AlignRight = 4 };

// What happened to a text written to a cell.
enum class TextWrite { Whole, Cut };

class Workbook {
public:
    // Longest text a cell holds; longer texts are cut there.
    static constexpr int MaxTextLength = 32767;
    // Rows kept open for styles set after their values.
    static constexpr int KeptRows = 256;
    // Longest text result a formula cell keeps.
    static constexpr int MaxFormulaText = 255;

    Workbook();
    ~Workbook(); // closes without saving
    Workbook(const Workbook&) = delete;
    Workbook& operator=(const Workbook&) = delete;

    // A new, empty workbook of one sheet (drops an unsaved one).
    void add();
    // Gives the workbook its file and writes it there at once as a valid empty
    // workbook. The format follows the extension: ".xls" is BIFF8, anything
    // else .xlsx. An existing file is replaced.
    void saveAs(const QString& path);
    FileFormat format() const;
    QString fileName() const;

    // Names the current sheet (at most 31 characters, none of : \ / ? * [ ],
    // not the name of another sheet of the workbook, compared without case).
    // A sheet whose first rows already went to the file keeps its name.
    void setSheetName(const QString& name);
    // Ends the current sheet (its rows can no longer change, its column widths
    // are those of its last auto-fit) and begins a new one after it, named
    // `name` or, when empty, "Planilha" + its number. Later cells go to the
    // new sheet, again from row 1.
    void addSheet(const QString& name = {});
    int sheetCount() const;

    // A text. A leading apostrophe makes the rest a text that stays text when
    // edited ("'00123" is the text 00123, never the number 123). A text that
    // starts with "=" is stored as text too: formulas go through writeFormula.
    // Texts longer than MaxTextLength are cut there and the result says so.
    TextWrite write(int row, int column, const QString& text);
    void writeNumber(int row, int column, const platform::db::Decimal& value);
    void writeInteger(int row, int column, qint64 value);
    // A date cell; shown dd/mm/yyyy unless the cell has a number format.
    void writeDate(int row, int column, const QDate& date);
    // A formula in the spreadsheet's English notation ("=SUM(C2:C10)", "=B5-C5"),
    // stored with its result, which a reader shows until the file is recalculated.
    void writeFormula(int row, int column, const QString& formula, const platform::db::Decimal& result);
    // The same for a formula whose result is a text (often the empty text "").
    void writeFormula(int row, int column, const QString& formula, const QString& result);

    void setBold(int row, int column, bool bold = true);
    void setFontSize(int row, int column, int points);
    void setHorizontalAlignment(int row, int column, int alignment);
    void setNumberFormat(int row, int column, const QString& brazilianFormat);

    // Fits every column of the current sheet to the widest text written to
    // it so far, as the column displays it. Widths stay as they are when
    // later cells are written.
    void autoFit();

    // Writes the whole workbook to its file (replacing the empty one in one
    // step: a failure leaves the previous file). The workbook cannot be
    // written to afterwards; saving again does nothing.
    void save();
    // Ends the workbook; what was not saved is dropped.
    void close();

    bool isOpen() const;
    bool isSaved() const;
    int maxRows() const;
    int maxColumns() const;

    struct Impl;

private:
    std::unique_ptr<Impl> d;
};

} // namespace platform::sheet
