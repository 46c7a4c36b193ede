/*
 * Lets the user pick a workbook and loads its rows into the stock document through
 * CapturaPlanilha, inside a database transaction of its own. The constructor builds the parameter
 * panel and routes the confirm button to btnConfirmarClick. That method checks the file, opens it
 * with WorkbookReader, shows the progress bar, runs the capture and commits. On a row error it
 * rolls back, shows the message and throws platform::Abort, which the button's handler catches.
 * FimCaptura restores the indicators and buttons once the run has started, and ReabreLinhas then
 * refreshes whichever open screen shows the same product list.
 */
#include "movements/TfrmCapturaProdutoExcel.h"

#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "movements/CapturaPlanilha.h"
#include "movements/TfrmLancamentoMovimento.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/db/Transaction.h"
#include "platform/sheet/SheetError.h"
#include "platform/sheet/WorkbookReader.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmPadrao.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QProgressBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QVBoxLayout>

namespace Messages = platform::widgets::Messages;
using platform::data::DataSet;

namespace {

// A check box whose caption wraps over as many lines as the width needs.
class CaixaQuebraLinha : public QCheckBox {
public:
    explicit CaixaQuebraLinha(QWidget* parent) : QCheckBox(parent)
    {
        // Preferred in both directions plus height-for-width lets the layout give the box more
        // height as its caption wraps onto more lines.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        setSizePolicy(sp);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int largura) const override
    {
        // Measures the wrapped caption in the width left after the indicator and its spacing, held
        // to at least 20 px so a narrow widget never measures into a zero or negative rect. The
        // 100000 height only bounds the measure. Example: width 300, indicator 13 and spacing 4
        // give a 283 px text width.
        const QRect r = fontMetrics().boundingRect(QRect(0, 0, std::max(larguraTexto(largura), 20), 100000),
                                                   Qt::TextWordWrap, text());
        // The extra 4 px matches the 2 px top offset that paintEvent gives both the indicator and
        // the text, plus 2 px below.
        return std::max(r.height(), indicador().height()) + 4;
    }
    // The hint is computed at a nominal 300 px width; the real height comes from heightForWidth
    // once the layout knows the width.
    QSize sizeHint() const override { return QSize(300, heightForWidth(300)); }
    QSize minimumSizeHint() const override { return QSize(100, indicador().height() + 4); }

protected:
    // The indicator and the caption are painted separately, so the caption wraps inside the same
    // width that heightForWidth measured.
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter p(this);
        QStyleOptionButton opt;
        initStyleOption(&opt);
        // The text is cleared so that the indicator primitive is drawn from this option without
        // its caption.
        opt.text.clear();
        opt.rect = QRect(QPoint(0, 2), indicador());
        p.drawPrimitive(QStyle::PE_IndicatorCheckBox, opt);
        const QRect texto(deslocamento(), 2, larguraTexto(width()), height() - 2);
        p.drawItemText(texto, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, palette(), isEnabled(), text());
    }
    // The whole widget counts as the button, so clicking any wrapped line of the caption toggles
    // the box.
    bool hitButton(const QPoint& pos) const override { return rect().contains(pos); }

private:
    QSize indicador() const
    {
        return QSize(style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, this),
                     style()->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, this));
    }
    // This is the x where the caption starts: the indicator width plus the style's label spacing.
    int deslocamento() const { return indicador().width() + style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, nullptr, this); }
    int larguraTexto(int largura) const { return largura - deslocamento(); }
};

// Hides the run's indicators however the capture ends.
struct FimCaptura {
    TfrmCapturaProdutoExcel* tela;
    // Runs whenever btnConfirmarClick leaves after the run starts, by return or by exception. The
    // buttons come back and the bar returns to 0 and hides.
    ~FimCaptura()
    {
        tela->lblAguarde->hide();
        tela->geProgresso->hide();
        tela->geProgresso->setValue(0);
        tela->btnConfirmar->setEnabled(true);
        tela->btnFechar->setEnabled(true);
    }
};

} // namespace

// Empty by default, and feArquivoBrowse then falls back to the standard open dialog.
std::function<QString(QWidget*)> TfrmCapturaProdutoExcel::escolheArquivo;

TfrmCapturaProdutoExcel::TfrmCapturaProdutoExcel(QWidget* parent) : TfrmParametroProcessamento(parent)
{
    setObjectName(QString::fromLatin1(Nome));
    setWindowTitle(QStringLiteral("Capturar Produtos da Planilha"));
    // The inherited report-name field plays no part in this screen.
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    btnConfirmar->setText(QStringLiteral("&Capturar Produtos"));

    auto* layout = new QVBoxLayout(pnlParametros);
    Label1 = new QLabel(QStringLiteral("Planilha de Produtos"), pnlParametros);
    Label1->setObjectName(QStringLiteral("Label1"));
    feArquivo = new QLineEdit(pnlParametros);
    feArquivo->setObjectName(QStringLiteral("feArquivo"));
    // Read only, so the path changes only through feArquivoBrowse and the browse action.
    feArquivo->setReadOnly(true);
    QAction* procurar = feArquivo->addAction(style()->standardIcon(QStyle::SP_DirOpenIcon), QLineEdit::TrailingPosition);
    procurar->setToolTip(QStringLiteral("Selecione o Arquivo"));
    connect(procurar, &QAction::triggered, this, &TfrmCapturaProdutoExcel::feArquivoBrowse);
    lblTitulo = new QLabel(pnlParametros);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    lblTitulo->setWordWrap(true);
    ckbContagemFisica = new CaixaQuebraLinha(pnlParametros);
    ckbContagemFisica->setObjectName(QStringLiteral("ckbContagemFisica"));
    ckbContagemFisica->setChecked(false);
    lblAguarde = new QLabel(QStringLiteral("Aguarde..."), pnlParametros);
    lblAguarde->setObjectName(QStringLiteral("lblAguarde"));
    lblAguarde->hide();
    geProgresso = new QProgressBar(pnlParametros);
    geProgresso->setObjectName(QStringLiteral("geProgresso"));
    // A 0..0 range draws a busy bar; btnConfirmarClick sets the real range before showing it.
    geProgresso->setRange(0, 0);
    geProgresso->setValue(0);
    geProgresso->hide();
    layout->addWidget(Label1);
    layout->addWidget(feArquivo);
    layout->addWidget(lblTitulo);
    layout->addWidget(ckbContagemFisica);
    layout->addStretch();
    layout->addWidget(lblAguarde);
    layout->addWidget(geProgresso);
    // Refusals show their message and then throw platform::Abort; catching it here stops it at the
    // slot. Other exceptions pass on.
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        try {
            btnConfirmarClick();
        } catch (const platform::Abort&) {
            // refused: its message was shown
        }
    });
    resize(480, 300);
}

void TfrmCapturaProdutoExcel::feArquivoBrowse()
{
    QString arquivo;
    if (escolheArquivo)
        arquivo = escolheArquivo(this);
    else
        arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Selecione o Arquivo"), QFileInfo(feArquivo->text()).path(),
                                               QStringLiteral("Planilhas do Excel (*.xlsx);;Planilhas do Excel (*.xls)"));
    // Cancelling returns an empty string, which leaves the earlier choice in place.
    if (!arquivo.isEmpty())
        feArquivo->setText(arquivo);
}

void TfrmCapturaProdutoExcel::btnConfirmarClick()
{
    const QString arquivo = feArquivo->text();
    // A path made only of spaces counts as no file.
    if (arquivo.trimmed().isEmpty()) {
        Messages::warning(QStringLiteral("Selecione o Arquivo do Excel."));
        throw platform::Abort();
    }
    if (!QFileInfo(arquivo).isFile()) {
        Messages::warning(QStringLiteral("Não foi possivel localizar o arquivo selecionado."));
        throw platform::Abort();
    }
    platform::sheet::WorkbookReader planilha;
    try {
        planilha.open(arquivo);
    } catch (const platform::sheet::SheetError&) {
        Messages::warning(QStringLiteral("O sistema não conseguiu abrir o Arquivo, verifique se existe o") + QChar(u'\r')
                          + QStringLiteral("programa Excel instalado nesta máquina."));
        throw platform::Abort();
    }

    // Declared only after the three refusals, so an early refusal never reaches the indicator
    // reset. From here on, any exit restores the screen.
    FimCaptura fim{this};
    btnConfirmar->setEnabled(false);
    btnFechar->setEnabled(false);
    lblAguarde->show();
    // One step per sheet row, with at least 1 as the maximum. Example: a sheet reporting 0 used
    // rows gives range 0..1, not the 0..0 busy bar.
    geProgresso->setRange(0, std::max(planilha.lastUsedRow(), 1));
    geProgresso->setValue(0);
    geProgresso->show();
    // Paints the label and bar before the long work starts. User input is excluded so no click can
    // re-enter the capture.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    QElapsedTimer pintura;
    pintura.start();

    // One unit of work of its own: the run commits at its end or leaves nothing.
    platform::db::Transaction transacao(TransacaoGeral().database());
    transacao.setLockTimeout(EsperaBloqueio);
    transacao.start();
    CapturaPlanilha::Parametros p;
    p.idArmazena = iidArmazena;
    p.idResponsavel = iidResponsavel;
    p.tipoMovEstoque = iidTipoMovEstoque;
    p.contagemFisica = ckbContagemFisica->isChecked();
    int linhas = 0;
    try {
        CapturaPlanilha captura(transacao, p);
        linhas = captura.Executa(
            planilha, [](const QString& texto) { Messages::warning(texto); },
            [this, &pintura] {
                // Clamped to the maximum, so more callbacks than counted rows cannot push the bar
                // past its range.
                geProgresso->setValue(std::min(geProgresso->value() + 1, geProgresso->maximum()));
                // The window repaints now and then; clicks and keys wait for the end.
                if (pintura.elapsed() >= 50) {
                    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                    pintura.restart();
                }
            });
        // The commit happens only after Executa returns normally.
        transacao.commit();
    } catch (const ErroLinhaCaptura& e) {
        // Rolls back and closes the workbook before the message. The screen stays open and its
        // indicators are reset by FimCaptura.
        transacao.rollback();
        planilha.close();
        Messages::warning(e.mensagem());
        throw platform::Abort();
    }
    planilha.close();
    // A run that added no line still ends normally: the rows are committed and the screen closes.
    if (linhas > 0)
        Messages::warning(QStringLiteral("Processamento Concluído com Sucesso"));
    else
        Messages::warning(QStringLiteral("Nenhum produto da planilha foi incluído neste documento."));
    ReabreLinhas();
    // An exit may have driven balances negative, as lines typed by hand do.
    if (linhas > 0 && iidTipoMovEstoque == -1)
        TfrmListaProdutoEstoqueNegativo::Mostra(window());
    JanelaDoForm(this)->close();
}

void TfrmCapturaProdutoExcel::ReabreLinhas()
{
    // Without the data module there is no product list to refresh.
    if (!dmPadrao)
        return;
    // Type 1 selects the entry list; any other value selects the exit list.
    DataSet* lista = iidTipoMovEstoque == 1 ? dmPadrao->IBQ_ConsultaProdutoEntrada : dmPadrao->IBQ_ConsultaProdutoSaida;
    if (Principal* principal = PrincipalAtual())
        for (QWidget* f : principal->FormsAbertos()) {
            QWidget* tela = f;
            // MDI forms sit inside a QMdiSubWindow, so the form itself is its inner widget.
            if (auto* sub = qobject_cast<QMdiSubWindow*>(f))
                tela = sub->widget();
            // The first header screen bound to the same list reopens its own lines, and the search
            // stops there.
            if (auto* cabecalho = qobject_cast<TfrmLancamentoMovimento*>(tela); cabecalho && cabecalho->ConsultaProdutos() == lista) {
                cabecalho->ReabreLinhas();
                return;
            }
        }
    // With no such screen open, the list is reopened directly, and only if it is already active.
    if (lista && lista->isActive())
        lista->reopen();
}
