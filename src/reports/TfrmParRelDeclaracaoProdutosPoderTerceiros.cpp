/*
 * Collects a representative and a position date, then opens and previews the declaration of
 * products held by third parties. FormShow resets the date to today each time the form appears,
 * and FormActivate reloads the representative lookup once access is confirmed. btnConfirmarClick
 * checks the date and opens the report with the statement from its own Consulta. It then sets the
 * position caption and previews the report.
 */
#include "reports/TfrmParRelDeclaracaoProdutosPoderTerceiros.h"

#include "common/Relogio.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioDeclaracaoProdutosPoderTerceiros.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelDeclaracaoProdutosPoderTerceiros::TfrmParRelDeclaracaoProdutosPoderTerceiros(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelDeclaracaoProdutosPoderTerceiros"));
    setWindowTitle(QStringLiteral("Declaração de Produtos em Poder de Terceiros"));
    mskNomeRelatorio->setText(QStringLiteral("Declaração de Produtos em Poder de Terceiros"));

    QWidget* p = pnlParametros;
    lblRepresentante = Rotulo(p, QStringLiteral("lblRepresentante"), QStringLiteral("Representante"));
    // Representatives are picked from the salespeople list by their search name.
    lkRepresentante = Lookup(p, QStringLiteral("lkRepresentante"), dmLookUp ? dmLookUp->IBQ_Vendedor : nullptr, QStringLiteral("ID_PESSOA"),
                             QStringLiteral("NM_PESQUISA"), true);
    lblPosicaoEstoque = Rotulo(p, QStringLiteral("lblPosicaoEstoque"), QStringLiteral("Posição de Estoque no dia"));
    dtPosicaoEstoque = Data(p, QStringLiteral("dtPosicaoEstoque"));
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblRepresentante, 0, 0);
    grade->addWidget(lkRepresentante, 0, 1, 1, 2);
    grade->addWidget(lblPosicaoEstoque, 1, 0);
    grade->addWidget(dtPosicaoEstoque, 1, 1);
    grade->setColumnStretch(2, 1);
    lblRepresentante->setBuddy(lkRepresentante);
    lblPosicaoEstoque->setBuddy(dtPosicaoEstoque);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(460, 200);
}

void TfrmParRelDeclaracaoProdutosPoderTerceiros::FormShow()
{
    // Each showing starts from today's date, before the base FormShow runs.
    dtPosicaoEstoque->setDate(Hoje());
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelDeclaracaoProdutosPoderTerceiros::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // Without access permission, the representative list is left as it is.
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkRepresentante});
}

void TfrmParRelDeclaracaoProdutosPoderTerceiros::btnConfirmarClick()
{
    const QDate posicao = dtPosicaoEstoque->date();
    // An empty or invalid date is refused. Unlike the other consignment forms, this one also
    // focuses the date field so the user can correct it.
    if (!posicao.isValid()) {
        Messages::warning(QStringLiteral("Informe a data da posição do estoque"));
        dtPosicaoEstoque->setFocus();
        Messages::abort();
    }
    RelatorioEmExecucao<TfrmRelatorioDeclaracaoProdutosPoderTerceiros> relatorio(frmRelatorioDeclaracaoProdutosPoderTerceiros);
    relatorio->AbreRelatorio(TfrmRelatorioDeclaracaoProdutosPoderTerceiros::Consulta(posicao, lkRepresentante->keyValue()),
                             QStringLiteral("Nenhum registro encontrado"));
    // The caption is the date field's text as displayed.
    relatorio->qrlPosicao->text = dtPosicaoEstoque->text();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
