/*
 * Builds the parameter form of one product's movement history over a date range. On confirm it
 * opens the report's lines and the balance before the range, both narrowed by the same optional
 * filters. Stock type, storage location and quality standard may be left empty, and the lot is
 * normalized when its box is left and again before use. FormActivate reopens every list while
 * keeping the chosen entries, and the code and name boxes are kept on the same product. Refusals
 * end btnConfirmarClick with platform::Abort, which the button's connection catches.
 */
#include "reports/TfrmParRelHistoricoMovimento.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmRelatorioHistoricoMovimento.h"
#include "stock/TdmLookUp.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using platform::data::DataSet;
using platform::db::Value;
using platform::widgets::DBDateEdit;
using platform::widgets::DBLookupComboBox;
namespace Messages = platform::widgets::Messages;

namespace {

DBLookupComboBox* lookup(QWidget* pai, const char* nome, DataSet* lista, const char* chave, const char* mostra, bool todos)
{
    auto* c = new DBLookupComboBox(pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setListDataSet(lista);
    c->setKeyField(QString::fromLatin1(chave));
    c->setListField(QString::fromLatin1(mostra));
    if (todos) {
        c->setEmptyText(QStringLiteral("<Todos>"));
        c->setEmptyChoice(true);
    }
    return c;
}

QLabel* rotulo(QWidget* pai, const char* nome, const QString& texto)
{
    auto* l = new QLabel(texto, pai);
    l->setObjectName(QString::fromLatin1(nome));
    return l;
}

} // namespace

TfrmParRelHistoricoMovimento::TfrmParRelHistoricoMovimento(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmParRelHistoricoMovimento"));
    setWindowTitle(QStringLiteral("Relatório de Histórico do Movimento"));
    mskNomeRelatorio->setText(QStringLiteral("Relatório de Histórico do Movimento"));

    // Each label sits in column 0 and its field spans columns 1 to 3. The period row instead puts
    // the two dates in columns 1 and 3, with the a label centred between them.
    auto* grade = new QGridLayout(pnlParametros);
    lblCodigoProduto = rotulo(pnlParametros, "lblCodigoProduto", QStringLiteral("Código do Produto"));
    lkCodigoProduto = lookup(pnlParametros, "lkCodigoProduto", dmLookUp ? dmLookUp->IBQ_CodigoProduto : nullptr, "ID_PRODUTO",
                             "CD_PRODUTO", false);
    lblProduto = rotulo(pnlParametros, "lblProduto", QStringLiteral("Nome do Produto"));
    lkProduto = lookup(pnlParametros, "lkProduto", dmLookUp ? dmLookUp->IBQ_Produto : nullptr, "ID_PRODUTO", "NM_PRODUTO", false);
    lblPeriodo = rotulo(pnlParametros, "lblPeriodo", QStringLiteral("Período de"));
    dtInicial = new DBDateEdit(pnlParametros);
    dtInicial->setObjectName(QStringLiteral("dtInicial"));
    lblA = rotulo(pnlParametros, "lblA", QStringLiteral("a"));
    dtFinal = new DBDateEdit(pnlParametros);
    dtFinal->setObjectName(QStringLiteral("dtFinal"));
    lblTipoEstoque = rotulo(pnlParametros, "lblTipoEstoque", QStringLiteral("Tipo de Estoque"));
    lkTipoEstoque = lookup(pnlParametros, "lkTipoEstoque", dmLookUp ? dmLookUp->IBQ_TipoEstoque : nullptr, "ID_TP_ESTOQUE",
                           "DS_TP_ESTOQUE", true);
    lblLocalArmazenagem = rotulo(pnlParametros, "lblLocalArmazenagem", QStringLiteral("Local de Armazenagem"));
    lkLocalArmazenagem = lookup(pnlParametros, "lkLocalArmazenagem", dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr,
                                "ID_LOCAL_ARMAZENA", "DS_LOCAL_ARMAZENA", true);
    lblLote = rotulo(pnlParametros, "lblLote", QStringLiteral("Lote"));
    mskLote = new QLineEdit(pnlParametros);
    mskLote->setObjectName(QStringLiteral("mskLote"));
    // Lot numbers are limited to 20 characters.
    mskLote->setMaxLength(20);
    lblPadrao = rotulo(pnlParametros, "lblPadrao", QStringLiteral("Padrão"));
    lkPadraoQualidade = lookup(pnlParametros, "lkPadraoQualidade", dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr, "ID_OPCAO_TABELA",
                               "CD_OPCAO_TABELA", true);

    grade->addWidget(lblCodigoProduto, 0, 0);
    grade->addWidget(lkCodigoProduto, 0, 1, 1, 3);
    grade->addWidget(lblProduto, 1, 0);
    grade->addWidget(lkProduto, 1, 1, 1, 3);
    grade->addWidget(lblPeriodo, 2, 0);
    grade->addWidget(dtInicial, 2, 1);
    grade->addWidget(lblA, 2, 2, Qt::AlignCenter);
    grade->addWidget(dtFinal, 2, 3);
    grade->addWidget(lblTipoEstoque, 3, 0);
    grade->addWidget(lkTipoEstoque, 3, 1, 1, 3);
    grade->addWidget(lblLocalArmazenagem, 4, 0);
    grade->addWidget(lkLocalArmazenagem, 4, 1, 1, 3);
    grade->addWidget(lblLote, 5, 0);
    grade->addWidget(mskLote, 5, 1, 1, 3);
    grade->addWidget(lblPadrao, 6, 0);
    grade->addWidget(lkPadraoQualidade, 6, 1, 1, 3);
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    lblCodigoProduto->setBuddy(lkCodigoProduto);
    lblProduto->setBuddy(lkProduto);
    lblPeriodo->setBuddy(dtInicial);
    lblTipoEstoque->setBuddy(lkTipoEstoque);
    lblLocalArmazenagem->setBuddy(lkLocalArmazenagem);
    lblLote->setBuddy(mskLote);
    lblPadrao->setBuddy(lkPadraoQualidade);

    // Both helper data sets are owned by the form and reused on each confirm: one for the
    // stock-type check, one for the starting balance.
    IBQ_Gen = new DataSet(this);
    IBQ_Gen->setObjectName(QStringLiteral("IBQ_Gen"));
    IBQ_SaldoInicial = new DataSet(this);
    IBQ_SaldoInicial->setObjectName(QStringLiteral("IBQ_SaldoInicial"));

    // The code box and the name box always show the same product.
    connect(lkCodigoProduto, &DBLookupComboBox::keyValueChanged, this, [this] { lkCodigoProdutoChange(); });
    connect(lkProduto, &DBLookupComboBox::keyValueChanged, this, [this] { lkProdutoChange(); });
    connect(mskLote, &QLineEdit::editingFinished, this, [this] { mskLoteExit(); });
    // The refusal thrown by an abort is caught here, so a refused click simply returns to the
    // form.
    connect(btnConfirmar, &QPushButton::clicked, this, [this] {
        try {
            btnConfirmarClick();
        } catch (const platform::Abort&) {
            // refused: its message was shown
        }
    });
    resize(480, 330);
}

void TfrmParRelHistoricoMovimento::FormShow()
{
    lblLote->setText(BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO")));
    lblPadrao->setText(BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO")));
    // Both dates start at today on each show; the lot and standard captions come from parameters.
    dtInicial->setDate(Hoje());
    dtFinal->setDate(Hoje());
    TfrmParametroRelatorio::FormShow();
}

void TfrmParRelHistoricoMovimento::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Register entries added meanwhile show up; the user's choices stay.
    for (DBLookupComboBox* c : {lkTipoEstoque, lkLocalArmazenagem, lkProduto, lkCodigoProduto, lkPadraoQualidade}) {
        if (DataSet* lista = c->listDataSet()) {
            const Value escolhido = c->keyValue();
            lista->close();
            lista->open();
            c->setKeyValue(escolhido);
        }
    }
}

void TfrmParRelHistoricoMovimento::lkProdutoChange()
{
    // The key is copied even when null, so clearing one box clears the other.
    lkCodigoProduto->setKeyValue(lkProduto->keyValue());
}

void TfrmParRelHistoricoMovimento::lkCodigoProdutoChange()
{
    lkProduto->setKeyValue(lkCodigoProduto->keyValue());
}

void TfrmParRelHistoricoMovimento::mskLoteExit()
{
    // The text is replaced only when normalization changes it.
    const QString lote = NormalizaLote(mskLote->text());
    if (lote != mskLote->text())
        mskLote->setText(lote);
}

void TfrmParRelHistoricoMovimento::btnConfirmarClick()
{
    // Runs first so the lot is normalized even when the button is pressed without leaving the lot
    // box.
    mskLoteExit();
    // Checks run in screen order (product, initial date, final date), and each refusal focuses the
    // field at fault.
    const Value produto = lkProduto->keyValue();
    if (produto.isNull()) {
        Messages::warning(QStringLiteral("Informe o produto."));
        lkProduto->setFocus();
        Messages::abort();
    }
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

    RelatorioEmExecucao<TfrmRelatorioHistoricoMovimento> relatorio(frmRelatorioHistoricoMovimento);

    // The same filters narrow the lines and the balance before the period.
    const Value tipoEstoque = lkTipoEstoque->keyValue();
    // A stock type with no location would make the subquery filter below match nothing, so it is
    // refused here with its own message.
    if (!tipoEstoque.isNull()) {
        AbreConsulta(*IBQ_Gen, QStringLiteral(" select id_local_armazena from tab_local_armazena where id_tp_estoque = ")
                                   + ConsultaRelatorio::Chave(tipoEstoque));
        const bool semLocal = IBQ_Gen->isEmpty();
        // Closed before the result is acted on, so the data set is already closed when the abort
        // leaves the method.
        IBQ_Gen->close();
        if (semLocal) {
            Messages::warning(QStringLiteral("Não foi encontrado o local de armazenagem para este tipo de estoque."));
            lkTipoEstoque->setFocus();
            Messages::abort();
        }
    }
    // Applied to both statements. tipoEstoque is captured by reference and read when the lambda
    // runs, always after the check above.
    auto filtros = [&](ConsultaRelatorio& consulta) {
        consulta.chave(QStringLiteral("map.id_local_armazena"), lkLocalArmazenagem->keyValue());
        // Every location of the stock type, not only one of them.
        if (!tipoEstoque.isNull())
            consulta.linha(QStringLiteral(" and map.id_local_armazena in (select id_local_armazena from tab_local_armazena where id_tp_estoque = ")
                           + ConsultaRelatorio::Chave(tipoEstoque) + QLatin1Char(')'));
        consulta.texto(QStringLiteral("map.no_lote"), mskLote->text());
        consulta.chave(QStringLiteral("map.id_padrao_qualidade"), lkPadraoQualidade->keyValue());
    };

    const std::int64_t idProduto = produto.toInteger();
    ConsultaRelatorio linhas(TfrmRelatorioHistoricoMovimento::SelectBase(inicial, final, idProduto));
    filtros(linhas);
    // Lines come in date order, then by document type and number.
    linhas.linha(QStringLiteral(" order by ma.dt_movimento, ma.tp_documento, ma.no_documento"));
    relatorio->AbreRelatorio(linhas, QStringLiteral("Nenhum registro encontrado."));

    // SelectSaldoInicial takes only the initial date, never the final one.
    ConsultaRelatorio saldo(TfrmRelatorioHistoricoMovimento::SelectSaldoInicial(inicial, idProduto));
    filtros(saldo);
    AbreConsulta(*IBQ_SaldoInicial, saldo.sql());
    // A sum over no line is null: the balance starts at zero.
    relatorio->cSaldoInicial =
        (IBQ_SaldoInicial->isEmpty() ? platform::db::Decimal() : IBQ_SaldoInicial->fieldByName(QStringLiteral("SALDO_INICIAL")).asDecimal())
            .rescaled(4);
    // Example: an absent or null sum gives 0.0000, and a sum of 12.5 becomes 12.5000 after
    // rescaling to 4 places. The data set is closed once the value is copied.
    IBQ_SaldoInicial->close();

    // The report header copies the texts as the form shows them.
    relatorio->qrlDataInicial->text = dtInicial->text();
    relatorio->qrlDataFinal->text = dtFinal->text();
    relatorio->qrlTipoEstoque->text = lkTipoEstoque->displayValue();
    relatorio->qrlLocalArmazenagem->text = lkLocalArmazenagem->displayValue();
    relatorio->qrlProduto->text = lkProduto->displayValue();
    relatorio->qrlLote->text = mskLote->text();
    relatorio->qrlPadrao->text = lkPadraoQualidade->displayValue();
    relatorio->Visualiza(mskNomeRelatorio->text(), window());
}
