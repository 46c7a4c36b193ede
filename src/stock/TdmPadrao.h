#pragma once

#include "platform/data/DataSet.h"

#include <QObject>

namespace platform::db {
class Transaction;
}

// The editable datasets shared by the register and document screens. They are
// bound to the main window's connection and default transaction.
class TdmPadrao : public QObject {
    Q_OBJECT
public:
    explicit TdmPadrao(platform::db::Transaction& transacao, QObject* parent = nullptr);

    // "select * from TAB_PARAMETRO": masks, company name, confirmation switch.
    platform::data::DataSet* IBQ_Parametros;
};

extern TdmPadrao* dmPadrao;
