/*
 * Tests data-aware controls (edit, memo, check box, radio group, date edit, number edit and lookup
 * combo box) bound through a DataSource to fields of an in-memory dataset. Before each row, init
 * builds a record dataset with two records, the first with every field null, and a two-row lookup
 * list; cleanup destroys the window before the source and the datasets. makeControl builds one
 * control, binds it and shows it beside a second line edit that holds the focus, so userTypes and
 * later focus moves act like a user entering and leaving the control. The data-driven slots
 * compare visibleText and the field's value with their tables, and use RecordingMessages to
 * capture warnings.
 */
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace platform::data;
using namespace platform::db;
using namespace platform::widgets;

namespace {

// A value written the way a test table reads best: numbers with a point, dates ISO.
Value valueFor(FieldType type, const QString& text)
{
    // A null QString gives an empty Value, and any other text is converted by the field's type.
    if (text.isNull())
        return {};
    switch (type) {
    case FieldType::Integer: return Value(std::int64_t(text.toLongLong()));
    // Numeric text uses a point as the decimal separator, as in "1234.5". The parse result is
    // dereferenced directly, so the table text must be a valid decimal.
    case FieldType::Numeric: return Value(*Decimal::parse(text));
    // Dates in the tables are ISO, so "2026-12-03" becomes 3 December 2026.
    case FieldType::Date: return Value(QDate::fromString(text, Qt::ISODate));
    // String, Memo and any other type keep the text unchanged.
    default: return Value(text);
    }
}

// What the user sees in a control.
QString visibleText(QWidget* w)
{
    if (auto* combo = qobject_cast<QComboBox*>(w))
        return combo->currentIndex() >= 0 ? combo->currentText() : combo->placeholderText();
    // The loop stops at the first index for which button returns null. With no button checked the
    // result is empty, as for the unknown value "X".
    if (auto* radio = qobject_cast<DBRadioGroup*>(w)) {
        for (int i = 0; radio->button(i); ++i)
            if (radio->button(i)->isChecked())
                return radio->button(i)->text();
        return {};
    }
    // A check box reads as "[x]" or "[ ]", and the check rows in the tables compare against these
    // marks.
    if (auto* check = qobject_cast<QCheckBox*>(w))
        return check->isChecked() ? "[x]" : "[ ]";
    // displayText is what the line edit draws, so an input mask's blanks, as in "  /  /    ",
    // count as shown text.
    if (auto* edit = qobject_cast<QLineEdit*>(w))
        return edit->displayText();
    if (auto* memo = qobject_cast<QPlainTextEdit*>(w))
        return memo->toPlainText();
    // A widget of no known kind gives "?", so any comparison against it fails visibly.
    return "?";
}

// Asks each control class in turn through dynamic_cast, because isReadOnly is declared per class.
// A widget of none of these kinds counts as writable.
bool controlReadOnly(QWidget* w)
{
    if (auto* c = dynamic_cast<DBEdit*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBMemo*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBCheckBox*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBRadioGroup*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBDateEdit*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBNumberEdit*>(w))
        return c->isReadOnly();
    if (auto* c = dynamic_cast<DBLookupComboBox*>(w))
        return c->isReadOnly();
    return false;
}

} // namespace

// Holds the fixture each slot uses. init rebuilds it and cleanup drops it, so no state passes from
// one data row to the next.
class TestDBControls : public QObject {
    Q_OBJECT

    std::unique_ptr<MemDataSet> ds;     // the screen's record
    // Its rows are ID 1 and ID 2. Lookup controls store ID into ID_GRUPO and show NOME.
    std::unique_ptr<MemDataSet> grupos; // a lookup list
    std::unique_ptr<DataSource> source;
    std::unique_ptr<QWidget> window;
    // The window owns it through the layout, so it is destroyed with window. Moving the focus here
    // makes the bound control lose focus, which is when the date and number edits check their
    // text.
    QLineEdit* elsewhere = nullptr; // somewhere to move the focus to

    // Two records: the first with every field empty.
    void makeRecords()
    {
        // Every call replaces both datasets, so each test row starts from the same data.
        ds = std::make_unique<MemDataSet>();
        ds->setObjectName("cdsDoc");
        // NM holds 10 characters. maximumLength relies on this when the edit's own limit is 0.
        ds->addDataField("NM", FieldType::String, 10).setDisplayLabel("Nome");
        // QT keeps 3 decimals, so 1234.5 is shown as "1.234,500": points group thousands and a
        // comma marks decimals.
        ds->addDataField("QT", FieldType::Numeric, 0, 3).setDisplayFormat("###,##0.000");
        // VL keeps 2 decimals, so a typed "0,125" is stored as 0.13.
        ds->addDataField("VL", FieldType::Numeric, 0, 2).setDisplayFormat("###,##0.00");
        ds->addDataField("DT", FieldType::Date);
        ds->addDataField("OBS", FieldType::Memo);
        ds->addDataField("ATIVO", FieldType::String, 1);
        ds->addDataField("TIPO", FieldType::String, 1);
        ds->addDataField("ID_GRUPO", FieldType::Integer);
        ds->open();
        // Two empty records are appended and posted. The value tests write into the second record
        // and keep the first null for comparison.
        ds->append();
        ds->post();
        ds->append();
        ds->post();
        // Leaves the cursor on the first record, so each control starts out showing null fields.
        ds->first();

        grupos = std::make_unique<MemDataSet>();
        grupos->addDataField("ID", FieldType::Integer);
        grupos->addDataField("NOME", FieldType::String, 30);
        grupos->open();
        // The names are given as UTF-8 and converted with fromUtf8, so the accented name matches
        // the accented literals in the tables.
        for (const auto& [id, nome] : {std::pair{1, "Ferragens"}, std::pair{2, "Elétricos"}}) {
            grupos->append();
            grupos->fieldByName("ID").setValue(id);
            grupos->fieldByName("NOME").setValue(QString::fromUtf8(nome));
            grupos->post();
        }
        // The source is created only after ds exists. cleanup resets it before ds because it
        // refers to ds.
        source = std::make_unique<DataSource>(ds.get());
    }

    // A control of the kind named, bound to its field, in a shown window.
    QWidget* makeControl(const QString& kind, const QString& fieldName)
    {
        QWidget* w = nullptr;
        DataControl* dc = nullptr;
        // Only the seven kind strings below produce a control. Any other kind leaves w null.
        if (kind == "edit") {
            auto* c = new DBEdit;
            w = c, dc = c;
        } else if (kind == "memo") {
            auto* c = new DBMemo;
            w = c, dc = c;
        } else if (kind == "check") {
            auto* c = new DBCheckBox("Ativo");
            w = c, dc = c;
        } else if (kind == "radio") {
            auto* c = new DBRadioGroup("Tipo de Movimento");
            // Items are shown and values are stored: "Entrada" stores "E" and "Saída" stores "S".
            // A field value outside the values leaves every button unchecked.
            c->setItems({"Entrada", "Saída"});
            c->setValues({"E", "S"});
            c->setColumns(2);
            w = c, dc = c;
        } else if (kind == "date") {
            auto* c = new DBDateEdit;
            w = c, dc = c;
        } else if (kind == "number") {
            auto* c = new DBNumberEdit;
            w = c, dc = c;
        } else if (kind == "lookup") {
            auto* c = new DBLookupComboBox;
            c->setListDataSet(grupos.get());
            c->setKeyField("ID");
            c->setListField("NOME");
            c->setEmptyText("<Todos>");
            w = c, dc = c;
        }
        Q_ASSERT(w);
        // The object name joins kind and field, as in "editNM".
        w->setObjectName(kind + fieldName);
        dc->setDataSource(source.get());
        dc->setDataField(fieldName);
        // Assigning a new window destroys the previous one and every control in it.
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        layout->addWidget(w);
        // A second focusable widget lets tests take the focus out of the bound control.
        elsewhere = new QLineEdit;
        layout->addWidget(elsewhere);
        window->show();
        // Focus calls only take effect in an active window. If activation times out, the test only
        // warns and goes on.
        if (!QTest::qWaitForWindowActive(window.get()))
            qWarning("window not active");
        // Starting with the focus elsewhere makes the later setFocus in userTypes a real focus-in
        // for the control.
        elsewhere->setFocus(); // the user is not in the control yet
        return w;
    }

    // Types into a control as a user would.
    static void userTypes(QWidget* w, const QString& keys)
    {
        // The focus goes first so that key events reach the control and it sees the user entering.
        w->setFocus();
        // For a radio group, keys names a button text, and that button is clicked. With no
        // matching text, nothing is clicked.
        if (auto* radio = qobject_cast<DBRadioGroup*>(w)) {
            for (int i = 0; radio->button(i); ++i)
                if (radio->button(i)->text() == keys)
                    QTest::mouseClick(radio->button(i), Qt::LeftButton);
            return;
        }
        // Keys are ignored for a check box: one Space toggles it.
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            Q_UNUSED(check);
            QTest::keyClick(w, Qt::Key_Space);
            return;
        }
        // Words separated by spaces become keys: "down" and "up" give arrow keys, and any other
        // word gives Delete. So "down down" moves from no selection to the second list row.
        if (qobject_cast<QComboBox*>(w)) {
            for (const QString& k : keys.split(' '))
                QTest::keyClick(w, k == "down" ? Qt::Key_Down : k == "up" ? Qt::Key_Up : Qt::Key_Delete);
            return;
        }
        // Selecting all makes typing replace the line edit's text. A memo gets no selection, so
        // typed text is added to what it holds.
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->selectAll(); // typing replaces the whole text
        QTest::keyClicks(w, keys);
    }

private slots:
    // Runs before every data row, so each row gets fresh datasets.
    void init()
    {
        makeRecords();
    }
    void cleanup()
    {
        // The window goes first because its controls are bound to source, and source goes before
        // ds because it points to ds.
        window.reset();
        source.reset();
        ds.reset();
        grupos.reset();
    }

    // A value in the field shows in the control, record by record.
    void showsTheFieldValue_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("shown");
        // shownEmpty is what the control shows for a null field, and shown is what it shows for
        // value.
        QTest::addColumn<QString>("shownEmpty");
        QTest::newRow("edit, text") << "edit" << "NM" << "Parafuso" << "Parafuso" << "";
        QTest::newRow("edit, number with its format") << "edit" << "QT" << "1234.5" << "1.234,500" << "";
        QTest::newRow("edit, date") << "edit" << "DT" << "2026-12-03" << "03/12/2026" << "";
        QTest::newRow("memo") << "memo" << "OBS" << "linha 1\nlinha 2" << "linha 1\nlinha 2" << "";
        QTest::newRow("check, S") << "check" << "ATIVO" << "S" << "[x]" << "[ ]";
        QTest::newRow("check, N") << "check" << "ATIVO" << "N" << "[ ]" << "[ ]";
        QTest::newRow("radio, S") << "radio" << "TIPO" << "S" << "Saída" << "";
        QTest::newRow("radio, E") << "radio" << "TIPO" << "E" << "Entrada" << "";
        QTest::newRow("radio, unknown value") << "radio" << "TIPO" << "X" << "" << "";
        // The empty date edit shows the mask's separators with blank digits.
        QTest::newRow("date") << "date" << "DT" << "2026-02-28" << "28/02/2026" << "  /  /    ";
        QTest::newRow("number, money") << "number" << "VL" << "1234.5" << "1.234,50" << "";
        QTest::newRow("number, zero") << "number" << "VL" << "0" << "0,00" << "";
        // The two-decimal format rounds -1234567.891 to "-1.234.567,89".
        QTest::newRow("number, negative") << "number" << "VL" << "-1234567.891" << "-1.234.567,89" << "";
        QTest::newRow("lookup") << "lookup" << "ID_GRUPO" << "2" << "Elétricos" << "<Todos>";
        // A key with no list row shows nothing, not the empty text.
        QTest::newRow("lookup, key not in the list") << "lookup" << "ID_GRUPO" << "99" << "" << "<Todos>";
    }
    void showsTheFieldValue()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, shown);
        QFETCH(QString, shownEmpty);
        // The value lands in the second record, since first() then shows shownEmpty and next()
        // shows the value. So setRecNo counts from zero here.
        ds->setRecNo(1);
        Field& f = ds->fieldByName(field);
        // The field is set with no explicit edit call, and post then stores it.
        f.setValue(valueFor(f.type(), value));
        ds->post();
        ds->first();
        // The control is created while the cursor is on the empty first record.
        QWidget* w = makeControl(kind, field);
        QCOMPARE(visibleText(w), shownEmpty);
        ds->next();
        QCOMPARE(visibleText(w), shown);
        ds->first();
        QCOMPARE(visibleText(w), shownEmpty);
        // A value set by the program while editing shows at once.
        ds->last();
        ds->edit();
        // Clearing the field during an edit must update the control with no record move. cancel
        // then brings back the posted value.
        f.clear();
        QCOMPARE(visibleText(w), shownEmpty);
        ds->cancel();
        QCOMPARE(visibleText(w), shown);
    }

    // What the user types goes into the field and puts the dataset in edit state.
    void typingWritesTheField_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        // For example, "1.234,5" typed into QT is stored as 1234.5, and the date keys "03122026"
        // fill the mask to 03/12/2026 and store 2026-12-03.
        QTest::addColumn<QString>("expected"); // the field's value, as in valueFor
        QTest::addColumn<QString>("shown");
        QTest::newRow("edit") << "edit" << "NM" << "Porca" << "Porca" << "Porca";
        QTest::newRow("edit, number in Brazilian notation") << "edit" << "QT" << "1.234,5" << "1234.5" << "1.234,5";
        QTest::newRow("memo") << "memo" << "OBS" << "abc" << "abc" << "abc";
        QTest::newRow("check") << "check" << "ATIVO" << "" << "S" << "[x]";
        QTest::newRow("radio") << "radio" << "TIPO" << "Saída" << "S" << "Saída";
        QTest::newRow("date") << "date" << "DT" << "03122026" << "2026-12-03" << "03/12/2026";
        QTest::newRow("number") << "number" << "VL" << "1.234,56" << "1234.56" << "1.234,56";
        // The field stores 0.13 while the control still shows "0,125", because the focus has not
        // left the control.
        QTest::newRow("number, more decimals than the field") << "number" << "VL" << "0,125" << "0.13" << "0,125";
        QTest::newRow("lookup, first row") << "lookup" << "ID_GRUPO" << "down" << "1" << "Ferragens";
        // Two Down presses from no selection reach the second row, key 2.
        QTest::newRow("lookup, second row") << "lookup" << "ID_GRUPO" << "down down" << "2" << "Elétricos";
    }
    void typingWritesTheField()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, expected);
        QFETCH(QString, shown);
        QWidget* w = makeControl(kind, field);
        // Only the typing below may move the dataset from Browse to Edit.
        QCOMPARE(ds->state(), DataSetState::Browse);
        userTypes(w, keys);
        QCOMPARE(ds->state(), DataSetState::Edit);
        Field& f = ds->fieldByName(field);
        // The field already holds the typed value while the focus is still in the control.
        QCOMPARE(f.value(), valueFor(f.type(), expected));
        QCOMPARE(visibleText(w), shown);
        // Saving without leaving the control keeps what was typed.
        ds->post();
        QCOMPARE(f.value(), valueFor(f.type(), expected));
    }

    void checkBoxValues_data()
    {
        QTest::addColumn<QString>("checkedValue");
        QTest::addColumn<QString>("uncheckedValue");
        QTest::newRow("S/N") << "S" << "N";
        QTest::newRow("1/0") << "1" << "0";
    }
    void checkBoxValues()
    {
        QFETCH(QString, checkedValue);
        QFETCH(QString, uncheckedValue);
        // The checked and unchecked values are set after binding, and the clicks below must use
        // them.
        auto* c = static_cast<DBCheckBox*>(makeControl("check", "ATIVO"));
        c->setValueChecked(checkedValue);
        c->setValueUnchecked(uncheckedValue);
        // The click lands 8 pixels from the left edge at half height, inside the check box. The
        // first click changes a null field to the checked value.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
        QCOMPARE(ds->fieldByName("ATIVO").asString(), checkedValue);
        // The second click unchecks the box and stores the unchecked value.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
        QCOMPARE(ds->fieldByName("ATIVO").asString(), uncheckedValue);
        QVERIFY(!c->isChecked());
    }

    void upperCaseEdit()
    {
        auto* e = static_cast<DBEdit*>(makeControl("edit", "NM"));
        // Upper case turns the typed "Sg-1a" into "SG-1A" in both the display and the field. The
        // digit and dash are unchanged.
        e->setCharCase(DBEdit::CharCase::Upper);
        userTypes(e, "Sg-1a");
        QCOMPARE(e->displayText(), QString("SG-1A"));
        QCOMPARE(ds->fieldByName("NM").asString(), QString("SG-1A"));
    }

    void maximumLength_data()
    {
        QTest::addColumn<int>("maxLength");
        QTest::addColumn<QString>("stored");
        // A limit of 0 leaves the field's size of 10 in force, so 15 typed characters keep
        // "abcdefghij".
        QTest::newRow("the field's size") << 0 << "abcdefghij";
        QTest::newRow("three characters") << 3 << "abc";
    }
    void maximumLength()
    {
        QFETCH(int, maxLength);
        QFETCH(QString, stored);
        auto* e = static_cast<DBEdit*>(makeControl("edit", "NM"));
        e->setMaxLength(maxLength);
        userTypes(e, "abcdefghijklmno");
        QCOMPARE(ds->fieldByName("NM").asString(), stored);
        QCOMPARE(e->displayText(), stored);
    }

    // A value longer than the edit's length (written by another route) is shown whole;
    // typing may correct it within its length, but not make it longer.
    void aLongerValueIsShownWhole()
    {
        // This edits the first record. The value is 8 characters, longer than the limit of 3 set
        // below.
        ds->edit();
        ds->fieldByName("NM").setValue("ABCDEFGH");
        ds->post();
        auto* e = static_cast<DBEdit*>(makeControl("edit", "NM"));
        e->setCharCase(DBEdit::CharCase::Upper);
        e->setMaxLength(3);
        QCOMPARE(e->displayText(), QString("ABCDEFGH"));
        QCOMPARE(e->maxLength(), 3);
        e->setFocus();
        // Moves the cursor to the end without selecting, so the next key would lengthen the text.
        e->end(false);
        // The 8-character text is already over the limit of 3, so "x" is refused.
        QTest::keyClicks(e, "x");
        QCOMPARE(e->displayText(), QString("ABCDEFGH")); // no longer
        QCOMPARE(ds->fieldByName("NM").asString(), QString("ABCDEFGH"));
        // Backspace drops "H" to 7 characters, and "z" brings the text back to 8, so the length
        // never grows.
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, "z");
        QCOMPARE(e->displayText(), QString("ABCDEFGZ")); // one replaced by another
        QCOMPARE(ds->fieldByName("NM").asString(), QString("ABCDEFGZ"));
        QTest::keyClicks(e, "w");
        QCOMPARE(e->displayText(), QString("ABCDEFGZ"));
        // On a record whose value is within the limit, typing stops at the limit.
        ds->post();
        ds->next();
        QCOMPARE(e->displayText(), QString());
        userTypes(e, "pqrstu");
        QCOMPARE(e->displayText(), QString("PQR"));
        QCOMPARE(ds->fieldByName("NM").asString(), QString("PQR"));
        // A long value set from elsewhere is shown whole again.
        ds->fieldByName("NM").setValue("0123456789");
        QCOMPARE(e->displayText(), QString("0123456789"));
    }

    // A text that is no date is refused; the field keeps its date.
    void dateEditRefuses_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such day") << "31022026" << "'31/02/2026' não é uma data válida";
        QTest::newRow("month 13") << "01132026" << "'01/13/2026' não é uma data válida";
        // Only day and month are filled, so the text checked is "12/03/".
        QTest::newRow("incomplete") << "1203" << "'12/03/' não é uma data válida";
        // A valid date is typed, and then its first two digits are overwritten. The slot handles
        // this row separately.
        QTest::newRow("valid first, then spoilt") << "1501202699" << "'99/01/2026' não é uma data válida";
    }
    void dateEditRefuses()
    {
        QFETCH(QString, keys);
        QFETCH(QString, message);
        // The recorder takes the place of the message backend for this scope, so the warning is
        // recorded instead of shown.
        RecordingMessages messages;
        ds->edit();
        ds->fieldByName("DT").setValue(QDate(2026, 1, 15));
        ds->post();
        auto* d = static_cast<DBDateEdit*>(makeControl("date", "DT"));
        QCOMPARE(d->displayText(), QString("15/01/2026"));
        // home moves the cursor to the start, and "99" overwrites the day digits, giving
        // "99/01/2026".
        if (keys == "1501202699") {
            userTypes(d, "15012026");
            d->home(false);
            QTest::keyClicks(d, "99");
        } else {
            userTypes(d, keys);
        }
        // Return makes the edit check its text. After the refusal the field keeps 15/01/2026 and
        // the display returns to it.
        QTest::keyClick(d, Qt::Key_Return);
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(messages.last().icon, Messages::Icon::Warning);
        QCOMPARE(ds->fieldByName("DT").asDate(), QDate(2026, 1, 15));
        QCOMPARE(d->displayText(), QString("15/01/2026"));
    }

    void dateEditClearsToEmpty()
    {
        RecordingMessages messages;
        // The dataset stays in edit state, with the date not posted.
        ds->edit();
        ds->fieldByName("DT").setValue(QDate(2026, 1, 15));
        auto* d = static_cast<DBDateEdit*>(makeControl("date", "DT"));
        d->setFocus();
        d->selectAll();
        // Deleting the whole selection leaves only the mask's blanks.
        QTest::keyClick(d, Qt::Key_Delete);
        QCOMPARE(d->displayText(), QString("  /  /    "));
        // Leaving an empty date stores null with no warning: an empty mask is not an invalid date.
        elsewhere->setFocus();
        QVERIFY(messages.isEmpty());
        QVERIFY(ds->fieldByName("DT").isNull());
    }

    // A text that is no number is refused; the field keeps its value.
    void numberEditRefuses_data()
    {
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("message");
        QTest::newRow("letters") << "abc" << "'abc' não é um número válido";
        QTest::newRow("two commas") << "1,2,3" << "'1,2,3' não é um número válido";
        QTest::newRow("a number, then a letter") << "12a" << "'12a' não é um número válido";
        // The group after the point has only two digits.
        QTest::newRow("bad grouping") << "1.23,4" << "'1.23,4' não é um número válido";
    }
    void numberEditRefuses()
    {
        QFETCH(QString, keys);
        QFETCH(QString, message);
        RecordingMessages messages;
        ds->edit();
        // Decimal(1050, 2) is 10.50, which the control shows as "10,50".
        ds->fieldByName("VL").setValue(Decimal(1050, 2));
        ds->post();
        auto* n = static_cast<DBNumberEdit*>(makeControl("number", "VL"));
        QCOMPARE(n->displayText(), QString("10,50"));
        userTypes(n, keys);
        // Here the text is checked when the focus leaves the control, not on Return.
        elsewhere->setFocus();
        QCOMPARE(messages.texts(), QStringList{message});
        QCOMPARE(ds->fieldByName("VL").asDecimal(), Decimal(1050, 2));
        QCOMPARE(n->displayText(), QString("10,50"));
    }

    // The display format shows outside the control, the plain number inside it.
    void numberEditFormats()
    {
        ds->edit();
        // Decimal(123450, 2) is 1234.50.
        ds->fieldByName("VL").setValue(Decimal(123450, 2));
        auto* n = static_cast<DBNumberEdit*>(makeControl("number", "VL"));
        QCOMPARE(n->displayText(), QString("1.234,50"));
        n->setFocus();
        // Inside the control the number is plain, with no grouping and no trailing zero.
        QCOMPARE(n->displayText(), QString("1234,5"));
        elsewhere->setFocus();
        QCOMPARE(n->displayText(), QString("1.234,50"));
        // A format set on the control replaces the field's format, so three decimals appear.
        n->setDisplayFormat("#,##0.000");
        QCOMPARE(n->displayText(), QString("1.234,500"));
    }

    // A control cannot change the field while the data say no.
    void readOnly_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QString>("why");
        const QList<QStringList> controls{{"edit", "NM", "abc"},     {"memo", "OBS", "abc"},
                                          {"check", "ATIVO", ""},    {"radio", "TIPO", "Saída"},
                                          {"date", "DT", "01012026"}, {"number", "VL", "12"},
                                          {"lookup", "ID_GRUPO", "down"}};
        // Five reasons for each of the seven controls make 35 rows, named like "edit, field
        // read-only".
        for (const QString why : {"field read-only", "control read-only", "dataset closed", "no automatic edit",
                                  "edit refused"})
            for (const QStringList& c : controls)
                QTest::addRow("%s, %s", qPrintable(c[0]), qPrintable(why)) << c[0] << c[1] << c[2] << why;
    }
    void readOnly()
    {
        QFETCH(QString, kind);
        QFETCH(QString, field);
        QFETCH(QString, keys);
        QFETCH(QString, why);
        RecordingMessages messages;
        // Field read-only, no automatic edit and edit refused are set before the control is bound.
        // Control read-only and dataset closed are set after it.
        if (why == "field read-only")
            ds->fieldByName(field).setReadOnly(true);
        if (why == "no automatic edit")
            ds->setAutoEdit(false);
        bool refused = false;
        if (why == "edit refused")
            ds->beforeEdit = [&](DataSet&) {
                refused = true;
                throw platform::Abort();
            };
        QWidget* w = makeControl(kind, field);
        if (why == "control read-only")
            QMetaObject::invokeMethod(w, [w] {
                if (auto* c = dynamic_cast<DBEdit*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBMemo*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBCheckBox*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBRadioGroup*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBDateEdit*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBNumberEdit*>(w)) c->setReadOnly(true);
                if (auto* c = dynamic_cast<DBLookupComboBox*>(w)) c->setReadOnly(true);
            });
        if (why == "dataset closed")
            ds->close();
        // The text is captured after every setting is applied, so it is the baseline for the
        // typing below.
        const QString before = visibleText(w);
        // When the edit is refused, the control itself is not read-only: the refusal only comes
        // when typing tries to start an edit.
        if (why != "edit refused")
            QVERIFY(controlReadOnly(w));
        userTypes(w, keys);
        elsewhere->setFocus();
        QCOMPARE(visibleText(w), before);
        QVERIFY(!ds->isEditing());
        // A closed dataset gives no field to read. Otherwise the field must still be null.
        if (ds->isActive())
            QVERIFY(ds->fieldByName(field).isNull());
        QCOMPARE(refused, why == "edit refused");
        // Refusals show no message, including the one made by Abort.
        QVERIFY(messages.isEmpty());
    }

    void lookupEmptyChoiceAndList()
    {
        auto* c = static_cast<DBLookupComboBox*>(makeControl("lookup", "ID_GRUPO"));
        // The empty choice becomes item 0, so the count is the 2 list rows plus 1.
        c->setEmptyChoice(true);
        QCOMPARE(c->count(), 3);
        QCOMPARE(c->itemText(0), QString("<Todos>"));
        QCOMPARE(visibleText(c), QString("<Todos>"));
        QCOMPARE(c->displayValue(), QString());
        // Down moves from the empty choice to the first row, ID 1. Up then goes back to the empty
        // choice and makes the field null.
        userTypes(c, "down");
        QCOMPARE(ds->fieldByName("ID_GRUPO").asInteger(), 1);
        QCOMPARE(c->displayValue(), QString("Ferragens"));
        userTypes(c, "up");
        QVERIFY(ds->fieldByName("ID_GRUPO").isNull());
        QCOMPARE(visibleText(c), QString("<Todos>"));
        // The list follows its dataset: closed, it shows nothing to choose;
        // reopened (empty, as a memory list reopens) with a new row, it can be chosen.
        grupos->close();
        QCOMPARE(c->count(), 1);
        grupos->open();
        grupos->append();
        grupos->fieldByName("ID").setValue(3);
        grupos->fieldByName("NOME").setValue("Hidráulicos");
        grupos->post();
        // The empty choice plus the new row gives 2.
        QCOMPARE(c->count(), 2);
        // Setting the key from code writes the bound field at once.
        c->setKeyValue(3);
        QCOMPARE(ds->fieldByName("ID_GRUPO").asInteger(), 3);
        QCOMPARE(visibleText(c), QString("Hidráulicos"));
        // A change of the shown row's name shows at once.
        grupos->edit();
        grupos->fieldByName("NOME").setValue("Hidráulica");
        grupos->post();
        QCOMPARE(visibleText(c), QString("Hidráulica"));
        // Delete clears the value.
        c->setFocus();
        // Delete on the box clears the key, as in userTypes for any word that is not up or down.
        QTest::keyClick(c, Qt::Key_Delete);
        QVERIFY(ds->fieldByName("ID_GRUPO").isNull());
    }

    // Without a data source a lookup box is a plain parameter box.
    void lookupUnbound()
    {
        DBLookupComboBox c;
        c.setListDataSet(grupos.get());
        c.setKeyField("ID");
        c.setListField("NOME");
        c.setEmptyText("<Não Informado>");
        // With no index chosen, the box shows its placeholder, the empty text.
        QCOMPARE(c.currentIndex(), -1);
        QCOMPARE(c.placeholderText(), QString("<Não Informado>"));
        QSignalSpy changed(&c, &DBLookupComboBox::keyValueChanged);
        c.setKeyValue(2);
        QCOMPARE(c.keyValue(), Value(2));
        QCOMPARE(c.displayValue(), QString("Elétricos"));
        // Setting key 2 emits keyValueChanged exactly once.
        QCOMPARE(changed.count(), 1);
        // An empty Value clears the choice, and the placeholder shows again.
        c.setKeyValue(Value());
        QCOMPARE(c.displayValue(), QString());
        QCOMPARE(visibleText(&c), QString("<Não Informado>"));
    }

    void radioGroupLayout_data()
    {
        QTest::addColumn<int>("columns");
        QTest::addColumn<bool>("sideBySide");
        QTest::newRow("three columns") << 3 << true;
        QTest::newRow("one column") << 1 << false;
    }
    void radioGroupLayout()
    {
        QFETCH(int, columns);
        QFETCH(bool, sideBySide);
        DBRadioGroup g("Tipo de Movimento");
        g.setItems({"Entrada", "Saída", "Todos"});
        g.setColumns(columns);
        g.setItemIndex(2);
        g.show();
        QVERIFY(QTest::qWaitForWindowExposed(&g));
        QCOMPARE(g.value(), QString("Todos"));
        QVERIFY(g.button(2)->isChecked());
        const QPoint a = g.button(0)->pos(), b = g.button(1)->pos(), c = g.button(2)->pos();
        // With three columns, the buttons share a row and go left to right. With one column, they
        // share an x and go top to bottom.
        if (sideBySide) {
            QCOMPARE(a.y(), b.y());
            QCOMPARE(b.y(), c.y());
            QVERIFY(a.x() < b.x() && b.x() < c.x());
        } else {
            QCOMPARE(a.x(), b.x());
            QVERIFY(a.y() < b.y() && b.y() < c.y());
        }
    }
};

// QTEST_MAIN creates an application object that can show the widgets.
QTEST_MAIN(TestDBControls)
#include "tst_dbcontrols.moc"
