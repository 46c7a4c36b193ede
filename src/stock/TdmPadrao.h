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
    // Movement reasons; a new one starts as an entry reason ('E').
    platform::data::DataSet* IBQ_MotivoMovimento;
    platform::data::UpdateSql IBU_MotivoMovimento;
    // Stock types; a new one starts with its five flags 'N'.
    platform::data::DataSet* IBQ_TipoEstoque;
    platform::data::UpdateSql IBU_TipoEstoque;
};

extern TdmPadrao* dmPadrao;
