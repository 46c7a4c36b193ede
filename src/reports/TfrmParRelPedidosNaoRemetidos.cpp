/*
 * Builds and runs the parameter form of the report on orders not remitted: a closing period, a
 * reference date, seven optional lookups and a choice of four sort orders. The constructor places
 * the two date rows by hand and the eight label-and-field rows in a loop, and ties the product
 * name and code lookups through LigaProduto. FormShow sets all three dates to today and picks the
 * first sort order, and FormActivate reopens the lists. btnConfirmarClick checks the dates,
 * appends each filter and the chosen order by to SelectBase, opens the report and copies the three
 * dates into its header before previewing.
 */
#include "reports/TfrmParRelPedidosNaoRemetidos.h"

#include "common/Relogio.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioPedidosNaoRemetidos.h"
#include "stock/TdmLookUp.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <utility>

namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelPedidosNaoRemetidos::TfrmParRelPedidosNaoRemetidos(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelPedidosNaoRemetidos"));
    setWindowTitle(QStringLiteral("Relatório de Pedidos não Remetidos"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Pedidos não Remetidos"));

    QWidget* p = pnlParametros;
    // lk may be null; each Lookup below then gets a null data set instead of a dereference.
    TdmLookUp* lk = dmLookUp;
    lblPeriodo = Rotulo(p, QStringLiteral("lblPeriodo"), QStringLiteral("Pedidos Baixados de"));
    dtInicial = Data(p, QStringLiteral("dtInicial"));
    lblA = Rotulo(p, QStringLiteral("lblA"), QStringLiteral("a"));
    dtFinal = Data(p, QStringLiteral("dtFinal"));
    lblReferencia = Rotulo(p, QStringLiteral("lblReferencia"), QStringLiteral("Data de Referência"));
    dtReferencia = Data(p, QStringLiteral("dtReferencia"));
    lblMotivo = Rotulo(p, QStringLiteral("lblMotivo"), QStringLiteral("Motivo"));
    lkMotivo = Lookup(p, QStringLiteral("lkMotivo"), lk ? lk->IBQ_MotivoMovimento : nullptr, QStringLiteral("ID_MOTIVO_MOV"),
                      QStringLiteral("DS_MOTIVO_MOV"), true);
    lblVendedor = Rotulo(p, QStringLiteral("lblVendedor"), QStringLiteral("Representante"));
    lkVendedor = Lookup(p, QStringLiteral("lkVendedor"), lk ? lk->IBQ_Vendedor : nullptr, QStringLiteral("ID_PESSOA"),
                        QStringLiteral("NM_PESQUISA"), true);
    lblCliente = Rotulo(p, QStringLiteral("lblCliente"), QStringLiteral("Cliente"));
    lkCliente = Lookup(p, QStringLiteral("lkCliente"), lk ? lk->IBQ_Pessoas : nullptr, QStringLiteral("ID_PESSOA"),
                       QStringLiteral("NM_PESQUISA"), true);
    lblProduto = Rotulo(p, QStringLiteral("lblProduto"), QStringLiteral("Nome do Produto"));
    lkProduto = Lookup(p, QStringLiteral("lkProduto"), lk ? lk->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"), true);
    lblCodigoProduto = Rotulo(p, QStringLiteral("lblCodigoProduto"), QStringLiteral("Código do Produto"));
    lkCodigoProduto = Lookup(p, QStringLiteral("lkCodigoProduto"), lk ? lk->IBQ_CodigoProduto : nullptr, QStringLiteral("ID_PRODUTO"),
                             QStringLiteral("CD_PRODUTO"), true);
    lblLocal = Rotulo(p, QStringLiteral("lblLocal"), QStringLiteral("Local de Armazenagem:"));
    lkLocal = Lookup(p, QStringLiteral("lkLocal"), lk ? lk->IBQ_LocalArmazenagem : nullptr, QStringLiteral("ID_LOCAL_ARMAZENA"),
                     QStringLiteral("DS_LOCAL_ARMAZENA"), true);
    lblTipoEstoque = Rotulo(p, QStringLiteral("lblTipoEstoque"), QStringLiteral("Tipo de Estoque:"));
    lkTipoEstoque = Lookup(p, QStringLiteral("lkTipoEstoque"), lk ? lk->IBQ_TipoEstoque : nullptr, QStringLiteral("ID_TP_ESTOQUE"),
                           QStringLiteral("DS_TP_ESTOQUE"), true);
    lblOrdenacao = Rotulo(p, QStringLiteral("lblOrdenacao"), QStringLiteral("Opção de Ordenação"));
    cbOrdenacao = new QComboBox(p);
    cbOrdenacao->setObjectName(QStringLiteral("cbOrdenacao"));
    // These four captions line up by index with the ordens table in btnConfirmarClick, so adding
    // or moving one means changing both.
    cbOrdenacao->addItems({QStringLiteral("Data + Produto"), QStringLiteral("Produto + Data"), QStringLiteral("Representante + Data"),
                           QStringLiteral("Cliente + Data")});

    auto* grade = new QGridLayout(p);
    grade->addWidget(lblPeriodo, 0, 0);
    grade->addWidget(dtInicial, 0, 1);
    grade->addWidget(lblA, 0, 2, Qt::AlignCenter);
    grade->addWidget(dtFinal, 0, 3);
    grade->addWidget(lblReferencia, 1, 0);
    grade->addWidget(dtReferencia, 1, 1);
    // Rows 0 and 1 hold the dates, so the loop starts at row 2.
    int linha = 2;
    // Each pair gets its own row, with the label in column 0, the field spanning columns 1 to 3
    // and the label as the field's buddy. lblMotivo lands on row 2 and lblOrdenacao on row 9.
    for (auto [rotulo, caixa] : {std::pair<QLabel*, QWidget*>{lblMotivo, lkMotivo}, {lblVendedor, lkVendedor}, {lblCliente, lkCliente},
                                 {lblProduto, lkProduto}, {lblCodigoProduto, lkCodigoProduto}, {lblLocal, lkLocal},
                                 {lblTipoEstoque, lkTipoEstoque}, {lblOrdenacao, cbOrdenacao}}) {
        grade->addWidget(rotulo, linha, 0);
        grade->addWidget(caixa, linha++, 1, 1, 3);
        rotulo->setBuddy(caixa);
    }
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    // The date labels are outside the loop, so their buddies are set here.
    lblPeriodo->setBuddy(dtInicial);
    lblReferencia->setBuddy(dtReferencia);

    LigaProduto(lkProduto, lkCodigoProduto);
    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(500, 400);
}

void TfrmParRelPedidosNaoRemetidos::FormShow()
{
    dtInicial->setDate(Hoje());
    dtFinal->setDate(Hoje());
    dtReferencia->setDate(Hoje());
    // Index 0 is "Data + Produto", the default sort.
    cbOrdenacao->setCurrentIndex(0);
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelPedidosNaoRemetidos::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // The seven lookup lists are reopened only when PermissaoAcesso holds after the base
    // FormActivate.
    ReabreListas({lkMotivo, lkVendedor, lkCliente, lkProduto, lkCodigoProduto, lkLocal, lkTipoEstoque});
}

void TfrmParRelPedidosNaoRemetidos::btnConfirmarClick()
{
    // All three dates are read up front, and a failed check shows its warning without moving focus
    // to the field.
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

    RelatorioEmExecucao<TfrmRelatorioPedidosNaoRemetidos> relatorio(frmRelatorioPedidosNaoRemetidos);
    ConsultaRelatorio consulta(TfrmRelatorioPedidosNaoRemetidos::SelectBase(inicial, final, referencia));
    consulta.chave(QStringLiteral("ma.id_motivo"), lkMotivo->keyValue());
    consulta.chave(QStringLiteral("ma.id_vendedor"), lkVendedor->keyValue());
    consulta.chave(QStringLiteral("ma.id_cli_for"), lkCliente->keyValue());
    // lkCodigoProduto has no filter of its own; it shares the ID_PRODUTO key field with lkProduto,
    // whose key is the one passed.
    consulta.chave(QStringLiteral("map.id_produto"), lkProduto->keyValue());
    consulta.chave(QStringLiteral("map.id_local_armazena"), lkLocal->keyValue());
    consulta.chave(QStringLiteral("tla.id_tp_estoque"), lkTipoEstoque->keyValue());
    // The clamp keeps the index inside these four entries: a currentIndex of -1, which QComboBox
    // reports when no item is selected, maps to entry 0. "Cliente + Data" (index 3) sorts by
    // pe1.nm_pesquisa, then by date.
    static const char* const ordens[] = {" order by ma.dt_movimento, pro.nm_produto", " order by pro.nm_produto, ma.dt_movimento",
                                         " order by pe2.nm_pesquisa, ma.dt_movimento", " order by pe1.nm_pesquisa, ma.dt_movimento"};
    // The order by is appended after all filters, since SQL needs it after the conditions.
    consulta.linha(QString::fromLatin1(ordens[std::clamp(cbOrdenacao->currentIndex(), 0, 3)]));
    relatorio->AbreRelatorio(consulta, QStringLiteral("Nenhum registro encontrado"));
    // The header labels get the date fields' displayed text, not the QDate values, once the report
    // is open.
    relatorio->qrlDataInicial->text = dtInicial->text();
    relatorio->qrlDataFinal->text = dtFinal->text();
    relatorio->qrlDataReferencia->text = dtReferencia->text();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
