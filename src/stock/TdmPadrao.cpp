#include "stock/TdmPadrao.h"

TdmPadrao* dmPadrao = nullptr;

TdmPadrao::TdmPadrao(platform::db::Transaction& transacao, QObject* parent) : QObject(parent)
{
    setObjectName(QStringLiteral("dmPadrao"));
    IBQ_Parametros = new platform::data::DataSet(transacao, QStringLiteral("select * from TAB_PARAMETRO"), this);
    IBQ_Parametros->setObjectName(QStringLiteral("IBQ_Parametros"));

    using platform::data::DataSet;
    IBQ_MotivoMovimento = new DataSet(transacao, QStringLiteral("select * from tab_motivo_mov"), this);
    IBQ_MotivoMovimento->setObjectName(QStringLiteral("IBQ_MotivoMovimento"));
    IBU_MotivoMovimento = {
        QStringLiteral("insert into TAB_MOTIVO_MOV (ID_MOTIVO_MOV, DS_MOTIVO_MOV, TP_MOV) values (:ID_MOTIVO_MOV, :DS_MOTIVO_MOV, :TP_MOV)"),
        QStringLiteral("update TAB_MOTIVO_MOV set ID_MOTIVO_MOV = :ID_MOTIVO_MOV, DS_MOTIVO_MOV = :DS_MOTIVO_MOV, TP_MOV = :TP_MOV"
                       " where ID_MOTIVO_MOV = :OLD_ID_MOTIVO_MOV"),
        QStringLiteral("delete from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = :OLD_ID_MOTIVO_MOV"),
        QStringLiteral("select * from TAB_MOTIVO_MOV where ID_MOTIVO_MOV = :ID_MOTIVO_MOV")};
    IBQ_MotivoMovimento->setUpdateObject(&IBU_MotivoMovimento);
    IBQ_MotivoMovimento->setCachedUpdates(true);
    IBQ_MotivoMovimento->declareField(QStringLiteral("DS_MOTIVO_MOV")).setDisplayLabel(QStringLiteral("Descrição do Motivo"));
    IBQ_MotivoMovimento->declareField(QStringLiteral("TP_MOV")).setDisplayLabel(QStringLiteral("Tipo"));
    IBQ_MotivoMovimento->onNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("TP_MOV")).setValue(QStringLiteral("E")); };

    IBQ_TipoEstoque = new DataSet(transacao, QStringLiteral("select * from tab_tp_estoque"), this);
    IBQ_TipoEstoque->setObjectName(QStringLiteral("IBQ_TipoEstoque"));
    IBU_TipoEstoque = {
        QStringLiteral("insert into TAB_TP_ESTOQUE (ID_TP_ESTOQUE, DS_TP_ESTOQUE, ST_MULTI_APRES, ST_MULTI_PRODUTO, ST_MULTI_LOTE,"
                       " ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA) values (:ID_TP_ESTOQUE, :DS_TP_ESTOQUE, :ST_MULTI_APRES,"
                       " :ST_MULTI_PRODUTO, :ST_MULTI_LOTE, :ST_MULTI_LOCAL, :ST_DISPONIVEL_VENDA)"),
        QStringLiteral("update TAB_TP_ESTOQUE set ID_TP_ESTOQUE = :ID_TP_ESTOQUE, DS_TP_ESTOQUE = :DS_TP_ESTOQUE,"
                       " ST_MULTI_APRES = :ST_MULTI_APRES, ST_MULTI_PRODUTO = :ST_MULTI_PRODUTO, ST_MULTI_LOTE = :ST_MULTI_LOTE,"
                       " ST_MULTI_LOCAL = :ST_MULTI_LOCAL, ST_DISPONIVEL_VENDA = :ST_DISPONIVEL_VENDA where ID_TP_ESTOQUE = :OLD_ID_TP_ESTOQUE"),
        QStringLiteral("delete from TAB_TP_ESTOQUE where ID_TP_ESTOQUE = :OLD_ID_TP_ESTOQUE"),
        QStringLiteral("select * from TAB_TP_ESTOQUE where ID_TP_ESTOQUE = :ID_TP_ESTOQUE")};
    IBQ_TipoEstoque->setUpdateObject(&IBU_TipoEstoque);
    IBQ_TipoEstoque->setCachedUpdates(true);
    IBQ_TipoEstoque->declareField(QStringLiteral("DS_TP_ESTOQUE")).setDisplayLabel(QStringLiteral("Tipo de Estoque"));
    IBQ_TipoEstoque->onNewRecord = [](DataSet& d) {
        for (const char* f : {"ST_MULTI_APRES", "ST_MULTI_PRODUTO", "ST_MULTI_LOTE", "ST_MULTI_LOCAL", "ST_DISPONIVEL_VENDA"})
            d.fieldByName(QString::fromLatin1(f)).setValue(QStringLiteral("N"));
    };
}
