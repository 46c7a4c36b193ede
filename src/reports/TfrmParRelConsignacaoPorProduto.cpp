/*
 * Collects a position date and an optional product group, then opens and previews the
 * consignment-by-product report with them. Each time the form appears, FormShow refreshes the
 * group caption from the installation's parameters and resets the date to today. FormActivate
 * reloads the group lookup once access is confirmed. btnConfirmarClick checks the date and builds
 * the statement through the report's own Consulta. It then copies the captions into the report
 * before previewing it.
 */
#include "reports/TfrmParRelConsignacaoPorProduto.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioConsignacaoPorProduto.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelConsignacaoPorProduto::TfrmParRelConsignacaoPorProduto(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelConsignacaoPorProduto"));
    setWindowTitle(QStringLiteral("Relatório de Consignação por Produto na Armazenagem"));
    mskNomeRelatorio->setText(QStringLiteral("Consignação por Produto"));

    QWidget* p = pnlParametros;
    lblPosicaoEstoque = Rotulo(p, QStringLiteral("lblPosicaoEstoque"), QStringLiteral("Posição do Estoque no dia"));
    dtPosicaoEstoque = Data(p, QStringLiteral("dtPosicaoEstoque"));
    lblGrupoProduto = Rotulo(p, QStringLiteral("lblGrupoProduto"), QStringLiteral("Grupo do Produto"));
    // When dmLookUp is absent, the lookup has no list.
    lkGrupoProduto = Lookup(p, QStringLiteral("lkGrupoProduto"), dmLookUp ? dmLookUp->IBQ_GrupoProduto : nullptr,
                            QStringLiteral("ID_GR_PRODUTO"), QStringLiteral("NM_GR_PRODUTO"), true);
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblPosicaoEstoque, 0, 0);
    grade->addWidget(dtPosicaoEstoque, 0, 1);
    grade->addWidget(lblGrupoProduto, 1, 0);
    grade->addWidget(lkGrupoProduto, 1, 1, 1, 2);
    grade->setColumnStretch(2, 1);
    lblPosicaoEstoque->setBuddy(dtPosicaoEstoque);
    lblGrupoProduto->setBuddy(lkGrupoProduto);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(460, 200);
}

void TfrmParRelConsignacaoPorProduto::FormShow()
{
    // The caption is read again on every showing; btnConfirmarClick copies it into the report's
    // group and total labels.
    lblGrupoProduto->setText(BuscaLegendaParametro(QStringLiteral("NM_GRUPO_PRODUTO")));
    dtPosicaoEstoque->setDate(Hoje());
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelConsignacaoPorProduto::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // Without access permission, the group list is left as it is.
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkGrupoProduto});
}

void TfrmParRelConsignacaoPorProduto::btnConfirmarClick()
{
    const QDate posicao = dtPosicaoEstoque->date();
    // An empty or invalid date is refused with a warning before the report form is used.
    if (!posicao.isValid()) {
        Messages::warning(QStringLiteral("Informe a data da posição do estoque."));
        Messages::abort();
    }
    RelatorioEmExecucao<TfrmRelatorioConsignacaoPorProduto> relatorio(frmRelatorioConsignacaoPorProduto);
    relatorio->AbreRelatorio(TfrmRelatorioConsignacaoPorProduto::Consulta(posicao, lkGrupoProduto->keyValue()),
                             QStringLiteral("Nenhum registro encontrado."));
    // The report shows the date field's text as displayed, not a reformatted QDate.
    relatorio->qrlPosicao->text = dtPosicaoEstoque->text();
    relatorio->lblGrupo->text = lblGrupoProduto->text();
    // A caption of Grupo gives "Total p/ Grupo".
    relatorio->lblTotalGrupo->text = QStringLiteral("Total p/ ") + lblGrupoProduto->text();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
