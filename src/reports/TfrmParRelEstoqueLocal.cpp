/*
 * Builds the parameter form of the stock-per-location report. It has three optional code boxes for
 * location, division and sub-division; on confirm their texts go unchecked into the report's
 * statement, and the result is previewed under the typed report name.
 */
#include "reports/TfrmParRelEstoqueLocal.h"

#include "reports/ControlesRelatorio.h"
#include "reports/TfrmRelatorioEstoqueLocal.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace relatorio;

namespace {

// A code edit: at most 3 characters, shown and kept in upper case.
QLineEdit* codigo(QWidget* pai, const QString& nome)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(nome);
    e->setMaxLength(3);
    // setText emits textChanged again, and the equality check ends that second call. The cursor is
    // put back because setText moves it to the end. Example: typing b before AB gives bAB with the
    // cursor at 1; it becomes BAB with the cursor still at 1.
    QObject::connect(e, &QLineEdit::textChanged, e, [e](const QString& texto) {
        const QString maiusculo = texto.toUpper();
        if (maiusculo == texto)
            return;
        const int cursor = e->cursorPosition();
        e->setText(maiusculo);
        e->setCursorPosition(cursor);
    });
    return e;
}

} // namespace

TfrmParRelEstoqueLocal::TfrmParRelEstoqueLocal(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelEstoqueLocal"));
    setWindowTitle(QStringLiteral("Relatório de Estoque Físico por Local"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Estoque Físico por Local"));

    QWidget* p = pnlParametros;
    lblLocal = Rotulo(p, QStringLiteral("lblLocal"), QStringLiteral("Código do Local"));
    mskLocal = codigo(p, QStringLiteral("mskLocal"));
    lblDivisao = Rotulo(p, QStringLiteral("lblDivisao"), QStringLiteral("Código da Divisão"));
    mskDivisao = codigo(p, QStringLiteral("mskDivisao"));
    lblSubDivisao = Rotulo(p, QStringLiteral("lblSubDivisao"), QStringLiteral("Código da Sub-divisão"));
    mskSubDivisao = codigo(p, QStringLiteral("mskSubDivisao"));
    auto* grade = new QGridLayout(p);
    grade->addWidget(lblLocal, 0, 0);
    grade->addWidget(mskLocal, 0, 1);
    grade->addWidget(lblDivisao, 1, 0);
    grade->addWidget(mskDivisao, 1, 1);
    grade->addWidget(lblSubDivisao, 2, 0);
    grade->addWidget(mskSubDivisao, 2, 1);
    grade->setColumnStretch(2, 1);
    lblLocal->setBuddy(mskLocal);
    lblDivisao->setBuddy(mskDivisao);
    lblSubDivisao->setBuddy(mskSubDivisao);

    LigaComando(btnConfirmar, [this] { btnConfirmarClick(); });
    resize(420, 200);
}

void TfrmParRelEstoqueLocal::btnConfirmarClick()
{
    RelatorioEmExecucao<TfrmRelatorioEstoqueLocal> relatorio(frmRelatorioEstoqueLocal);
    // Empty boxes pass empty strings; no field is required here.
    relatorio->AbreRelatorio(TfrmRelatorioEstoqueLocal::Consulta(mskLocal->text(), mskDivisao->text(), mskSubDivisao->text()),
                             QStringLiteral("Nenhum registro encontrado."));
    // The report name comes from the base form's name box, preset in the constructor.
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
