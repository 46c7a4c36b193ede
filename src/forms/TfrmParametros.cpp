/*
 * Implements the non-register standard screens (report, processing and plain) on a shared base,
 * plus a progress dialog. TfrmFormBase runs FormShow once at the first show and then FormActivate;
 * later activations come from AtivaTela or, outside an MDI area, from WindowActivate. The screen's
 * family decides how much of the main window's toolbar it hides, and which open screens keep the
 * record buttons when it closes. The report and processing screens differ only in their confirm
 * button's text and their family. TfrmProgresso publishes itself through the global frmProgresso
 * while it lives.
 */
#include "forms/TfrmParametros.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "forms/LayoutIni.h"
#include "forms/Principal.h"
#include "forms/TfrmCadastroPadrao.h"
#include "platform/os/System.h"
#include "platform/widgets/IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Set by the newest TfrmProgresso and cleared by its destructor; null while no dialog exists.
TfrmProgresso* frmProgresso = nullptr;

namespace {

// The screens whose presence keeps the record buttons, for each family's close:
// register and report screens, or register and processing screens; a form
// without a standard base counts for all of them.
bool contaParaFamilia(QWidget* w, TfrmFormBase::Familia familia)
{
    // Example: when a processing screen closes while a report screen stays open, the report counts
    // false. The record buttons go unless a register, processing or non-standard screen remains.
    if (qobject_cast<TfrmCadastroPadrao*>(w))
        return true;
    auto* base = qobject_cast<TfrmFormBase*>(w);
    if (!base)
        return true;
    if (familia == TfrmFormBase::Familia::Processamento)
        return base->familia() == TfrmFormBase::Familia::Processamento;
    return base->familia() == TfrmFormBase::Familia::Relatorio;
}

} // namespace

TfrmFormBase::TfrmFormBase(Familia familia, QWidget* parent) : QWidget(parent), familia_(familia)
{
    // Esc closes the screen from any of its controls; the other record keys do nothing here
    // (they must not reach a register screen behind this one).
    PreviaTeclas(this, [this](int tecla, int) {
        if (tecla != Qt::Key_Escape)
            return false;
        JanelaDoForm(this)->close();
        return true;
    });
}

void TfrmFormBase::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    if (!mostrado_) {
        mostrado_ = true;
        projeto_ = size(); // the design size: what the screen set before it was shown
        FormShow();
        // A refused screen is already going away and must not take the toolbar.
        if (!fechando_)
            FormActivate();
    }
}

bool TfrmFormBase::event(QEvent* e)
{
    // Inside the main window the MDI area tells which screen is active (AtivaTela).
    if (e->type() == QEvent::WindowActivate && mostrado_ && !fechando_ && !qobject_cast<QMdiSubWindow*>(parentWidget()))
        FormActivate();
    return QWidget::event(e);
}

void TfrmFormBase::AtivaTela()
{
    // Before the first show, or while closing, an activation does nothing.
    if (mostrado_ && !fechando_)
        FormActivate();
}

void TfrmFormBase::FormShow()
{
    Principal* principal = PrincipalAtual();
    // With no main window every right is granted. A refusal sets fechando_, so the close that
    // follows skips FormClose.
    PermissaoAcesso = !principal || principal->VerificaPermissoes(this);
    if (!PermissaoAcesso) {
        fechando_ = true;
        FechaSemPermissao(this);
        return;
    }
    // The saved layout is applied and then written straight back, so a missing or damaged entry is
    // replaced by the current geometry.
    LeCFG();
    GravaCFG();
    if (principal)
        principal->PcPermissaoAcesso(this, int(familia_));
}

void TfrmFormBase::FormActivate()
{
    if (!PermissaoAcesso)
        return;
    Principal* principal = PrincipalAtual();
    if (!principal)
        return;
    // Session user -2 registers the screen's components and keeps the control panel.
    const bool cadastro = Sessao().codusuario == -2;
    if (cadastro)
        principal->IncluiObjetos(this);
    // The record commands no longer act on the register screen behind this one.
    principal->SemDadosAtivos();
    if (familia_ == Familia::Relatorio)
        return; // hands over no data source and leaves the toolbar shown
    if (!cadastro)
        principal->MostraPainelControle(false);
    // Processing screens also hide the Excel button; plain ones hide only the record buttons and
    // the control panel.
    principal->MostraBotoesRegistro(false);
    if (familia_ == Familia::Processamento)
        principal->MostraBotaoExcel(false);
}

void TfrmFormBase::LeCFG()
{
    platform::IniFile ini(platform::os::programIniPath(CaminhoExecutavel()));
    QWidget* w = JanelaDoForm(this);
    // Only the "Ficha" key is read; an empty value leaves the design layout.
    const QString valor = ini.readString(objectName(), QStringLiteral("Ficha"));
    if (valor.isEmpty())
        return;
    // A damaged value leaves the screen as designed; GravaCFG then mends it.
    if (familia_ == Familia::Padrao) {
        if (const std::optional<QPoint> posicao = LePosicaoTela(valor))
            w->move(*posicao); // the size stays the design size
        return;
    }
    const std::optional<LayoutTela> layout = LeLayoutTela(valor);
    if (!layout)
        return;
    // The frame is the sub-window's border around the form, so the window never shrinks below the
    // designed form. Example: a design of 400×300, a border of 8×30 and a saved 350×250 give
    // 408×330 at the saved position.
    const QSize frame = w->size() - size();
    const int height = std::max(layout->geometria.height(), projeto_.height() + frame.height());
    const int width = std::max(layout->geometria.width(), projeto_.width() + frame.width());
    w->setGeometry(layout->geometria.left(), layout->geometria.top(), width, height);
}

void TfrmFormBase::GravaCFG()
{
    platform::IniFile ini(platform::os::programIniPath(CaminhoExecutavel()));
    const QWidget* w = JanelaDoForm(this);
    // A plain screen also writes FichaTabela "0", the record page, under the same key a register
    // screen uses.
    if (familia_ == Familia::Padrao)
        ini.writeString(objectName(), QStringLiteral("FichaTabela"), QStringLiteral("0"));
    // This is the same "y,x,height,width" text as a register screen's record page.
    ini.writeString(objectName(), QStringLiteral("Ficha"),
                    QStringLiteral("%1,%2,%3,%4").arg(w->y()).arg(w->x()).arg(w->height()).arg(w->width()));
}

void TfrmFormBase::closeEvent(QCloseEvent* e)
{
    // fechando_ comes from a refusal or an earlier close, so a repeated close is accepted at once.
    if (fechando_ || FormClose()) {
        e->accept();
        return;
    }
    e->ignore();
}

bool TfrmFormBase::FormClose()
{
    Principal* principal = PrincipalAtual();
    // fechando_ is set first. This FormClose always returns true; a refused screen skips only the
    // toolbar and layout steps.
    fechando_ = true;
    if (principal && PermissaoAcesso) {
        // The record buttons go when no other standard screen remains.
        const bool outro = familia_ == Familia::Processamento
                               ? OutroFormAberto(this, [](QWidget* f) { return contaParaFamilia(f, Familia::Processamento); })
                               : OutroFormAberto(this, [](QWidget* f) { return contaParaFamilia(f, Familia::Relatorio); });
        if (!outro) {
            principal->MostraBotoesRegistro(false);
            if (familia_ == Familia::Processamento)
                principal->MostraBotaoExcel(false);
            principal->MostraPainelControle(true);
        }
    }
    // A refused screen leaves its saved layout untouched.
    if (PermissaoAcesso)
        GravaCFG();
    return true;
}

// ------------------------------------------------------------------ report and processing

TfrmParametroRelatorio::TfrmParametroRelatorio(QWidget* parent) : TfrmParametroRelatorio(Familia::Relatorio, parent) {}

// Both public constructors end here; the family is fixed for the screen's life.
TfrmParametroRelatorio::TfrmParametroRelatorio(Familia familia, QWidget* parent) : TfrmFormBase(familia, parent)
{
    setWindowTitle(QStringLiteral("Relatório"));
    auto* layout = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    lblNomeRelatorio = new QLabel(QStringLiteral("Nome do Relatório"), this);
    lblNomeRelatorio->setObjectName(QStringLiteral("lblNomeRelatorio"));
    mskNomeRelatorio = new QLineEdit(this);
    mskNomeRelatorio->setObjectName(QStringLiteral("mskNomeRelatorio"));
    mskNomeRelatorio->setFocusPolicy(Qt::ClickFocus); // not a tab stop
    topo->addWidget(lblNomeRelatorio);
    topo->addWidget(mskNomeRelatorio);
    layout->addLayout(topo);
    pnlParametros = new QWidget(this);
    pnlParametros->setObjectName(QStringLiteral("pnlParametros"));
    layout->addWidget(pnlParametros, 1);
    Bevel1 = new QFrame(this);
    Bevel1->setFrameShape(QFrame::HLine);
    layout->addWidget(Bevel1);
    pnlBotoes = new QWidget(this);
    auto* botoes = new QHBoxLayout(pnlBotoes);
    botoes->addStretch();
    // The family chooses the confirm button's text; no action is connected to the button here.
    btnConfirmar = new QPushButton(familia == Familia::Processamento ? QStringLiteral("&Processar") : QStringLiteral("&Imprimir"), pnlBotoes);
    btnConfirmar->setObjectName(QStringLiteral("btnConfirmar"));
    btnFechar = new QPushButton(QStringLiteral("&Fechar"), pnlBotoes);
    btnFechar->setObjectName(QStringLiteral("btnFechar"));
    botoes->addWidget(btnConfirmar);
    botoes->addWidget(btnFechar);
    layout->addWidget(pnlBotoes);
    // Fechar closes the frame window, so it goes through closeEvent and FormClose like any other
    // close.
    connect(btnFechar, &QPushButton::clicked, this, [this] { JanelaDoForm(this)->close(); });
}

TfrmParametroProcessamento::TfrmParametroProcessamento(QWidget* parent) : TfrmParametroRelatorio(Familia::Processamento, parent)
{
    setWindowTitle(QStringLiteral("Processamento"));
}

TfrmFormPadrao::TfrmFormPadrao(QWidget* parent) : TfrmFormBase(Familia::Padrao, parent)
{
    setWindowTitle(QStringLiteral("Form Padrão"));
}

// ------------------------------------------------------------------ progress

TfrmProgresso::TfrmProgresso(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmProgresso"));
    // The dialog deletes itself when closed, and its destructor then clears frmProgresso.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    ggProgresso = new QProgressBar(this);
    ggProgresso->setObjectName(QStringLiteral("ggProgresso"));
    lblRodape = new QLabel(this);
    lblRodape->setObjectName(QStringLiteral("lblRodape"));
    layout->addWidget(lblTitulo);
    layout->addWidget(ggProgresso);
    layout->addWidget(lblRodape);
    setFixedWidth(420);
    if (const QScreen* s = QApplication::primaryScreen())
        move(s->availableGeometry().center() - QPoint(210, 50));
    frmProgresso = this;
}

TfrmProgresso::~TfrmProgresso()
{
    // Only the dialog that frmProgresso still points at clears it, so an older dialog closing late
    // leaves a newer one published.
    if (frmProgresso == this)
        frmProgresso = nullptr;
}

void TfrmProgresso::Avanca()
{
    // A gauge not started yet stands at its minimum.
    const int atual = ggProgresso->value() < ggProgresso->minimum() ? ggProgresso->minimum() : ggProgresso->value();
    // Example: with a range of 0 to 10 and the bar not started, the value becomes 1.
    ggProgresso->setValue(atual + 1);
    // User input is excluded, so the gauge repaints during a long task without letting clicks or
    // keys act on the screen mid-task.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
