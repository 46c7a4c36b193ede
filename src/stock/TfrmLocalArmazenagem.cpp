/*
 * Builds the storage location register over dmPadrao->IBQ_LocalArmazenagem. It offers lookups for
 * stock type, responsible person and ABC class, a three-level address, and dimensions whose
 * product fills the maximum volume. AplicaLegendas reads the captions from tab_parametro and
 * writes them to the address labels, field labels and grid titles. It runs on show and, queued, on
 * every LegendasAlteradas from dmPadrao. FormActivate reopens the three lookup lists. Duplicate
 * and label printing first save a pending edit through the main window, and stop if the row is
 * still being edited.
 */
#include "stock/TfrmLocalArmazenagem.h"

#include "forms/Principal.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "printing/Etiquetas.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Value;

namespace {

// Creates a DBEdit bound to campo of ds, limited to tamanho characters, and forced to upper case
// only when maiusculas is true.
DBEdit* texto(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo, int tamanho, bool maiusculas)
{
    auto* e = new DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(campo));
    e->setMaxLength(tamanho);
    if (maiusculas)
        e->setCharCase(DBEdit::CharCase::Upper);
    return e;
}

// Creates a numeric edit bound to campo, capped at 90 pixels wide; it sets no length or range
// limit.
DBNumberEdit* numero(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo)
{
    auto* e = new DBNumberEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(campo));
    e->setMaximumWidth(90);
    return e;
}

// Creates a lookup combo that lists the rows of itens. The chave field is the value stored in
// campo, the mostra field is the visible text, and vazio is the text shown when nothing is chosen.
DBLookupComboBox* lista(QWidget* pai, platform::data::DataSource* ds, const char* nome, const char* campo, DataSet* itens,
                        const char* chave, const char* mostra, const QString& vazio)
{
    auto* l = new DBLookupComboBox(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setListDataSet(itens);
    l->setKeyField(QString::fromLatin1(chave));
    l->setListField(QString::fromLatin1(mostra));
    l->setEmptyText(vazio);
    l->setDataSource(ds);
    l->setDataField(QString::fromLatin1(campo));
    return l;
}

// The last character advanced to the next character code, without carry ("09" → "0:").
QString avanca(const QString& texto)
{
    // An empty string comes back unchanged, so an empty code or description stays empty on a
    // duplicate.
    if (texto.isEmpty())
        return texto;
    QString t = texto;
    // Only the last UTF-16 unit is raised by one, so "A1" becomes "A2" and the other characters
    // are never touched.
    t[t.size() - 1] = QChar(t.at(t.size() - 1).unicode() + 1);
    return t;
}

} // namespace

TfrmLocalArmazenagem::TfrmLocalArmazenagem(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmLocalArmazenagem"));
    setWindowTitle(QStringLiteral("Locais de Armazenagem"));
    DataSet* ds = dmPadrao ? dmPadrao->IBQ_LocalArmazenagem : nullptr;
    // Captions changed in the settings screen show at once.
    if (dmPadrao)
        connect(dmPadrao, &TdmPadrao::LegendasAlteradas, this, &TfrmLocalArmazenagem::AplicaLegendas, Qt::QueuedConnection);
    NomeDataSet = ds;
    // The lookup fields go on the shared data set only once. A second instance of this screen
    // finds lkTipoEstoque already there and adds nothing. Without dmLookUp no lookup field is
    // added at all.
    if (ds && dmLookUp && !ds->findField(QStringLiteral("lkTipoEstoque"))) {
        // lkTipoEstoque shows DS_TP_ESTOQUE from the stock type row whose ID_TP_ESTOQUE matches
        // this row's; the grid column with the same name depends on it.
        ds->addLookupField(QStringLiteral("lkTipoEstoque"), QStringLiteral("ID_TP_ESTOQUE"), dmLookUp->IBQ_TipoEstoque,
                           QStringLiteral("ID_TP_ESTOQUE"), QStringLiteral("DS_TP_ESTOQUE"))
            .setDisplayLabel(QStringLiteral("Tipo de Estoque"));
        ds->addLookupField(QStringLiteral("lkResponsavel"), QStringLiteral("ID_RESPONSAVEL"), dmLookUp->IBQ_Pessoas,
                           QStringLiteral("ID_PESSOA"), QStringLiteral("NM_PESQUISA"))
            .setDisplayLabel(QStringLiteral("Responsável"));
    }

    auto* ficha = new QVBoxLayout(tsFicha);
    auto* topo = new QFormLayout();
    edtSigla = texto(tsFicha, dsPadrao, "edtSigla", "SG_LOCAL_ARMAZENA", 10, true);
    edtSigla->setMaximumWidth(110);
    topo->addRow(new QLabel(QStringLiteral("Sigla"), tsFicha), edtSigla);
    edtDescricao = texto(tsFicha, dsPadrao, "edtDescricao", "DS_LOCAL_ARMAZENA", 40, false);
    topo->addRow(new QLabel(QStringLiteral("Descrição"), tsFicha), edtDescricao);
    // A person with no value shows "<Não Informado>"; the key stored in ID_RESPONSAVEL is the
    // person's ID_PESSOA.
    lkResponsavel = lista(tsFicha, dsPadrao, "lkResponsavel", "ID_RESPONSAVEL", dmLookUp ? dmLookUp->IBQ_Pessoas : nullptr, "ID_PESSOA",
                          "NM_PESQUISA", QStringLiteral("<Não Informado>"));
    topo->addRow(new QLabel(QStringLiteral("Responsável"), tsFicha), lkResponsavel);
    ficha->addLayout(topo);

    auto* classificacao = new QGroupBox(QStringLiteral("Classificação do Local"), tsFicha);
    auto* gc = new QFormLayout(classificacao);
    lkTipoEstoque = lista(classificacao, dsPadrao, "lkTipoEstoque", "ID_TP_ESTOQUE", dmLookUp ? dmLookUp->IBQ_TipoEstoque : nullptr,
                          "ID_TP_ESTOQUE", "DS_TP_ESTOQUE", QString());
    gc->addRow(new QLabel(QStringLiteral("Tipo de Estoque"), classificacao), lkTipoEstoque);
    lkClasseABC = lista(classificacao, dsPadrao, "lkClasseABC", "CD_CLASSE_ABC", dmLookUp ? dmLookUp->IBQ_ClassificaoABC : nullptr,
                        "CD_OPCAO_TABELA", "DS_OPCAO_TABELA", QStringLiteral("<Inativo>"));
    // Only the ABC class list enables an empty choice, shown as "<Inativo>". The stock type list
    // gets an empty text and no empty choice.
    lkClasseABC->setEmptyChoice(true);
    gc->addRow(new QLabel(QStringLiteral("Classe ABC"), classificacao), lkClasseABC);
    ficha->addWidget(classificacao);

    auto* fisica = new QGroupBox(QStringLiteral("Localização Física"), tsFicha);
    auto* gf = new QGridLayout(fisica);
    // The three labels are kept as members because AplicaLegendas rewrites their text and the
    // label printout reads it back.
    lblCodigoLocal = new QLabel(QStringLiteral("Código do Local"), fisica);
    lblCodigoLocal->setObjectName(QStringLiteral("lblCodigoLocal"));
    lblCodigoDivisao = new QLabel(QStringLiteral("Código da Divisão"), fisica);
    lblCodigoDivisao->setObjectName(QStringLiteral("lblCodigoDivisao"));
    lblSubDivisao = new QLabel(QStringLiteral("Código da Sub-Divisão"), fisica);
    lblSubDivisao->setObjectName(QStringLiteral("lblSubDivisao"));
    // Each address code allows three characters in upper case, for example "A01".
    edtCodigoLocal = texto(fisica, dsPadrao, "edtCodigoLocal", "CD_LOCAL", 3, true);
    edtCodigoDivisao = texto(fisica, dsPadrao, "edtCodigoDivisao", "CD_DIVISAO", 3, true);
    edtSubDivisao = texto(fisica, dsPadrao, "edtSubDivisao", "CD_SUB_DIVISAO", 3, true);
    gf->addWidget(lblCodigoLocal, 0, 0);
    gf->addWidget(lblCodigoDivisao, 0, 1);
    gf->addWidget(lblSubDivisao, 0, 2);
    gf->addWidget(edtCodigoLocal, 1, 0);
    gf->addWidget(edtCodigoDivisao, 1, 1);
    gf->addWidget(edtSubDivisao, 1, 2);
    ficha->addWidget(fisica);

    auto* caracteristicas = new QGroupBox(QStringLiteral("Características Físicas"), tsFicha);
    auto* gcar = new QGridLayout(caracteristicas);
    edtComprimento = numero(caracteristicas, dsPadrao, "edtComprimento", "VL_COMPRIMENTO");
    edtLargura = numero(caracteristicas, dsPadrao, "edtLargura", "VL_LARGURA");
    edtAltura = numero(caracteristicas, dsPadrao, "edtAltura", "VL_ALTURA");
    edtVolumeMax = numero(caracteristicas, dsPadrao, "edtVolumeMax", "VL_VOLUME_MAX");
    // The volume edit is wider than the 90-pixel default and spans three grid columns, since it
    // holds the product of the three dimensions.
    edtVolumeMax->setMaximumWidth(130);
    gcar->addWidget(new QLabel(QStringLiteral("Medidas (C x L x A):"), caracteristicas), 0, 0);
    gcar->addWidget(edtComprimento, 0, 1);
    gcar->addWidget(new QLabel(QStringLiteral("cm  x"), caracteristicas), 0, 2);
    gcar->addWidget(edtLargura, 0, 3);
    gcar->addWidget(new QLabel(QStringLiteral("cm  x"), caracteristicas), 0, 4);
    gcar->addWidget(edtAltura, 0, 5);
    gcar->addWidget(new QLabel(QStringLiteral("cm"), caracteristicas), 0, 6);
    gcar->addWidget(new QLabel(QStringLiteral("Volume Máximo:"), caracteristicas), 1, 0);
    gcar->addWidget(edtVolumeMax, 1, 1, 1, 3);
    gcar->addWidget(new QLabel(QStringLiteral("cm³"), caracteristicas), 1, 4);
    ficha->addWidget(caracteristicas);
    // Only the three dimensions recalculate, and only when focus leaves them. A volume typed by
    // hand stays until a dimension is left again.
    for (DBNumberEdit* e : {edtComprimento, edtLargura, edtAltura})
        connect(e, &QLineEdit::editingFinished, this, &TfrmLocalArmazenagem::CalculaVolume);

    auto* botoes = new QHBoxLayout();
    btnDuplicar = new QPushButton(QStringLiteral("Duplicar"), tsFicha);
    btnDuplicar->setObjectName(QStringLiteral("btnDuplicar"));
    btnImprimirEtiqueta = new QPushButton(QStringLiteral("Imprimir Etiqueta"), tsFicha);
    btnImprimirEtiqueta->setObjectName(QStringLiteral("btnImprimirEtiqueta"));
    btnImprimirEtiqueta->setToolTip(QStringLiteral("Imprimir etiqueta com código de barras"));
    botoes->addStretch();
    botoes->addWidget(btnDuplicar);
    botoes->addWidget(btnImprimirEtiqueta);
    ficha->addLayout(botoes);
    ficha->addStretch();
    connect(btnDuplicar, &QPushButton::clicked, this, &TfrmLocalArmazenagem::btnDuplicarClick);
    connect(btnImprimirEtiqueta, &QPushButton::clicked, this, &TfrmLocalArmazenagem::btnImprimirEtiquetaClick);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    // The two lookup columns (lkTipoEstoque, lkResponsavel) exist only if the lookup fields were
    // added above.
    DBGrid1->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Sigla"), 80);
    DBGrid1->addColumn(QStringLiteral("DS_LOCAL_ARMAZENA"), QStringLiteral("Descrição"), 220);
    DBGrid1->addColumn(QStringLiteral("lkTipoEstoque"), QStringLiteral("Tipo de Estoque"), 130);
    DBGrid1->addColumn(QStringLiteral("CD_LOCAL"), QStringLiteral("Código do Local"), 100);
    DBGrid1->addColumn(QStringLiteral("CD_DIVISAO"), QStringLiteral("Código da Divisão"), 110);
    DBGrid1->addColumn(QStringLiteral("CD_SUB_DIVISAO"), QStringLiteral("Código da Sub-Divisão"), 130);
    DBGrid1->addColumn(QStringLiteral("lkResponsavel"), QStringLiteral("Responsável"), 200);
    tabela->addWidget(DBGrid1);
    resize(560, 470);
}

void TfrmLocalArmazenagem::AplicaLegendas()
{
    // The installation's words for the address levels; an empty one gives the screen's
    // own back (also after a caption was cleared while the program ran), on the label,
    // the grid title and the field (which the filter and sort dialogs show).
    DataSet* ds = NomeDataSet;
    // Without a data set or transaction, nothing changes and the labels keep their constructor
    // text.
    if (!ds || !ds->transaction())
        return;
    QLabel* rotulos[3] = {lblCodigoLocal, lblCodigoDivisao, lblSubDivisao};
    const char* campos[3] = {"CD_LOCAL", "CD_DIVISAO", "CD_SUB_DIVISAO"};
    const QString padroes[3] = {QStringLiteral("Código do Local"), QStringLiteral("Código da Divisão"), QStringLiteral("Código da Sub-Divisão")};
    // Starting from the defaults is what lets a blank caption restore the screen's own word.
    QString legendas[3] = {padroes[0], padroes[1], padroes[2]};
    // Only the first row returned is read; the columns come in the order of the campos array, so
    // q.value(i) pairs with campos[i].
    platform::db::Query q(*ds->transaction(), QStringLiteral(" select NM_LOCAL_ARM, NM_DIVISAO_ARM, NM_SUB_DIVISAO_ARM from tab_parametro"));
    q.open();
    // With no row, all three defaults stay. A caption of only spaces counts as empty, but a
    // non-blank caption is used as stored, spaces included.
    if (q.next())
        for (int i = 0; i < 3; ++i)
            if (const QString legenda = q.value(i).toString(); !legenda.trimmed().isEmpty())
                legendas[i] = legenda;
    q.close();
    for (int i = 0; i < 3; ++i) {
        rotulos[i]->setText(legendas[i]);
        ds->declareField(QString::fromLatin1(campos[i])).setDisplayLabel(legendas[i]);
        // The column is found by field name because the address columns sit at indexes 3 to 5 of
        // the grid, not 0 to 2.
        DBGrid1->setColumnTitle(DBGrid1->columnOfField(QString::fromLatin1(campos[i])), legendas[i]);
    }
}

void TfrmLocalArmazenagem::FormShow()
{
    // Captions are applied before the base show handler runs.
    AplicaLegendas();
    TfrmCadastroPadrao::FormShow();
}

void TfrmLocalArmazenagem::FormActivate()
{
    TfrmCadastroPadrao::FormActivate();
    // Stock types, persons and classes edited elsewhere show up.
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_TipoEstoque, dmLookUp->IBQ_Pessoas, dmLookUp->IBQ_ClassificaoABC}) {
            // Closing and reopening re-runs each lookup query, so changes to those tables are
            // picked up on every activation.
            l->close();
            l->open();
        }
}

void TfrmLocalArmazenagem::CalculaVolume()
{
    DataSet* ds = dsPadrao->dataSet();
    // Nothing to compute without an active data set that has at least one row.
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    const Value c = ds->fieldByName(QStringLiteral("VL_COMPRIMENTO")).value();
    const Value l = ds->fieldByName(QStringLiteral("VL_LARGURA")).value();
    const Value a = ds->fieldByName(QStringLiteral("VL_ALTURA")).value();
    const Decimal zero;
    if (c.isNull() || l.isNull() || a.isNull() || c.toDecimal() <= zero || l.toDecimal() <= zero || a.toDecimal() <= zero)
        return; // an earlier volume stays
    // Puts a browsed row into edit, so leaving a dimension can start an edit even when its value
    // did not change.
    if (!ds->isEditing())
        ds->edit();
    // Example: 2.5 × 3 × 4.05 = 30.375. Rescaling to four places keeps 30.3750, and rounding half
    // up to one place gives 30.4.
    const Decimal volume = (c.toDecimal() * l.toDecimal() * a.toDecimal()).rescaled(4).roundedHalfUp(1);
    ds->fieldByName(QStringLiteral("VL_VOLUME_MAX")).setValue(volume);
}

void TfrmLocalArmazenagem::btnDuplicarClick()
{
    DataSet* ds = dsPadrao->dataSet();
    Principal* p = PrincipalAtual();
    // Needs a saved row: a new row whose ID_LOCAL_ARMAZENA is still 0 cannot be duplicated. A
    // missing main window also stops here.
    if (!ds || !p || !ds->isActive() || ds->fieldByName(QStringLiteral("ID_LOCAL_ARMAZENA")).asInteger() == 0)
        return;
    if (ds->isEditing())
        p->SalvaRegistro();
    if (ds->isEditing())
        return; // the save was refused
    // Copied as they are; the code, description and subdivision are handled separately so that the
    // new row differs from the source.
    const QStringList copiados = {QStringLiteral("CD_LOCAL"), QStringLiteral("CD_DIVISAO"), QStringLiteral("ID_TP_ESTOQUE"),
                                  QStringLiteral("ID_RESPONSAVEL"), QStringLiteral("CD_CLASSE_ABC"), QStringLiteral("VL_COMPRIMENTO"),
                                  QStringLiteral("VL_LARGURA"), QStringLiteral("VL_ALTURA"), QStringLiteral("VL_VOLUME_MAX")};
    // The values are read before IncluiRegistro because inserting moves the data set to a new
    // blank row.
    QList<Value> valores;
    for (const QString& c : copiados)
        valores << ds->fieldByName(c).value();
    const QString sigla = ds->fieldByName(QStringLiteral("SG_LOCAL_ARMAZENA")).asString();
    const QString descricao = ds->fieldByName(QStringLiteral("DS_LOCAL_ARMAZENA")).asString();
    const QString subDivisao = ds->fieldByName(QStringLiteral("CD_SUB_DIVISAO")).asString();
    // If the main window does not leave the data set in Insert, the insert did not happen and
    // nothing is written.
    p->IncluiRegistro();
    if (ds->state() != platform::data::DataSetState::Insert)
        return;
    ds->fieldByName(QStringLiteral("SG_LOCAL_ARMAZENA")).setValue(avanca(sigla));
    ds->fieldByName(QStringLiteral("DS_LOCAL_ARMAZENA")).setValue(avanca(descricao));
    // A blank subdivision is copied unchanged, spaces included; otherwise its last character is
    // raised, so "1" becomes "2".
    ds->fieldByName(QStringLiteral("CD_SUB_DIVISAO")).setValue(subDivisao.trimmed().isEmpty() ? subDivisao : avanca(subDivisao));
    // valores[i] was read in the order of copiados, so the indexes match.
    for (int i = 0; i < copiados.size(); ++i)
        ds->fieldByName(copiados[i]).setValue(valores[i]);
}

void TfrmLocalArmazenagem::btnImprimirEtiquetaClick()
{
    DataSet* ds = dsPadrao->dataSet();
    Principal* p = PrincipalAtual();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // With no main window a pending edit cannot be saved, so the next check returns without
    // printing.
    if (ds->isEditing() && p)
        p->SalvaRegistro();
    if (ds->isEditing())
        return; // the save was refused
    printing::DadosEtiquetaLocal dados;
    dados.SG_LOCAL_ARMAZENA = ds->fieldByName(QStringLiteral("SG_LOCAL_ARMAZENA")).asString();
    dados.CD_LOCAL = ds->fieldByName(QStringLiteral("CD_LOCAL")).asString();
    dados.CD_DIVISAO = ds->fieldByName(QStringLiteral("CD_DIVISAO")).asString();
    dados.CD_SUB_DIVISAO = ds->fieldByName(QStringLiteral("CD_SUB_DIVISAO")).asString();
    dados.CD_CLASSE_ABC = ds->fieldByName(QStringLiteral("CD_CLASSE_ABC")).asString();
    // The captions come from the labels, so the printout uses the words AplicaLegendas last
    // applied.
    dados.legendaLocal = lblCodigoLocal->text();
    dados.legendaDivisao = lblCodigoDivisao->text();
    dados.legendaSubDivisao = lblSubDivisao->text();
    printing::ImprimeEtiquetaLocal(dados);
}
