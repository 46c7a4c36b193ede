/*
 * Holds the rows of a SQL query in memory for browsing, editing and writing back. DataSet opens a
 * db::Query, copies fetched rows into a RowStore and shows them through view_, a list of store
 * rows that filtering rebuilds; cur_ indexes view_, not the store. Fields are the query's columns
 * followed by added lookup and calculated fields, read through currentValue or rowValue. Editing
 * copies a row into buffer_; post puts it back in the store and either runs the UpdateSql
 * statements at once or records the change in Pending for applyUpdates or cancelUpdates.
 * MemDataSet takes its columns from declared fields only and can keep rows sorted.
 */
#include "DataSet.h"

#include "RowStore.h"

#include "platform/Abort.h"
#include "platform/data/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Transaction.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <set>
#include <stdexcept>

namespace platform::data {

using db::Value;

// ----------------------------------------------------------------- errors

DataError::DataError(const QString& message) : std::runtime_error(message.toStdString()), message_(message) {}

// Thrown by writeModify when a narrowed update matches no row, meaning a column this save changes
// no longer holds the value it had when read.
UpdateConflict::UpdateConflict()
    : DataError(QStringLiteral("Este registro foi alterado por outro usuário. Confira os dados e salve novamente."))
{
}

// ----------------------------------------------------------------- Field

int Field::index() const
{
    // Position in the current field list, or -1 when the field is not in it, as for a lookup or
    // calculated field added while the dataset was closed, until the next open.
    const auto& list = ds_->fields();
    const auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

Qt::Alignment Field::alignment() const
{
    // An explicitly set alignment wins; otherwise integer, numeric and float fields align right
    // and every other type left.
    if (alignmentSet_)
        return alignment_;
    switch (type_) {
    case FieldType::Integer:
    case FieldType::Numeric:
    case FieldType::Float:
        return Qt::AlignRight;
    default:
        return Qt::AlignLeft;
    }
}

Value Field::value() const
{
    return ds_->currentValue(*this);
}

QString Field::displayText() const
{
    return displayText(value());
}

QString Field::displayText(const Value& v) const
{
    // Null shows as empty text. Integers without a display format print plainly; with one, they go
    // through formatNumber like decimals and doubles. Dates print as midnight date-times and times
    // on a fixed day, so only the date or time parts of the pattern matter; memo and blob fields
    // show "(MEMO)" and "(BLOB)" instead of their content, and other bytes read as Latin-1.
    if (v.isNull())
        return {};
    switch (v.kind()) {
    case Value::Kind::Integer:
        return displayFormat_.isEmpty() ? QString::number(v.integer()) : formatNumber(displayFormat_, db::Decimal::fromInteger(v.integer()));
    case Value::Kind::Decimal:
        return formatNumber(displayFormat_, v.decimal());
    case Value::Kind::Double:
        return formatNumber(displayFormat_, v.toDecimal());
    case Value::Kind::Date:
        return formatDateTime(displayFormat_.isEmpty() ? QStringLiteral("dd/mm/yyyy") : displayFormat_, QDateTime(v.date(), QTime(0, 0)));
    case Value::Kind::Timestamp:
        return formatDateTime(displayFormat_.isEmpty() ? QStringLiteral("dd/mm/yyyy hh:nn:ss") : displayFormat_, v.timestamp());
    case Value::Kind::Time:
        return formatDateTime(displayFormat_.isEmpty() ? QStringLiteral("hh:nn:ss") : displayFormat_, QDateTime(QDate(2000, 1, 1), v.time()));
    case Value::Kind::Text:
        if (type_ == FieldType::Memo)
            return QStringLiteral("(MEMO)");
        return v.text();
    case Value::Kind::Bytes:
        return type_ == FieldType::Blob ? QStringLiteral("(BLOB)") : QString::fromLatin1(v.bytes());
    default:
        return v.toString();
    }
}

void Field::setValue(const Value& v)
{
    ds_->setCurrentValue(*this, v);
}

// ----------------------------------------------------------------- filter

struct FilterNode {
    // And and Or nodes use left and right; comparison nodes use field and literal, where a null
    // literal stands for the keyword null.
    enum class Op { And, Or, Eq, Ne, Lt, Gt, Le, Ge };
    Op op = Op::Eq;
    std::shared_ptr<FilterNode> left, right; // for And / Or
    QString field;
    Value literal;
};

namespace {

// Recursive-descent parser for filter text: an expression is terms joined by and, joined by or, so
// and binds tighter and both group to the left; "A = 1 or B = 2 and C = 3" parses as A = 1 or (B =
// 2 and C = 3). A term is a parenthesised expression or a field name, an operator and a literal.
class FilterParser {
public:
    explicit FilterParser(const QString& text) : t_(text) {}

    std::shared_ptr<FilterNode> parse()
    {
        // Anything left after the expression, such as a stray ")", makes the whole filter invalid.
        auto n = parseOr();
        skip();
        if (p_ < t_.size())
            fail();
        return n;
    }

private:
    using Node = FilterNode;

    [[noreturn]] void fail() const { throw DataError(QStringLiteral("Filtro inválido: %1").arg(t_)); }
    void skip()
    {
        while (p_ < t_.size() && t_[p_].isSpace())
            ++p_;
    }
    bool keyword(const char* kw)
    {
        skip();
        const QString k = QString::fromLatin1(kw);
        // Keywords match in any case and only as whole words: in "orx" the "or" is not taken,
        // because a letter follows it.
        if (t_.mid(p_, k.size()).compare(k, Qt::CaseInsensitive) == 0
            && (p_ + k.size() >= t_.size() || !t_[p_ + k.size()].isLetterOrNumber())) {
            p_ += k.size();
            return true;
        }
        return false;
    }
    std::shared_ptr<Node> parseOr()
    {
        auto l = parseAnd();
        while (keyword("or")) {
            auto n = std::make_shared<Node>();
            n->op = Node::Op::Or;
            n->left = l;
            n->right = parseAnd();
            l = n;
        }
        return l;
    }
    std::shared_ptr<Node> parseAnd()
    {
        auto l = parseTerm();
        while (keyword("and")) {
            auto n = std::make_shared<Node>();
            n->op = Node::Op::And;
            n->left = l;
            n->right = parseTerm();
            l = n;
        }
        return l;
    }
    std::shared_ptr<Node> parseTerm()
    {
        skip();
        if (p_ < t_.size() && t_[p_] == u'(') {
            ++p_;
            auto n = parseOr();
            skip();
            if (p_ >= t_.size() || t_[p_] != u')')
                fail();
            ++p_;
            return n;
        }
        auto n = std::make_shared<Node>();
        const qsizetype start = p_;
        while (p_ < t_.size() && (t_[p_].isLetterOrNumber() || t_[p_] == u'_' || t_[p_] == u'$'))
            ++p_;
        n->field = t_.mid(start, p_ - start);
        if (n->field.isEmpty())
            fail();
        skip();
        // Two-character operators are tried first, so "<=" is not read as "<" followed by a stray
        // "=".
        static const std::pair<const char*, Node::Op> ops[] = {{"<>", Node::Op::Ne}, {"<=", Node::Op::Le}, {">=", Node::Op::Ge},
                                                              {"=", Node::Op::Eq},  {"<", Node::Op::Lt},  {">", Node::Op::Gt}};
        bool found = false;
        for (const auto& [s, op] : ops) {
            const QString o = QString::fromLatin1(s);
            if (t_.mid(p_, o.size()) == o) {
                n->op = op;
                p_ += o.size();
                found = true;
                break;
            }
        }
        if (!found)
            fail();
        skip();
        // Quoted literal; a doubled quote stands for one quote, so 'd''agua' gives d'agua, and a
        // missing closing quote makes the filter invalid.
        if (p_ < t_.size() && t_[p_] == u'\'') {
            QString s;
            ++p_;
            while (p_ < t_.size()) {
                if (t_[p_] == u'\'') {
                    if (p_ + 1 < t_.size() && t_[p_ + 1] == u'\'') {
                        s += u'\'';
                        p_ += 2;
                        continue;
                    }
                    break;
                }
                s += t_[p_++];
            }
            if (p_ >= t_.size())
                fail();
            ++p_;
            n->literal = s;
        } else if (keyword("null")) {
            n->literal = Value();
        } else {
            // Any other literal is the run of digits, dots and signs after the operator, which
            // must parse as a decimal; an unquoted word such as abc fails.
            const qsizetype s = p_;
            while (p_ < t_.size() && (t_[p_].isDigit() || t_[p_] == u'.' || t_[p_] == u'-' || t_[p_] == u'+'))
                ++p_;
            const auto d = db::Decimal::parse(QStringView(t_).mid(s, p_ - s));
            if (!d)
                fail();
            n->literal = *d;
        }
        return n;
    }

    QString t_;
    qsizetype p_ = 0;
};

// Compares two values: numbers as numbers, dates as dates, the rest as text. Null sorts first.
int compareValues(const Value& a, const Value& b, bool caseInsensitive = false)
{
    // Null equals only null and sorts before any value. Booleans count as numbers. caseInsensitive
    // affects only the final text comparison.
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull() ? 0 : (a.isNull() ? -1 : 1);
    auto numeric = [](const Value& v) {
        return v.kind() == Value::Kind::Integer || v.kind() == Value::Kind::Decimal || v.kind() == Value::Kind::Double
               || v.kind() == Value::Kind::Boolean;
    };
    if (numeric(a) && numeric(b)) {
        const auto c = a.toDecimal() <=> b.toDecimal();
        return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    if ((a.kind() == Value::Kind::Date || a.kind() == Value::Kind::Timestamp)
        && (b.kind() == Value::Kind::Date || b.kind() == Value::Kind::Timestamp)) {
        const QDateTime x = a.toDateTime(), y = b.toDateTime();
        return x < y ? -1 : (y < x ? 1 : 0);
    }
    // Example: Integer 10 against Text "9" compares as numbers and returns 1, where as texts "10"
    // would sort before "9"; against Text "abc" the parse fails and the texts "10" and "abc" are
    // compared.
    if (numeric(a) != numeric(b)) {
        // A number against a text: compare as numbers when the text is one.
        const Value& text = numeric(a) ? b : a;
        if (const auto d = db::Decimal::parse(text.toString())) {
            const db::Decimal x = numeric(a) ? a.toDecimal() : *d;
            const db::Decimal y = numeric(a) ? *d : b.toDecimal();
            const auto c = x <=> y;
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
    }
    return a.toString().compare(b.toString(), caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
}

// Builds one hash key from several values: each value's text followed by a 0x1f separator, with a
// separate marker character for null so that null and empty text give different keys. Integer 1
// and text "1" give the same key.
QString keyOf(const QList<Value>& values)
{
    QString k;
    for (const Value& v : values) {
        k += v.isNull() ? QStringLiteral("\x1e") : v.toString();
        k += QChar(0x1f);
    }
    return k;
}

} // namespace

// ----------------------------------------------------------------- pending changes

struct DataSet::Pending {
    // Changes kept by cached updates, keyed by store row ids: originals holds each modified row's
    // values before its first post; inserted holds ids of rows added since the last apply; deleted
    // holds each deleted row's store position and its values as first read.
    std::map<quint32, std::vector<Value>> originals; // modified rows: values as read
    std::set<quint32> inserted;
    struct Deleted {
        int position;
        std::vector<Value> values;
    };
    std::vector<Deleted> deleted;
    bool empty() const { return originals.empty() && inserted.empty() && deleted.empty(); }
};

// One per lookup field, built on first use and dropped whenever the lookup dataset's rows change
// or this dataset opens or closes.
struct DataSet::LookupIndex {
    QHash<QString, int> rows; // key → store row of the lookup dataset
};

// ----------------------------------------------------------------- DataSet

DataSet::DataSet(QObject* parent) : QObject(parent), store_(std::make_unique<RowStore>()), pending_(std::make_unique<Pending>()) {}

// Keeps only a pointer to the transaction; nothing runs until open or execSql.
DataSet::DataSet(db::Transaction& transaction, const QString& sql, QObject* parent) : DataSet(parent)
{
    transaction_ = &transaction;
    sql_ = sql;
}

DataSet::~DataSet()
{
    // Destruction does not go through close, so no close handlers run; disabled_ keeps any signal
    // quiet from here on.
    disabled_ = 1; // no signals while dying
    // Fields of other datasets that use this one as their lookup source lose the pointer, so their
    // lookupValue returns null instead of reading a destroyed dataset; then this dataset leaves
    // the user lists of its own sources.
    for (DataSet* user : lookupUsers_)
        for (Field* f : user->fieldList_)
            if (f->lookupDataSet_ == this)
                f->lookupDataSet_ = nullptr;
    for (Field* f : fieldList_)
        if (f->lookupDataSet_) {
            auto& users = f->lookupDataSet_->lookupUsers_;
            users.erase(std::remove(users.begin(), users.end(), this), users.end());
        }
    // Removing the listener keeps a later transaction end from calling close on this destroyed
    // object.
    if (endListener_ && transaction_)
        transaction_->removeEndListener(endListener_);
    if (query_)
        query_.reset();
}

void DataSet::setTransaction(db::Transaction* t)
{
    // Changing the transaction closes the dataset first; setting the same one changes nothing,
    // even while open.
    if (t == transaction_)
        return;
    close();
    transaction_ = t;
}

void DataSet::setSql(const QString& sql)
{
    // The same text on a closed dataset is a no-op, but on an open one it still closes it, so the
    // next open runs the query again.
    if (sql == sql_ && !isActive())
        return;
    close();
    sql_ = sql;
}

void DataSet::setParam(const QString& name, const Value& value)
{
    // Parameter names are stored upper-cased, so "idEmbalagem" and "IDEMBALAGEM" name the same
    // value; an unset parameter reads as null.
    params_[name.toUpper()] = value;
}

Value DataSet::param(const QString& name) const
{
    const auto it = params_.find(name.toUpper());
    return it == params_.end() ? Value() : it->second;
}

QStringList DataSet::paramNames() const
{
    // Parses the SQL in a throwaway query to list its parameters; a transaction must be set.
    db::Query q(*transaction_);
    q.setSql(sql_);
    return q.paramNames();
}

void DataSet::checkActive() const
{
    if (!isActive())
        throw DataError(QStringLiteral("%1: Não é possível executar esta operação com o conjunto de dados fechado").arg(objectName()));
}

void DataSet::setState(DataSetState s)
{
    // Emits only on a real change and only while controls are enabled.
    if (s == state_)
        return;
    state_ = s;
    if (!disabled_)
        emit stateChanged();
}

void DataSet::emitReset()
{
    if (disabled_)
        return;
    emit rowsReset();
    emit scrolled(cur_);
}

void DataSet::disableControls()
{
    ++disabled_;
}

void DataSet::enableControls()
{
    // disableControls nests: two calls need two enableControls before anything goes out, and then
    // stateChanged and one reset are emitted once; extra calls at zero do nothing.
    if (disabled_ > 0 && --disabled_ == 0) {
        emit stateChanged();
        emitReset();
    }
}

// ----------------------------------------------------------------- fields

Field* DataSet::findField(const QString& name) const
{
    // Case-insensitive search of the current field list, so a declared field is found only once
    // open has listed it.
    for (Field* f : fieldList_)
        if (f->name_.compare(name, Qt::CaseInsensitive) == 0)
            return f;
    return nullptr;
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
}

static Field* findOwned(const std::vector<std::unique_ptr<Field>>& owned, const QString& name)
{
    for (const auto& f : owned)
        if (f->fieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

Field& DataSet::declareField(const QString& name)
{
    // Declaring an existing owned field of that name only marks it declared; otherwise a new data
    // field is made under the upper-cased name. A declared data field must match a column at open,
    // or open fails.
    if (Field* f = findOwned(ownedFields_, name)) {
        f->declared_ = true;
        return *f;
    }
    ownedFields_.push_back(std::unique_ptr<Field>(new Field(this, name.toUpper(), FieldKind::Data)));
    Field* f = ownedFields_.back().get();
    f->declared_ = true;
    return *f;
}

Field& DataSet::addLookupField(const QString& name, const QString& keyFields, DataSet* lookupDataSet,
                               const QString& lookupKeyFields, const QString& lookupResultField)
{
    // A lookup field reads lookupResultField from the row of lookupDataSet whose lookupKeyFields
    // equal this row's keyFields, both ';'-separated lists; its type is String. It joins the field
    // list at once only when open, otherwise at the next open.
    ownedFields_.push_back(std::unique_ptr<Field>(new Field(this, name, FieldKind::Lookup)));
    Field* f = ownedFields_.back().get();
    f->declared_ = true;
    f->keyFields_ = keyFields;
    f->lookupDataSet_ = lookupDataSet;
    f->lookupKeyFields_ = lookupKeyFields;
    f->lookupResultField_ = lookupResultField;
    f->type_ = FieldType::String;
    // Registering as a user lets the lookup dataset clear this pointer on destruction; any reset,
    // insert, removal or change of its rows drops this dataset's cached lookup indexes.
    if (lookupDataSet) {
        lookupDataSet->lookupUsers_.push_back(this);
        auto invalidate = [this] { invalidateLookupIndexes(); };
        connect(lookupDataSet, &DataSet::rowsReset, this, invalidate);
        connect(lookupDataSet, &DataSet::rowInserted, this, invalidate);
        connect(lookupDataSet, &DataSet::rowRemoved, this, invalidate);
        connect(lookupDataSet, &DataSet::rowChanged, this, invalidate);
    }
    if (isActive())
        fieldList_.push_back(f);
    return *f;
}

Field& DataSet::addCalculatedField(const QString& name, FieldType type, int size)
{
    // Calculated values come from the onCalcFields handler and are never stored in the rows.
    ownedFields_.push_back(std::unique_ptr<Field>(new Field(this, name, FieldKind::Calculated)));
    Field* f = ownedFields_.back().get();
    f->declared_ = true;
    f->type_ = type;
    f->size_ = size;
    if (isActive())
        fieldList_.push_back(f);
    return *f;
}

Field& DataSet::addDataField(const QString& name, FieldType type, int size, int scale)
{
    // Type, size and scale set here hold only until open, which takes them again from the matching
    // column.
    Field& f = declareField(name);
    f.type_ = type;
    f.size_ = size;
    f.scale_ = scale;
    return f;
}

void DataSet::invalidateLookupIndexes()
{
    // Besides clearing the cache, a reset goes out while open so views redraw lookup texts from
    // the new lookup rows.
    lookupIndexes_.clear();
    if (!disabled_ && isActive())
        emit rowsReset();
}

// ----------------------------------------------------------------- open / close

static FieldType fieldTypeOf(db::Column::Type t)
{
    using T = db::Column::Type;
    // Small, normal and big integers all become Integer, and an unlisted column type becomes
    // Unknown.
    switch (t) {
    case T::Smallint:
    case T::Integer:
    case T::Bigint: return FieldType::Integer;
    case T::Numeric: return FieldType::Numeric;
    case T::Char:
    case T::Varchar: return FieldType::String;
    case T::Date: return FieldType::Date;
    case T::Time: return FieldType::Time;
    case T::Timestamp: return FieldType::DateTime;
    case T::TextBlob: return FieldType::Memo;
    case T::BinaryBlob: return FieldType::Blob;
    case T::Boolean: return FieldType::Boolean;
    case T::Double: return FieldType::Float;
    default: return FieldType::Unknown;
    }
}

void DataSet::prepareStore(const std::vector<db::RawColumn>* raw)
{
    // The flag tells the store whether the connection's charset is UTF8, compared
    // case-insensitively; with no transaction it is false.
    if (raw)
        store_->setColumns(*raw, transaction_ && transaction_->database().options().charset.compare(QLatin1String("UTF8"), Qt::CaseInsensitive) == 0);
}

void DataSet::openRows()
{
    if (!transaction_)
        throw DataError(QStringLiteral("%1: Transação não atribuída").arg(objectName()));
    query_ = std::make_unique<db::Query>(*transaction_);
    query_->setSql(sql_);
    // Every parameter in the SQL is bound from the values set by setParam; one never set is bound
    // as null.
    for (const QString& p : query_->paramNames())
        query_->setParam(p, param(p));
    // openEmpty sets semLinhas_: the statement is only prepared, which gives the columns without
    // fetching any row.
    if (semLinhas_)
        query_->prepare();
    else
        query_->open();
    const int n = query_->columnCount();
    prepareStore(&query_->rawColumns());

    // Fields: one per column (kept across reopening), then the lookup and calculated ones.
    fieldList_.clear();
    // A column reuses the owned field of the same name only when that is a data field, keeping its
    // settings across reopening; if the name belongs to a lookup or calculated field, a new data
    // field is made.
    for (int i = 0; i < n; ++i) {
        const db::Column& c = query_->column(i);
        Field* f = findOwned(ownedFields_, c.name);
        if (!f || f->kind_ != FieldKind::Data) {
            ownedFields_.push_back(std::unique_ptr<Field>(new Field(this, c.name, FieldKind::Data)));
            f = ownedFields_.back().get();
        }
        // Unless set explicitly, required means the column is not nullable and belongs to a table;
        // expression columns, having no relation, are never required.
        if (!f->requiredSet_)
            f->required_ = !c.nullable && !c.relation.isEmpty();
        f->type_ = fieldTypeOf(c.type);
        // Size applies only to char and varchar columns; setCurrentValue checks text length
        // against it.
        f->size_ = (c.type == db::Column::Type::Char || c.type == db::Column::Type::Varchar) ? c.length : 0;
        f->scale_ = c.scale;
        // Origin is "RELATION"."FIELD" in double quotes, or empty for a column without a table.
        f->origin_ = c.relation.isEmpty() ? QString() : QStringLiteral("\"%1\".\"%2\"").arg(c.relation, c.field);
        f->column_ = i;
        fieldList_.push_back(f);
    }
    // Lookup and calculated fields follow the columns, in the order they were added.
    for (const auto& f : ownedFields_) {
        if (f->kind_ == FieldKind::Data) {
            if (f->declared_ && f->column_ >= 0 && std::find(fieldList_.begin(), fieldList_.end(), f.get()) == fieldList_.end())
                f->column_ = -1;
            continue;
        }
        fieldList_.push_back(f.get());
    }
    // Example: after declareField("VL_TOTAL"), a query without VL_TOTAL makes open fail with
    // "Campo 'VL_TOTAL' não encontrado", and open's handler clears the store before rethrowing.
    for (const auto& f : ownedFields_)
        if (f->kind_ == FieldKind::Data && f->declared_ && std::find(fieldList_.begin(), fieldList_.end(), f.get()) == fieldList_.end())
            throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), f->name_));

    // With no rows wanted the query is dropped at once and the dataset counts as fully fetched.
    if (semLinhas_) {
        query_.reset();
        allFetched_ = true;
        return;
    }
    allFetched_ = false;
    // Without fetch on demand every row is read now; with it only the first, and ensureFetched
    // reads more as the cursor moves.
    if (!fetchOnDemand_)
        fetchMore(-1);
    else
        fetchMore(1);
}

bool DataSet::fetchMore(int count)
{
    // count < 0 reads to the end. Returns whether at least one row was read.
    if (allFetched_ || !query_)
        return false;
    int got = 0;
    while (count < 0 || got < count) {
        // At the end of the result the query closes and the store and view give back spare
        // capacity; later calls return false at once.
        if (!query_->nextRaw()) {
            allFetched_ = true;
            query_->close();
            store_->squeeze();
            view_.shrink_to_fit();
            break;
        }
        // Each fetched row goes to the end of the store and straight into the view, unfiltered; a
        // filtered dataset has fetched every row before its view is rebuilt.
        store_->appendFetched(*query_);
        view_.push_back(store_->size() - 1);
        ++got;
    }
    return got > 0;
}

void DataSet::fetchAll()
{
    checkActive();
    fetchMore(-1);
    if (filtered_)
        rebuildView();
}

void DataSet::execSql()
{
    if (!transaction_)
        throw DataError(QStringLiteral("%1: Transação não atribuída").arg(objectName()));
    // The dataset is closed first; the statement runs with the bound parameters and only the
    // affected-row count is kept.
    close();
    db::Query q(*transaction_, sql_);
    for (const QString& p : q.paramNames())
        q.setParam(p, param(p));
    q.execute();
    rowsAffected_ = q.rowsAffected();
}

void DataSet::open()
{
    // Opening an open dataset does nothing, so beforeOpen does not run twice.
    if (isActive())
        return;
    if (beforeOpen)
        beforeOpen(*this);
    // Store, view, pending changes, the last post and the lookup caches all start empty; calcRow_
    // -2 means no row has calculated values yet.
    store_->clear();
    view_.clear();
    *pending_ = Pending();
    lastPost_ = LastPost();
    lookupIndexes_.clear();
    calcRow_ = -2;
    // On failure the dataset stays inactive with nothing fetched, and the error goes on to the
    // caller.
    try {
        openRows();
    } catch (...) {
        query_.reset();
        store_->clear();
        view_.clear();
        throw;
    }
    calcBuffer_.assign(fieldList_.size(), Value());
    // A filter needs every row, so all are fetched before the view is built from the matching
    // ones.
    if (filtered_ && filterTree_) {
        fetchMore(-1);
        rebuildView();
    }
    // Starts on the first visible row with bof set; on an empty result cur_ is -1 and eof is set
    // too.
    cur_ = view_.empty() ? -1 : 0;
    bof_ = true;
    eof_ = view_.empty();
    // When hasStatement() holds, the end of the transaction closes the dataset through this
    // listener, whose handle close removes.
    if (transaction_ && hasStatement())
        endListener_ = transaction_->addEndListener([this] { close(); });
    setState(DataSetState::Browse);
    emitReset();
    if (afterOpen)
        afterOpen(*this);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::openEmpty()
{
    // The flag is cleared on both paths, so a failed openEmpty does not leave later opens without
    // rows.
    semLinhas_ = true;
    try {
        open();
    } catch (...) {
        semLinhas_ = false;
        throw;
    }
    semLinhas_ = false;
}

void DataSet::close()
{
    if (!isActive())
        return;
    // beforeClose runs first; if it throws, the dataset stays open as it was.
    if (beforeClose)
        beforeClose(*this);
    if (endListener_ && transaction_)
        transaction_->removeEndListener(endListener_);
    endListener_ = 0;
    // Closing drops an unposted edit and every pending cached change without writing anything or
    // running cancel handlers; the field list is kept.
    query_.reset();
    store_->clear();
    view_.clear();
    buffer_.clear();
    *pending_ = Pending();
    lastPost_ = LastPost();
    lookupIndexes_.clear();
    cur_ = -1;
    bof_ = eof_ = true;
    insertedAt_ = -1;
    modified_ = false;
    setState(DataSetState::Inactive);
    emitReset();
    if (afterClose)
        afterClose(*this);
}

void DataSet::reopen()
{
    QList<Value> key;
    QString keyName;
    // The value of the first field on the current row is remembered; after reopening, locate moves
    // to the first row with that value, so a first field that is not unique may land on another
    // row, and when none matches the cursor stays on the first row.
    if (isActive() && !fieldList_.empty() && cur_ >= 0) {
        keyName = fieldList_.front()->fieldName();
        key << fieldList_.front()->value();
    }
    close();
    open();
    if (!keyName.isEmpty())
        locate(keyName, key);
}

// ----------------------------------------------------------------- cursor

int DataSet::rowAt(int visibleIndex) const
{
    // Maps a visible index to its store row; the index must be within view_.
    return view_[size_t(visibleIndex)];
}

int DataSet::visibleCount()
{
    return int(view_.size());
}

void DataSet::ensureFetched(int visibleIndex)
{
    // Reads in batches of 256 until the index is covered or the result ends. Example: with 1 row
    // fetched, index 600 takes three batches, leaving 769 rows.
    while (!allFetched_ && visibleIndex >= int(view_.size()))
        if (!fetchMore(256))
            break;
}

int DataSet::recordCount()
{
    if (!isActive())
        return 0;
    // Counting reads every remaining row first.
    fetchMore(-1);
    return int(view_.size());
}

void DataSet::checkBrowse()
{
    // Every cursor move posts a pending edit first; if the post throws, the cursor does not move.
    if (isEditing())
        post();
}

void DataSet::doScroll(int newCur, bool force)
{
    // Moving to the same row does nothing unless forced, which locate and gotoBookmark do so that
    // their scroll handlers always run.
    if (newCur == cur_ && !force)
        return;
    if (beforeScroll)
        beforeScroll(*this);
    // Leaving a row forgets the last post, so a later failed apply never reopens a row the user
    // has left.
    lastPost_ = LastPost();
    cur_ = newCur;
    calcRow_ = -2;
    if (!disabled_)
        emit scrolled(cur_);
    if (afterScroll)
        afterScroll(*this);
}

void DataSet::first()
{
    checkActive();
    checkBrowse();
    ensureFetched(0);
    doScroll(view_.empty() ? -1 : 0);
    bof_ = true;
    eof_ = view_.empty();
}

void DataSet::last()
{
    checkActive();
    checkBrowse();
    // Finding the last row needs the whole result.
    fetchMore(-1);
    doScroll(int(view_.size()) - 1);
    eof_ = true;
    bof_ = view_.empty();
}

void DataSet::next()
{
    checkActive();
    checkBrowse();
    ensureFetched(cur_ + 1);
    // At the last row next only sets eof; cur_ stays where it was.
    if (cur_ + 1 < int(view_.size())) {
        doScroll(cur_ + 1);
        bof_ = eof_ = false;
    } else {
        eof_ = true;
    }
}

void DataSet::prior()
{
    checkActive();
    checkBrowse();
    if (cur_ > 0) {
        doScroll(cur_ - 1);
        bof_ = eof_ = false;
    } else {
        bof_ = true;
    }
}

void DataSet::moveBy(int distance)
{
    // Moves one row at a time, so each step fires the scroll handlers; past either end the
    // remaining steps only set bof or eof.
    for (int i = 0; i < std::abs(distance); ++i)
        distance > 0 ? next() : prior();
}

void DataSet::setRecNo(int index)
{
    checkActive();
    checkBrowse();
    ensureFetched(index);
    // An index outside the visible rows, after fetching up to it, leaves the cursor where it was.
    if (index < 0 || index >= int(view_.size()))
        return;
    doScroll(index);
    bof_ = index == 0;
    eof_ = false;
}

std::vector<Field*> DataSet::splitFields(const QString& names) const
{
    // Splits a ';'-separated name list, skipping empty parts and trimming names; any unknown name
    // throws.
    std::vector<Field*> out;
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        out.push_back(&fieldByName(n.trimmed()));
    return out;
}

bool DataSet::locate(const QString& fields, const QList<Value>& values, LocateOption options)
{
    checkActive();
    checkBrowse();
    const auto fs = splitFields(fields);
    // The number of values must equal the number of fields named.
    if (int(fs.size()) != values.size())
        throw DataError(QStringLiteral("%1: número de valores diferente do número de campos").arg(objectName()));
    fetchMore(-1);
    const bool ci = hasOption(options, LocateOption::CaseInsensitive);
    const bool partial = hasOption(options, LocateOption::PartialKey);
    for (int i = 0; i < int(view_.size()); ++i) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k) {
            const Value v = rowValue(rowAt(i), *fs[k]);
            const Value& want = values[int(k)];
            // With PartialKey a text value matches by prefix, so "ABC" finds "ABCD"; null row
            // values and non-text wanted values fall back to full comparison.
            if (partial && want.kind() == Value::Kind::Text && !v.isNull())
                all = v.toString().startsWith(want.text(), ci ? Qt::CaseInsensitive : Qt::CaseSensitive);
            else
                all = compareValues(v, want, ci) == 0;
        }
        if (all) {
            // Forced, so the scroll handlers run even when the match is the current row; when
            // nothing matches the cursor stays and false is returned.
            doScroll(i, true);
            bof_ = eof_ = false;
            return true;
        }
    }
    return false;
}

Value DataSet::lookup(const QString& fields, const QList<Value>& values, const QString& resultField)
{
    // Looks up without moving the cursor or posting an edit; on a closed dataset, or when no row
    // matches, the result is null. Missing values compare as null, and text compares
    // case-sensitively.
    if (!isActive())
        return {};
    const auto fs = splitFields(fields);
    Field& result = fieldByName(resultField);
    fetchMore(-1);
    for (int i = 0; i < int(view_.size()); ++i) {
        bool all = true;
        for (size_t k = 0; k < fs.size() && all; ++k)
            all = compareValues(rowValue(rowAt(i), *fs[k]), values.value(int(k))) == 0;
        if (all)
            return rowValue(rowAt(i), result);
    }
    return {};
}

Bookmark DataSet::bookmark() const
{
    // A bookmark holds the store's id of the current row rather than its position; with no current
    // row it is the empty bookmark.
    if (cur_ < 0 || cur_ >= int(view_.size()))
        return {};
    return Bookmark{store_->idAt(rowAt(cur_))};
}

bool DataSet::bookmarkValid(Bookmark b) const
{
    // Only visible rows count, so a row hidden by the filter has no valid bookmark.
    for (int r : view_)
        if (store_->idAt(r) == b.id)
            return true;
    return false;
}

void DataSet::gotoBookmark(Bookmark b)
{
    checkActive();
    checkBrowse();
    for (int i = 0; i < int(view_.size()); ++i)
        if (store_->idAt(rowAt(i)) == b.id) {
            doScroll(i, true);
            bof_ = eof_ = false;
            return;
        }
    // A bookmark whose row is gone or hidden throws here.
    throw DataError(QStringLiteral("Registro não encontrado"));
}

// ----------------------------------------------------------------- filter

void DataSet::setFilter(const QString& expression)
{
    // Parsing happens even while the filter is off, so bad text throws here and leaves the
    // previous filter in place; field names are only checked when rows are evaluated.
    filterTree_ = expression.trimmed().isEmpty() ? nullptr : FilterParser(expression).parse();
    filter_ = expression;
    if (filtered_ && isActive()) {
        fetchMore(-1);
        rebuildView();
    }
}

void DataSet::setFiltered(bool on)
{
    if (on == filtered_)
        return;
    // Switching the filter posts any pending edit first.
    if (isActive())
        checkBrowse();
    filtered_ = on;
    if (isActive()) {
        fetchMore(-1);
        rebuildView();
    }
}

bool DataSet::matchesFilter(int storeRow)
{
    if (!filterTree_)
        return true;
    std::function<bool(const FilterNode&)> eval = [&](const FilterNode& n) -> bool {
        using Op = FilterNode::Op;
        switch (n.op) {
        case Op::And: return eval(*n.left) && eval(*n.right);
        case Op::Or: return eval(*n.left) || eval(*n.right);
        default: break;
        }
        const Value v = rowValue(storeRow, fieldByName(n.field));
        // Against null, = matches null values, <> matches the rest and other operators match
        // nothing. A null value fails every comparison with a non-null literal, <> included: "QT
        // <> 5" hides rows whose QT is null.
        if (n.literal.isNull())
            return n.op == Op::Eq ? v.isNull() : (n.op == Op::Ne ? !v.isNull() : false);
        if (v.isNull())
            return false;
        const int c = compareValues(v, n.literal);
        switch (n.op) {
        case Op::Eq: return c == 0;
        case Op::Ne: return c != 0;
        case Op::Lt: return c < 0;
        case Op::Gt: return c > 0;
        case Op::Le: return c <= 0;
        case Op::Ge: return c >= 0;
        default: return false;
        }
    };
    return eval(*filterTree_);
}

void DataSet::rebuildView()
{
    // The cursor stays on the same row when it is still visible, otherwise moves to the first;
    // afterScroll runs either way, beforeScroll does not.
    const quint32 keep = bookmark().id;
    view_.clear();
    for (int r = 0; r < store_->size(); ++r)
        if (!filtered_ || matchesFilter(r))
            view_.push_back(r);
    int newCur = view_.empty() ? -1 : 0;
    for (int i = 0; i < int(view_.size()); ++i)
        if (store_->idAt(view_[size_t(i)]) == keep)
            newCur = i;
    cur_ = newCur;
    bof_ = cur_ <= 0;
    eof_ = view_.empty();
    calcRow_ = -2;
    emitReset();
    if (afterScroll)
        afterScroll(*this);
}

// ----------------------------------------------------------------- values

Value DataSet::rowValue(int storeRow, const Field& f)
{
    switch (f.kind_) {
    case FieldKind::Data:
        // A data field whose column is missing from the result reads as null.
        return f.column_ < 0 ? Value() : store_->value(storeRow, f.column_);
    case FieldKind::Lookup:
        return lookupValue(f, storeRow);
    case FieldKind::Calculated: {
        // Calculated values are computed for that store row, then read from the field's slot.
        computeCalculated(storeRow);
        return calcBuffer_.at(size_t(f.calcSlot_));
    }
    }
    return {};
}

Value DataSet::lookupValue(const Field& f, int storeRow)
{
    // A closed or missing lookup dataset gives null.
    DataSet* ld = f.lookupDataSet_;
    if (!ld || !ld->isActive())
        return {};
    QList<Value> keys;
    for (const QString& k : f.keyFields_.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        Field& kf = fieldByName(k.trimmed());
        // storeRow < 0 means the row being edited, whose keys are read from the edit buffer.
        keys << (storeRow < 0 ? buffer_.at(size_t(kf.column_)) : rowValue(storeRow, kf));
    }
    auto& idx = lookupIndexes_[&f];
    if (!idx) {
        idx = std::make_shared<LookupIndex>();
        const auto lk = ld->splitFields(f.lookupKeyFields_);
        ld->fetchMore(-1);
        // The index covers every fetched store row of the lookup dataset, filtered or not. Built
        // from the last row back, each key ends up pointing at its first row.
        for (int r = ld->store_->size() - 1; r >= 0; --r) {
            QList<Value> vals;
            for (Field* k : lk)
                vals << ld->rowValue(r, *k);
            idx->rows.insert(keyOf(vals), r);
        }
    }
    // Keys compare as text; numbers of different scales give the same text only when equal as integers.
    QList<Value> norm;
    // Example: a key read as Decimal 12.00 equals 12 and becomes Integer 12, text "12", matching a
    // lookup row keyed by integer 12; 12.50 keeps its own text.
    for (const Value& v : keys)
        norm << ((v.kind() == Value::Kind::Decimal && v.decimal().scale() > 0 && v.decimal() == db::Decimal::fromInteger(v.decimal().truncated()))
                     ? Value(v.decimal().truncated())
                     : v);
    const auto it = idx->rows.find(keyOf(norm));
    if (it == idx->rows.end())
        return {};
    return ld->rowValue(it.value(), ld->fieldByName(f.lookupResultField_));
}

void DataSet::computeCalculated(int storeRow)
{
    // Without a handler, or when called from inside it, nothing is computed.
    if (!onCalcFields || inCalc_)
        return;
    // A store row already computed is not computed again; -1, the edit buffer, always is, since
    // its values change.
    if (storeRow == calcRow_ && storeRow >= 0)
        return;
    int slot = 0;
    for (Field* f : fieldList_)
        if (f->kind_ == FieldKind::Calculated)
            f->calcSlot_ = slot++;
    // Slots follow field-list order and every slot starts null, so a calculated field the handler
    // does not set reads as null.
    calcBuffer_.assign(size_t(slot), Value());
    inCalc_ = true;
    const int saved = contextRow_;
    // contextRow_ points reads made by the handler at this row, and is restored even if the
    // handler throws.
    contextRow_ = storeRow;
    try {
        onCalcFields(*this);
    } catch (...) {
        contextRow_ = saved;
        inCalc_ = false;
        throw;
    }
    contextRow_ = saved;
    inCalc_ = false;
    calcRow_ = storeRow;
}

Value DataSet::currentValue(const Field& f)
{
    if (!isActive())
        return {};
    // While onCalcFields runs, a calculated field returns whatever the handler has put in its slot
    // so far.
    if (f.kind_ == FieldKind::Calculated) {
        if (f.calcSlot_ < 0) {
            int slot = 0;
            for (Field* x : fieldList_)
                if (x->kind_ == FieldKind::Calculated)
                    x->calcSlot_ = slot++;
        }
        if (!inCalc_) {
            // Row choice: a context row first, then -1 while editing, then the current store row;
            // -3 means no current row, which reads as null.
            const int row = contextRow_ != NoContext ? contextRow_ : (isEditing() ? -1 : (cur_ >= 0 ? rowAt(cur_) : -3));
            if (row == -3)
                return {};
            if (row == -1)
                calcRow_ = -2; // recompute from the edit buffer every time
            computeCalculated(row);
        }
        return f.calcSlot_ < int(calcBuffer_.size()) ? calcBuffer_[size_t(f.calcSlot_)] : Value();
    }
    // A context row from valueAt or computeCalculated wins; while editing, context -1 or none
    // reads the edit buffer; otherwise the current visible row, and null when there is none.
    const int context = contextRow_;
    if (context != NoContext && context >= 0)
        return rowValue(context, f);
    if (isEditing() && (context == NoContext || context == -1)) {
        if (f.kind_ == FieldKind::Data)
            return f.column_ < 0 ? Value() : buffer_.at(size_t(f.column_));
        return lookupValue(f, -1);
    }
    if (cur_ < 0 || cur_ >= int(view_.size()))
        return {};
    return rowValue(rowAt(cur_), f);
}

void DataSet::setCurrentValue(Field& f, const Value& v)
{
    checkActive();
    // Calculated fields can only be set from inside onCalcFields, where the value just fills their
    // slot.
    if (f.kind_ == FieldKind::Calculated) {
        if (!inCalc_)
            throw DataError(QStringLiteral("Campo '%1' não pode ser modificado").arg(f.displayLabel()));
        if (f.calcSlot_ >= 0 && f.calcSlot_ < int(calcBuffer_.size()))
            calcBuffer_[size_t(f.calcSlot_)] = v;
        return;
    }
    if (f.readOnly_)
        throw DataError(QStringLiteral("Campo '%1' não pode ser modificado").arg(f.displayLabel()));
    // Outside edit state, autoEdit_ starts editing; edit on an empty dataset appends a row
    // instead.
    if (!isEditing()) {
        if (!autoEdit_)
            throw DataError(QStringLiteral("%1: O conjunto de dados não está em modo de edição ou inserção").arg(objectName()));
        edit();
    }
    if (f.kind_ == FieldKind::Lookup) {
        // Choosing a lookup value sets the key fields from the lookup row.
        DataSet* ld = f.lookupDataSet_;
        const auto keys = splitFields(f.keyFields_);
        // A null choice clears every key field. Otherwise the first lookup row whose result equals
        // the value copies its key fields into this row's, pair by pair; when no row matches, the
        // keys stay as they were.
        if (v.isNull() || !ld) {
            for (Field* k : keys)
                setCurrentValue(*k, Value());
            return;
        }
        const auto lk = ld->splitFields(f.lookupKeyFields_);
        Field& res = ld->fieldByName(f.lookupResultField_);
        ld->fetchMore(-1);
        for (int r = 0; r < ld->store_->size(); ++r) {
            if (compareValues(ld->rowValue(r, res), v) == 0) {
                for (size_t i = 0; i < keys.size() && i < lk.size(); ++i)
                    setCurrentValue(*keys[i], ld->rowValue(r, *lk[i]));
                return;
            }
        }
        return;
    }
    // A data field with no column is silently ignored.
    if (f.column_ < 0)
        return;
    Value nv = v;
    // Texts: an empty text is no value, as the database components always did.
    if (f.type_ == FieldType::String && nv.kind() == Value::Kind::Text && nv.text().isEmpty())
        nv = Value();
    // Checked after emptiness, so "" never fails; with size 10 an 11-character text throws and the
    // buffer keeps its old value.
    if (f.type_ == FieldType::String && nv.kind() == Value::Kind::Text && f.size_ > 0 && nv.text().size() > f.size_)
        throw DataError(QStringLiteral("Campo '%1': o texto tem mais de %2 caracteres").arg(f.displayLabel()).arg(f.size_));
    buffer_.at(size_t(f.column_)) = nv;
    modified_ = true;
    // The value only changes the edit buffer; the store row changes at post, and calculated values
    // recompute on the next read.
    calcRow_ = -2;
    if (!disabled_) {
        emit dataChanged(&f);
        if (cur_ >= 0)
            emit rowChanged(cur_);
    }
}

Value DataSet::valueAt(int row, const Field& field)
{
    if (!isActive())
        return {};
    ensureFetched(row);
    if (row < 0 || row >= int(view_.size()))
        return {};
    // The row being edited shows its buffer, not the stored values.
    if (row == cur_ && isEditing()) {
        return currentValue(field);
    }
    const int saved = contextRow_;
    // Other rows are read with contextRow_ set, so calculated fields are computed for that row; it
    // is restored even on error.
    contextRow_ = rowAt(row);
    Value v;
    try {
        v = field.kind_ == FieldKind::Calculated ? currentValue(field) : rowValue(rowAt(row), field);
    } catch (...) {
        contextRow_ = saved;
        throw;
    }
    contextRow_ = saved;
    return v;
}

QString DataSet::displayTextAt(int row, const Field& field)
{
    return field.displayText(valueAt(row, field));
}

// ----------------------------------------------------------------- editing

void DataSet::beginInsert(bool atEnd)
{
    // Inserting posts any pending edit, then places a blank row in both store and view at once, so
    // grids show it before post.
    checkActive();
    checkBrowse();
    if (beforeInsert)
        beforeInsert(*this);
    if (atEnd)
        fetchMore(-1);
    // Append, or an empty cursor, puts the row after the last visible row; insert puts it at the
    // current one.
    const int at = atEnd || cur_ < 0 ? int(view_.size()) : cur_;
    const int storeAt = at < int(view_.size()) ? rowAt(at) : store_->size();
    const bool atStoreEnd = storeAt == store_->size();
    store_->insertValues(storeAt, std::vector<Value>(size_t(store_->columnCount())));
    // Example: view [0, 1, 2] with the cursor at 1: the blank row goes to store row 1, old rows 1
    // and 2 move to 2 and 3, the view becomes [0, 2, 3] and then [0, 1, 2, 3] with the new row at
    // visible index 1.
    if (!atStoreEnd)
        for (int& r : view_)
            if (r >= storeAt)
                ++r;
    view_.insert(view_.begin() + at, storeAt);
    insertedAt_ = at;
    cur_ = at;
    buffer_.assign(size_t(store_->columnCount()), Value());
    modified_ = false;
    calcRow_ = -2;
    bof_ = eof_ = false;
    if (!disabled_)
        emit rowInserted(at);
    setState(DataSetState::Insert);
    if (!disabled_)
        emit scrolled(cur_);
    // If onNewRecord throws, the new row is cancelled and removed before the error goes on.
    try {
        if (onNewRecord)
            onNewRecord(*this);
    } catch (...) {
        cancel();
        throw;
    }
    // Defaults set by onNewRecord do not count as a user change.
    modified_ = false;
    if (afterInsert)
        afterInsert(*this);
}

void DataSet::insert()
{
    beginInsert(false);
}

void DataSet::append()
{
    beginInsert(true);
}

void DataSet::edit()
{
    checkActive();
    // Already editing is a no-op.
    if (isEditing())
        return;
    if (cur_ < 0)
        return append();
    if (beforeEdit)
        beforeEdit(*this);
    // The buffer is a copy; the store row keeps its old values until post.
    buffer_ = store_->values(rowAt(cur_));
    modified_ = false;
    setState(DataSetState::Edit);
    if (afterEdit)
        afterEdit(*this);
}

void DataSet::checkRequired()
{
    for (Field* f : fieldList_) {
        // Only data fields with a column are checked; lookup and calculated fields are never
        // required.
        if (f->kind_ != FieldKind::Data || !f->required_ || f->column_ < 0)
            continue;
        if (buffer_.at(size_t(f->column_)).isNull())
            throw DataError(QStringLiteral("Campo '%1' deve ter um valor").arg(f->displayLabel()));
    }
}

void DataSet::post()
{
    checkActive();
    if (!isEditing())
        return;
    if (beforePost)
        beforePost(*this);
    // A key from a generator, when one is declared and the record has none.
    if (state_ == DataSetState::Insert && generator_.isSet() && transaction_) {
        Field& key = fieldByName(generator_.field);
        // Only a null key takes a number: the generator's next value by the declared increment,
        // read with gen_id from rdb$database.
        if (buffer_.at(size_t(key.column_)).isNull()) {
            db::Query q(*transaction_, QStringLiteral("select gen_id(%1, %2) from rdb$database").arg(generator_.generator).arg(generator_.increment));
            q.open();
            q.next();
            buffer_.at(size_t(key.column_)) = q.value(0);
        }
    }
    checkRequired();
    const int storeRow = rowAt(cur_);
    const quint32 id = store_->idAt(storeRow);
    const bool inserting = state_ == DataSetState::Insert;
    // Three cases: update SQL without cached updates writes now; cached updates record the change
    // for applyUpdates; with neither, only the store changes.
    if (!cachedUpdates_ && updateSql_) {
        // Written at once; on failure the record stays in edit state with its values.
        if (inserting)
            writeRow(storeRow, updateSql_->insertSql, false, nullptr);
        else {
            // The stored row is the values as read, used for the OLD_ parameters and to narrow the
            // update.
            const std::vector<Value> old = store_->values(storeRow);
            try {
                writeModify(old, buffer_);
            } catch (const UpdateConflict&) {
                // Still in edit: the typed values stay, the others show what is there now.
                try {
                    store_->setValues(storeRow, reread(old, buffer_));
                } catch (const std::exception&) {
                }
                calcRow_ = -2;
                if (!disabled_)
                    emit dataChanged(nullptr);
                throw;
            }
        }
    } else if (cachedUpdates_) {
        // The post is remembered so a failed applyUpdates can put it back in the edit buffer.
        lastPost_ = LastPost();
        lastPost_.id = id;
        lastPost_.inserted = inserting;
        lastPost_.before = store_->values(storeRow);
        if (inserting)
            pending_->inserted.insert(id);
        else if (!pending_->inserted.count(id) && !pending_->originals.count(id)) {
            // Only the first post of a row stores its original: a row read with QT 5 and posted as
            // 7, then 9, keeps 5, so apply compares with what was read. A row inserted since the
            // last apply keeps no original.
            pending_->originals[id] = lastPost_.before;
            lastPost_.newOriginal = true;
        }
    }
    // The store takes the buffer only after any write succeeded, so a failed immediate write
    // leaves the store unchanged.
    store_->setValues(storeRow, buffer_);
    insertedAt_ = -1;
    modified_ = false;
    calcRow_ = -2;
    setState(DataSetState::Browse);
    if (!disabled_)
        emit rowChanged(cur_);
    // Hook run after every post; MemDataSet resorts here.
    afterRowsChanged();
    if (afterPost)
        afterPost(*this);
}

void DataSet::bindFields(db::Query& q, const std::function<Value(bool old, size_t column)>& value)
{
    // :NAME takes a field's value, :OLD_NAME its value as read.
    for (const QString& p : q.paramNames()) {
        // The OLD_ prefix is matched in upper case only. Example: ":QT" binds the new quantity and
        // ":OLD_QT" the quantity as read; a parameter naming no field with a column throws.
        const bool old = p.startsWith(QLatin1String("OLD_"));
        const QString name = old ? p.mid(4) : p;
        Field* f = findField(name);
        if (!f || f->column_ < 0)
            throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
        q.setParam(p, value(old, size_t(f->column_)));
    }
}

void DataSet::writeRow(int storeRow, const QString& sql, bool withOld, const std::vector<Value>* oldValues)
{
    // An empty statement or no transaction writes nothing, without error.
    if (sql.trimmed().isEmpty() || !transaction_)
        return;
    db::Query q(*transaction_, sql);
    // OLD_ values come from the given old row or else the store. New values come from the store
    // once the row is posted, as during applyUpdates, and from the edit buffer while editing.
    bindFields(q, [&](bool old, size_t c) {
        if (old)
            return oldValues ? oldValues->at(c) : store_->value(storeRow, int(c));
        return storeRow >= 0 && !isEditing() ? store_->value(storeRow, int(c)) : buffer_.at(c);
    });
    Q_UNUSED(withOld);
    q.execute();
}

QString DataSet::narrowedModify(const std::vector<Value>& read, const std::vector<Value>& values, bool& nothing) const
{
    nothing = false;
    // Only statements shaped "update TABLE set ... where ..." can be narrowed; anything else
    // returns empty and the full statement runs.
    static const QRegularExpression shape(QStringLiteral(R"(^\s*update\s+(\S+)\s+set\s+(.+?)\s+where\s+(.+?)\s*$)"),
                                          QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression assignment(QStringLiteral(R"(^\s*("?)(\w+)\1\s*=\s*:(\w+)\s*$)"));
    const QRegularExpressionMatch m = shape.match(updateSql_->modifySql);
    if (!m.hasMatch())
        return {};
    QStringList kept, conditions;
    for (const QString& a : m.captured(2).split(QLatin1Char(','))) {
        const QRegularExpressionMatch am = assignment.match(a);
        // Each assignment must set a column from the parameter of the same name, optionally
        // double-quoted, or the statement is not narrowed.
        if (!am.hasMatch() || am.captured(2).compare(am.captured(3), Qt::CaseInsensitive) != 0)
            return {};
        const Field* f = findField(am.captured(2));
        if (!f || f->column_ < 0)
            return {};
        const size_t c = size_t(f->column_);
        // Unchanged columns are left out of the update.
        if (read.at(c) == values.at(c))
            continue;
        kept << a.trimmed();
        const QString column = am.captured(1) + am.captured(2) + am.captured(1);
        // Each changed column must still hold its old value, null counting as equal to null, for
        // the row to be updated. Example: with "update T set QT = :QT, NM = :NM where ID =
        // :OLD_ID" and only NM changed, the result is "update T set NM = :NM where (ID = :OLD_ID)
        // and NM is not distinct from :OLD_NM".
        conditions << column + QStringLiteral(" is not distinct from :OLD_") + am.captured(3);
    }
    if (kept.isEmpty()) {
        nothing = true;
        return {};
    }
    return QStringLiteral("update %1 set %2 where (%3) and %4")
        .arg(m.captured(1), kept.join(QStringLiteral(", ")), m.captured(3), conditions.join(QStringLiteral(" and ")));
}

void DataSet::writeModify(const std::vector<Value>& read, const std::vector<Value>& values)
{
    // No modify statement or no transaction: nothing is written.
    if (updateSql_->modifySql.trimmed().isEmpty() || !transaction_)
        return;
    QString sql = updateSql_->modifySql;
    bool narrowed = false;
    // With changedColumnsOnly, an unchanged row writes nothing, and an unparseable statement runs
    // whole.
    if (updateSql_->changedColumnsOnly) {
        bool nothing = false;
        const QString n = narrowedModify(read, values, nothing);
        if (nothing)
            return; // nothing changed: nothing to write
        if (!n.isEmpty()) {
            sql = n;
            narrowed = true;
        }
    }
    db::Query q(*transaction_, sql);
    bindFields(q, [&](bool old, size_t c) { return (old ? read : values).at(c); });
    q.execute();
    // Only a narrowed update can detect a conflict: no row affected means another user changed one
    // of its columns. The full statement is not checked.
    if (narrowed && q.rowsAffected() == 0)
        throw UpdateConflict();
}

std::vector<Value> DataSet::reread(const std::vector<Value>& read, std::vector<Value>& values)
{
    // Without a refresh statement, or when it finds no row, the values as read come back unchanged
    // and values is left alone.
    if (!updateSql_ || updateSql_->refreshSql.trimmed().isEmpty() || !transaction_)
        return read;
    db::Query q(*transaction_, updateSql_->refreshSql);
    for (const QString& p : q.paramNames()) {
        const QString name = p.startsWith(QLatin1String("OLD_")) ? p.mid(4) : p;
        Field* f = findField(name);
        if (!f || f->column_ < 0)
            throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
        // Parameters, with or without OLD_, are bound from the row as read.
        q.setParam(p, read.at(size_t(f->column_)));
    }
    q.open();
    if (!q.next())
        return read;
    std::vector<Value> now = read;
    for (int c = 0; c < q.columnCount(); ++c) {
        Field* f = findField(q.column(c).name);
        if (f && f->kind_ == FieldKind::Data && f->column_ >= 0)
            now[size_t(f->column_)] = q.value(c);
    }
    q.close();
    // Columns the user left as read take the fresh value; columns the user changed keep the typed
    // value. Example: read QT 5 NM "A", typed QT 7, database now QT 6 NM "B": values becomes QT 7
    // NM "B", and the result, QT 6 NM "B", is what the next save compares with.
    for (size_t c = 0; c < values.size() && c < read.size(); ++c)
        if (values[c] == read[c])
            values[c] = now[c];
    return now;
}

bool DataSet::reopenLastPost()
{
    // The last post is consumed whether or not it can be reopened.
    const LastPost lp = std::move(lastPost_);
    lastPost_ = LastPost();
    // Only when not editing and the cursor is still on the posted row.
    if (!lp.id || isEditing() || cur_ < 0 || cur_ >= int(view_.size()))
        return false;
    const int storeRow = rowAt(cur_);
    if (store_->idAt(storeRow) != lp.id)
        return false;
    // The posted values go back to the buffer, the store row back to its values before the post,
    // and the pending entries added by that post are undone, so posting again records them anew.
    buffer_ = store_->values(storeRow);
    store_->setValues(storeRow, lp.before);
    if (lp.inserted) {
        pending_->inserted.erase(lp.id);
        insertedAt_ = cur_;
    } else if (lp.newOriginal) {
        pending_->originals.erase(lp.id);
    }
    modified_ = true;
    calcRow_ = -2;
    setState(lp.inserted ? DataSetState::Insert : DataSetState::Edit);
    if (!disabled_) {
        emit dataChanged(nullptr);
        emit rowChanged(cur_);
    }
    return true;
}

void DataSet::cancel()
{
    if (!isEditing())
        return;
    if (beforeCancel)
        beforeCancel(*this);
    // Cancelling an insert removes the blank row from store and view, shifting later store indexes
    // down; the cursor keeps that position, or moves to the new last row.
    if (state_ == DataSetState::Insert && insertedAt_ >= 0) {
        const int at = insertedAt_;
        const int storeRow = rowAt(at);
        store_->remove(storeRow);
        view_.erase(view_.begin() + at);
        for (int& r : view_)
            if (r > storeRow)
                --r;
        insertedAt_ = -1;
        if (!disabled_)
            emit rowRemoved(at);
        if (cur_ >= int(view_.size()))
            cur_ = int(view_.size()) - 1;
    }
    // Cancelling an edit leaves the store untouched; only the buffer is dropped.
    buffer_.clear();
    modified_ = false;
    calcRow_ = -2;
    eof_ = view_.empty();
    setState(DataSetState::Browse);
    if (!disabled_) {
        emit dataChanged(nullptr);
        emit scrolled(cur_);
    }
    if (afterCancel)
        afterCancel(*this);
}

void DataSet::deleteRecord()
{
    checkActive();
    // Deleting the row being inserted only cancels it.
    if (state_ == DataSetState::Insert) {
        cancel();
        return;
    }
    // An edit in progress is cancelled, not posted, before the delete.
    if (isEditing())
        cancel();
    if (cur_ < 0)
        throw DataError(QStringLiteral("%1: Não é possível executar esta operação num conjunto de dados vazio").arg(objectName()));
    if (beforeDelete)
        beforeDelete(*this);
    lastPost_ = LastPost();
    const int at = cur_;
    const int storeRow = rowAt(at);
    const quint32 id = store_->idAt(storeRow);
    // Immediate mode deletes with the stored row as the OLD_ values; if that throws, the row
    // stays.
    if (!cachedUpdates_ && updateSql_) {
        const std::vector<Value> old = store_->values(storeRow);
        writeRow(storeRow, updateSql_->deleteSql, true, &old);
    } else if (cachedUpdates_) {
        // Deleting a row inserted since the last apply just forgets it. Otherwise the row is
        // queued with its values as first read, taken from originals when it had been modified,
        // and its store position for cancelUpdates.
        if (pending_->inserted.erase(id) == 0) {
            auto it = pending_->originals.find(id);
            std::vector<Value> original = it != pending_->originals.end() ? it->second : store_->values(storeRow);
            if (it != pending_->originals.end())
                pending_->originals.erase(it);
            pending_->deleted.push_back({storeRow, std::move(original)});
        }
    }
    store_->remove(storeRow);
    view_.erase(view_.begin() + at);
    for (int& r : view_)
        if (r > storeRow)
            --r;
    // Deleting the last row moves the cursor to the new last row, or to -1 when none is left.
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    calcRow_ = -2;
    eof_ = view_.empty();
    bof_ = cur_ <= 0;
    if (!disabled_) {
        emit rowRemoved(at);
        emit scrolled(cur_);
    }
    if (afterDelete)
        afterDelete(*this);
    if (afterScroll)
        afterScroll(*this);
}

// ----------------------------------------------------------------- cached updates

bool DataSet::updatesPending() const
{
    return !pending_->empty();
}

void DataSet::applyUpdates()
{
    checkActive();
    // An edit in progress is posted first and so becomes part of the batch.
    if (isEditing())
        post();
    // With nothing pending, or no update SQL, nothing is sent and pending changes stay.
    if (pending_->empty() || !updateSql_)
        return;
    // One savepoint around the whole batch: it goes in whole or not at all.
    db::Query::exec(*transaction_, QStringLiteral("SAVEPOINT DATASET_APPLY"));
    int conflictRow = -1;
    try {
        // Deletes go first, in the order they were made, then inserts and modifications in store
        // order.
        for (const auto& d : pending_->deleted) {
            const std::vector<Value>& old = d.values;
            db::Query q(*transaction_, updateSql_->deleteSql);
            for (const QString& p : q.paramNames()) {
                const QString name = p.startsWith(QLatin1String("OLD_")) ? p.mid(4) : p;
                Field* f = findField(name);
                if (!f || f->column_ < 0)
                    throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
                q.setParam(p, old.at(size_t(f->column_)));
            }
            // Parameters are bound even for an empty delete statement, so a field it names must
            // still exist.
            if (!updateSql_->deleteSql.trimmed().isEmpty())
                q.execute();
        }
        for (int r = 0; r < store_->size(); ++r) {
            const quint32 id = store_->idAt(r);
            if (pending_->inserted.count(id))
                writeRow(r, updateSql_->insertSql, false, nullptr);
            else if (auto it = pending_->originals.find(id); it != pending_->originals.end()) {
                // Marks the row being written, so a conflict can be traced to it.
                conflictRow = r;
                writeModify(it->second, store_->values(r));
                conflictRow = -1;
            }
        }
    } catch (const UpdateConflict&) {
        // On any failure the savepoint is rolled back and pending changes stay, so the apply can
        // be retried; only a conflict names its row.
        rollbackApply(conflictRow);
        throw;
    } catch (...) {
        rollbackApply(-1);
        throw;
    }
    // On success pending changes are cleared; the store already holds the written values.
    db::Query::exec(*transaction_, QStringLiteral("RELEASE SAVEPOINT DATASET_APPLY"));
    *pending_ = Pending();
    lastPost_ = LastPost();
    emit updatesApplied();
}

void DataSet::rollbackApply(int conflictRow)
{
    // A failed rollback is ignored so the apply's own error is the one reported.
    try {
        db::Query::exec(*transaction_, QStringLiteral("ROLLBACK TO SAVEPOINT DATASET_APPLY"));
    } catch (...) {
    }
    const quint32 conflictId = conflictRow >= 0 ? store_->idAt(conflictRow) : 0;
    // Taken before reopenLastPost, which clears the last post.
    const quint32 postedId = lastPost_.id;
    // The record posted last goes back to the edit buffer: a refused save stays on screen.
    const bool reopened = reopenLastPost();
    if (!conflictId)
        return;
    // Someone else changed a column this save changed: show what is there now in the
    // columns the user left alone, and compare with it on the next save.
    try {
        auto original = pending_->originals.find(conflictId);
        // The conflicting row is the one just reopened: with no original left, because its first
        // change was this post, the stored row, now its values before the post, is read again;
        // otherwise its original is. Either way untouched buffer columns take the fresh values.
        if (reopened && postedId == conflictId) {
            const int storeRow = rowAt(cur_);
            if (original == pending_->originals.end())
                store_->setValues(storeRow, reread(store_->values(storeRow), buffer_));
            else
                original->second = reread(original->second, buffer_);
        } else if (original != pending_->originals.end()) {
            // Another conflicting row: its original is read again and its untouched stored columns
            // take the fresh values.
            std::vector<Value> values = store_->values(conflictRow);
            original->second = reread(original->second, values);
            store_->setValues(conflictRow, std::move(values));
        }
    } catch (const std::exception&) {
        // The row could not be read again: the save stays refused all the same.
    }
    calcRow_ = -2;
    if (!disabled_) {
        emit dataChanged(nullptr);
        if (cur_ >= 0)
            emit rowChanged(cur_);
    }
}

void DataSet::cancelUpdates()
{
    if (!isActive())
        return;
    if (isEditing())
        cancel();
    // Controls are disabled so the whole undo shows as one reset at enableControls.
    disableControls();
    // Inserted rows go, modified rows get their values back, deleted rows return.
    for (int r = store_->size() - 1; r >= 0; --r) {
        // Walking from the last row back, removing an inserted row does not shift rows not yet
        // visited.
        const quint32 id = store_->idAt(r);
        if (pending_->inserted.count(id))
            store_->remove(r);
        else if (auto it = pending_->originals.find(id); it != pending_->originals.end())
            store_->setValues(r, it->second);
    }
    // Deleted rows return in reverse order of deletion at their recorded positions, clamped to the
    // store size. Example: in A B C D, deleting B (position 1) then C (position 1) leaves A D; C
    // goes back at 1, giving A C D, then B at 1, giving A B C D.
    for (auto it = pending_->deleted.rbegin(); it != pending_->deleted.rend(); ++it)
        store_->insertValues(std::min(it->position, store_->size()), it->values);
    *pending_ = Pending();
    lastPost_ = LastPost();
    view_.clear();
    for (int r = 0; r < store_->size(); ++r)
        if (!filtered_ || matchesFilter(r))
            view_.push_back(r);
    // The view is rebuilt under the filter and the cursor kept in range, on the first row when it
    // had none.
    if (cur_ >= int(view_.size()))
        cur_ = int(view_.size()) - 1;
    if (cur_ < 0 && !view_.empty())
        cur_ = 0;
    eof_ = view_.empty();
    calcRow_ = -2;
    enableControls();
}

void DataSet::refreshRecord()
{
    // Without a refresh statement nothing is read.
    if (!updateSql_ || updateSql_->refreshSql.trimmed().isEmpty())
        return;
    refreshRecord(updateSql_->refreshSql);
}

void DataSet::refreshRecord(const QString& sql)
{
    checkActive();
    // No current row or no transaction: nothing is read.
    if (cur_ < 0 || !transaction_)
        return;
    const int storeRow = rowAt(cur_);
    db::Query q(*transaction_, sql);
    // Both plain and OLD_ parameters bind the stored values of the current row.
    for (const QString& p : q.paramNames()) {
        const QString name = p.startsWith(QLatin1String("OLD_")) ? p.mid(4) : p;
        Field* f = findField(name);
        if (!f || f->column_ < 0)
            throw DataError(QStringLiteral("%1: Campo '%2' não encontrado").arg(objectName(), name));
        q.setParam(p, store_->value(storeRow, f->column_));
    }
    q.open();
    // When the statement returns no row, the stored row stays as it was.
    if (!q.next())
        return;
    std::vector<Value> values = store_->values(storeRow);
    // Only result columns matching a field with a column are copied; an edit buffer and any
    // pending original are left as they are.
    for (int c = 0; c < q.columnCount(); ++c) {
        Field* f = findField(q.column(c).name);
        if (f && f->column_ >= 0)
            values[size_t(f->column_)] = q.value(c);
    }
    q.close();
    store_->setValues(storeRow, std::move(values));
    calcRow_ = -2;
    if (!disabled_) {
        emit rowChanged(cur_);
        emit dataChanged(nullptr);
    }
}

// The base hook does nothing.
void DataSet::afterRowsChanged() {}

size_t DataSet::rowMemory() const
{
    // Approximate memory held by the rows: the store's use plus the view's capacity.
    return store_->memoryUsed() + view_.capacity() * sizeof(int);
}

// ----------------------------------------------------------------- MemDataSet

void MemDataSet::openRows()
{
    // Columns are the owned data fields in the order they were declared, numbered from 0; no query
    // runs and the dataset counts as fully fetched, so each open starts empty.
    fieldList_.clear();
    int col = 0;
    for (const auto& f : ownedFields_)
        if (f->kind_ == FieldKind::Data) {
            f->column_ = col++;
            fieldList_.push_back(f.get());
        }
    for (const auto& f : ownedFields_)
        if (f->kind_ != FieldKind::Data)
            fieldList_.push_back(f.get());
    store_->setColumnCount(col);
    allFetched_ = true;
}

void MemDataSet::setIndexFieldNames(const QString& names)
{
    indexFields_ = names;
    // Sorting runs now only when open; otherwise the names wait for the next post.
    if (isActive())
        sortRows();
}

void MemDataSet::emptyDataSet()
{
    // Rows and pending changes are dropped without writing anything; an edit in progress is
    // cancelled.
    checkActive();
    if (isEditing())
        cancel();
    store_->clear();
    view_.clear();
    *pending_ = Pending();
    lastPost_ = LastPost();
    cur_ = -1;
    bof_ = eof_ = true;
    emitReset();
}

void MemDataSet::afterRowsChanged()
{
    // Every post re-sorts when index fields are set, so the posted row may move while the cursor
    // follows it.
    if (!indexFields_.isEmpty())
        sortRows();
}

void MemDataSet::sortRows()
{
    // The current row's id is remembered so the cursor can find it after reordering.
    const quint32 keep = bookmark().id;
    const auto fs = splitFields(indexFields_);
    std::vector<int> order(size_t(store_->size()));
    for (int i = 0; i < store_->size(); ++i)
        order[size_t(i)] = i;
    // Stable sort by the index fields in turn through compareValues, nulls first; rows with equal
    // keys keep their order. Any field kind can be an index field, since values come through
    // rowValue.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        for (Field* f : fs) {
            const int c = compareValues(rowValue(a, *f), rowValue(b, *f));
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    // The store itself is reordered, so store positions change; the view is then rebuilt under the
    // filter.
    store_->reorder(order);
    view_.clear();
    for (int r = 0; r < store_->size(); ++r)
        if (!filtered_ || matchesFilter(r))
            view_.push_back(r);
    // The cursor lands on the row it was on, or on the first row when that row is not visible.
    cur_ = view_.empty() ? -1 : 0;
    for (int i = 0; i < int(view_.size()); ++i)
        if (store_->idAt(view_[size_t(i)]) == keep)
            cur_ = i;
    calcRow_ = -2;
    emitReset();
}

} // namespace platform::data
