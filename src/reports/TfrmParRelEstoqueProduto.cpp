/*
 * Builds the parameter form of one product's stock report, optionally limited to one stock type;
 * on confirm it opens the report and fills its header from the form. The constructor lays out the
 * code, name and stock-type boxes and links the name and code boxes through LigaProduto.
 * FormActivate reopens all three lists whenever the form is activated with access allowed.
 */
#include "reports/TfrmParRelEstoqueProduto.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioEstoqueProduto.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelEstoqueProduto::TfrmParRelEstoqueProduto(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelEstoqueProduto"));
    setWindowTitle(QStringLiteral("Relatório de Estoque Físico do Produto e Tipo de Estoque"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Estoque Físico do Produto e Tipo de Estoque"));

    QWidget* p = pnlParametros;
    lblCodigoProduto = Rotulo(p, QStringLiteral("lblCodigoProduto"), QStringLiteral("Codigo do Produto"));
    lkCodigoProduto = Lookup(p, QStringLiteral("lkCodigoProduto"), dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                             QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"), false);
    lblProduto = Rotulo(p, QStringLiteral("lblProduto"), QStringLiteral("Nome do Produto"));
    lkProduto = Lookup(p, QStringLiteral("lkProduto"), dmLookUp ? dmLookUp->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"), false);
    lblTipoEstoque = Rotulo(p, QStringLiteral("lblTipoEstoque"), QStringLiteral("Tipo de Estoque"));
    // Stock type is the one optional choice here, so its key may still be null on confirm.
    lkTipoEstoque = Lookup(p, QStringLiteral("lkTipoEstoque"), dmLookUp ? dmLookUp->IBQ_TipoEstoque : nullptr,
                           QStringLiteral("ID_TP_ESTOQUE"), QStringLiteral("DS_TP_ESTOQUE"), true);
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblCodigoProduto, 0, 0);
    grade->addWidget(lkCodigoProduto, 0, 1);
    grade->addWidget(lblProduto, 1, 0);
    grade->addWidget(lkProduto, 1, 1, 1, 2);
    grade->addWidget(lblTipoEstoque, 2, 0);
    grade->addWidget(lkTipoEstoque, 2, 1);
    grade->setColumnStretch(2, 1);
    lblCodigoProduto->setBuddy(lkCodigoProduto);
    lblProduto->setBuddy(lkProduto);
    lblTipoEstoque->setBuddy(lkTipoEstoque);
    LigaProduto(lkProduto, lkCodigoProduto);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 200);
}

void TfrmParRelEstoqueProduto::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkCodigoProduto, lkProduto, lkTipoEstoque});
}

void TfrmParRelEstoqueProduto::btnConfirmarClick()
{
    const platform::db::Value produto = lkProduto->keyValue();
    // Only the name box's key is read; the code box plays no part in the check.
    if (produto.isNull()) {
        // The focus stays where it is.
        Messages::warning(QStringLiteral("Informe o Produto"));
        Messages::abort();
    }
    const std::int64_t idProduto = produto.toInteger();
    RelatorioEmExecucao<TfrmRelatorioEstoqueProduto> relatorio(frmRelatorioEstoqueProduto);
    // The stock-type key is passed as is, null included.
    relatorio->AbreRelatorio(TfrmRelatorioEstoqueProduto::Consulta(idProduto, lkTipoEstoque->keyValue()),
                             QStringLiteral("Nenhum registro encontrado."));
    relatorio->qrlProduto->text = lkProduto->displayValue();
    // The code label is looked up from the id, not taken from the code box.
    relatorio->qrlCodigo->text = TfrmRelatorioEstoqueProduto::CodigoProduto(idProduto);
    relatorio->qrlTipoEstoque->text = lkTipoEstoque->displayValue();
    // Shown under the report name typed on the form.
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
