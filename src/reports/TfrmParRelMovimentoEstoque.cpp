/*
 * Builds and runs the parameter form of the stock movement report: a period, the product by name
 * or code, a movement direction and optional location and presentation lookups. The constructor
 * lays the widgets on a six-row grid and ties the name and code lookups through LigaProduto.
 * FormShow fills the defaults and the presentation caption, and FormActivate reopens the lookup
 * lists. btnConfirmarClick turns the choices into one query appended to SelectBase, then opens and
 * previews the report.
 */
#include "reports/TfrmParRelMovimentoEstoque.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioMovimentosEstoque.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

using platform::widgets::DBRadioGroup;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelMovimentoEstoque::TfrmParRelMovimentoEstoque(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelMovimentoEstoque"));
    setWindowTitle(QStringLiteral("Relatório de Movimentos do Estoque"));
    mskNomeRelatorio->setText(QStringLiteral("Movimentos do Estoque"));

    QWidget* p = pnlParametros;
    lblPeriodo = Rotulo(p, QStringLiteral("lblPeriodo"), QStringLiteral("Movimentos de "));
    dtInicial = Data(p, QStringLiteral("dtInicial"));
    lblA = Rotulo(p, QStringLiteral("lblA"), QStringLiteral("a"));
    dtFinal = Data(p, QStringLiteral("dtFinal"));
    lblProduto = Rotulo(p, QStringLiteral("lblProduto"), QStringLiteral("Nome do Produto"));
    lkProduto = Lookup(p, QStringLiteral("lkProduto"), dmLookUp ? dmLookUp->IBQ_Produto : nullptr, QStringLiteral("ID_PRODUTO"),
                       QStringLiteral("NM_PRODUTO"), true);
    lblCodigoProduto = Rotulo(p, QStringLiteral("lblCodigoProduto"), QStringLiteral("Código do Produto"));
    lkCodigoProduto = Lookup(p, QStringLiteral("lkCodigoProduto"), dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr,
                             QStringLiteral("ID_PRODUTO"), QStringLiteral("CD_PRODUTO"), true);
    RadioGroup1 = new DBRadioGroup(QStringLiteral("Tipo de Movimento"), p);
    RadioGroup1->setObjectName(QStringLiteral("RadioGroup1"));
    // The item order matters to btnConfirmarClick: index 0 and 1 each add a movement-factor
    // condition, and index 2 adds none.
    RadioGroup1->setItems({QStringLiteral("Entrada"), QStringLiteral("Saída"), QStringLiteral("Todos")});
    RadioGroup1->setColumns(3);
    lblLocal = Rotulo(p, QStringLiteral("lblLocal"), QStringLiteral("Local:"));
    lkLocal = Lookup(p, QStringLiteral("lkLocal"), dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr, QStringLiteral("ID_LOCAL_ARMAZENA"),
                     QStringLiteral("SG_LOCAL_ARMAZENA"), true);
    lblApresentacao = Rotulo(p, QStringLiteral("lblApresentacao"), QStringLiteral("Apresentação"));
    lkApresentacao = Lookup(p, QStringLiteral("lkApresentacao"), dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr,
                            QStringLiteral("ID_APRES_PRODUTO"), QStringLiteral("SG_APRES_PRODUTO"), true);

    auto* grade = new QGridLayout(p);
    grade->addWidget(lblPeriodo, 0, 0);
    grade->addWidget(dtInicial, 0, 1);
    grade->addWidget(lblA, 0, 2, Qt::AlignCenter);
    grade->addWidget(dtFinal, 0, 3);
    grade->addWidget(lblProduto, 1, 0);
    grade->addWidget(lkProduto, 1, 1, 1, 3);
    grade->addWidget(lblCodigoProduto, 2, 0);
    grade->addWidget(lkCodigoProduto, 2, 1, 1, 3);
    grade->addWidget(RadioGroup1, 3, 0, 1, 4);
    grade->addWidget(lblLocal, 4, 0);
    grade->addWidget(lkLocal, 4, 1, 1, 3);
    grade->addWidget(lblApresentacao, 5, 0);
    grade->addWidget(lkApresentacao, 5, 1, 1, 3);
    // Columns 1 and 3 hold the two dates and stretch alike; the lookups below span columns 1 to 3.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    lblPeriodo->setBuddy(dtInicial);
    lblProduto->setBuddy(lkProduto);
    lblCodigoProduto->setBuddy(lkCodigoProduto);
    lblLocal->setBuddy(lkLocal);
    lblApresentacao->setBuddy(lkApresentacao);

    LigaProduto(lkProduto, lkCodigoProduto);
    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(480, 300);
}

void TfrmParRelMovimentoEstoque::FormShow()
{
    // The presentation label takes its caption from the DS_APRESENTACAO setting each time the form
    // is shown, before the base FormShow runs.
    lblApresentacao->setText(BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO")));
    dtInicial->setDate(Hoje());
    dtFinal->setDate(Hoje());
    RadioGroup1->setItemIndex(2);
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelMovimentoEstoque::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Nothing is reopened when PermissaoAcesso is false after the base FormActivate.
    ReabreListas({lkProduto, lkLocal, lkApresentacao, lkCodigoProduto});
}

void TfrmParRelMovimentoEstoque::btnConfirmarClick()
{
    // Both dates are checked before the report object is taken; an invalid date moves focus to its
    // field along with the warning.
    const QDate inicial = dtInicial->date();
    if (!inicial.isValid()) {
        Messages::warning(QStringLiteral("Informe a data inicial."));
        dtInicial->setFocus();
        Messages::abort();
    }
    const QDate final = dtFinal->date();
    if (!final.isValid()) {
        Messages::warning(QStringLiteral("Informe a data final."));
        dtFinal->setFocus();
        Messages::abort();
    }

    RelatorioEmExecucao<TfrmRelatorioMovimentosEstoque> relatorio(frmRelatorioMovimentosEstoque);
    // SelectBase receives the period, and every piece below is appended to it in order, so the
    // order by clause comes last, after the conditions as SQL requires.
    ConsultaRelatorio consulta(TfrmRelatorioMovimentosEstoque::SelectBase(inicial, final));
    // Only lkProduto's key is handed over; lkCodigoProduto selects the same ID_PRODUTO field and
    // is not added separately.
    consulta.chave(QStringLiteral("map.id_produto"), lkProduto->keyValue());
    if (RadioGroup1->itemIndex() == 0)
        consulta.linha(QStringLiteral(" and map.vl_fator_mov = 1"));
    else if (RadioGroup1->itemIndex() == 1)
        consulta.linha(QStringLiteral(" and map.vl_fator_mov = -1"));
    consulta.chave(QStringLiteral("map.id_local_armazena"), lkLocal->keyValue());
    consulta.chave(QStringLiteral("map.id_apres_produto"), lkApresentacao->keyValue());
    consulta.linha(QStringLiteral(" order by ma.dt_movimento, cp.nm_produto, tla.sg_local_armazena"));
    relatorio->AbreRelatorio(consulta, QStringLiteral("Nenhum registro encontrado."));
    // The preview title is whatever the user left in mskNomeRelatorio, which the constructor sets
    // to "Movimentos do Estoque".
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
