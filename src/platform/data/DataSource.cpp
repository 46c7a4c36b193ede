/*
 * Relays one dataset's signals to bound controls while the source is enabled. setDataSet drops the
 * four old connections, links the new dataset and sends a full refresh. A move or reset reaches
 * controls as dataChanged(nullptr), meaning the whole record.
 */
#include "DataSource.h"

namespace platform::data {

void DataSource::setDataSet(DataSet* ds)
{
    if (ds == ds_)
        return;
    // Without this, the previous dataset would keep reaching the controls after the switch.
    for (auto* c : {&c1_, &c2_, &c3_, &c4_})
        disconnect(*c);
    ds_ = ds;
    if (ds_) {
        c1_ = connect(ds_, &DataSet::stateChanged, this, [this] {
            if (enabled_)
                emit stateChanged();
        });
        c2_ = connect(ds_, &DataSet::dataChanged, this, [this](Field* f) {
            if (enabled_)
                emit dataChanged(f);
        });
        c3_ = connect(ds_, &DataSet::scrolled, this, [this] {
            if (enabled_)
                emit dataChanged(nullptr);
        });
        c4_ = connect(ds_, &DataSet::rowsReset, this, [this] {
            if (enabled_)
                emit dataChanged(nullptr);
        });
    }
    // These are also sent when ds is null, so controls clear themselves, with state() reporting
    // Inactive.
    emit dataSetChanged();
    emit stateChanged();
    emit dataChanged(nullptr);
}

void DataSource::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    // Signals were dropped while disabled, so enabling sends a full refresh; disabling sends
    // nothing.
    if (on) {
        emit stateChanged();
        emit dataChanged(nullptr);
    }
}

} // namespace platform::data
