/*
 * The shipment screen of orders. The first tab lists shipments, newest first, with buttons to add,
 * cancel and print one. The second tab adds or removes volumes by tracking code on the shipment
 * selected in the first tab's grid. ExpedicaoSelecionada is the one source of that shipment: when
 * it returns 0, every action returns without doing anything. Changes to shipments and volumes go
 * through ExpedicaoPedido, and each handler runs inside runIgnoringAbort, so a Messages::abort
 * after a warning only ends that handler.
 */
#include "shipping/TfrmExpedicaoPedido.h"

#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "shipping/ExpedicaoPedido.h"
#include "shipping/TfrmIncluirExpedicao.h"
#include "shipping/TfrmRelatorioExpedicaoPedido.h"
#include "stock/TdmPadrao.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::DataSource;
using platform::widgets::DBGrid;
namespace Messages = platform::widgets::Messages;

namespace {

// As wide as MOV_NF_EXPEDICAO.CD_RASTREAMENTO.
constexpr int TamanhoCodigo = 13;

// A dataset of the screen on the main window's default transaction.
DataSet* consulta(QObject* dono, const QString& nome, const QString& sql)
{
    // Without dmPadrao there is no transaction, so the dataset is built bare and only given its
    // SQL afterwards.
    platform::db::Transaction* tr = dmPadrao ? dmPadrao->IBQ_Parametros->transaction() : nullptr;
    auto* ds = tr ? new DataSet(*tr, sql, dono) : new DataSet(dono);
    if (!tr)
        ds->setSql(sql);
    ds->setObjectName(nome);
    ds->setFetchOnDemand(false);
    return ds;
}

} // namespace

TfrmExpedicaoPedido::TfrmExpedicaoPedido(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    // The report name and the inherited confirm button are hidden, because this screen acts only
    // through its own buttons.
    setObjectName(QStringLiteral("frmExpedicaoPedido"));
    setWindowTitle(QStringLiteral("Expedição de Pedidos"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    btnConfirmar->hide();

    auto botao = [](const QString& texto, const QString& nome, QWidget* pai) {
        auto* b = new QPushButton(texto, pai);
        b->setObjectName(nome);
        // Not auto-default, so Enter in the tracking code field reaches returnPressed instead of
        // pressing one of these buttons.
        b->setAutoDefault(false);
        return b;
    };

    auto* layout = new QVBoxLayout(pnlParametros);
    layout->setContentsMargins(0, 0, 0, 0);
    pc = new QTabWidget(pnlParametros);
    pc->setObjectName(QStringLiteral("pc"));
    layout->addWidget(pc);

    // ---- 1.Expedições
    tsExpedicoes = new QWidget;
    tsExpedicoes->setObjectName(QStringLiteral("tsExpedicoes"));
    // The grid relies on the descending order by DH_EXPEDICAO to show the newest shipment on top,
    // and the display format applies to that grid column.
    IBQ_Expedicao = consulta(this, QStringLiteral("IBQ_Expedicao"), QStringLiteral("select * from mov_expedicao order by dh_expedicao desc"));
    IBQ_Expedicao->declareField(QStringLiteral("DH_EXPEDICAO")).setDisplayFormat(QStringLiteral("dd/mm/yyyy hh:mm"));
    dsExpedicao = new DataSource(IBQ_Expedicao, this);
    dsExpedicao->setObjectName(QStringLiteral("dsExpedicao"));
    DBGrid1 = new DBGrid(tsExpedicoes);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsExpedicao);
    DBGrid1->setOptions(DBGrid::ReadOnlyOptions | DBGrid::RowSelect | DBGrid::AlwaysShowSelection);
    DBGrid1->setReadOnly(true);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->addColumn(QStringLiteral("ID_EXPEDICAO"), QStringLiteral("Nº Controle"), 80);
    DBGrid1->addColumn(QStringLiteral("DH_EXPEDICAO"), QStringLiteral("Data/Hora"), 120);
    DBGrid1->addColumn(QStringLiteral("NM_RESPONSAVEL_COLETA"), QStringLiteral("Nome Coletor"), 260);
    DBGrid1->addColumn(QStringLiteral("NO_CPF"), QStringLiteral("CPF Coletor"), 100);
    btnIncluirExpedicao = botao(QStringLiteral("Incluir Expedição"), QStringLiteral("btnIncluirExpedicao"), tsExpedicoes);
    btnCancelarExpedicao = botao(QStringLiteral("Cancelar Expedição"), QStringLiteral("btnCancelarExpedicao"), tsExpedicoes);
    BitBtn2 = botao(QStringLiteral("Imprimir"), QStringLiteral("BitBtn2"), tsExpedicoes);
    auto* layout1 = new QVBoxLayout(tsExpedicoes);
    layout1->addWidget(DBGrid1, 1);
    auto* botoes1 = new QHBoxLayout;
    botoes1->addWidget(btnIncluirExpedicao);
    botoes1->addWidget(btnCancelarExpedicao);
    botoes1->addWidget(BitBtn2);
    botoes1->addStretch();
    layout1->addLayout(botoes1);
    pc->addTab(tsExpedicoes, QStringLiteral("1.Expedições"));

    // ---- 2.Volumes para Expedição
    tsVolumes = new QWidget;
    tsVolumes->setObjectName(QStringLiteral("tsVolumes"));
    lblExpedicao = new QLabel(tsVolumes);
    lblExpedicao->setObjectName(QStringLiteral("lblExpedicao"));
    QFont negrito = lblExpedicao->font();
    negrito.setBold(true);
    lblExpedicao->setFont(negrito);
    rgTipoMovimento = new QGroupBox(QStringLiteral("Tipo de Movimento"), tsVolumes);
    rgTipoMovimento->setObjectName(QStringLiteral("rgTipoMovimento"));
    rbIncluirVolume = new QRadioButton(QStringLiteral("Incluir Volume"), rgTipoMovimento);
    rbIncluirVolume->setObjectName(QStringLiteral("rbIncluirVolume"));
    rbExcluirVolume = new QRadioButton(QStringLiteral("Excluir Volume"), rgTipoMovimento);
    rbExcluirVolume->setObjectName(QStringLiteral("rbExcluirVolume"));
    bgTipoMovimento = new QButtonGroup(this);
    // Ids 0 and 1 are given, but the code only ever reads whether rbExcluirVolume is checked.
    bgTipoMovimento->addButton(rbIncluirVolume, 0);
    bgTipoMovimento->addButton(rbExcluirVolume, 1);
    rbIncluirVolume->setChecked(true);
    auto* tipos = new QHBoxLayout(rgTipoMovimento);
    tipos->addWidget(rbIncluirVolume);
    tipos->addWidget(rbExcluirVolume);
    lblTipoMovimento = new QLabel(tsVolumes);
    lblTipoMovimento->setObjectName(QStringLiteral("lblTipoMovimento"));
    QFont grande = lblTipoMovimento->font();
    grande.setBold(true);
    grande.setPointSize(grande.pointSize() + 6);
    lblTipoMovimento->setFont(grande);
    lblRastreamento = new QLabel(QStringLiteral("Código de Rastreamento"), tsVolumes);
    lblRastreamento->setObjectName(QStringLiteral("lblRastreamento"));
    mskRastreamento = new QLineEdit(tsVolumes);
    mskRastreamento->setObjectName(QStringLiteral("mskRastreamento"));
    // Limits typing to the width of the tracking code column, so a longer code cannot be entered.
    mskRastreamento->setMaxLength(TamanhoCodigo);
    lblRastreamento->setBuddy(mskRastreamento);
    btnConfirmarMovimento = botao(QStringLiteral("Confirmar"), QStringLiteral("btnConfirmarMovimento"), tsVolumes);
    // The :idExpedicao parameter is bound in CarregaVolumes before each open; with no shipment
    // selected it receives 0.
    IBQ_VolumeExpedicao = consulta(
        this, QStringLiteral("IBQ_VolumeExpedicao"),
        QStringLiteral("select mne.cd_rastreamento, mc.ds_serie_nf, mc.nr_nota_fiscal, mne.ds_numero_nf, mne.no_volume, tmt.nm_modalidade"
                       " from mov_nf_expedicao mne"
                       " inner join tab_modalidade_transporte tmt on (tmt.id_modalidade_transporte = mne.id_modalidade_transporte)"
                       " inner join mov_nf_comercio mc on (mc.id_nf_comercio = mne.id_nf_comercio)"
                       " where mne.id_expedicao = :idExpedicao"
                       " order by mne.cd_rastreamento"));
    dsVolumeExpedicao = new DataSource(IBQ_VolumeExpedicao, this);
    dsVolumeExpedicao->setObjectName(QStringLiteral("dsVolumeExpedicao"));
    DBGrid2 = new DBGrid(tsVolumes);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setDataSource(dsVolumeExpedicao);
    DBGrid2->setOptions(DBGrid::ReadOnlyOptions | DBGrid::RowSelect);
    DBGrid2->setReadOnly(true);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->addColumn(QStringLiteral("CD_RASTREAMENTO"), QStringLiteral("Cód. Rastreamento"), 120);
    DBGrid2->addColumn(QStringLiteral("DS_SERIE_NF"), QStringLiteral("Série"), 50);
    DBGrid2->addColumn(QStringLiteral("NR_NOTA_FISCAL"), QStringLiteral("Nº Doc"), 70);
    DBGrid2->addColumn(QStringLiteral("DS_NUMERO_NF"), QStringLiteral("Nº NF"), 80);
    DBGrid2->addColumn(QStringLiteral("NO_VOLUME"), QStringLiteral("Volume"), 60);
    DBGrid2->addColumn(QStringLiteral("NM_MODALIDADE"), QStringLiteral("Modalidade"), 180);
    auto* layout2 = new QVBoxLayout(tsVolumes);
    layout2->addWidget(lblExpedicao);
    auto* movimento = new QHBoxLayout;
    movimento->addWidget(rgTipoMovimento);
    movimento->addWidget(lblTipoMovimento, 1, Qt::AlignCenter);
    layout2->addLayout(movimento);
    auto* codigo = new QHBoxLayout;
    codigo->addWidget(lblRastreamento);
    codigo->addWidget(mskRastreamento, 1);
    codigo->addWidget(btnConfirmarMovimento);
    layout2->addLayout(codigo);
    layout2->addWidget(DBGrid2, 1);
    pc->addTab(tsVolumes, QStringLiteral("2.Volumes para Expedição"));

    // Runs once before any click, so the label starts as the green "INCLUIR VOLUME" that matches
    // the checked rbIncluirVolume.
    rgTipoMovimentoClick();

    connect(bgTipoMovimento, &QButtonGroup::idClicked, this, [this] { rgTipoMovimentoClick(); });
    // Also listening to toggles keeps the label right when the check changes without a click;
    // running twice is harmless because the handler only reads the current state.
    connect(bgTipoMovimento, &QButtonGroup::idToggled, this, [this] { rgTipoMovimentoClick(); });
    // Typed in upper case.
    connect(mskRastreamento, &QLineEdit::textEdited, this, [this](const QString& texto) {
        // Returning early when the text is already upper case avoids a needless setText.
        // Otherwise, for example, typing "ab1" becomes "AB1" with the cursor put back where it
        // was, because setText would move it to the end.
        const QString maiusculas = texto.toUpper();
        if (maiusculas == texto)
            return;
        const int cursor = mskRastreamento->cursorPosition();
        mskRastreamento->setText(maiusculas);
        mskRastreamento->setCursorPosition(cursor);
    });
    // Enter in the code field does the same as Confirmar, so codes can be entered one after
    // another.
    connect(mskRastreamento, &QLineEdit::returnPressed, this, [this] { platform::runIgnoringAbort([this] { btnConfirmarMovimentoClick(); }); });
    connect(btnConfirmarMovimento, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnConfirmarMovimentoClick(); }); });
    connect(btnIncluirExpedicao, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnIncluirExpedicaoClick(); }); });
    connect(btnCancelarExpedicao, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnCancelarExpedicaoClick(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { BitBtn2Click(); }); });
    connect(pc, &QTabWidget::currentChanged, this, [this](int pagina) { platform::runIgnoringAbort([this, pagina] { pcChange(pagina); }); });

    resize(640, 420);
}

TfrmExpedicaoPedido::~TfrmExpedicaoPedido()
{
    // Both datasets are closed explicitly when the screen is destroyed.
    IBQ_VolumeExpedicao->close();
    IBQ_Expedicao->close();
}

void TfrmExpedicaoPedido::FormShow()
{
    TfrmParametroProcessamento::FormShow();
    // The base FormShow decides the access permission; without it, no shipment is loaded.
    if (!PermissaoAcesso)
        return;
    CarregaExpedicoes();
}

int TfrmExpedicaoPedido::ExpedicaoSelecionada() const
{
    // Returns 0 when the dataset is closed, has no rows or has no current record; callers treat 0
    // as "nothing selected".
    if (!IBQ_Expedicao->isActive() || IBQ_Expedicao->isEmpty() || IBQ_Expedicao->recNo() < 0)
        return 0;
    return int(IBQ_Expedicao->fieldByName(QStringLiteral("ID_EXPEDICAO")).asInteger());
}

void TfrmExpedicaoPedido::CarregaExpedicoes(int expedicao)
{
    IBQ_Expedicao->close();
    IBQ_Expedicao->open();
    IBQ_Expedicao->fetchAll();
    // The dataset is reopened and then repositioned on the given shipment. If locate fails, for
    // example because that shipment no longer exists, the first row is selected. With 0, no
    // repositioning happens.
    if (expedicao != 0 && !IBQ_Expedicao->locate(QStringLiteral("ID_EXPEDICAO"), {platform::db::Value(expedicao)}))
        IBQ_Expedicao->first();
}

void TfrmExpedicaoPedido::CarregaVolumes()
{
    const int expedicao = ExpedicaoSelecionada();
    if (expedicao == 0) {
        // With no shipment the header is cleared, but the volumes query is still reopened below,
        // with parameter 0.
        lblExpedicao->clear();
    } else {
        const auto campo = [this](const char* nome) { return IBQ_Expedicao->fieldByName(QString::fromLatin1(nome)).value(); };
        // For shipment 12 the header reads "Expedição Nº: 12 - " followed by the date and time,
        // the collector's name and the CPF as formatted by FormataCNPJCPF, separated by " - ".
        lblExpedicao->setText(QStringLiteral("Expedição Nº: ") + QString::number(expedicao) + QStringLiteral(" - ")
                              + platform::data::formatDateTime(QStringLiteral("dd/mm/yyyy hh:nn:ss"), campo("DH_EXPEDICAO").toDateTime())
                              + QStringLiteral(" - ") + campo("NM_RESPONSAVEL_COLETA").toString() + QStringLiteral(" - ")
                              + FormataCNPJCPF(campo("NO_CPF").toString()));
    }
    IBQ_VolumeExpedicao->close();
    IBQ_VolumeExpedicao->setParam(QStringLiteral("idExpedicao"), expedicao);
    IBQ_VolumeExpedicao->open();
}

void TfrmExpedicaoPedido::rgTipoMovimentoClick()
{
    // The mode is inclusion unless Excluir is checked; inclusion is shown in green (0, 128, 0) and
    // exclusion in red.
    const bool inclui = !rbExcluirVolume->isChecked();
    lblTipoMovimento->setText(inclui ? QStringLiteral("INCLUIR VOLUME") : QStringLiteral("EXCLUIR VOLUME"));
    QPalette cor = lblTipoMovimento->palette();
    cor.setColor(QPalette::WindowText, inclui ? QColor(0, 0x80, 0) : QColor(0xff, 0, 0));
    lblTipoMovimento->setPalette(cor);
}

void TfrmExpedicaoPedido::pcChange(int pagina)
{
    // Volumes are reloaded only when this tab becomes current, so the list follows whichever
    // shipment is selected on the first tab at that moment.
    if (pc->widget(pagina) == tsVolumes) {
        CarregaVolumes();
        mskRastreamento->setFocus();
    }
}

void TfrmExpedicaoPedido::btnIncluirExpedicaoClick()
{
    const int nova = TfrmIncluirExpedicao::Abre(window());
    // After adding, a non-zero result from Abre selects the new shipment; otherwise the shipment
    // selected before is kept after the reload.
    CarregaExpedicoes(nova != 0 ? nova : ExpedicaoSelecionada());
}

void TfrmExpedicaoPedido::btnCancelarExpedicaoClick()
{
    const int expedicao = ExpedicaoSelecionada();
    if (expedicao == 0)
        return;
    // Nothing is cancelled unless the operator confirms the question.
    if (!Messages::question(QStringLiteral("Deseja excluir esta Expedição?"), Messages::Icon::Warning))
        return;
    ExpedicaoPedido::Cancela(expedicao);
    // Reloading without an id leaves the cursor wherever the reopen puts it, because the cancelled
    // shipment can no longer be located.
    CarregaExpedicoes();
}

void TfrmExpedicaoPedido::BitBtn2Click()
{
    const int expedicao = ExpedicaoSelecionada();
    if (expedicao == 0)
        return;
    const QStringList pendencias = ExpedicaoPedido::Pendencias(expedicao);
    if (!pendencias.isEmpty()) {
        // Every pending issue is shown before aborting, so the operator sees them all at once.
        // Neither Conclui nor the report runs while any issue remains.
        for (const QString& mensagem : pendencias)
            Messages::warning(mensagem);
        Messages::abort();
    }
    // The shipment is concluded before its report is loaded and previewed.
    ExpedicaoPedido::Conclui(expedicao);
    RelatorioEmExecucao<TfrmRelatorioExpedicaoPedido> relatorio(frmRelatorioExpedicaoPedido);
    relatorio->Carrega(expedicao);
    relatorio->Visualiza(TfrmRelatorioExpedicaoPedido::Caption(), window());
}

void TfrmExpedicaoPedido::btnConfirmarMovimentoClick()
{
    const int expedicao = ExpedicaoSelecionada();
    if (expedicao == 0)
        return;
    // The code is trimmed before the empty check, so a field holding only spaces gets the warning.
    // The warning returns focus to the field and abort ends the handler.
    const QString codigo = mskRastreamento->text().trimmed();
    if (codigo.isEmpty()) {
        Messages::warning(QStringLiteral("Informe o Código de Rastreamento."));
        mskRastreamento->setFocus();
        Messages::abort();
    }
    // The radio choice is read at confirmation time, so switching the mode affects only the next
    // code confirmed.
    const ExpedicaoPedido::Resultado resultado = rbExcluirVolume->isChecked() ? ExpedicaoPedido::ExcluiVolume(expedicao, codigo)
                                                                               : ExpedicaoPedido::IncluiVolume(expedicao, codigo);
    // An empty message from Mensagem means success. Any other message is a refusal: it is shown
    // and the handler is aborted, leaving the code in the field so it can be corrected.
    const QString recusa = ExpedicaoPedido::Mensagem(resultado);
    if (!recusa.isEmpty()) {
        Messages::warning(recusa);
        Messages::abort();
    }
    // Only after success is the grid reloaded and the field cleared and refocused, ready for the
    // next code.
    CarregaVolumes();
    mskRastreamento->clear();
    mskRastreamento->setFocus();
}
