/*
 * Builds and runs the parameter form of the quarterly import report: a company lookup, a
 * four-option quarter group and a four-character year field on the parameter panel. FormShow fills
 * the defaults: the first quarter, the current year and, when tab_parametro holds a nonzero
 * id_empresa, that company. FormActivate reopens the company list. btnConfirmarClick checks the
 * choices, opens two report objects over the same company and quarter, and previews them together
 * under the window title.
 */
#include "reports/TfrmParRelImportacao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioImportacao.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::widgets::DBRadioGroup;
namespace Messages = platform::widgets::Messages;
using namespace relatorio;

TfrmParRelImportacao::TfrmParRelImportacao(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelImportacao"));
    setWindowTitle(QStringLiteral("Relatório de Importação"));
    // The report's title is the company's and the quarter's: no report name here.
    lblNomeRelatorio->hide();
    // With the name field hidden, btnConfirmarClick passes windowTitle(), not mskNomeRelatorio, as
    // the preview's title.
    mskNomeRelatorio->hide();

    QWidget* p = pnlParametros;
    lblEmpresa = Rotulo(p, QStringLiteral("lblEmpresa"), QStringLiteral("Nossa Rivarud"));
    lkEmpresa = Lookup(p, QStringLiteral("lkEmpresa"), dmLookUp ? dmLookUp->IBQ_Empresa : nullptr, QStringLiteral("ID_PESSOA"),
                       QStringLiteral("NM_PESSOA"), false);
    rdbTrimestre = new DBRadioGroup(QStringLiteral("Trimestre"), p);
    rdbTrimestre->setObjectName(QStringLiteral("rdbTrimestre"));
    // The item index plus one is the quarter number handed to TrimestreImportacao::De: "3º" is
    // index 2, so quarter 3.
    rdbTrimestre->setItems({QStringLiteral("1º"), QStringLiteral("2º"), QStringLiteral("3º"), QStringLiteral("4º")});
    rdbTrimestre->setColumns(4);
    lblAno = Rotulo(p, QStringLiteral("lblAno"), QStringLiteral("Ano"));
    mskAno = new QLineEdit(p);
    mskAno->setObjectName(QStringLiteral("mskAno"));
    mskAno->setMaxLength(4);

    auto* grade = new QGridLayout(p);
    grade->addWidget(lblEmpresa, 0, 0);
    grade->addWidget(lkEmpresa, 0, 1, 1, 2);
    grade->addWidget(rdbTrimestre, 1, 0, 1, 3);
    grade->addWidget(lblAno, 2, 0);
    grade->addWidget(mskAno, 2, 1);
    grade->setColumnStretch(2, 1);
    lblEmpresa->setBuddy(lkEmpresa);
    lblAno->setBuddy(mskAno);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(460, 220);
}

void TfrmParRelImportacao::FormShow()
{
    rdbTrimestre->setItemIndex(0);
    mskAno->setText(QString::number(Hoje().year()));
    TfrmParametroRelatorio::FormShow();
    // The installation's own company, when the settings name one.
    platform::db::Query empresa(TransacaoGeral(), QStringLiteral("select id_empresa from tab_parametro"));
    empresa.open();
    // A null or zero id leaves the lookup as it was, so the user must pick the company; any other
    // id, e.g. 7, becomes the selected key.
    if (empresa.next() && !empresa.value(0).isNull() && empresa.value(0).toInteger() != 0)
        lkEmpresa->setKeyValue(empresa.value(0));
    empresa.close();
}

void TfrmParRelImportacao::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    // The base FormActivate runs first, and the company list is reopened only when PermissaoAcesso
    // holds afterwards.
    if (!PermissaoAcesso)
        return;
    ReabreListas({lkEmpresa});
}

void TfrmParRelImportacao::btnConfirmarClick()
{
    const platform::db::Value empresa = lkEmpresa->keyValue();
    if (empresa.isNull()) {
        Messages::warning(QStringLiteral("Informe a Nossa Rivarud."));
        lkEmpresa->setFocus();
        Messages::abort();
    }
    // An empty optional, from a year that TrimestreImportacao::De rejects, brings the year
    // warning; the company is checked first, so a missing company is reported before the year.
    const std::optional<TrimestreImportacao> trimestre = TrimestreImportacao::De(rdbTrimestre->itemIndex() + 1, mskAno->text());
    if (!trimestre) {
        Messages::warning(QStringLiteral("Informe o Ano."));
        mskAno->setFocus();
        Messages::abort();
    }
    const std::int64_t idEmpresa = empresa.toInteger();

    RelatorioEmExecucao<TfrmRelatorioImportacao> produtos(frmRelatorioImportacao);
    RelatorioEmExecucao<TfrmRelatorioImportacao2> resumo(frmRelatorioImportacao2);
    // Only the product list carries the empty-result message; the summary is opened over the same
    // company and quarter without one.
    produtos->AbreRelatorio(ConsultaRelatorio(TfrmRelatorioImportacao::Select(idEmpresa, *trimestre)),
                            QStringLiteral("Nenhum registro encontrado."));
    resumo->AbreRelatorio(ConsultaRelatorio(TfrmRelatorioImportacao2::Select(idEmpresa, *trimestre)));
    produtos->CabecalhoEmpresa(idEmpresa, *trimestre);
    // Both reports go into one preview titled with the window title, products first, then the
    // summary.
    TfrmRelatorioPadrao::VisualizaComposto(windowTitle(), {&*produtos, &*resumo}, window());
}
