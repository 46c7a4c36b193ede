/*
 * A parameter form that prints or previews one volume label for a storage location and a product
 * presentation. It reuses TfrmParametroProcessamento's panels, with two lookup combos in the
 * parameter panel. FormShow takes the presentation's caption from tab_parametro, FormActivate
 * reads both lists again, and CarregaCampos preselects idLocal and sgApresentacao. Both buttons go
 * through Imprime, which checks the choices, reads the location again and builds the label from
 * the location row and the parameter row.
 */
#include "shipping/TfrmParImprimirEtiquetaVolume.h"

#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "printing/Etiquetas.h"
#include "printing/Transporte.h"
#include "stock/TdmLookUp.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

using platform::data::DataSet;
using platform::widgets::DBLookupComboBox;
namespace Messages = platform::widgets::Messages;

namespace {

// Each combo offers a "<Nenhum>" empty choice, so a selection can be cleared.
DBLookupComboBox* lookup(QWidget* pai, const char* nome, DataSet* lista, const char* chave, const char* mostra)
{
    auto* c = new DBLookupComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setListDataSet(lista);
    c->setKeyField(QString::fromLatin1(chave));
    c->setListField(QString::fromLatin1(mostra));
    c->setEmptyText(QStringLiteral("<Nenhum>"));
    c->setEmptyChoice(true);
    return c;
}

} // namespace

TfrmParImprimirEtiquetaVolume::TfrmParImprimirEtiquetaVolume(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QStringLiteral("frmParImprimirEtiquetaVolume"));
    setWindowTitle(QStringLiteral("Imprimir Etiqueta do Volume"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    auto* campos = new QFormLayout(pnlParametros);
    lblLocal = new QLabel(QStringLiteral("Local"), pnlParametros);
    lblLocal->setObjectName(QStringLiteral("lblLocal"));
    lkLocal = lookup(pnlParametros, "lkLocal", dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr, "ID_LOCAL_ARMAZENA",
                     "SG_LOCAL_ARMAZENA");
    lblLocal->setBuddy(lkLocal);
    campos->addRow(lblLocal, lkLocal);
    lblApresentacao = new QLabel(QStringLiteral("Apresentação"), pnlParametros);
    lblApresentacao->setObjectName(QStringLiteral("lblApresentacao"));
    lkApresentacao = lookup(pnlParametros, "lkApresentacao", dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr,
                            "SG_APRES_PRODUTO", "DS_APRES_PRODUTO");
    lblApresentacao->setBuddy(lkApresentacao);
    campos->addRow(lblApresentacao, lkApresentacao);

    btnConfirmar->setText(QStringLiteral("&Imprimir"));
    btnVisualizar = new QPushButton(QStringLiteral("&Visualizar"), pnlBotoes);
    btnVisualizar->setObjectName(QStringLiteral("btnVisualizar"));
    // Put second in the inherited button row, which is cast to a QHBoxLayout.
    static_cast<QHBoxLayout*>(pnlBotoes->layout())->insertWidget(1, btnVisualizar);
    // A refusal's abort ends only the click; the form stays open.
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnConfirmarClick(); }); });
    connect(btnVisualizar, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnVisualizarClick(); }); });
    resize(420, 170);
}

void TfrmParImprimirEtiquetaVolume::FormShow()
{
    DataSet parametro;
    AbreConsulta(parametro, QStringLiteral(" select DS_APRESENTACAO from tab_parametro"));
    // With no parameter row the caption is empty, and the default label stays.
    const QString legenda = parametro.isEmpty() ? QString() : parametro.fieldByName(QStringLiteral("DS_APRESENTACAO")).asString();
    parametro.close();
    // A blank caption keeps "Apresentação". The label text also feeds the warning in Imprime.
    if (!legenda.trimmed().isEmpty())
        lblApresentacao->setText(legenda);
    // The base FormShow runs after the relabelling.
    TfrmParametroProcessamento::FormShow();
}

void TfrmParImprimirEtiquetaVolume::FormActivate()
{
    TfrmParametroProcessamento::FormActivate();
    // Without access the lists are not reopened.
    if (!PermissaoAcesso)
        return;
    // Locations and presentations registered meanwhile show up.
    for (DBLookupComboBox* c : {lkLocal, lkApresentacao}) {
        if (DataSet* lista = c->listDataSet()) {
            const platform::db::Value escolhido = c->keyValue();
            lista->close();
            lista->open();
            c->setKeyValue(escolhido);
        }
    }
}

void TfrmParImprimirEtiquetaVolume::CarregaCampos()
{
    // 0 and an empty code mean no preset, so the combo keeps its current value.
    if (idLocal != 0)
        lkLocal->setKeyValue(idLocal);
    if (!sgApresentacao.isEmpty())
        lkApresentacao->setKeyValue(sgApresentacao);
}

void TfrmParImprimirEtiquetaVolume::btnConfirmarClick()
{
    Imprime(false);
}

void TfrmParImprimirEtiquetaVolume::btnVisualizarClick()
{
    Imprime(true);
}

void TfrmParImprimirEtiquetaVolume::Imprime(bool visualizar)
{
    const platform::db::Value local = lkLocal->keyValue();
    if (local.isNull()) {
        Messages::warning(QStringLiteral("Informe o Local"));
        lkLocal->setFocus();
        Messages::abort();
    }
    // An empty presentation key is refused with the form's own caption, for example "Informe o(a)
    // Apresentação".
    const QString apresentacao = lkApresentacao->keyValue().toString();
    if (apresentacao.isEmpty()) {
        Messages::warning(QStringLiteral("Informe o(a) ") + lblApresentacao->text());
        lkApresentacao->setFocus();
        Messages::abort();
    }
    // The printer warning comes for preview as well as print, before any query.
    Messages::warning(printing::AvisoImpressora());

    DataSet parametro;
    AbreConsulta(parametro, QStringLiteral(" select NM_LOCAL_ARM, NM_DIVISAO_ARM, NM_SUB_DIVISAO_ARM, DS_APRESENTACAO from tab_parametro"));
    // The location is read again by its id, for its codes and its code.
    DataSet armazena(TransacaoGeral(),
                     QStringLiteral(" select ID_LOCAL_ARMAZENA, SG_LOCAL_ARMAZENA, DS_LOCAL_ARMAZENA, ID_TP_ESTOQUE, CD_LOCAL, CD_DIVISAO,"
                                    " CD_SUB_DIVISAO from tab_local_armazena where ID_LOCAL_ARMAZENA = :ID_LOCAL_ARMAZENA"));
    armazena.setParam(QStringLiteral("ID_LOCAL_ARMAZENA"), local);
    armazena.open();
    if (armazena.isEmpty()) {
        // Deleted by another workstation since the list was read: no location is chosen.
        lkLocal->setKeyValue(platform::db::Value());
        Messages::warning(QStringLiteral("Informe o Local"));
        Messages::abort();
    }
    auto texto = [](const DataSet& ds, const char* campo) { return ds.fieldByName(QString::fromLatin1(campo)).asString(); };
    printing::DadosEtiquetaVolume d;
    d.SG_LOCAL_ARMAZENA = texto(armazena, "SG_LOCAL_ARMAZENA");
    d.SG_APRES_PRODUTO = apresentacao;
    d.CD_LOCAL = texto(armazena, "CD_LOCAL");
    d.CD_DIVISAO = texto(armazena, "CD_DIVISAO");
    d.CD_SUB_DIVISAO = texto(armazena, "CD_SUB_DIVISAO");
    // Without a parameter row the four caption fields keep their defaults.
    if (!parametro.isEmpty()) {
        d.NM_LOCAL_ARM = texto(parametro, "NM_LOCAL_ARM");
        d.NM_DIVISAO_ARM = texto(parametro, "NM_DIVISAO_ARM");
        d.NM_SUB_DIVISAO_ARM = texto(parametro, "NM_SUB_DIVISAO_ARM");
        d.DS_APRESENTACAO = texto(parametro, "DS_APRESENTACAO");
    }
    armazena.close();
    parametro.close();
    // One job only; visualizar chooses preview instead of printing.
    printing::ImprimeTrabalho(printing::EtiquetaVolume(d), printing::ArquivoTrabalho::Etiqueta, visualizar);
}
