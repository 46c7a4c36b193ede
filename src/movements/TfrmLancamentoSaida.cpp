/*
 * Builds the exit-document screen on the shared header-and-lines screen. tipoSaida fills the
 * description with the exit captions, the exit header, line list and reason datasets, and a
 * factory for TfrmProdutoSaida. The constructor then adds the representative, the remittance date,
 * a quick search box and the cancel and print buttons into the base's grid and record page.
 * edtNumeroExit counts other headers with the same series and number and warns once per pair
 * through ultimoAviso_, which a change of shown record clears. The quick search swaps the header
 * dataset's statement, the remittance cancel clears DT_REFERENCIA and saves through the main
 * window, and printing saves the header before it previews.
 */
#include "movements/TfrmLancamentoSaida.h"

#include "forms/Principal.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "reports/TfrmRelatorioBaixaArmazenagem.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::db::Value;

namespace {

// Runs before the base constructor, because its result is the base's argument. With no dmPadrao
// the header and line list stay null, and with no dmLookUp the reasons stay null. CamposListaSaida
// is called before the two datasets are taken from dmPadrao.
TipoDocumentoMovimento tipoSaida()
{
    TipoDocumentoMovimento t;
    t.tpMov = QStringLiteral("S");
    t.titulo = QStringLiteral("Lançamento das Saídas");
    t.rotuloNumero = QStringLiteral("Nº documento");
    t.rotuloData = QStringLiteral("Data Saída");
    t.rotuloPessoa = QStringLiteral("Cliente");
    t.tipoPesquisa = QStringLiteral("CE");
    t.dicaPesquisa = QStringLiteral("Pesquisar Cliente");
    t.tituloLinhas = QStringLiteral("Produtos da Saída");
    t.nomeDirecao = QStringLiteral("saída");
    t.dicaIncluir = QStringLiteral("Incluir produto da saída");
    t.dicaAlterar = QStringLiteral("Alterar produto da saída");
    t.dicaExcluir = QStringLiteral("Excluir produto da saída");
    if (dmPadrao) {
        dmPadrao->CamposListaSaida();
        t.cabecalho = dmPadrao->IBQ_LancamentoSaida;
        t.consulta = dmPadrao->IBQ_ConsultaProdutoSaida;
    }
    t.motivos = dmLookUp ? dmLookUp->IBQ_MotivoMovimentoSaida : nullptr;
    t.telaLinhas = QStringLiteral("frmProdutoSaida");
    // Each call returns a new TfrmProdutoSaida with no parent.
    t.criaLinhas = [] { return new TfrmProdutoSaida(); };
    return t;
}

} // namespace

// The exit-only header fields go in rows 6 and 7, columns 0 to 2, the part of gridCabecalho the
// base leaves to each direction. The quick search takes column 5, spanning rows 0 to 3, clear of
// the remarks columns. Only the representative box, its search button and the remittance date join
// controlesCabecalho, so only those turn read only with the other header controls.
TfrmLancamentoSaida::TfrmLancamentoSaida(QWidget* parent) : TfrmLancamentoMovimento(tipoSaida(), parent)
{
    setObjectName(QStringLiteral("frmLancamentoSaida"));
    lkRepresentante = new DBLookupComboBox(tsFicha);
    lkRepresentante->setObjectName(QStringLiteral("lkRepresentante"));
    lkRepresentante->setListDataSet(dmLookUp ? dmLookUp->IBQ_Representante : nullptr);
    lkRepresentante->setKeyField(QStringLiteral("ID_PESSOA"));
    lkRepresentante->setListField(QStringLiteral("NM_PESQUISA"));
    lkRepresentante->setEmptyChoice(true);
    lkRepresentante->setDataSource(dsPadrao);
    lkRepresentante->setDataField(QStringLiteral("ID_VENDEDOR"));
    btnPesquisarRepresentante = new QToolButton(tsFicha);
    btnPesquisarRepresentante->setObjectName(QStringLiteral("btnPesquisarRepresentante"));
    btnPesquisarRepresentante->setText(QStringLiteral("..."));
    btnPesquisarRepresentante->setToolTip(QStringLiteral("Pesquisar Representante"));
    btnPesquisarRepresentante->setFocusPolicy(Qt::NoFocus);
    auto* linha = new QHBoxLayout();
    linha->addWidget(lkRepresentante, 1);
    linha->addWidget(btnPesquisarRepresentante);
    edtRemessa = new DBDateEdit(tsFicha);
    edtRemessa->setObjectName(QStringLiteral("edtRemessa"));
    edtRemessa->setMaximumWidth(100);
    edtRemessa->setDataSource(dsPadrao);
    edtRemessa->setDataField(QStringLiteral("DT_REFERENCIA"));
    // The label spans columns 0 and 1, as does the box-and-button row beneath it in row 7, and the
    // remittance date takes column 2 in both rows.
    gridCabecalho->addWidget(new QLabel(QStringLiteral("Representante"), tsFicha), 6, 0, 1, 2);
    gridCabecalho->addWidget(new QLabel(QStringLiteral("Data Remessa"), tsFicha), 6, 2);
    gridCabecalho->addLayout(linha, 7, 0, 1, 2);
    gridCabecalho->addWidget(edtRemessa, 7, 2);
    controlesCabecalho << lkRepresentante << btnPesquisarRepresentante << edtRemessa;

    // The quick search, the remittance cancel and the printout stay available on
    // documents of the commercial module.
    gbBuscaRapida = new QGroupBox(QStringLiteral("BUSCA RÁPIDA"), tsFicha);
    gbBuscaRapida->setObjectName(QStringLiteral("gbBuscaRapida"));
    gbBuscaRapida->setAutoFillBackground(true);
    QPalette destaque = gbBuscaRapida->palette();
    destaque.setColor(QPalette::Window, QColor(255, 255, 204));
    gbBuscaRapida->setPalette(destaque);
    auto* gb = new QGridLayout(gbBuscaRapida);
    edtBuscaTipo = new QLineEdit(gbBuscaRapida);
    edtBuscaTipo->setObjectName(QStringLiteral("edtBuscaTipo"));
    edtBuscaTipo->setMaximumWidth(60);
    // Upper-cases what is typed without moving the cursor. setText puts the cursor at the end, so
    // c is restored to let typing in the middle carry on in place. textEdited is not emitted for
    // setText, so the handler does not trigger itself.
    connect(edtBuscaTipo, &QLineEdit::textEdited, edtBuscaTipo, [this](const QString& t) {
        const int c = edtBuscaTipo->cursorPosition();
        edtBuscaTipo->setText(t.toUpper());
        edtBuscaTipo->setCursorPosition(c);
    });
    edtBuscaNumero = new QLineEdit(gbBuscaRapida);
    edtBuscaNumero->setObjectName(QStringLiteral("edtBuscaNumero"));
    // With digits only and at most nine of them, the value stays below 10^9, so toLongLong in
    // btnPesquisarClick succeeds on any non-empty text.
    edtBuscaNumero->setMaxLength(9);
    edtBuscaNumero->setMaximumWidth(90);
    // Digits only: the number goes into the statement as typed.
    edtBuscaNumero->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtBuscaNumero));
    edtBuscaData = new DBDateEdit(gbBuscaRapida);
    edtBuscaData->setObjectName(QStringLiteral("edtBuscaData"));
    edtBuscaData->setMaximumWidth(100);
    btnPesquisar = new QPushButton(QStringLiteral("Pesquisar"), gbBuscaRapida);
    btnPesquisar->setObjectName(QStringLiteral("btnPesquisar"));
    gb->addWidget(new QLabel(QStringLiteral("Tipo Doc."), gbBuscaRapida), 0, 0);
    gb->addWidget(new QLabel(QStringLiteral("Nº Doc."), gbBuscaRapida), 0, 1);
    gb->addWidget(new QLabel(QStringLiteral("Data Saída"), gbBuscaRapida), 0, 2);
    gb->addWidget(edtBuscaTipo, 1, 0);
    gb->addWidget(edtBuscaNumero, 1, 1);
    gb->addWidget(edtBuscaData, 1, 2);
    gb->addWidget(btnPesquisar, 1, 3);
    gridCabecalho->addWidget(gbBuscaRapida, 0, 5, 4, 1, Qt::AlignTop);

    auto* botoes = new QHBoxLayout();
    btnCancelarRemessa = new QPushButton(QStringLiteral("Cancelar Remessa"), tsFicha);
    btnCancelarRemessa->setObjectName(QStringLiteral("btnCancelarRemessa"));
    btnImprimir = new QPushButton(QStringLiteral("Imprimir"), tsFicha);
    btnImprimir->setObjectName(QStringLiteral("btnImprimir"));
    botoes->addWidget(btnCancelarRemessa);
    botoes->addStretch();
    botoes->addWidget(btnImprimir);
    layoutFicha->addLayout(botoes);

    // editingFinished fires both on Return and on losing focus, so one number can reach
    // edtNumeroExit several times; ultimoAviso_ keeps that to one warning.
    connect(edtNumero, &QLineEdit::editingFinished, this, &TfrmLancamentoSaida::edtNumeroExit);
    connect(btnPesquisarRepresentante, &QToolButton::clicked, this, &TfrmLancamentoSaida::btnPesquisarRepresentanteClick);
    connect(btnPesquisar, &QPushButton::clicked, this, &TfrmLancamentoSaida::btnPesquisarClick);
    connect(btnCancelarRemessa, &QPushButton::clicked, this, &TfrmLancamentoSaida::btnCancelarRemessaClick);
    connect(btnImprimir, &QPushButton::clicked, this, &TfrmLancamentoSaida::btnImprimirClick);
    // Another header: its number may be warned about again.
    connect(dsPadrao, &platform::data::DataSource::dataChanged, this, [this](platform::data::Field* f) {
        // A signal with no field stands for the whole record changing, not one field, so typing in
        // a field keeps the last warning remembered.
        if (!f)
            ultimoAviso_.clear();
    });

    DBGrid1->addColumn(QStringLiteral("DT_MOVIMENTO"), QStringLiteral("Saída"), 80);
    DBGrid1->addColumn(QStringLiteral("lkFornecedor"), QStringLiteral("Cliente"), 200);
    DBGrid1->addColumn(QStringLiteral("DT_REFERENCIA"), QStringLiteral("Data Remessa"), 100);
    DBGrid1->addColumn(QStringLiteral("lkRepresentante"), QStringLiteral("Representante"), 180);
    resize(900, 560);
}

// These three lists are reopened on show along with the base's own lists; with no dmLookUp there
// are none to add.
QList<DataSet*> TfrmLancamentoSaida::ListasExtras() const
{
    if (!dmLookUp)
        return {};
    return {dmLookUp->IBQ_CodigoCliente, dmLookUp->IBQ_CodigoRepresentante, dmLookUp->IBQ_Representante};
}

// Checks only an open header that has a record or is being edited, and only when a number has been
// entered. The header's own row is left out by id, so re-entering an existing document does not
// flag itself; a header without an id yet is compared with every row. Example: series A, number
// 15, id 40 counts rows with tp_documento 'A', no_documento 15 and id_armazena other than 40.
void TfrmLancamentoSaida::edtNumeroExit()
{
    DataSet* ds = tipo_.cabecalho;
    if (!ds || !ds->isActive() || (ds->isEmpty() && !ds->isEditing()))
        return;
    const platform::data::Field& numero = ds->fieldByName(QStringLiteral("NO_DOCUMENTO"));
    if (numero.isNull())
        return;
    const QString serie = ds->fieldByName(QStringLiteral("TP_DOCUMENTO")).asString();
    const std::int64_t id = ds->fieldByName(QStringLiteral("ID_ARMAZENA")).asInteger();
    QString sql = QStringLiteral(" select count(*) as qtde from mov_armazena where tp_documento = ") + platform::db::quoted(serie)
                  + QStringLiteral(" and no_documento = ") + QString::number(numero.asInteger());
    if (id > 0)
        sql += QStringLiteral(" and id_armazena <> ") + QString::number(id);
    // The newline keeps the pairs apart, so series "A1" with number 5 and series "A" with number
    // 15 give different keys.
    const QString chave = serie + QLatin1Char('\n') + QString::number(numero.asInteger());
    // Runs in the header dataset's own transaction, so it sees what that transaction sees.
    platform::db::Query q(*ds->transaction(), sql);
    q.open();
    const bool existe = q.next() && q.value(0).toInteger() > 0;
    q.close();
    // Once per series and number typed: leaving the box again does not repeat it.
    if (!existe || chave == ultimoAviso_)
        return;
    ultimoAviso_ = chave;
    Messages::warning(QStringLiteral("Documento já cadastrado."));
}

void TfrmLancamentoSaida::btnPesquisarRepresentanteClick()
{
    PesquisaPessoaPara(QStringLiteral("V"), QStringLiteral("ID_VENDEDOR"));
}

// A header being edited is saved first, and a refused save stops the search, so the edit is not
// dropped by the close below. Each filled box adds one condition and an empty box adds none, so
// with all three empty every exit header is listed. The join on tp_mov 'S' keeps entry documents
// out, and the date is written as day, month and four-digit year joined by dots.
void TfrmLancamentoSaida::btnPesquisarClick()
{
    DataSet* ds = tipo_.cabecalho;
    Principal* p = PrincipalAtual();
    if (!ds)
        return;
    if (ds->isEditing() && !SalvaCabecalho())
        return;
    QString sql = QStringLiteral(" select ma.* from mov_armazena ma inner join tab_motivo_mov tmm on (tmm.id_motivo_mov = ma.id_motivo)"
                                 " where 0=0 and tmm.tp_mov = 'S'");
    if (!edtBuscaTipo->text().trimmed().isEmpty())
        sql += QStringLiteral(" and ma.tp_documento = ") + platform::db::quoted(edtBuscaTipo->text());
    bool ok = false;
    const qlonglong numero = edtBuscaNumero->text().trimmed().toLongLong(&ok);
    if (ok)
        sql += QStringLiteral(" and ma.no_documento = ") + QString::number(numero);
    if (const QDate data = edtBuscaData->date(); data.isValid())
        sql += QStringLiteral(" and ma.dt_movimento = '") + data.toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char('\'');
    // The dataset is closed before setSql and opened after it, which is how the new statement
    // takes effect.
    ds->close();
    ds->setSql(sql);
    ds->open();
    if (p)
        p->TotalRegistros();
}

// Needs an open header with a record, and the main window, which does the save. The record goes
// into edit only when it is not already there; DT_REFERENCIA is then cleared and the change is
// saved through SalvaRegistro on dsPadrao.
void TfrmLancamentoSaida::btnCancelarRemessaClick()
{
    DataSet* ds = tipo_.cabecalho;
    Principal* p = PrincipalAtual();
    if (!ds || !ds->isActive() || (ds->isEmpty() && !ds->isEditing()) || !p)
        return;
    // The date erased cannot be brought back: the user confirms first.
    if (!Messages::question(QStringLiteral("Cancelar a remessa deste documento?")))
        return;
    if (!ds->isEditing())
        ds->edit();
    ds->fieldByName(QStringLiteral("DT_REFERENCIA")).clear();
    p->SalvaRegistro(dsPadrao);
}

// Prints only a header that saved and has an id above 0. When Abre finds nothing for that id, the
// user gets a warning and no preview opens.
void TfrmLancamentoSaida::btnImprimirClick()
{
    if (!SalvaCabecalho())
        return;
    const std::int64_t id = IdCabecalho();
    if (id <= 0)
        return;
    RelatorioEmExecucao<TfrmRelatorioBaixaArmazenagem> relatorio(frmRelatorioBaixaArmazenagem);
    if (!relatorio->Abre(id)) {
        Messages::warning(QStringLiteral("Não existem baixas da armazenagem"));
        return;
    }
    relatorio->Visualiza(window());
}
