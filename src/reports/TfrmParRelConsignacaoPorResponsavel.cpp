/*
 * Collects a responsible person and a position date, then opens and previews the
 * consignment-by-responsible report. FormShow resets the date to today each time the form appears,
 * and FormActivate reloads the people lookup once access is confirmed. btnConfirmarClick checks
 * the date and gives it to the report. It opens the report with the statement from the report's
 * own Consulta, sets the position caption and previews the result.
 */
#include "reports/TfrmParRelConsignacaoPorResponsavel.h"

#include "common/Relogio.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioConsignacaoPorResponsavel.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelConsignacaoPorResponsavel::TfrmParRelConsignacaoPorResponsavel(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelConsignacaoPorResponsavel"));
    setWindowTitle(QStringLiteral("Relatório de Consignação por Responsável"));
    mskNomeRelatorio->setText(QStringLiteral("Consignação por Responsável"));

    QWidget* p = pnlParametros;
    lblResponsavel = Rotulo(p, QStringLiteral("lblResponsavel"), QStringLiteral("Responsável"));
    // The responsible person is picked from the people list by its search name.
    lkResponsavel = Lookup(p, QStringLiteral("lkResponsavel"), dmLookUp ? dmLookUp->IBQ_Pessoas : nullptr, QStringLiteral("ID_PESSOA"),
                           QStringLiteral("NM_PESQUISA"), true);
    lblPosicaoEstoque = Rotulo(p, QStringLiteral("lblPosicaoEstoque"), QStringLiteral("Posição do Estoque no dia"));
    dtPosicaoEstoque = Data(p, QStringLiteral("dtPosicaoEstoque"));
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblResponsavel, 0, 0);
    grade->addWidget(lkResponsavel, 0, 1, 1, 2);
    grade->addWidget(lblPosicaoEstoque, 1, 0);
    grade->addWidget(dtPosicaoEstoque, 1, 1);
    grade->setColumnStretch(2, 1);
    lblResponsavel->setBuddy(lkResponsavel);
    lblPosicaoEstoque->setBuddy(dtPosicaoEstoque);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(460, 200);
}

void TfrmParRelConsignacaoPorResponsavel::FormShow()
{
    // Each showing starts from today's date, before the base FormShow runs.
    dtPosicaoEstoque->setDate(Hoje());
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelConsignacaoPorResponsavel::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // Without access permission, the people list is left as it is.
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkResponsavel});
}

void TfrmParRelConsignacaoPorResponsavel::btnConfirmarClick()
{
    const QDate posicao = dtPosicaoEstoque->date();
    // An empty or invalid date is refused with a warning before the report form is used.
    if (!posicao.isValid()) {
        Messages::warning(QStringLiteral("Informe a data da posição do estoque."));
        Messages::abort();
    }
    RelatorioEmExecucao<TfrmRelatorioConsignacaoPorResponsavel> relatorio(frmRelatorioConsignacaoPorResponsavel);
    // The report receives the date value before it is opened; it receives the displayed text only
    // afterwards, as a caption.
    relatorio->dDataPosicao = posicao;
    relatorio->AbreRelatorio(TfrmRelatorioConsignacaoPorResponsavel::Consulta(posicao, lkResponsavel->keyValue()),
                             QStringLiteral("Nenhum registro encontrado."));
    // The caption is the date field's text as displayed.
    relatorio->qrlPosicao->text = dtPosicaoEstoque->text();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
