/*
 * The labelling dialog for one order. Abre sets the order and calls FormShow, which refreshes the
 * modality list, preselects the modality of the order's carrier and shows the order's number. Each
 * window activation reads the list again through event and FormActivate. "Imprimir" checks the
 * volume count and the modality, then checks the modality's tracking range. It writes the
 * labelling with GravaEtiquetagem in a transaction of its own, reads the label data back and
 * prints one job per volume before accepting. Refusals end through Messages::abort, which the
 * button's lambda catches, so the dialog stays open for a correction.
 */
#include "shipping/TfrmParEtiquetaExpedicao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "printing/Etiquetas.h"
#include "printing/Transporte.h"
#include "shipping/EtiquetaExpedicao.h"
#include "stock/TdmLookUp.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <optional>

using platform::data::DataSet;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;
using platform::widgets::DBLookupComboBox;
namespace Messages = platform::widgets::Messages;

// Empty unless a test sets it; Abre then runs exec().
std::function<void(TfrmParEtiquetaExpedicao&)> TfrmParEtiquetaExpedicao::executa;

namespace {

// Matches the field's three-character limit.
constexpr int MaximoVolumes = 999;

[[noreturn]] void recusa(const QString& mensagem, QWidget* foco = nullptr)
{
    Messages::warning(mensagem);
    if (foco)
        foco->setFocus();
    Messages::abort();
}

// The volume count typed: digits only, 0 to 999; nothing otherwise.
std::optional<int> quantidadeVolumes(const QString& texto)
{
    // Blanks around the number are ignored: " 12 " gives 12.
    const QString t = texto.trimmed();
    // More than three characters is refused before conversion, so "1000" fails here.
    if (t.isEmpty() || t.size() > 3)
        return std::nullopt;
    // Digits only, so "-5", "+5" and "1.5" are refused even where toInt would parse them. Zero is
    // accepted.
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const int n = t.toInt();
    if (n > MaximoVolumes)
        return std::nullopt;
    return n;
}

} // namespace

TfrmParEtiquetaExpedicao::TfrmParEtiquetaExpedicao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmParEtiquetaExpedicao"));
    setWindowTitle(QStringLiteral("Etiqueta para Expedição"));
    setModal(true);

    auto rotulo = [this](const QString& texto, QWidget* parceiro, const QString& nome) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setBuddy(parceiro);
        return l;
    };

    mskQtdeVolume = new QLineEdit(this);
    mskQtdeVolume->setObjectName(QStringLiteral("mskQtdeVolume"));
    mskQtdeVolume->setMaxLength(3);
    lkModalidadeTransporte = new DBLookupComboBox(this);
    lkModalidadeTransporte->setObjectName(QStringLiteral("lkModalidadeTransporte"));
    // Without dmLookUp the combo has no list, and FormActivate then skips the refresh.
    lkModalidadeTransporte->setListDataSet(dmLookUp ? dmLookUp->IBQ_ModalidadeTransporte : nullptr);
    lkModalidadeTransporte->setKeyField(QStringLiteral("ID_MODALIDADE_TRANSPORTE"));
    lkModalidadeTransporte->setListField(QStringLiteral("NM_MODALIDADE"));
    ckbAR = new QCheckBox(QStringLiteral("Com AR"), this);
    ckbAR->setObjectName(QStringLiteral("ckbAR"));
    mskNumNF = new QLineEdit(this);
    mskNumNF->setObjectName(QStringLiteral("mskNumNF"));
    mskNumNF->setMaxLength(10);
    mskNumNF->setReadOnly(true);
    // Read-only and reachable only by click, so the number can be selected but Tab skips it.
    mskNumNF->setFocusPolicy(Qt::ClickFocus);
    QPalette cinza = mskNumNF->palette();
    cinza.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
    mskNumNF->setPalette(cinza);
    btnImprimirEtiqueta = new QPushButton(QStringLiteral("Imprimir"), this);
    btnImprimirEtiqueta->setObjectName(QStringLiteral("btnImprimirEtiqueta"));
    btnImprimirEtiqueta->setAutoDefault(false);

    auto* campos = new QGridLayout;
    campos->addWidget(rotulo(QStringLiteral("Qtde de Volume"), mskQtdeVolume, QStringLiteral("lblQtdeVolume")), 0, 0);
    campos->addWidget(mskQtdeVolume, 1, 0);
    campos->addWidget(rotulo(QStringLiteral("Modalidade de Transporte"), lkModalidadeTransporte, QStringLiteral("lblModalidadeTransporte")),
                      0, 1);
    campos->addWidget(lkModalidadeTransporte, 1, 1);
    campos->addWidget(ckbAR, 2, 0);
    campos->addWidget(rotulo(QStringLiteral("Nº NF"), mskNumNF, QStringLiteral("lblNumNF")), 2, 1);
    campos->addWidget(mskNumNF, 3, 1);
    campos->setColumnStretch(1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(btnImprimirEtiqueta);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(botoes);

    setTabOrder(mskQtdeVolume, lkModalidadeTransporte);
    setTabOrder(lkModalidadeTransporte, ckbAR);
    setTabOrder(ckbAR, btnImprimirEtiqueta);

    // Only the abort raised by refusals is swallowed; any other exception goes on to the caller.
    connect(btnImprimirEtiqueta, &QPushButton::clicked, this, [this] {
        try {
            btnImprimirEtiquetaClick();
        } catch (const platform::Abort&) {
        }
    });

    setFixedSize(sizeHint().expandedTo(QSize(380, 160)));
}

void TfrmParEtiquetaExpedicao::Abre(int iidOperacaoComercial)
{
    TfrmParEtiquetaExpedicao f(QApplication::activeWindow());
    // Set before FormShow, because both of its queries filter on this order.
    f.iidOperacaoComercial = iidOperacaoComercial;
    f.FormShow();
    if (executa)
        executa(f);
    else
        f.exec();
}

void TfrmParEtiquetaExpedicao::FormShow()
{
    // Refreshes the list before the preselection below, so the key is looked up in the current
    // modalities.
    FormActivate();
    Transaction& tr = TransacaoGeral();
    {
        // The left join still returns a row when the carrier has no modality, with a null id, so
        // nothing is preselected. With several modalities the lowest id is chosen. A missing order
        // returns no row.
        Query q(tr, QStringLiteral(" select tmt.id_modalidade_transporte from mov_nf_comercio mc left join tab_modalidade_transporte tmt"
                                   " on (tmt.id_transportador = mc.id_transportadora) where mc.id_nf_comercio = :PEDIDO"
                                   " order by tmt.id_modalidade_transporte"));
        q.setParam(QStringLiteral("PEDIDO"), iidOperacaoComercial);
        q.open();
        if (q.next() && !q.value(0).isNull())
            lkModalidadeTransporte->setKeyValue(q.value(0));
    }
    {
        Query q(tr, QStringLiteral(" select ds_numero from mov_nf_comercio where id_nf_comercio = :PEDIDO"));
        q.setParam(QStringLiteral("PEDIDO"), iidOperacaoComercial);
        q.open();
        // Empty when the order is missing or its number is null.
        mskNumNF->setText(q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString());
    }
    mskQtdeVolume->setFocus();
}

void TfrmParEtiquetaExpedicao::FormActivate()
{
    // Modalities registered or renamed meanwhile show up.
    if (DataSet* lista = lkModalidadeTransporte->listDataSet()) {
        // The chosen key is saved before the list closes and set again after it reopens.
        const Value escolhida = lkModalidadeTransporte->keyValue();
        lista->close();
        lista->open();
        lkModalidadeTransporte->setKeyValue(escolhida);
    }
}

bool TfrmParEtiquetaExpedicao::event(QEvent* e)
{
    // Runs on every activation, for example when the operator comes back from another window.
    if (e->type() == QEvent::WindowActivate)
        FormActivate();
    return QDialog::event(e);
}

void TfrmParEtiquetaExpedicao::btnImprimirEtiquetaClick()
{
    // The window processes pending messages while the labels go out: a second
    // click meanwhile must not start another labelling of the same order.
    if (!btnImprimirEtiqueta->isEnabled())
        return;
    // The destructor enables the button again on every exit: return, refusal or exception.
    struct Bloqueio {
        QPushButton* botao;
        ~Bloqueio() { botao->setEnabled(true); }
    } bloqueio{btnImprimirEtiqueta};
    btnImprimirEtiqueta->setEnabled(false);

    // The count is checked before anything is written.
    const std::optional<int> volumes = quantidadeVolumes(mskQtdeVolume->text());
    if (!volumes)
        recusa(QStringLiteral("Informe a Qtde de Volume."), mskQtdeVolume);
    const Value modalidade = lkModalidadeTransporte->keyValue();
    if (modalidade.isNull())
        recusa(QStringLiteral("Informe a Modalidade de Transporte."), lkModalidadeTransporte);

    // Read after the input checks, so a bad count or a missing modality never touches the range.
    const SaldoFaixaRastreamento faixa = ConsultaFaixaRastreamento(TransacaoGeral(), int(modalidade.toInteger()));
    if (!faixa.existe) {
        // Removed by the commercial module since the list was read.
        FormActivate();
        recusa(QStringLiteral("Informe a Modalidade de Transporte."), lkModalidadeTransporte);
    }
    // A run never draws past the range's maximum: NO_MAXIMO - NO_PROXIMO_NUMERO + 1 numbers are left.
    if (!faixa.definida || faixa.total < 0 || *volumes > faixa.total + 1)
        recusa(SemCodigoRastreamento());
    // Only a warning: the labelling goes on when the range's total is 50 or less.
    if (faixa.total <= 50)
        Messages::warning(PoucosCodigosRastreamento());

    Etiquetagem e;
    e.pedido = iidOperacaoComercial;
    e.modalidade = int(modalidade.toInteger());
    e.volumes = *volumes;
    e.comAR = ckbAR->isChecked();
    e.numeroNF = mskNumNF->text();
    e.data = Hoje();
    // The cancellation of the earlier labels, the new volumes, the range and the
    // order's transport data are one unit: a failure leaves all of them as they were.
    Transaction tr(TransacaoGeral().database());
    // Waits on locks held elsewhere are limited to EsperaBloqueio.
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    try {
        GravaEtiquetagem(tr, e);
        tr.commit();
    } catch (const RecusaEtiquetagem& r) {
        tr.rollback();
        recusa(r.mensagem());
    } catch (...) {
        // Other failures are rolled back only if the transaction is still active, then passed on.
        if (tr.isActive())
            tr.rollback();
        throw;
    }

    // Read back after the commit, one row per volume, through the general transaction.
    const QList<printing::DadosEtiquetaExpedicao> etiquetas = DadosEtiquetasExpedicao(TransacaoGeral(), iidOperacaoComercial);
    QList<QByteArray> trabalhos;
    QStringList nomes;
    for (const printing::DadosEtiquetaExpedicao& d : etiquetas) {
        trabalhos << printing::EtiquetaExpedicao(d);
        // Each job is named after its volume and the count, for example "3 / 5".
        nomes << d.NO_VOLUME + QStringLiteral(" / ") + d.QT_VOLUME;
    }
    printing::ImprimeTrabalhos(trabalhos, nomes, printing::ArquivoTrabalho::Expedicao);
    // Closes only after the jobs were sent; every refusal above leaves the dialog open.
    accept();
}
