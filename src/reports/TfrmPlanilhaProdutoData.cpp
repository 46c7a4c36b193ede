/*
 * Provides the shared parameter screen for spreadsheets of one product from a date; each subclass
 * supplies NomeProposto and btnConfirmarClick. The constructor builds two tabs and links the name
 * and code lookups. It connects both lookups and the date so that any change rewrites the sheet
 * name through PropoeNome. VerificaProduto and VerificaData return the checked choices or send the
 * user back to the first tab, and AbreProgresso returns a progress window that is already shown.
 */
#include "reports/TfrmPlanilhaProdutoData.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/PlanilhaExcel.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmPlanilhaProdutoData::TfrmPlanilhaProdutoData(const QString& nome, const QString& titulo, const QString& rotuloData, QWidget* parent)
    : TfrmParametroProcessamento(parent)
{
    setObjectName(nome);
    setWindowTitle(titulo);
    btnConfirmar->setText(QStringLiteral("&Gerar Planilha"));

    PageControl1 = new QTabWidget(pnlParametros);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* painel = new QVBoxLayout(pnlParametros);
    painel->setContentsMargins(0, 0, 0, 0);
    painel->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("1. Parâmetros Gerais"));
    lblData = Rotulo(TabSheet1, QStringLiteral("lblData"), rotuloData);
    dtInicial = Data(TabSheet1, QStringLiteral("dtInicial"));
    lblNomeProduto = Rotulo(TabSheet1, QStringLiteral("lblNomeProduto"), QStringLiteral("Nome do Produto"));
    lkNomeProduto = Lookup(TabSheet1, QStringLiteral("lkNomeProduto"), dmLookUp ? dmLookUp->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                           QStringLiteral("NM_PRODUTO"), false);
    lblCodigoProduto = Rotulo(TabSheet1, QStringLiteral("lblCodigoProduto"), QStringLiteral("Código do Produto"));
    lkCodigoProduto = Lookup(TabSheet1, QStringLiteral("lkCodigoProduto"), dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                             QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"), false);
    auto* g1 = new QGridLayout(TabSheet1);
    g1->addWidget(lblData, 0, 0);
    g1->addWidget(dtInicial, 0, 1);
    g1->addWidget(lblNomeProduto, 1, 0);
    g1->addWidget(lkNomeProduto, 1, 1, 1, 2);
    g1->addWidget(lblCodigoProduto, 2, 0);
    g1->addWidget(lkCodigoProduto, 2, 1);
    g1->setColumnStretch(2, 1);
    g1->setRowStretch(3, 1);
    lblData->setBuddy(dtInicial);
    lblNomeProduto->setBuddy(lkNomeProduto);
    lblCodigoProduto->setBuddy(lkCodigoProduto);
    // LigaProduto keeps both lookups on one product, which is why VerificaProduto reads only the
    // code box.
    LigaProduto(lkNomeProduto, lkCodigoProduto);

    // The sheet's name is typed on the second page.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("2. Outras Opções"));
    // The base form's name label and field are placed in the second tab's grid and made visible
    // there.
    lblNomeRelatorio->setText(QStringLiteral("Nome da Planilha"));
    auto* g2 = new QGridLayout(TabSheet2);
    g2->addWidget(lblNomeRelatorio, 0, 0);
    g2->addWidget(mskNomeRelatorio, 0, 1);
    g2->setColumnStretch(1, 1);
    g2->setRowStretch(1, 1);
    lblNomeRelatorio->show();
    mskNomeRelatorio->show();

    // Each of these changes replaces whatever name the user typed with a fresh proposal.
    connect(lkNomeProduto, &platform::widgets::DBLookupComboBox::keyValueChanged, this, &TfrmPlanilhaProdutoData::PropoeNome);
    connect(lkCodigoProduto, &platform::widgets::DBLookupComboBox::keyValueChanged, this, &TfrmPlanilhaProdutoData::PropoeNome);
    connect(dtInicial, &platform::widgets::DBDateEdit::dateChanged, this, &TfrmPlanilhaProdutoData::PropoeNome);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(520, 240);
}

QString TfrmPlanilhaProdutoData::CodigoNoNome(const QString& codigo)
{
    // A backslash survives the symbol remover; no file name may hold it, nor
    // the other characters the spreadsheet routine's name check refuses.
    static const QString proibidos = QStringLiteral("\\/:*?\"<>|");
    QString limpo;
    // A character is kept only if it is not in proibidos, is not a control character below 0x20
    // and is not 0x7F. A code left by RetiraSimbolos as "A\B" becomes "AB", and a 40-character
    // result keeps only its first 30 characters.
    for (const QChar c : RetiraSimbolos(codigo)) {
        if (!proibidos.contains(c) && c.unicode() >= 0x20 && c.unicode() != 0x7F)
            limpo += c;
    }
    return limpo.left(30);
}

void TfrmPlanilhaProdutoData::PropoeNome()
{
    mskNomeRelatorio->setText(NomeProposto());
}

void TfrmPlanilhaProdutoData::FormShow()
{
    // The date is set before the name is proposed, and PropoeNome is also called directly, so the
    // first proposal uses today's date even if no change signal arrives.
    dtInicial->setDate(Hoje());
    PageControl1->setCurrentWidget(TabSheet1);
    PropoeNome();
    TfrmParametroProcessamento::FormShow();
}

void TfrmPlanilhaProdutoData::FormActivate()
{
    TfrmParametroProcessamento::FormActivate();
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkNomeProduto, lkCodigoProduto});
}

std::int64_t TfrmPlanilhaProdutoData::VerificaProduto()
{
    const platform::db::Value produto = lkCodigoProduto->keyValue();
    // The user is sent to the first tab and the code box even when the second tab is showing,
    // since the product is chosen there.
    if (produto.isNull()) {
        Messages::warning(QStringLiteral("Selecione um produto"));
        PageControl1->setCurrentWidget(TabSheet1);
        lkCodigoProduto->setFocus();
        Messages::abort();
    }
    return produto.toInteger();
}

QDate TfrmPlanilhaProdutoData::VerificaData(const QString& mensagem)
{
    const QDate data = dtInicial->date();
    // Only an invalid date is refused; any valid date, past or future, passes.
    if (!data.isValid()) {
        Messages::warning(mensagem);
        PageControl1->setCurrentWidget(TabSheet1);
        dtInicial->setFocus();
        Messages::abort();
    }
    return data;
}

TfrmProgresso* TfrmPlanilhaProdutoData::AbreProgresso(const QString& titulo, int maximo)
{
    // The window is created without a parent, so the caller owns it and must close and delete it
    // when the generation ends.
    auto* progresso = new TfrmProgresso();
    progresso->setWindowTitle(QStringLiteral("Aguarde ..."));
    progresso->lblTitulo->setText(titulo);
    progresso->lblRodape->setText(QStringLiteral("Aguarde o processamento..."));
    // The bar starts at 0 of maximo, and the caller advances it.
    progresso->ggProgresso->setRange(0, maximo);
    progresso->ggProgresso->setValue(0);
    progresso->show();
    return progresso;
}
