/*
 * Builds the movement reason screen over dmPadrao->IBQ_MotivoMovimento. A description edit of up
 * to 30 characters and a two-column radio group store the type in TP_MOV. The grid lists the
 * description and the raw stored letter.
 */
#include "stock/TfrmMotivoMovimento.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmPadrao.h"

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

using namespace platform::widgets;

TfrmMotivoMovimento::TfrmMotivoMovimento(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmMotivoMovimento"));
    setWindowTitle(QStringLiteral("Motivos de Movimento"));
    NomeDataSet = dmPadrao ? dmPadrao->IBQ_MotivoMovimento : nullptr;

    auto* ficha = new QFormLayout(tsFicha);
    edtDescricao = new DBEdit(tsFicha);
    edtDescricao->setObjectName(QStringLiteral("edtDescricao"));
    edtDescricao->setDataSource(dsPadrao);
    edtDescricao->setDataField(QStringLiteral("DS_MOTIVO_MOV"));
    edtDescricao->setMaxLength(30);
    ficha->addRow(new QLabel(QStringLiteral("Descrição do Motivo"), tsFicha), edtDescricao);
    rgTipo = new DBRadioGroup(QStringLiteral("Tipo de Movimento"), tsFicha);
    rgTipo->setObjectName(QStringLiteral("rgTipo"));
    // Items and values pair by position: "Entrada" stores "E" and "Saída" stores "S", so both
    // lists must keep the same order and length.
    rgTipo->setItems({QStringLiteral("Entrada"), QStringLiteral("Saída")});
    rgTipo->setValues({QStringLiteral("E"), QStringLiteral("S")});
    rgTipo->setColumns(2);
    rgTipo->setDataSource(dsPadrao);
    rgTipo->setDataField(QStringLiteral("TP_MOV"));
    ficha->addRow(rgTipo);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("DS_MOTIVO_MOV"), QStringLiteral("Descrição do Motivo"), 260);
    // The column shows the stored letter ("E" or "S"), not the radio caption.
    DBGrid1->addColumn(QStringLiteral("TP_MOV"), QStringLiteral("Tipo"), 60);
    tabela->addWidget(DBGrid1);
    resize(480, 220);
}
