#pragma once

#include "DataSet.h"

#include <QObject>
#include <QPointer>

namespace platform::data {

// Connects bound controls (and the main window) to one dataset: it forwards the
// dataset's state and record changes while it is enabled.
class DataSource : public QObject {
    Q_OBJECT
public:
    explicit DataSource(QObject* parent = nullptr) : QObject(parent) {}
    DataSource(DataSet* ds, QObject* parent = nullptr) : QObject(parent) { setDataSet(ds); }

    DataSet* dataSet() const { return ds_; }
    void setDataSet(DataSet* ds);
    bool enabled() const { return enabled_; }
    void setEnabled(bool on);
    DataSetState state() const { return ds_ ? ds_->state() : DataSetState::Inactive; }

signals:
    void stateChanged();
    void dataChanged(platform::data::Field* field); // null: the whole record (moved, refreshed, cancelled)
    void dataSetChanged();                          // another dataset was bound

private:
    QPointer<DataSet> ds_;
    bool enabled_ = true;
    QMetaObject::Connection c1_, c2_, c3_, c4_;
};

} // namespace platform::data
