#include "stock/TdmPadrao.h"

TdmPadrao* dmPadrao = nullptr;

TdmPadrao::TdmPadrao(platform::db::Transaction& transacao, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmPadrao"));
    IBQ_Parametros = new platform::data::DataSet(transacao, QStringLiteral("select * from TAB_PARAMETRO"), this);
    IBQ_Parametros->setObjectName(QStringLiteral("IBQ_Parametros"));
}
