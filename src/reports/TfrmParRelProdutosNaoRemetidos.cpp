/*
 * Builds and runs the parameter form of the report on products not remitted: a closing period, a
 * reference date, and optional reason and product filters. The constructor lays out a five-row
 * grid and ties the product name and code lookups through LigaProduto. FormShow sets all three
 * dates to today, and FormActivate reopens the three lookup lists. btnConfirmarClick checks the
 * dates, appends the filters and the lines from Fechamento to SelectBase, opens the report and
 * copies the dates into its header before the preview.
 */
#include "reports/TfrmParRelProdutosNaoRemetidos.h"

#include "common/Relogio.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioProdutosNaoRemetidos.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelProdutosNaoRemetidos::TfrmParRelProdutosNaoRemetidos(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelProdutosNaoRemetidos"));
    setWindowTitle(QStringLiteral("Relatório de Produtos não Remetidos"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Produtos não Remetidos"));

    QWidget* p = pnlParametros;
    TdmLookUp* lk = dmLookUp;
    lblPeriodo = Rotulo(p, QStringLiteral("lblPeriodo"), QStringLiteral("Pedidos Baixados de "));
    dtInicial = Data(p, QStringLiteral("dtInicial"));
    lblA = Rotulo(p, QStringLiteral("lblA"), QStringLiteral("a"));
    dtFinal = Data(p, QStringLiteral("dtFinal"));
    lblReferencia = Rotulo(p, QStringLiteral("lblReferencia"), QStringLiteral("Data de Referência"));
    dtReferencia = Data(p, QStringLiteral("dtReferencia"));
    lblMotivo = Rotulo(p, QStringLiteral("lblMotivo"), QStringLiteral("Motivo"));
    lkMotivo = Lookup(p, QStringLiteral("lkMotivo"), lk ? lk->IBQ_MotivoMovimento : nullptr, QStringLiteral("ID_MOTIVO_MOV"),
                      QStringLiteral("DS_MOTIVO_MOV"), true);
    lblProduto = Rotulo(p, QStringLiteral("lblProduto"), QStringLiteral("Nome do Produto"));
    lkProduto = Lookup(p, QStringLiteral("lkProduto"), lk ? lk->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"), true);
    lblCodigoProduto = Rotulo(p, QStringLiteral("lblCodigoProduto"), QStringLiteral("Código do Produto"));
    lkCodigoProduto = Lookup(p, QStringLiteral("lkCodigoProduto"), lk ? lk->IBQ_CodigoProduto : nullptr, QStringLiteral("ID_PRODUTO"),
                             QStringLiteral("CD_PRODUTO"), true);

    // Columns 1 and 3 hold the two period dates and stretch alike; the lookups span columns 1 to 3
    // below them.
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblPeriodo, 0, 0);
    grade->addWidget(dtInicial, 0, 1);
    grade->addWidget(lblA, 0, 2, Qt::AlignCenter);
    grade->addWidget(dtFinal, 0, 3);
    grade->addWidget(lblReferencia, 1, 0);
    grade->addWidget(dtReferencia, 1, 1);
    grade->addWidget(lblMotivo, 2, 0);
    grade->addWidget(lkMotivo, 2, 1, 1, 3);
    grade->addWidget(lblProduto, 3, 0);
    grade->addWidget(lkProduto, 3, 1, 1, 3);
    grade->addWidget(lblCodigoProduto, 4, 0);
    grade->addWidget(lkCodigoProduto, 4, 1, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    lblPeriodo->setBuddy(dtInicial);
    lblReferencia->setBuddy(dtReferencia);
    lblMotivo->setBuddy(lkMotivo);
    lblProduto->setBuddy(lkProduto);
    lblCodigoProduto->setBuddy(lkCodigoProduto);

    LigaProduto(lkProduto, lkCodigoProduto);
    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 280);
}

void TfrmParRelProdutosNaoRemetidos::FormShow()
{
    dtInicial->setDate(Hoje());
    dtFinal->setDate(Hoje());
    dtReferencia->setDate(Hoje());
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelProdutosNaoRemetidos::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // The three lists are reopened only when PermissaoAcesso holds after the base FormActivate.
    ReabreListas({lkMotivo, lkProduto, lkCodigoProduto});
}

void TfrmParRelProdutosNaoRemetidos::btnConfirmarClick()
{
    // The dates are checked one at a time, before the report object is taken, and a failed check
    // shows its warning without moving focus to the field.
    const QDate inicial = dtInicial->date(), final = dtFinal->date(), referencia = dtReferencia->date();
    if (!inicial.isValid()) {
        Messages::warning(QStringLiteral("Informe a data inicial"));
        Messages::abort();
    }
    if (!final.isValid()) {
        Messages::warning(QStringLiteral("Informe a data final"));
        Messages::abort();
    }
    if (!referencia.isValid()) {
        Messages::warning(QStringLiteral("Informe a data de referência"));
        Messages::abort();
    }

    RelatorioEmExecucao<TfrmRelatorioProdutosNaoRemetidos> relatorio(frmRelatorioProdutosNaoRemetidos);
    ConsultaRelatorio consulta(TfrmRelatorioProdutosNaoRemetidos::SelectBase(inicial, final, referencia));
    consulta.chave(QStringLiteral("ma.id_motivo"), lkMotivo->keyValue());
    // Only lkProduto's key filters the product; lkCodigoProduto shares its ID_PRODUTO key field
    // and is not passed.
    consulta.chave(QStringLiteral("map.id_produto"), lkProduto->keyValue());
    // The lines from Fechamento are appended one by one, in the order returned and after both
    // filters, so they end the query text.
    for (const QString& l : TfrmRelatorioProdutosNaoRemetidos::Fechamento())
        consulta.linha(l);
    relatorio->AbreRelatorio(consulta, QStringLiteral("Nenhum Registro Encontrado"));
    // The header labels take the date fields' displayed text once the report is open, not the
    // QDate values read above.
    relatorio->qrlDataInicial->text = dtInicial->text();
    relatorio->qrlDataFinal->text = dtFinal->text();
    relatorio->qrlDataReferencia->text = dtReferencia->text();
    // The preview title is the text in mskNomeRelatorio, which the constructor sets to the
    // report's name.
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
