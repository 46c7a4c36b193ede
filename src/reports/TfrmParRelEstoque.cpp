/*
 * Builds the parameter form of one product's stock report and, on confirm, runs two reports for
 * that product: its stock per location and a summary, shown together under the report name typed
 * on the form. The constructor lays out a code box and a name box, both keyed on ID_PRODUTO.
 * FormActivate reopens their lists each time the form is activated, but only when access is
 * allowed.
 */
#include "reports/TfrmParRelEstoque.h"

#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioEstoque.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelEstoque::TfrmParRelEstoque(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelEstoque"));
    setWindowTitle(QStringLiteral("Relatório de Estoque Físico do Produto"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Estoque Físico do Produto"));

    QWidget* p = pnlParametros;
    lblCodigoProduto = Rotulo(p, QStringLiteral("lblCodigoProduto"), QStringLiteral("Codigo do Produto"));
    // When dmLookUp is null, the box is built with no list data set.
    lkCodigoProduto = Lookup(p, QStringLiteral("lkCodigoProduto"), dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                             QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"), false);
    lblProduto = Rotulo(p, QStringLiteral("lblProduto"), QStringLiteral("Nome do Produto"));
    lkProduto = Lookup(p, QStringLiteral("lkProduto"), dmLookUp ? dmLookUp->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"), false);
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblCodigoProduto, 0, 0);
    grade->addWidget(lkCodigoProduto, 0, 1);
    grade->addWidget(lblProduto, 1, 0);
    grade->addWidget(lkProduto, 1, 1, 1, 2);
    grade->setColumnStretch(2, 1);
    lblCodigoProduto->setBuddy(lkCodigoProduto);
    lblProduto->setBuddy(lkProduto);
    // LigaProduto receives the name box and the code box; the confirm step reads the product only
    // from the name box.
    LigaProduto(lkProduto, lkCodigoProduto);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 180);
}

void TfrmParRelEstoque::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkCodigoProduto, lkProduto});
}

void TfrmParRelEstoque::btnConfirmarClick()
{
    // The product is required, and abort ends the click here, so the id below is never taken from
    // a null key.
    const platform::db::Value produto = lkProduto->keyValue();
    if (produto.isNull()) {
        Messages::warning(QStringLiteral("Selecione um Produto."));
        lkProduto->setFocus();
        Messages::abort();
    }
    const std::int64_t idProduto = produto.toInteger();
    RelatorioEmExecucao<TfrmRelatorioEstoque> locais(frmRelatorioEstoque);
    RelatorioEmExecucao<TfrmRelatorioEstoque2> resumo(frmRelatorioEstoque2);
    locais->AbreRelatorio(TfrmRelatorioEstoque::Consulta(idProduto), QStringLiteral("Nenhum registro encontrado."));
    resumo->AbreRelatorio(TfrmRelatorioEstoque2::Consulta(idProduto));
    // The product header is filled from the id after both statements are opened.
    locais->CabecalhoProduto(idProduto);
    if (locais->lblTitulo)
        locais->lblTitulo->text = mskNomeRelatorio->text();
    TfrmRelatorioPadrao::VisualizaComposto(mskNomeRelatorio->text(), {&*locais, &*resumo}, window());
}
