/*
 * Binds Qt input widgets to one field of the current record of a data source, showing its value
 * and writing user input back. FieldDataLink follows the source's signals and turns them into
 * recordChanged and editableChanged. Each control connects these to its own refresh and
 * updateReadOnly, and writes through the link's write and edit, which catch data errors and report
 * them. The refreshing_ counter keeps a control's own updates from being written back, and the
 * link's writing_ counter keeps its own writes from being echoed as record changes. Parsed editors
 * keep before_, the value from before typing began, so a text refused at commit can be undone.
 */
#include "DBControls.h"

#include "DataSetModel.h"
#include "Messages.h"

#include "platform/Abort.h"
#include "platform/data/Format.h"

#include <QAbstractListModel>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHash>
#include <QKeyEvent>
#include <QRadioButton>
#include <QValidator>

namespace platform::widgets {

using data::DataSet;
using data::DataSource;
using data::Field;
using data::FieldKind;
using data::FieldType;
using db::Value;

namespace {

// Nesting counter for a scope: nonzero while any guarded scope runs, and restored by the
// destructor even when an exception leaves the scope, as in FieldDataLink::edit and write.
struct Guard {
    explicit Guard(int& counter) : c(counter) { ++c; }
    ~Guard() { --c; }
    int& c;
};

// Bound means only that a source and a field name are set; the dataset may still be inactive or
// lack the field, so field() can be null for a bound link.
bool isBound(const FieldDataLink& link)
{
    return link.dataSource() && !link.fieldName().isEmpty();
}

} // namespace

// ----------------------------------------------------------------- FieldDataLink

FieldDataLink::FieldDataLink(QObject* parent) : QObject(parent) {}

void FieldDataLink::setDataSource(DataSource* source)
{
    // Re-setting the same source skips reconnecting and the signals rebind would emit.
    if (source == source_)
        return;
    source_ = source;
    rebind();
}

void FieldDataLink::setFieldName(const QString& name)
{
    // Both signals are emitted even when the name is unchanged, so controls re-read and re-check
    // editability on every call.
    fieldName_ = name;
    emit editableChanged();
    emit recordChanged();
}

void FieldDataLink::rebind()
{
    // Connections to the previous source are dropped first so its signals no longer reach this
    // link.
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    if (source_) {
        connections_ << connect(source_, &DataSource::dataChanged, this, [this](Field* f) {
            // writing_ is nonzero while this link's own edit or write runs; the change is already
            // in the control, and echoing it would replace the text under the user's cursor.
            if (writing_)
                return;
            // Lookup and calculated fields follow the other fields of the record.
            const Field* mine = field();
            // A null field means the whole record changed; a change to this link's field, or any
            // change when this field is not a Data field, also refreshes the control.
            if (!f || f == mine || (mine && mine->kind() != FieldKind::Data))
                emit recordChanged();
        });
        connections_ << connect(source_, &DataSource::stateChanged, this, &FieldDataLink::editableChanged);
        connections_ << connect(source_, &DataSource::dataSetChanged, this, [this] {
            emit editableChanged();
            emit recordChanged();
        });
        connections_ << connect(source_, &QObject::destroyed, this, [this] {
            // The source is gone, so there is nothing left to disconnect; the controls re-read and
            // find no dataset.
            connections_.clear();
            emit editableChanged();
            emit recordChanged();
        });
    }
    // Every rebind, including to no source, makes the controls re-read the value and editability.
    emit editableChanged();
    emit recordChanged();
}

DataSet* FieldDataLink::dataSet() const
{
    return source_ ? source_->dataSet() : nullptr;
}

Field* FieldDataLink::field() const
{
    DataSet* ds = dataSet();
    // Null when there is no dataset, it is inactive, no name is set or the source is disabled;
    // findField may also return null for an unknown name.
    if (!ds || !ds->isActive() || fieldName_.isEmpty() || !source_->enabled())
        return nullptr;
    return ds->findField(fieldName_);
}

bool FieldDataLink::canModify() const
{
    Field* f = field();
    // dataSet() is non-null here because a field was found through it.
    if (!f || f->readOnly() || f->kind() == FieldKind::Calculated)
        return false;
    DataSet* ds = dataSet();
    // In browse state a control is still editable when autoEdit is on, since the first write then
    // starts the edit.
    return ds->isEditing() || ds->autoEdit();
}

// Puts the dataset into edit state without changing a value, used while a typed text cannot yet be
// parsed. Returns whether the dataset ends up editing.
bool FieldDataLink::edit()
{
    DataSet* ds = dataSet();
    if (!canModify())
        return false;
    if (ds->isEditing())
        return true;
    try {
        // Guarded so the dataChanged signals that ds->edit() may emit are not echoed back as
        // record changes.
        Guard g(writing_);
        ds->edit();
    } catch (const data::DataError& e) {
        Messages::warning(e.message());
        // After a refused edit, controls re-read so they show the stored value again.
        emit recordChanged();
        return false;
    } catch (const platform::Abort&) {
        emit recordChanged();
        return false;
    }
    // Checked again rather than assumed, since edit() may return without entering edit state.
    return ds->isEditing();
}

// Writes one value to the field; false when there is no field or the write was refused, in which
// case a DataError's message is shown and controls re-read the stored value.
bool FieldDataLink::write(const Value& value)
{
    Field* f = field();
    if (!f)
        return false;
    // While editing, even an equal value is written.
    if (!dataSet()->isEditing() && f->value() == value)
        return true; // nothing changes: no edit state for it
    try {
        Guard g(writing_);
        f->setValue(value);
    } catch (const data::DataError& e) {
        Messages::warning(e.message());
        emit recordChanged();
        return false;
    } catch (const platform::Abort&) {
        emit recordChanged();
        return false;
    }
    return true;
}

// ----------------------------------------------------------------- DBEdit

// What typing may do in a DBEdit: change the letters' case, and make the text no
// longer than the limit, or than the value the field held when it was shown (a
// longer value is shown whole and may be corrected within its length).
class EditValidator : public QValidator {
public:
    explicit EditValidator(QObject* parent) : QValidator(parent) {}
    // Called on each typed change: case conversion rewrites the input in place, digitsOnly refuses
    // any character outside 0 to 9 (an empty text passes), and the length rule lets a longer
    // loaded value be corrected: with limit 10 and loaded 14, up to 14 characters are accepted.
    State validate(QString& input, int&) const override
    {
        if (charCase == DBEdit::CharCase::Upper)
            input = input.toUpper();
        else if (charCase == DBEdit::CharCase::Lower)
            input = input.toLower();
        if (digitsOnly)
            for (QChar c : input)
                if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                    return Invalid;
        return input.size() > std::max(limit, loaded) ? Invalid : Acceptable;
    }

    DBEdit::CharCase charCase = DBEdit::CharCase::Normal;
    bool digitsOnly = false;
    // Used when neither maxLength nor a sized string field gives a limit.
    int limit = 32767;
    int loaded = 0; // length of the value shown from the field
};

DBEdit::DBEdit(QWidget* parent) : QLineEdit(parent), DataControl(this)
{
    connect(link_, &FieldDataLink::recordChanged, this, &DBEdit::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, &DBEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DBEdit::commit);
    // The validator must exist before refresh below, which sets its limit.
    validator_ = new EditValidator(this);
    setValidator(validator_);
    refresh();
    updateReadOnly();
}

// The validator applies the case to typed text; refresh re-shows the value.
void DBEdit::setCharCase(CharCase c)
{
    charCase_ = c;
    validator_->charCase = c;
    refresh();
}

// Returns the effective limit computed by refresh, not the value given to setMaxLength.
int DBEdit::maxLength() const
{
    return validator_->limit;
}

// Zero or less means the limit comes from the field, applied by refresh.
void DBEdit::setMaxLength(int length)
{
    maxLength_ = length;
    refresh();
}

void DBEdit::setDigitsOnly(bool on)
{
    validator_->digitsOnly = on;
}

void DBEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBEdit::updateReadOnly()
{
    // canModify is false without a field, so an unbound DBEdit is always read-only.
    QLineEdit::setReadOnly(readOnly_ || !link_->canModify());
}

// Text fields store what is typed; the listed types are parsed from text. No field counts as text.
bool DBEdit::isTextField() const
{
    const Field* f = field();
    if (!f)
        return true;
    switch (f->type()) {
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Float:
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
    case FieldType::Boolean:
        return false;
    default:
        return true;
    }
}

void DBEdit::refresh()
{
    // While the counter is up, onTextEdited and commit return without writing.
    Guard g(refreshing_);
    // A refresh starts a new value, so any pending value to restore is dropped.
    before_.reset();
    const Field* f = field();
    int limit = maxLength_;
    // With maxLength_ 0 and a String field of size 40 the limit is 40; a non-string field or a
    // size of 0 gives 32767.
    if (limit <= 0)
        limit = f && f->type() == FieldType::String && f->size() > 0 ? f->size() : 32767;
    // The limit holds for typing; a longer value from the database is shown whole.
    validator_->limit = limit;
    QString text;
    if (f) {
        // Parsed types show editText while focused and editable and displayText otherwise, which
        // is why the focus handlers refresh.
        if (isTextField())
            text = f->asString();
        else if (hasFocus() && !isReadOnly())
            text = editText(*f, f->value());
        else
            text = f->displayText();
    }
    // Setting only on a difference leaves the cursor and selection alone when the value did not
    // change.
    if (text != QLineEdit::text()) {
        // A value from elsewhere (not what the user is typing): its length is allowed.
        validator_->loaded = int(text.size());
        setText(text);
    }
    updateReadOnly();
}

void DBEdit::onTextEdited(const QString& text)
{
    Field* f = field();
    if (refreshing_ || !f)
        return;
    // before_ is taken on the first keystroke only, so it holds the value from before typing
    // began.
    if (!before_)
        before_ = f->value();
    if (isTextField()) {
        // Each keystroke is written at once; an empty text writes a null value.
        link_->write(text.isEmpty() ? Value() : Value(text));
        return;
    }
    const ParsedText p = parseFieldText(*f, text);
    // A text that does not parse yet, such as half a number, only starts the edit state so the
    // record counts as being changed.
    if (p.ok)
        link_->write(p.value);
    else
        link_->edit();
}

namespace {

// Writes a parsed text into the field; a refused text shows its message and the
// field gets back the value it had before the typing began. True when written.
bool writeParsed(FieldDataLink& link, std::optional<Value>& before, const ParsedText& p)
{
    // Shows the parse error and restores the value from before typing; the caller then refreshes
    // to show it.
    if (!p.ok) {
        Messages::warning(p.error);
        if (before)
            link.write(*before);
        return false;
    }
    link.write(p.value);
    before.reset();
    return true;
}

} // namespace

void DBEdit::commit()
{
    Field* f = field();
    if (refreshing_ || !f || isReadOnly())
        return;
    // Text fields were written on each keystroke, so only the value to restore is dropped.
    if (isTextField()) {
        before_.reset();
        return;
    }
    // Refresh after a refused text to show the restored value, or when focus has left to switch to
    // the display form; while focused the user's text stays.
    if (!writeParsed(*link_, before_, parseFieldText(*f, text())) || !hasFocus())
        refresh();
}

void DBEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Switches parsed fields to their edit form; tabbing in selects all so typing replaces the
    // value.
    if (!isTextField() && !isReadOnly()) {
        refresh();
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
}

void DBEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // After the base handler focus is gone, so refresh shows the display form.
    if (!isTextField())
        refresh();
}

// ----------------------------------------------------------------- DBMemo

DBMemo::DBMemo(QWidget* parent) : QPlainTextEdit(parent), DataControl(this)
{
    connect(link_, &FieldDataLink::recordChanged, this, &DBMemo::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBMemo::updateReadOnly);
    connect(this, &QPlainTextEdit::textChanged, this, &DBMemo::onTextChanged);
    refresh();
    updateReadOnly();
}

void DBMemo::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBMemo::updateReadOnly()
{
    QPlainTextEdit::setReadOnly(readOnly_ || !link_->canModify());
}

void DBMemo::refresh()
{
    // setPlainText emits textChanged, which the guard keeps from being written back.
    Guard g(refreshing_);
    const Field* f = field();
    const QString text = f ? f->asString() : QString();
    if (text != toPlainText())
        setPlainText(text);
    updateReadOnly();
}

void DBMemo::onTextChanged()
{
    if (refreshing_ || !field())
        return;
    const QString text = toPlainText();
    // Every change is written at once, an empty text as null; there is no length or case rule
    // here.
    link_->write(text.isEmpty() ? Value() : Value(text));
}

// ----------------------------------------------------------------- DBCheckBox

DBCheckBox::DBCheckBox(QWidget* parent) : DBCheckBox(QString(), parent) {}

DBCheckBox::DBCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent), DataControl(this)
{
    connect(link_, &FieldDataLink::recordChanged, this, &DBCheckBox::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBCheckBox::updateReadOnly);
    connect(this, &QCheckBox::clicked, this, &DBCheckBox::onClicked);
    refresh();
}

void DBCheckBox::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

bool DBCheckBox::isReadOnly() const
{
    // Unbound and not set read-only, the box works as a plain check box.
    return readOnly_ || (isBound(*link_) && !link_->canModify());
}

void DBCheckBox::updateReadOnly()
{
    // A read-only check box looks as it is but does not change.
    setFocusPolicy(isReadOnly() ? Qt::NoFocus : Qt::StrongFocus);
}

void DBCheckBox::nextCheckState()
{
    // Blocks toggling by click or key while read-only; onClicked then refreshes.
    if (!isReadOnly())
        QCheckBox::nextCheckState();
}

void DBCheckBox::refresh()
{
    // Unbound, the box keeps whatever state the user gave it.
    if (!isBound(*link_))
        return;
    const Field* f = field();
    bool on = false;
    if (f && !f->isNull())
        on = f->value().kind() == Value::Kind::Boolean ? f->value().boolean() : f->asString().trimmed() == checked_;
    // Blocks the signals setChecked may emit so showing a value does not look like a user change.
    QSignalBlocker block(this);
    setChecked(on);
    updateReadOnly();
}

void DBCheckBox::onClicked(bool checked)
{
    if (!isBound(*link_))
        return;
    Field* f = field();
    if (!f || isReadOnly()) {
        refresh();
        return;
    }
    // Boolean fields get a boolean; others get the checked_ or unchecked_ text. A refused write
    // shows the stored state again.
    const Value v = f->type() == FieldType::Boolean ? Value(checked) : Value(checked ? checked_ : unchecked_);
    if (!link_->write(v))
        refresh();
}

// ----------------------------------------------------------------- DBRadioGroup

DBRadioGroup::DBRadioGroup(QWidget* parent) : DBRadioGroup(QString(), parent) {}

DBRadioGroup::DBRadioGroup(const QString& title, QWidget* parent)
    : QGroupBox(title, parent), DataControl(this), group_(new QButtonGroup(this))
{
    // The layout is installed on the group box; rebuild takes layout() as this grid.
    new QGridLayout(this);
    // The id of each button is its item index, given in rebuild.
    connect(group_, &QButtonGroup::idClicked, this, &DBRadioGroup::onClicked);
    connect(link_, &FieldDataLink::recordChanged, this, &DBRadioGroup::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBRadioGroup::updateReadOnly);
}

void DBRadioGroup::setItems(const QStringList& captions)
{
    items_ = captions;
    rebuild();
}

void DBRadioGroup::setValues(const QStringList& values)
{
    values_ = values;
    refresh();
}

void DBRadioGroup::setColumns(int columns)
{
    // At least one column, so rebuild never divides by zero.
    columns_ = std::max(1, columns);
    rebuild();
}

QRadioButton* DBRadioGroup::button(int index) const
{
    return index >= 0 && index < buttons_.size() ? buttons_[index] : nullptr;
}

// Recreates one button per caption. Buttons fill columns top to bottom: with 5 items and 2 columns
// rows is 3, so items 0 to 2 go in column 0 and items 3 and 4 in column 1. With no items the loop
// does not run.
void DBRadioGroup::rebuild()
{
    for (QRadioButton* b : buttons_) {
        group_->removeButton(b);
        delete b;
    }
    buttons_.clear();
    auto* grid = static_cast<QGridLayout*>(layout());
    const int n = int(items_.size());
    const int rows = (n + columns_ - 1) / columns_;
    for (int i = 0; i < n; ++i) {
        auto* b = new QRadioButton(items_[i], this);
        group_->addButton(b, i);
        grid->addWidget(b, i % rows, i / rows);
        buttons_.append(b);
    }
    const int old = index_;
    // Resetting index_ first makes showItem emit itemIndexChanged for the re-checked item; refresh
    // then re-reads a bound field.
    index_ = -1;
    showItem(old < n ? old : -1);
    refresh();
}

QString DBRadioGroup::valueOf(int index) const
{
    if (index < 0 || index >= items_.size())
        return {};
    // Values may be fewer than captions: with items A, B, C and values 1, 2, index 2 yields "C".
    return index < values_.size() ? values_[index] : items_[index];
}

QString DBRadioGroup::value() const
{
    return valueOf(index_);
}

bool DBRadioGroup::isReadOnly() const
{
    return readOnly_ || (isBound(*link_) && !link_->canModify());
}

void DBRadioGroup::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBRadioGroup::updateReadOnly()
{
    const bool ro = isReadOnly();
    for (QRadioButton* b : buttons_)
        b->setFocusPolicy(ro ? Qt::NoFocus : Qt::StrongFocus);
}

void DBRadioGroup::showItem(int index)
{
    // Any index out of range means no item is checked.
    if (index < -1 || index >= buttons_.size())
        index = -1;
    // An exclusive group will not uncheck its checked button, so exclusivity is lifted while
    // setting the states.
    group_->setExclusive(false);
    for (int i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setChecked(i == index);
    group_->setExclusive(true);
    if (index != index_) {
        index_ = index;
        emit itemIndexChanged(index);
    }
}

void DBRadioGroup::refresh()
{
    updateReadOnly();
    if (!isBound(*link_)) {
        // Unbound, the group re-shows its own index.
        showItem(index_);
        return;
    }
    const Field* f = field();
    int found = -1;
    if (f && !f->isNull()) {
        const QString v = f->asString();
        // The first item whose value equals the field's text is chosen; a null or unmatched value
        // checks none.
        for (int i = 0; i < items_.size() && found < 0; ++i)
            if (valueOf(i) == v)
                found = i;
    }
    showItem(found);
}

void DBRadioGroup::onClicked(int index)
{
    // Focus policy does not stop clicks, and the clicked button is already checked, so refresh
    // puts back the stored choice.
    if (isReadOnly()) {
        refresh();
        return;
    }
    if (isBound(*link_) && !link_->write(Value(valueOf(index)))) {
        refresh();
        return;
    }
    showItem(index);
}

void DBRadioGroup::setItemIndex(int index)
{
    // Bound with a field, a negative index writes null; bound without a field, the index is only
    // shown.
    if (isBound(*link_) && field()) {
        if (!link_->write(index < 0 ? Value() : Value(valueOf(index)))) {
            refresh();
            return;
        }
    }
    showItem(index);
}

// ----------------------------------------------------------------- DBDateEdit

DBDateEdit::DBDateEdit(QWidget* parent) : QLineEdit(parent), DataControl(this)
{
    // With a blank character of space, an untouched mask shows only separators and spaces, which
    // typedValue reads as empty.
    setInputMask(QStringLiteral("00/00/0000; "));
    connect(link_, &FieldDataLink::recordChanged, this, &DBDateEdit::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBDateEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, &DBDateEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DBDateEdit::commit);
    refresh();
}

void DBDateEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBDateEdit::updateReadOnly()
{
    // Unlike DBEdit, an unbound date edit stays editable and keeps its date in committed_.
    QLineEdit::setReadOnly(readOnly_ || (isBound(*link_) && !link_->canModify()));
}

void DBDateEdit::showDate(const QDate& date)
{
    Guard g(refreshing_);
    setText(date.isValid() ? date.toString(QStringLiteral("dd/MM/yyyy")) : QString());
}

void DBDateEdit::refresh()
{
    before_.reset();
    if (isBound(*link_)) {
        const Field* f = field();
        // Unbound, the last committed date is shown.
        showDate(f ? f->value().toDate() : QDate());
    } else {
        showDate(committed_);
    }
    updateReadOnly();
}

// Reads the masked text: all blanks give a null value, a text that is not a real date (day 31 of
// month 02) gives nullopt and sets the message, and a DateTime field gets the date at midnight.
std::optional<Value> DBDateEdit::typedValue(QString* error) const
{
    const QString shown = displayText();
    QString digits = shown;
    digits.remove(QLatin1Char('/')).remove(QLatin1Char(' '));
    if (digits.isEmpty())
        return Value();
    const QDate d = QDate::fromString(shown, QStringLiteral("dd/MM/yyyy"));
    if (!d.isValid()) {
        if (error)
            *error = QStringLiteral("'%1' não é uma data válida").arg(shown.trimmed());
        return std::nullopt;
    }
    const Field* f = field();
    if (f && f->type() == FieldType::DateTime)
        return Value(QDateTime(d, QTime(0, 0)));
    return Value(d);
}

QDate DBDateEdit::date() const
{
    const auto v = typedValue(nullptr);
    return v ? v->toDate() : QDate();
}

void DBDateEdit::onTextEdited()
{
    if (refreshing_ || !isBound(*link_))
        return;
    Field* f = field();
    if (!f)
        return;
    if (!before_)
        before_ = f->value();
    // Each complete, valid date is written as typed; anything else only starts the edit state.
    if (const auto v = typedValue(nullptr))
        link_->write(*v);
    else
        link_->edit();
}

// A refused date shows its message, restores a bound field's earlier value and re-shows. Bound,
// dateChanged is emitted on each commit; unbound, only when committed_ changes.
void DBDateEdit::commit()
{
    if (refreshing_ || isReadOnly())
        return;
    QString error;
    const auto v = typedValue(&error);
    if (!v) {
        Messages::warning(error);
        if (isBound(*link_) && before_)
            link_->write(*before_);
        refresh();
        return;
    }
    if (isBound(*link_)) {
        if (!field())
            return;
        link_->write(*v);
        before_.reset();
        emit dateChanged(v->toDate());
    } else if (v->toDate() != committed_) {
        committed_ = v->toDate();
        emit dateChanged(committed_);
    }
}

// Bound, the date is written and re-read without emitting dateChanged; unbound, it is shown and
// stored, emitting only on a change. An invalid date clears.
void DBDateEdit::setDate(const QDate& date)
{
    if (isBound(*link_)) {
        Field* f = field();
        if (!f)
            return;
        const Value v = !date.isValid() ? Value()
                        : f->type() == FieldType::DateTime ? Value(QDateTime(date, QTime(0, 0)))
                                                           : Value(date);
        link_->write(v);
        refresh();
        return;
    }
    showDate(date);
    if (date != committed_) {
        committed_ = date;
        emit dateChanged(date);
    }
}

void DBDateEdit::clearDate()
{
    setDate(QDate());
}

// ----------------------------------------------------------------- DBNumberEdit

DBNumberEdit::DBNumberEdit(QWidget* parent) : QLineEdit(parent), DataControl(this)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(link_, &FieldDataLink::recordChanged, this, &DBNumberEdit::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBNumberEdit::updateReadOnly);
    connect(this, &QLineEdit::textEdited, this, &DBNumberEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DBNumberEdit::commit);
    refresh();
}

void DBNumberEdit::setDisplayFormat(const QString& format)
{
    format_ = format;
    refresh();
}

void DBNumberEdit::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBNumberEdit::updateReadOnly()
{
    QLineEdit::setReadOnly(readOnly_ || !link_->canModify());
}

QString DBNumberEdit::shownText(const Value& v) const
{
    const Field* f = field();
    if (v.isNull() || !f)
        return {};
    // The control's own format wins over the field's display format; an integer with no format is
    // shown as plain digits.
    const QString format = format_.isEmpty() ? f->displayFormat() : format_;
    if (v.kind() == Value::Kind::Integer && format.isEmpty())
        return QString::number(v.integer());
    return data::formatNumber(format, v.toDecimal());
}

void DBNumberEdit::refresh()
{
    Guard g(refreshing_);
    before_.reset();
    const Field* f = field();
    QString text;
    if (f)
        text = hasFocus() && !isReadOnly() ? editText(*f, f->value()) : shownText(f->value());
    if (text != QLineEdit::text())
        setText(text);
    updateReadOnly();
}

static ParsedText parseNumberText(const Field& f, const QString& text)
{
    // Numeric field types use the field's own parsing; other types take any number, with an empty
    // text as null.
    if (f.type() == FieldType::Integer || f.type() == FieldType::Numeric || f.type() == FieldType::Float)
        return parseFieldText(f, text);
    const QString t = text.trimmed();
    if (t.isEmpty())
        return {true, {}, {}};
    if (const auto n = data::parseNumber(t))
        return {true, Value(*n), {}};
    return {false, {}, QStringLiteral("'%1' não é um número válido").arg(t)};
}

void DBNumberEdit::onTextEdited(const QString& text)
{
    Field* f = field();
    if (refreshing_ || !f)
        return;
    if (!before_)
        before_ = f->value();
    // Same write-as-you-type rule as DBEdit: a parsable text is written, an unparsable one only
    // starts the edit state.
    const ParsedText p = parseNumberText(*f, text);
    if (p.ok)
        link_->write(p.value);
    else
        link_->edit();
}

void DBNumberEdit::commit()
{
    Field* f = field();
    if (refreshing_ || !f || isReadOnly())
        return;
    // Refresh after a refusal to show the restored value, or when focus has gone to show the
    // formatted form.
    if (!writeParsed(*link_, before_, parseNumberText(*f, text())) || !hasFocus())
        refresh();
}

void DBNumberEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (!isReadOnly()) {
        refresh();
        // Switches to the edit form; tabbing in selects all.
        if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
            selectAll();
    }
}

void DBNumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    refresh();
}

// ----------------------------------------------------------------- DBLookupComboBox

// The rows of the list dataset as combo box items, read when shown; an optional
// empty choice first. Any change of the list resets it (lists are short-lived
// and small next to the cost of a reset, which reads nothing).
class LookupListModel : public QAbstractListModel {
public:
    explicit LookupListModel(QObject* parent) : QAbstractListModel(parent) {}

    // Any row change, reset or removal reloads the whole model.
    void setDataSet(DataSet* ds)
    {
        for (const auto& c : connections_)
            disconnect(c);
        connections_.clear();
        ds_ = ds;
        if (ds) {
            auto reload = [this] { this->reload(); };
            connections_ << connect(ds, &DataSet::rowsReset, this, reload)
                         << connect(ds, &DataSet::rowInserted, this, reload)
                         << connect(ds, &DataSet::rowRemoved, this, reload)
                         << connect(ds, &DataSet::rowChanged, this, reload)
                         << connect(ds, &QObject::destroyed, this, [this] {
                                connections_.clear();
                                // The list is gone, so the model shows no rows.
                                ds_ = nullptr;
                                this->reload();
                            });
        }
        reload();
    }
    DataSet* dataSet() const { return ds_; }
    void setFields(const QString& key, const QString& shown)
    {
        keyName_ = key;
        shownName_ = shown;
        reload();
    }
    void setEmpty(bool choice, const QString& text)
    {
        emptyChoice_ = choice;
        emptyText_ = text;
        reload();
    }
    // When on, combo row 0 is the empty choice and dataset rows start at 1.
    int offset() const { return emptyChoice_ ? 1 : 0; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : offset() + rows_; }
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
            return {};
        // Rows are read from the dataset each time they are shown.
        const int row = index.row() - offset();
        if (row < 0)
            return emptyText_;
        if (!ds_ || !shown_ || row >= rows_)
            return {};
        return ds_->displayTextAt(row, *shown_);
    }

    // The empty choice or any row outside the list gives a null value.
    Value keyAt(int comboRow) const
    {
        const int row = comboRow - offset();
        if (!ds_ || !key_ || row < 0 || row >= rows_)
            return {};
        return ds_->valueAt(row, *key_);
    }

    // The combo row showing the key; -1 when no row has it.
    int comboRowOf(const Value& key) const
    {
        if (key.isNull() || !ds_ || !key_)
            return -1;
        if (!indexed_) {
            index_.clear();
            for (int r = 0; r < rows_; ++r) {
                const QString k = keyText(ds_->valueAt(r, *key_));
                if (!index_.contains(k))
                    index_.insert(k, r);
            }
            indexed_ = true;
        }
        const auto it = index_.constFind(keyText(key));
        return it == index_.cend() ? -1 : *it + offset();
    }

private:
    // Integer, decimal and double keys are compared by one decimal text, not by their kind.
    static QString keyText(const Value& v)
    {
        switch (v.kind()) {
        case Value::Kind::Integer:
        case Value::Kind::Decimal:
        case Value::Kind::Double:
            return v.toDecimal().toPlainString();
        default:
            return v.toString();
        }
    }

    // Row count and field pointers are looked up anew and the key index dropped; the reset makes
    // the combo box refresh.
    void reload()
    {
        beginResetModel();
        const bool active = ds_ && ds_->isActive();
        rows_ = active ? ds_->recordCount() : 0;
        key_ = active && !keyName_.isEmpty() ? ds_->findField(keyName_) : nullptr;
        shown_ = active && !shownName_.isEmpty() ? ds_->findField(shownName_) : nullptr;
        index_.clear();
        indexed_ = false;
        endResetModel();
    }

    QPointer<DataSet> ds_;
    QList<QMetaObject::Connection> connections_;
    QString keyName_, shownName_;
    Field* key_ = nullptr;
    Field* shown_ = nullptr;
    int rows_ = 0;
    bool emptyChoice_ = false;
    QString emptyText_;
    mutable QHash<QString, int> index_;
    mutable bool indexed_ = false;
};

DBLookupComboBox::DBLookupComboBox(QWidget* parent)
    : QComboBox(parent), DataControl(this), list_(new LookupListModel(this))
{
    setEditable(false);
    setInsertPolicy(QComboBox::NoInsert);
    setModel(list_);
    // After any list reset the current key is looked up again.
    connect(list_, &QAbstractItemModel::modelReset, this, &DBLookupComboBox::refresh);
    connect(this, &QComboBox::activated, this, &DBLookupComboBox::onActivated);
    connect(link_, &FieldDataLink::recordChanged, this, &DBLookupComboBox::refresh);
    connect(link_, &FieldDataLink::editableChanged, this, &DBLookupComboBox::updateReadOnly);
    refresh();
}

DBLookupComboBox::~DBLookupComboBox() = default;

void DBLookupComboBox::setListDataSet(DataSet* list)
{
    list_->setDataSet(list);
}

DataSet* DBLookupComboBox::listDataSet() const
{
    return list_->dataSet();
}

void DBLookupComboBox::setKeyField(const QString& name)
{
    keyField_ = name;
    list_->setFields(keyField_, listField_);
}

void DBLookupComboBox::setListField(const QString& name)
{
    listField_ = name;
    list_->setFields(keyField_, listField_);
}

void DBLookupComboBox::setEmptyText(const QString& text)
{
    emptyText_ = text;
    list_->setEmpty(emptyChoice_, emptyText_);
}

void DBLookupComboBox::setEmptyChoice(bool on)
{
    emptyChoice_ = on;
    list_->setEmpty(emptyChoice_, emptyText_);
}

Value DBLookupComboBox::keyValue() const
{
    // Unbound, the key is kept in unboundKey_.
    if (!isBound(*link_))
        return unboundKey_;
    const Field* f = field();
    return f ? f->value() : Value();
}

void DBLookupComboBox::setKeyValue(const Value& key)
{
    choose(key);
}

QString DBLookupComboBox::displayValue() const
{
    const int i = currentIndex();
    // A current index of -1 or the empty choice row gives an empty text.
    return i < list_->offset() ? QString() : itemText(i);
}

bool DBLookupComboBox::isReadOnly() const
{
    return readOnly_ || (isBound(*link_) && !link_->canModify());
}

void DBLookupComboBox::setReadOnly(bool readOnly)
{
    readOnly_ = readOnly;
    updateReadOnly();
}

void DBLookupComboBox::updateReadOnly()
{
    // Read-only still allows click focus; popup, keys and wheel are blocked by the overrides
    // below.
    setFocusPolicy(isReadOnly() ? Qt::ClickFocus : Qt::StrongFocus);
}

void DBLookupComboBox::refresh()
{
    Guard g(refreshing_);
    const Value key = keyValue();
    // No value shows the empty choice when there is one.
    const int row = key.isNull() && emptyChoice_ ? 0 : list_->comboRowOf(key);
    // No value shows the empty text; a value missing from the list shows nothing.
    setPlaceholderText(key.isNull() ? emptyText_ : QString());
    setCurrentIndex(row);
    updateReadOnly();
}

// Bound, a missing field or refused write re-shows the stored key without a signal; unbound,
// choosing the same key does the same. Otherwise keyValueChanged follows the refresh.
void DBLookupComboBox::choose(const Value& key)
{
    if (isBound(*link_)) {
        if (!field() || !link_->write(key)) {
            refresh();
            return;
        }
    } else {
        if (key == unboundKey_) {
            refresh();
            return;
        }
        unboundKey_ = key;
    }
    refresh();
    emit keyValueChanged();
}

void DBLookupComboBox::onActivated(int index)
{
    if (refreshing_)
        return;
    if (isReadOnly()) {
        refresh();
        return;
    }
    // Rows below the offset are the empty choice and write null.
    choose(index < list_->offset() ? Value() : list_->keyAt(index));
}

void DBLookupComboBox::showPopup()
{
    if (!isReadOnly())
        QComboBox::showPopup();
}

void DBLookupComboBox::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Tab keys always pass, so focus can leave a read-only box.
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        QComboBox::keyPressEvent(event);
        return;
    }
    if (isReadOnly()) {
        event->ignore();
        return;
    }
    // Delete clears the key only when a null value has a way to be shown, as the empty choice or
    // empty text.
    if (key == Qt::Key_Delete && (emptyChoice_ || !emptyText_.isEmpty())) {
        choose(Value());
        event->accept();
        return;
    }
    QComboBox::keyPressEvent(event);
}

void DBLookupComboBox::wheelEvent(QWheelEvent* event)
{
    if (isReadOnly()) {
        // Ignored, the wheel event goes on to the parent instead of changing the choice.
        event->ignore();
        return;
    }
    QComboBox::wheelEvent(event);
}

} // namespace platform::widgets
