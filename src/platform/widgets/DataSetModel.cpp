/*
 * Turns a DataSet into a flat Qt table model. Rows and the current-row marker come from the
 * dataset. Columns are either every visible field (automatic mode) or an explicit list resolved to
 * fields by name. The dataset's signals become Qt model notifications. Each of these runs inside a
 * Sync span that raises syncing_, so a view can tell them apart from user moves. During
 * beginInsertRows and beginRemoveRows the dataset has already changed while rows_ has not, and
 * dataSetRow uses pendingInsert_ and pendingRemove_ to bridge that gap. editText and
 * parseFieldText convert between field values and typed text, and setData parses the text, moves
 * the cursor and writes the field.
 */
#include "DataSetModel.h"

#include "Messages.h"

#include "platform/Abort.h"
#include "platform/data/Format.h"

namespace platform::widgets {

using data::DataSet;
using data::DataSetState;
using data::Field;
using data::FieldType;
using db::Value;

// ----------------------------------------------------------------- typed texts

QString editText(const Field& field, const Value& value)
{
    // A null value edits as empty text. An empty text parses back to null for every typed field.
    if (value.isNull())
        return {};
    switch (value.kind()) {
    case Value::Kind::Integer:
        // Integers show plain digits unless the field has an edit format. Decimals and doubles
        // always go through formatNumber, even when the edit format is empty.
        return field.editFormat().isEmpty() ? QString::number(value.integer())
                                            : data::formatNumber(field.editFormat(), value.integer());
    case Value::Kind::Decimal:
    case Value::Kind::Double:
        return data::formatNumber(field.editFormat(), value.toDecimal());
    case Value::Kind::Date:
        return value.date().toString(QStringLiteral("dd/MM/yyyy"));
    case Value::Kind::Timestamp:
        // This is the same "date, blank, time" shape that parseFieldText reads back for DateTime
        // fields.
        return value.timestamp().toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
    case Value::Kind::Time:
        return value.time().toString(QStringLiteral("hh:mm:ss"));
    default:
        return value.toString();
    }
}

static QDate readDate(const QString& text)
{
    // This is strict: day and month need two digits and the year four.
    const QDate d = QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
    return d;
}

static QTime readTime(const QString& text)
{
    // Seconds are optional: "08:30" reads as 08:30:00.
    QTime t = QTime::fromString(text, QStringLiteral("hh:mm:ss"));
    if (!t.isValid())
        t = QTime::fromString(text, QStringLiteral("hh:mm"));
    return t;
}

ParsedText parseFieldText(const Field& field, const QString& text)
{
    ParsedText r;
    // Typed fields are read without surrounding blanks. Text fields use the untrimmed text in the
    // default case.
    const QString t = text.trimmed();
    switch (field.type()) {
    case FieldType::Integer: {
        if (t.isEmpty())
            return {true, {}, {}};
        const auto n = data::parseNumber(t);
        // An integer field accepts only numbers whose value does not change when rescaled to no
        // decimals, so a number with a nonzero fraction is refused.
        if (!n || n->rescaled(0) != *n) {
            r.error = QStringLiteral("'%1' não é um número inteiro válido").arg(t);
            return r;
        }
        return {true, Value(n->truncated()), {}};
    }
    case FieldType::Numeric:
    case FieldType::Float: {
        if (t.isEmpty())
            return {true, {}, {}};
        auto n = data::parseNumber(t);
        if (!n) {
            r.error = QStringLiteral("'%1' não é um número válido").arg(t);
            return r;
        }
        // Only Numeric fields are rounded. Example: at scale 2, "1,005" becomes 1,01 (half up).
        // Float fields keep every digit typed.
        if (field.type() == FieldType::Numeric && n->scale() > field.scale())
            n = n->roundedHalfUp(field.scale());
        return {true, Value(*n), {}};
    }
    case FieldType::Date: {
        if (t.isEmpty())
            return {true, {}, {}};
        const QDate d = readDate(t);
        if (!d.isValid()) {
            r.error = QStringLiteral("'%1' não é uma data válida").arg(t);
            return r;
        }
        return {true, Value(d), {}};
    }
    case FieldType::Time: {
        if (t.isEmpty())
            return {true, {}, {}};
        const QTime tm = readTime(t);
        if (!tm.isValid()) {
            r.error = QStringLiteral("'%1' não é uma hora válida").arg(t);
            return r;
        }
        return {true, Value(tm), {}};
    }
    case FieldType::DateTime: {
        if (t.isEmpty())
            return {true, {}, {}};
        // The date is everything before the first blank and the time everything after it. Without
        // a blank, the time is midnight.
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        const QDate d = readDate(blank < 0 ? t : t.left(blank));
        const QTime tm = blank < 0 ? QTime(0, 0) : readTime(t.mid(blank + 1).trimmed());
        if (!d.isValid() || !tm.isValid()) {
            r.error = QStringLiteral("'%1' não é uma data e hora válida").arg(t);
            return r;
        }
        return {true, Value(QDateTime(d, tm)), {}};
    }
    case FieldType::Boolean: {
        if (t.isEmpty())
            return {true, {}, {}};
        const QString u = t.toUpper();
        // The comparison ignores case, because the text was upper-cased: "sim" and "não" are also
        // accepted.
        if (u == QLatin1String("S") || u == QLatin1String("SIM") || u == QLatin1String("TRUE"))
            return {true, Value(true), {}};
        if (u == QLatin1String("N") || u == QString::fromUtf8("NÃO") || u == QLatin1String("FALSE"))
            return {true, Value(false), {}};
        r.error = QStringLiteral("'%1' não é um valor lógico válido").arg(t);
        return r;
    }
    default:
        // Texts keep their blanks: only an empty text is no value.
        return {true, text.isEmpty() ? Value() : Value(text), {}};
    }
}

// ----------------------------------------------------------------- model

struct DataSetModel::Sync {
    // The counter is restored even when an exception leaves the span, and nested spans stack.
    explicit Sync(DataSetModel& m) : m(m) { ++m.syncing_; }
    ~Sync() { --m.syncing_; }
    DataSetModel& m;
};

DataSetModel::DataSetModel(QObject* parent) : QAbstractTableModel(parent) {}

DataSetModel::DataSetModel(DataSet* dataSet, QObject* parent) : QAbstractTableModel(parent)
{
    setDataSet(dataSet);
}

DataSetModel::~DataSetModel() = default;

void DataSetModel::setDataSet(DataSet* dataSet)
{
    // The same dataset is a no-op. Setting null again still goes on when connections remain, so
    // those are dropped.
    if (dataSet == ds_ && (dataSet || connections_.isEmpty()))
        return;
    for (const auto& c : connections_)
        disconnect(c);
    connections_.clear();
    ds_ = dataSet;
    connectDataSet();
    resetFromDataSet();
}

void DataSetModel::connectDataSet()
{
    if (!ds_)
        return;
    connections_ << connect(ds_, &DataSet::rowsReset, this, &DataSetModel::resetFromDataSet)
                 << connect(ds_, &DataSet::rowInserted, this, &DataSetModel::onRowInserted)
                 << connect(ds_, &DataSet::rowRemoved, this, &DataSetModel::onRowRemoved)
                 << connect(ds_, &DataSet::rowChanged, this, &DataSetModel::onRowChanged)
                 << connect(ds_, &DataSet::dataChanged, this, &DataSetModel::onFieldChanged)
                 << connect(ds_, &DataSet::scrolled, this, &DataSetModel::onScrolled)
                 << connect(ds_, &DataSet::stateChanged, this, &DataSetModel::onStateChanged)
                 << connect(ds_, &QObject::destroyed, this, [this] {
                        // The dataset is gone: the model empties itself without calling into it.
                        // Explicit columns stay, with null fields. The connections are forgotten
                        // rather than disconnected, since their sender no longer exists.
                        Sync s(*this);
                        beginResetModel();
                        ds_ = nullptr;
                        connections_.clear();
                        rows_ = 0;
                        indicatorRow_ = -1;
                        resolveColumns();
                        endResetModel();
                    });
}

void DataSetModel::resolveColumns()
{
    shown_.clear();
    fields_.clear();
    if (auto_) {
        // A closed dataset gives automatic mode no columns at all.
        if (ds_ && ds_->isActive())
            for (Field* f : ds_->fields())
                if (f->visible()) {
                    shown_.append({f->fieldName(), {}});
                    fields_.append(f);
                }
        return;
    }
    shown_ = columns_;
    for (const Column& c : shown_)
        fields_.append(ds_ ? ds_->findField(c.fieldName) : nullptr);
}

void DataSetModel::resetFromDataSet()
{
    Sync s(*this);
    const QList<Column> before = shown_;
    beginResetModel();
    // recordCount() fetches what a fetch-on-demand dataset still holds back:
    // every row must be countable before the view lays out its scroll range.
    rows_ = ds_ && ds_->isActive() ? ds_->recordCount() : 0;
    indicatorRow_ = ds_ && ds_->isActive() ? ds_->recNo() : -1;
    pendingInsert_ = pendingRemove_ = -1;
    resolveColumns();
    endResetModel();
    // Only field names are compared, so a change of title alone does not emit columnsChanged.
    bool same = before.size() == shown_.size();
    for (qsizetype i = 0; same && i < before.size(); ++i)
        same = before[i].fieldName == shown_[i].fieldName;
    if (!same)
        emit columnsChanged();
}

// Example, insert at 3: model row 3 reads dataset row 4, because the new record is not yet
// announced. Example, remove at 3: model row 3 reads nothing, and model row 5 reads dataset row 4.
int DataSetModel::dataSetRow(int modelRow) const
{
    if (pendingInsert_ >= 0 && modelRow >= pendingInsert_)
        return modelRow + 1;
    if (pendingRemove_ >= 0) {
        if (modelRow == pendingRemove_)
            return -1;
        if (modelRow > pendingRemove_)
            return modelRow - 1;
    }
    return modelRow;
}

void DataSetModel::onRowInserted(int row)
{
    // An insert position the model cannot account for falls back to a full reset.
    if (row < 0 || row > rows_) {
        resetFromDataSet();
        return;
    }
    Sync s(*this);
    pendingInsert_ = row;
    beginInsertRows({}, row, row);
    // The mapping is needed only while views react inside beginInsertRows. From then on, rows_
    // counts the new row and model rows equal dataset rows.
    pendingInsert_ = -1;
    ++rows_;
    // The marker follows its record down when a row is inserted at or above it.
    if (indicatorRow_ >= row)
        ++indicatorRow_;
    endInsertRows();
}

void DataSetModel::onRowRemoved(int row)
{
    if (row < 0 || row >= rows_) {
        resetFromDataSet();
        return;
    }
    Sync s(*this);
    pendingRemove_ = row;
    beginRemoveRows({}, row, row);
    pendingRemove_ = -1;
    --rows_;
    // Removing the marked row leaves no marker until the next scroll or state change.
    if (indicatorRow_ == row)
        indicatorRow_ = -1;
    else if (indicatorRow_ > row)
        --indicatorRow_;
    endRemoveRows();
}

void DataSetModel::onRowChanged(int row)
{
    if (row < 0 || row >= rows_ || shown_.isEmpty())
        return;
    Sync s(*this);
    // The whole row is refreshed, because any column's value may depend on the changed data.
    emit dataChanged(index(row, 0), index(row, int(shown_.size()) - 1));
}

void DataSetModel::onFieldChanged(Field*)
{
    // Any field may show through calculated or lookup columns: the whole row.
    if (ds_)
        onRowChanged(ds_->recNo());
}

void DataSetModel::onScrolled(int row)
{
    updateIndicator(row);
}

void DataSetModel::onStateChanged()
{
    if (ds_)
        updateIndicator(ds_->recNo());
}

void DataSetModel::updateIndicator(int row)
{
    const int old = indicatorRow_;
    // A row outside the model clears the marker. Example: a move from 2 to 5 repaints header
    // sections 2 and 5.
    indicatorRow_ = row >= 0 && row < rows_ ? row : -1;
    if (old >= 0 && old < rows_ && old != indicatorRow_)
        emit headerDataChanged(Qt::Vertical, old, old);
    if (indicatorRow_ >= 0)
        emit headerDataChanged(Qt::Vertical, indicatorRow_, indicatorRow_);
}

// --- columns

void DataSetModel::setColumns(const QList<Column>& columns)
{
    auto_ = false;
    columns_ = columns;
    resetFromDataSet();
}

int DataSetModel::addColumn(const QString& fieldName, const QString& title)
{
    // The first explicit column drops the automatic list. The result is the new column's index.
    if (auto_) {
        auto_ = false;
        columns_.clear();
    }
    columns_.append({fieldName, title});
    resetFromDataSet();
    return int(columns_.size()) - 1;
}

void DataSetModel::clearColumns()
{
    // With no explicit columns left, the model goes back to showing every visible field.
    auto_ = true;
    columns_.clear();
    resetFromDataSet();
}

QString DataSetModel::columnFieldName(int column) const
{
    return column >= 0 && column < shown_.size() ? shown_[column].fieldName : QString();
}

QString DataSetModel::columnTitle(int column) const
{
    if (column < 0 || column >= shown_.size())
        return {};
    if (!shown_[column].title.isEmpty())
        return shown_[column].title;
    if (Field* f = fields_[column])
        return f->displayLabel();
    return shown_[column].fieldName;
}

void DataSetModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= shown_.size())
        return;
    if (auto_) {
        // Titling an automatic column makes the current columns the model's own.
        auto_ = false;
        columns_ = shown_;
    }
    columns_[column].title = title;
    shown_[column].title = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Field* DataSetModel::columnField(int column) const
{
    return column >= 0 && column < fields_.size() ? fields_[column] : nullptr;
}

int DataSetModel::columnOfField(const QString& fieldName) const
{
    // The first column whose field name matches, ignoring case; -1 when none matches.
    for (qsizetype i = 0; i < shown_.size(); ++i)
        if (shown_[i].fieldName.compare(fieldName, Qt::CaseInsensitive) == 0)
            return int(i);
    return -1;
}

void DataSetModel::setReadOnly(bool readOnly)
{
    if (readOnly == readOnly_)
        return;
    readOnly_ = readOnly;
    // Every cell is announced with no specific roles, so views fetch the editable flag again.
    if (rows_ > 0 && !shown_.isEmpty())
        emit dataChanged(index(0, 0), index(rows_ - 1, int(shown_.size()) - 1), {});
}

// --- QAbstractItemModel

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : rows_;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(shown_.size());
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !ds_ || index.row() >= rows_ || index.column() >= shown_.size())
        return {};
    Field* f = fields_[index.column()];
    if (!f)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
    case ValueRole: {
        // Rows in the middle of an insert or remove map as in dataSetRow. A row already removed
        // gives no data.
        const int row = dataSetRow(index.row());
        if (row < 0)
            return {};
        const Value v = ds_->valueAt(row, *f);
        if (role == ValueRole)
            return QVariant::fromValue(v);
        if (role == Qt::EditRole)
            return editText(*f, v);
        return f->displayText(v);
    }
    case Qt::TextAlignmentRole:
        // The field's horizontal alignment is kept, and text is always centred vertically.
        return QVariant::fromValue(Qt::Alignment(f->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
    default:
        return {};
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal) {
        if (section < 0 || section >= shown_.size())
            return {};
        if (role == Qt::DisplayRole)
            return columnTitle(section);
        if (role == FieldNameRole)
            return shown_[section].fieldName;
        return {};
    }
    if (section < 0 || section >= rows_)
        return {};
    if (role == Qt::DisplayRole) {
        // Only the cursor's row shows a marker: "I" while editing, "*" while inserting, "▶"
        // otherwise.
        if (section != indicatorRow_ || !ds_)
            return QString();
        switch (ds_->state()) {
        case DataSetState::Edit: return QStringLiteral("I");
        case DataSetState::Insert: return QStringLiteral("*");
        default: return QStringLiteral("▶");
        }
    }
    return {};
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const Field* f = index.column() < fields_.size() ? fields_[index.column()] : nullptr;
    // A cell is editable only when the model is writable, its column resolved to a field, and that
    // field is neither read-only nor calculated.
    if (!readOnly_ && f && !f->readOnly() && f->kind() != data::FieldKind::Calculated)
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !ds_ || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Field* f = fields_[index.column()];
    // A db::Value passed as is is written unchanged. Anything else is read as typed text for the
    // field.
    const ParsedText parsed = value.canConvert<Value>() && value.metaType() == QMetaType::fromType<Value>()
        ? ParsedText{true, value.value<Value>(), {}}
        : parseFieldText(*f, value.toString());
    if (!parsed.ok) {
        Messages::warning(parsed.error);
        return false;
    }
    try {
        // The edited row must become the current record before the write. If the dataset stays
        // elsewhere, for example because leaving the current record was refused, nothing is
        // written.
        if (ds_->recNo() != index.row())
            ds_->setRecNo(index.row());
        if (ds_->recNo() != index.row())
            return false;
        f->setValue(parsed.value);
    } catch (const data::DataError& e) {
        Messages::warning(e.message());
        return false;
    } catch (const platform::Abort&) {
        return false;
    }
    return true;
}

} // namespace platform::widgets
