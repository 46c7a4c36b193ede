/*
 * A stock-movement document screen is driven by a TipoDocumentoMovimento: the header, its lines
 * query, lookup lists, captions and the line screen's factory all come from it. The header fields
 * are bound to dsPadrao. Every change of the shown header runs MudouCabecalho, which opens the
 * header's lines by ID_ARMAZENA, enables the line buttons and locks a commercial-module document
 * (ID_NF_COMERCIO set). Including or changing a line first saves the header through the main
 * window, then opens the line screen for that header. Deleting a line runs a direct delete in the
 * header's transaction. Button states always pass through Habilita, which ANDs each rule with the
 * rights recorded after the permission layer ran in FormShow. TfrmLancamentoEntrada builds the
 * entry variant and adds its own header fields.
 */
#include "movements/TfrmLancamentoMovimento.h"

#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "forms/TfrmPesquisaPessoaComercio.h"
#include "movements/TfrmCapturaProdutoExcel.h"
#include "movements/TfrmProdutoMovimento.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::db::Value;

TfrmLancamentoMovimento::TfrmLancamentoMovimento(const TipoDocumentoMovimento& tipo, QWidget* parent)
    : TfrmCadastroPadrao(parent), tipo_(tipo)
{
    // Everything that differs between entry and exit screens is read from tipo_, which the
    // constructor copies.
    setWindowTitle(tipo_.titulo);
    NomeDataSet = tipo_.cabecalho;

    auto rotulo = [this](const QString& texto) { return new QLabel(texto, tsFicha); };
    layoutFicha = new QVBoxLayout(tsFicha);
    // gridCabecalho stays a member so a subclass can add header rows under the ones built here.
    auto* g = gridCabecalho = new QGridLayout();
    edtSerie = new DBEdit(tsFicha);
    edtSerie->setObjectName(QStringLiteral("edtSerie"));
    edtSerie->setCharCase(DBEdit::CharCase::Upper);
    edtSerie->setMaxLength(3);
    edtSerie->setMaximumWidth(60);
    edtNumero = new DBEdit(tsFicha);
    edtNumero->setObjectName(QStringLiteral("edtNumero"));
    edtNumero->setMaxLength(6);
    edtNumero->setDigitsOnly(true);
    edtNumero->setMaximumWidth(90);
    edtData = new DBDateEdit(tsFicha);
    edtData->setObjectName(QStringLiteral("edtData"));
    edtData->setMaximumWidth(100);
    g->addWidget(rotulo(QStringLiteral("Série")), 0, 0);
    g->addWidget(rotulo(tipo_.rotuloNumero), 0, 1);
    g->addWidget(rotulo(tipo_.rotuloData), 0, 2);
    g->addWidget(edtSerie, 1, 0);
    g->addWidget(edtNumero, 1, 1);
    g->addWidget(edtData, 1, 2);

    lkMotivo = new DBLookupComboBox(tsFicha);
    lkMotivo->setObjectName(QStringLiteral("lkMotivo"));
    lkMotivo->setListDataSet(tipo_.motivos);
    lkMotivo->setKeyField(QStringLiteral("ID_MOTIVO_MOV"));
    lkMotivo->setListField(QStringLiteral("DS_MOTIVO_MOV"));
    g->addWidget(rotulo(QStringLiteral("Motivo")), 2, 0, 1, 3);
    g->addWidget(lkMotivo, 3, 0, 1, 3);

    lkPessoa = new DBLookupComboBox(tsFicha);
    // The names differ by direction: tpMov "E" gives the supplier names, any other value the
    // client names.
    lkPessoa->setObjectName(tipo_.tpMov == QLatin1String("E") ? QStringLiteral("lkFornecedor") : QStringLiteral("lkCliente"));
    // Without the lookup module the person box has no list.
    lkPessoa->setListDataSet(dmLookUp ? dmLookUp->IBQ_Pessoas : nullptr);
    lkPessoa->setKeyField(QStringLiteral("ID_PESSOA"));
    lkPessoa->setListField(QStringLiteral("NM_PESQUISA"));
    btnPesquisarPessoa = new QToolButton(tsFicha);
    btnPesquisarPessoa->setObjectName(tipo_.tpMov == QLatin1String("E") ? QStringLiteral("btnPesquisarFornecedor")
                                                                         : QStringLiteral("btnPesquisarCliente"));
    btnPesquisarPessoa->setText(QStringLiteral("..."));
    btnPesquisarPessoa->setToolTip(tipo_.dicaPesquisa);
    // NoFocus keeps the search button out of the tab order between header fields.
    btnPesquisarPessoa->setFocusPolicy(Qt::NoFocus);
    auto* linhaPessoa = new QHBoxLayout();
    linhaPessoa->addWidget(lkPessoa, 1);
    linhaPessoa->addWidget(btnPesquisarPessoa);
    g->addWidget(rotulo(tipo_.rotuloPessoa), 4, 0, 1, 3);
    g->addLayout(linhaPessoa, 5, 0, 1, 3);

    mmObservacao = new DBMemo(tsFicha);
    mmObservacao->setObjectName(QStringLiteral("mmObservacao"));
    mmObservacao->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    g->addWidget(rotulo(QStringLiteral("Observações")), 2, 3, 1, 2);
    // The memo spans rows 3 to 7 of columns 3 and 4; column 3 takes the extra width.
    g->addWidget(mmObservacao, 3, 3, 5, 2);
    g->setColumnStretch(3, 1);
    layoutFicha->addLayout(g);

    edtSerie->setDataSource(dsPadrao);
    edtSerie->setDataField(QStringLiteral("TP_DOCUMENTO"));
    edtNumero->setDataSource(dsPadrao);
    edtNumero->setDataField(QStringLiteral("NO_DOCUMENTO"));
    edtData->setDataSource(dsPadrao);
    edtData->setDataField(QStringLiteral("DT_MOVIMENTO"));
    lkMotivo->setDataSource(dsPadrao);
    lkMotivo->setDataField(QStringLiteral("ID_MOTIVO"));
    lkPessoa->setDataSource(dsPadrao);
    lkPessoa->setDataField(QStringLiteral("ID_CLI_FOR"));
    mmObservacao->setDataSource(dsPadrao);
    mmObservacao->setDataField(QStringLiteral("TX_OBSERVACAO"));
    // MudouCabecalho enables or disables exactly these controls, and subclasses append theirs.
    controlesCabecalho = {edtSerie, edtNumero, edtData, lkMotivo, lkPessoa, btnPesquisarPessoa, mmObservacao};

    // The lines of the header.
    gbProdutos = new QGroupBox(tipo_.tituloLinhas, tsFicha);
    gbProdutos->setObjectName(QStringLiteral("gbProdutos"));
    auto* gp = new QHBoxLayout(gbProdutos);
    dsConsultaProduto = new DataSource(tipo_.consulta, this);
    dsConsultaProduto->setObjectName(QStringLiteral("dsConsultaProduto"));
    dsConsultaProduto->setProperty("tag", 1); // its statement is the module's own: the close leaves it
    grdProdutos = new DBGrid(gbProdutos);
    grdProdutos->setObjectName(QStringLiteral("grdProdutos"));
    grdProdutos->setDataSource(dsConsultaProduto);
    grdProdutos->addColumn(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 80);
    grdProdutos->addColumn(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 220);
    grdProdutos->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 80);
    grdProdutos->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    grdProdutos->addColumn(QStringLiteral("CD_OPCAO_TABELA"), QStringLiteral("Padrão"), 60);
    grdProdutos->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Local"), 70);
    grdProdutos->addColumn(QStringLiteral("QT_ARMAZENA_PRO"), QStringLiteral("Qtde"), 80);
    auto* colunaLista = new QVBoxLayout();
    colunaLista->addWidget(grdProdutos, 1);
    gp->addLayout(colunaLista, 1);
    auto* botoes = new QVBoxLayout();
    // Each line button gets a standard icon and the hint from tipo_, stacked in the column on the
    // right of the grid.
    auto botao = [this, botoes](const char* nome, QStyle::StandardPixmap icone, const QString& texto, const QString& dica) {
        auto* b = new QToolButton(gbProdutos);
        b->setObjectName(QString::fromLatin1(nome));
        b->setIcon(style()->standardIcon(icone));
        b->setText(texto);
        b->setToolTip(dica);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        botoes->addWidget(b);
        return b;
    };
    btnIncluirProduto = botao("btnIncluirProduto", QStyle::SP_FileIcon, QStringLiteral("Incluir"), tipo_.dicaIncluir);
    btnAlterarProduto = botao("btnAlterarProduto", QStyle::SP_FileDialogDetailedView, QStringLiteral("Alterar"), tipo_.dicaAlterar);
    btnExcluirProduto = botao("btnExcluirProduto", QStyle::SP_TrashIcon, QStringLiteral("Excluir"), tipo_.dicaExcluir);
    botoes->addStretch();
    gp->addLayout(botoes);
    btnCapturarProdutos = new QPushButton(QStringLiteral("Capturar Produtos da Planilha"), gbProdutos);
    btnCapturarProdutos->setObjectName(QStringLiteral("btnCapturarProdutos"));
    colunaLista->addWidget(btnCapturarProdutos, 0, Qt::AlignLeft);
    layoutFicha->addWidget(gbProdutos, 1);

    connect(btnPesquisarPessoa, &QToolButton::clicked, this, &TfrmLancamentoMovimento::btnPesquisarPessoaClick);
    connect(btnIncluirProduto, &QToolButton::clicked, this, &TfrmLancamentoMovimento::btnIncluirProdutoClick);
    connect(btnAlterarProduto, &QToolButton::clicked, this, &TfrmLancamentoMovimento::btnAlterarProdutoClick);
    connect(btnExcluirProduto, &QToolButton::clicked, this, &TfrmLancamentoMovimento::btnExcluirProdutoClick);
    connect(btnCapturarProdutos, &QPushButton::clicked, this, &TfrmLancamentoMovimento::btnCapturarProdutosClick);
    // A double click goes through the Alterar button's state, so the header rule and the user's
    // rights apply to it as well.
    connect(grdProdutos, &DBGrid::doubleClicked, this, [this] {
        if (btnAlterarProduto->isEnabled())
            btnAlterarProdutoClick();
    });

    // Whatever changes the shown header (moving, opening, saving, cancelling) runs the header rule.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](platform::data::Field* f) {
        // A non-null field means a single field was edited; only record-wide changes reach the
        // header rule.
        if (!f && isVisible())
            MudouCabecalho();
    });
    if (tipo_.cabecalho)
        connect(tipo_.cabecalho, &DataSet::updatesApplied, this, [this] {
            if (isVisible())
                MudouCabecalho();
        });
    connect(dsPadrao, &DataSource::stateChanged, this, [this] {
        // A new header may take lines at once (they wait for its save).
        if (dsPadrao->state() == DataSetState::Insert && !DocumentoComercial()) {
            Habilita(btnIncluirProduto, true);
            Habilita(btnCapturarProdutos, true);
        }
    });
    if (tipo_.consulta)
        connect(tipo_.consulta, &DataSet::rowsReset, this, &TfrmLancamentoMovimento::HabilitaBotoesLinha);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("TP_DOCUMENTO"), QStringLiteral("Tipo"), 50);
    DBGrid1->addColumn(QStringLiteral("NO_DOCUMENTO"), QStringLiteral("Número"), 80);
    DBGrid1->addColumn(QStringLiteral("lkMotivo"), QStringLiteral("Motivo"), 160);
    tabela->addWidget(DBGrid1);
    resize(760, 540);
}

std::int64_t TfrmLancamentoMovimento::IdCabecalho() const
{
    DataSet* ds = tipo_.cabecalho;
    // There is no header while the dataset is missing, closed, or empty outside an insert; callers
    // test the result for > 0 before using it as a saved ID.
    if (!ds || !ds->isActive() || (ds->isEmpty() && ds->state() != DataSetState::Insert))
        return 0;
    return ds->fieldByName(QStringLiteral("ID_ARMAZENA")).asInteger();
}

bool TfrmLancamentoMovimento::DocumentoComercial() const
{
    DataSet* ds = tipo_.cabecalho;
    if (!ds || !ds->isActive() || (ds->isEmpty() && ds->state() != DataSetState::Insert))
        return false;
    // A non-zero ID_NF_COMERCIO marks a document created by the commercial module.
    return ds->fieldByName(QStringLiteral("ID_NF_COMERCIO")).asInteger() != 0;
}

void TfrmLancamentoMovimento::FormShow()
{
    // The lookup lists are closed and reopened so each showing of the screen reads their current
    // rows, together with the subclass's ListasExtras.
    if (dmLookUp)
        for (DataSet* l : QList<DataSet*>{dmLookUp->IBQ_Pessoas, dmLookUp->IBQ_CodigoPessoa, dmLookUp->IBQ_ClienteFornecedor, tipo_.motivos}
                              + ListasExtras()) {
            if (!l)
                continue;
            l->close();
            l->open();
        }
    if (dmPadrao) {
        DataSet* m = dmPadrao->IBQ_MascaraParametro;
        m->close();
        m->open();
        // The quantity mask is the parameter row's FM_MASCARA_QUANTIDADE, trimmed; with no
        // parameter row it stays empty.
        mascaraQuantidade_ = m->isEmpty() ? QString() : m->fieldByName(QStringLiteral("FM_MASCARA_QUANTIDADE")).asString().trimmed();
    }
    // The column titles come from the parameter legends, so each installation sees its own names
    // for presentation, lot and standard.
    grdProdutos->setColumnTitle(grdProdutos->columnOfField(QStringLiteral("SG_APRES_PRODUTO")), BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO")));
    grdProdutos->setColumnTitle(grdProdutos->columnOfField(QStringLiteral("NO_LOTE")), BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO")));
    grdProdutos->setColumnTitle(grdProdutos->columnOfField(QStringLiteral("CD_OPCAO_TABELA")), BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO")));
    TfrmCadastroPadrao::FormShow();
    // The permission layer has just set each of the screen's buttons by the group's
    // rights: the header rule never turns on a button the user has no right to.
    for (QAbstractButton* b : findChildren<QAbstractButton*>())
        if (!b->objectName().isEmpty())
            direitos_.insert(b, b->isEnabled());
    MudouCabecalho();
}

void TfrmLancamentoMovimento::Habilita(QWidget* controle, bool regra)
{
    // For example, a user without the right to delete has btnExcluirProduto recorded as false, so
    // the rule can never turn it on.
    controle->setEnabled(regra && direitos_.value(controle, true));
}

void TfrmLancamentoMovimento::FormActivate()
{
    // The main window's Show all, filter and sort keep to this direction's documents.
    mywhere = QStringLiteral(" and tmm.tp_mov = '%1'").arg(tipo_.tpMov);
    TfrmCadastroPadrao::FormActivate();
    MudouCabecalho();
}

bool TfrmLancamentoMovimento::FormClose()
{
    // If the base refuses to close, the lines query is left open.
    if (!TfrmCadastroPadrao::FormClose())
        return false;
    // The lines query belongs to the data module, so it is closed here when the screen goes.
    if (tipo_.consulta)
        tipo_.consulta->close();
    return true;
}

void TfrmLancamentoMovimento::dsPadraoStateChange()
{
    // The base sets the main window's buttons first; the delete command is then turned off for a
    // commercial document.
    TfrmCadastroPadrao::dsPadraoStateChange();
    // A document of the commercial module cannot be deleted here (F5 follows the button).
    if (DocumentoComercial())
        if (Principal* p = PrincipalAtual())
            p->HabilitaBotao(QStringLiteral("bttExcluir"), false);
}

void TfrmLancamentoMovimento::AbreProdutos()
{
    DataSet* c = tipo_.consulta;
    if (!c)
        return;
    c->close();
    // The query is reopened for the current header; with no header the parameter is 0.
    c->setParam(QStringLiteral("idArmazena"), IdCabecalho());
    c->open();
    // The mask is applied after open, when the quantity field exists.
    if (platform::data::Field* q = c->findField(QStringLiteral("QT_ARMAZENA_PRO")))
        q->setDisplayFormat(mascaraQuantidade_);
}

void TfrmLancamentoMovimento::HabilitaBotoesLinha()
{
    DataSet* c = tipo_.consulta;
    // Changing or deleting a line needs an open, non-empty list, a saved header and a document
    // that is not commercial.
    const bool linhas = c && c->isActive() && !c->isEmpty() && IdCabecalho() > 0;
    const bool livre = !DocumentoComercial();
    Habilita(btnAlterarProduto, linhas && livre);
    Habilita(btnExcluirProduto, linhas && livre);
}

void TfrmLancamentoMovimento::MudouCabecalho()
{
    DataSet* ds = tipo_.cabecalho;
    if (!ds)
        return;
    const bool comercial = DocumentoComercial();
    // A saved header can take lines at once; its lines are loaded into the grid.
    if (IdCabecalho() > 0) {
        Habilita(btnIncluirProduto, !comercial);
        Habilita(btnCapturarProdutos, !comercial);
        AbreProdutos();
    } else {
        // An unsaved header allows adding lines only while it is being inserted, and its stale
        // lines are closed.
        Habilita(btnIncluirProduto, ds->state() == DataSetState::Insert && !comercial);
        Habilita(btnCapturarProdutos, ds->state() == DataSetState::Insert && !comercial);
        if (tipo_.consulta)
            tipo_.consulta->close();
    }
    HabilitaBotoesLinha();
    // A document of the commercial module is read only here.
    for (QWidget* c : controlesCabecalho)
        Habilita(c, !comercial);
    Principal* p = PrincipalAtual();
    const bool ativa = p && p->DadosAtivos(dsPadrao);
    // A commercial document has all four line buttons switched off directly, whatever the earlier
    // rules gave.
    if (comercial) {
        btnIncluirProduto->setEnabled(false);
        btnCapturarProdutos->setEnabled(false);
        btnAlterarProduto->setEnabled(false);
        btnExcluirProduto->setEnabled(false);
    } else if (ativa && isActiveWindow() && pc->currentWidget() == tsFicha) {
        edtSerie->setFocus();
    }
    if (ativa)
        p->HabilitaBotao(QStringLiteral("bttExcluir"), !comercial && DireitoExcluir());
}

bool TfrmLancamentoMovimento::SalvaCabecalho()
{
    DataSet* ds = tipo_.cabecalho;
    if (!ds || !ds->isEditing())
        return true;
    Principal* p = PrincipalAtual();
    // The save is checked by the dataset leaving edit mode; a refused or failed save leaves it
    // editing and gives false.
    return p && p->SalvaRegistro(dsPadrao) && !ds->isEditing();
}

void TfrmLancamentoMovimento::btnPesquisarPessoaClick()
{
    PesquisaPessoaPara(tipo_.tipoPesquisa, QStringLiteral("ID_CLI_FOR"));
}

void TfrmLancamentoMovimento::PesquisaPessoaPara(const QString& tipoPesquisa, const QString& campo)
{
    DataSet* ds = tipo_.cabecalho;
    // A commercial document's person cannot be changed here.
    if (!ds || !ds->isActive() || DocumentoComercial())
        return;
    const int pessoa = PesquisaPessoa(tipoPesquisa);
    if (pessoa == 0)
        return; // nothing chosen: the header stays as it was
    // The header is put into edit mode on demand, but an empty header has no record to edit.
    if (!ds->isEditing()) {
        if (ds->isEmpty())
            return;
        ds->edit();
    }
    ds->fieldByName(campo).setValue(pessoa);
}

QWidget* TfrmLancamentoMovimento::TelaLinhas() const
{
    Principal* p = PrincipalAtual();
    if (!p)
        return nullptr;
    for (QWidget* f : p->FormsAbertos()) {
        QWidget* tela = f;
        // MDI forms are wrapped in a subwindow, so the form inside it is compared.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(f))
            tela = sub->widget();
        // The name is compared case-insensitively and only a visible screen counts.
        if (tela && tela->objectName().compare(tipo_.telaLinhas, Qt::CaseInsensitive) == 0 && tela->isVisible())
            return tela;
    }
    return nullptr;
}

QWidget* TfrmLancamentoMovimento::AbreTelaLinhas(bool alteracao)
{
    Principal* p = PrincipalAtual();
    if (!p || !tipo_.criaLinhas)
        return nullptr;
    // An already open line screen is reused as it is; it is not given this header again.
    if (p->VerificaFormAtivo(tipo_.telaLinhas))
        return TelaLinhas();
    DataSet* ds = tipo_.cabecalho;
    const std::int64_t id = IdCabecalho();
    // A line screen needs a saved header, so nothing opens while the ID is 0.
    if (id <= 0)
        return nullptr;
    const QString serie = ds->fieldByName(QStringLiteral("TP_DOCUMENTO")).asString();
    const QString numero = ds->fieldByName(QStringLiteral("NO_DOCUMENTO")).asString();
    auto cria = tipo_.criaLinhas;
    // The header's values are captured by copy, so the factory does not read the header again when
    // it runs later.
    return p->AbreTela(
        tipo_.telaLinhas,
        [cria, id, serie, numero, alteracao] {
            QWidget* tela = cria();
            // Only a TfrmProdutoMovimento is told its header; with ID 42 the screen's filter is "
            // and id_armazena = 42".
            if (auto* linhas = qobject_cast<TfrmProdutoMovimento*>(tela))
                linhas->DefineCabecalho(id, serie, numero, alteracao);
            return tela;
        },
        QStringLiteral(" and id_armazena = %1").arg(id), {});
}

void TfrmLancamentoMovimento::btnIncluirProdutoClick()
{
    // The header is saved first so the new lines have a saved header ID to refer to.
    if (DocumentoComercial() || !SalvaCabecalho())
        return;
    AbreTelaLinhas();
}

std::int64_t TfrmLancamentoMovimento::LinhaEscolhida()
{
    DataSet* c = tipo_.consulta;
    if (DocumentoComercial() || !c || !c->isActive() || c->isEmpty())
        return 0;
    // The line ID is read before saving, because a save applies updates, runs MudouCabecalho and
    // reopens this query, which can move its current row.
    const std::int64_t linha = c->fieldByName(QStringLiteral("ID_ARMAZENA_PRO")).asInteger();
    return SalvaCabecalho() ? linha : 0;
}

void TfrmLancamentoMovimento::btnAlterarProdutoClick()
{
    const std::int64_t linha = LinhaEscolhida();
    if (linha == 0)
        return;
    auto* tela = qobject_cast<TfrmProdutoMovimento*>(AbreTelaLinhas(true));
    Principal* p = PrincipalAtual();
    if (!tela || !p)
        return;
    // The line screen is shown with all its rows before the chosen line is located.
    p->MostraTodos();
    // The locate is skipped while the line screen is editing, so a record being edited is not
    // left.
    if (DataSet* linhas = tela->dsPadrao->dataSet(); linhas && linhas->isActive() && !linhas->isEditing())
        linhas->locate(QStringLiteral("ID_ARMAZENA_PRO"), {Value(linha)});
    tela->AbreEstoqueAtual();
}

void TfrmLancamentoMovimento::btnExcluirProdutoClick()
{
    const std::int64_t linha = LinhaEscolhida();
    if (linha == 0)
        return;
    if (!Messages::question(QStringLiteral("Tem certeza que deseja excluir este registro?")))
        return;
    platform::db::Transaction* tr = tipo_.cabecalho->transaction();
    // Deleted and committed at once. The commit keeps the transaction, so the header and
    // the other screens' datasets stay open where they are.
    tr->ensureStarted();
    platform::db::Query::exec(*tr, QStringLiteral(" delete from mov_armazena_pro where id_armazena_pro = %1").arg(linha));
    tr->commitRetaining();
    // The grid and any open line screen are refreshed after the commit.
    ReabreLinhas();
}

void TfrmLancamentoMovimento::ReabreLinhas()
{
    AbreProdutos();
    // An open line screen of this document shows the lines as they are now.
    if (auto* tela = qobject_cast<TfrmProdutoMovimento*>(TelaLinhas()))
        if (DataSet* linhas = tela->dsPadrao->dataSet(); linhas && linhas->isActive() && !linhas->isEditing()) {
            linhas->reopen();
            tela->AbreEstoqueAtual();
        }
}

void TfrmLancamentoMovimento::btnCapturarProdutosClick()
{
    if (DocumentoComercial() || !SalvaCabecalho())
        return;
    Principal* p = PrincipalAtual();
    if (!p)
        return;
    const QString nome = QString::fromLatin1(TfrmCapturaProdutoExcel::Nome);
    // Only one capture screen may be open at a time.
    if (p->VerificaFormAtivo(nome))
        return; // the open capture came to the front
    const std::int64_t id = IdCabecalho();
    if (id <= 0)
        return;
    // The header's person is handed to the capture as its responsible party.
    const int responsavel = int(tipo_.cabecalho->fieldByName(QStringLiteral("ID_CLI_FOR")).asInteger());
    // The capture gets the sign of the direction: 1 for entries, -1 for any other tpMov.
    const int direcao = tipo_.tpMov == QLatin1String("E") ? 1 : -1;
    const QString texto = tipo_.nomeDirecao;
    p->AbreTela(nome, [id, responsavel, direcao, texto] {
        auto* f = new TfrmCapturaProdutoExcel();
        f->iidArmazena = int(id);
        f->iidResponsavel = responsavel;
        f->iidTipoMovEstoque = direcao;
        f->lblTitulo->setText(QStringLiteral("Este processamento irá incluir neste documento os produtos contidos em uma planilha."
                                             " Esta planilha deverá ter as mesmas colunas mostradas na lista de produtos da ")
                              + texto + QStringLiteral("."));
        f->ckbContagemFisica->setText(QStringLiteral(" Usar planilha com a contagem física do estoque após a coluna da Qtde e"
                                                     " capturar apenas a qtde de ")
                                      + texto + QStringLiteral(" para acerto do estoque"));
        return f;
    });
    // The lines are reopened as soon as the capture screen has been opened.
    AbreProdutos();
}

// ------------------------------------------------------------------ entries

namespace {

TipoDocumentoMovimento tipoEntrada()
{
    TipoDocumentoMovimento t;
    t.tpMov = QStringLiteral("E");
    t.titulo = QStringLiteral("Lançamento das Entradas");
    t.rotuloNumero = QStringLiteral("Nº Documento");
    t.rotuloData = QStringLiteral("Data Entrada");
    t.rotuloPessoa = QStringLiteral("Fornecedor");
    t.tipoPesquisa = QStringLiteral("FE");
    t.dicaPesquisa = QStringLiteral("Pesquisar Fornecedor");
    t.tituloLinhas = QStringLiteral("Produtos da Entrada");
    t.nomeDirecao = QStringLiteral("entrada");
    t.dicaIncluir = QStringLiteral("Incluir produto da entrada");
    t.dicaAlterar = QStringLiteral("Alterar produto da entrada");
    t.dicaExcluir = QStringLiteral("Excluir produto da entrada");
    if (dmPadrao) {
        // The entry list fields are set up in the data module before its datasets are taken;
        // without the module the screen has no header or lines datasets.
        dmPadrao->CamposListaEntrada();
        t.cabecalho = dmPadrao->IBQ_LancamentoEntrada;
        t.consulta = dmPadrao->IBQ_ConsultaProdutoEntrada;
    }
    t.motivos = dmLookUp ? dmLookUp->IBQ_MotivoMovimentoEntrada : nullptr;
    t.telaLinhas = QStringLiteral("frmProdutoEntrada");
    // The factory creates a new entry line screen each time it is called.
    t.criaLinhas = [] { return new TfrmProdutoEntrada(); };
    return t;
}

} // namespace

TfrmLancamentoEntrada::TfrmLancamentoEntrada(QWidget* parent) : TfrmLancamentoMovimento(tipoEntrada(), parent)
{
    setObjectName(QStringLiteral("frmLancamentoEntrada"));
    edtReferencia = new DBEdit(tsFicha);
    edtReferencia->setObjectName(QStringLiteral("edtReferencia"));
    edtReferencia->setCharCase(DBEdit::CharCase::Upper);
    edtReferencia->setDataSource(dsPadrao);
    edtReferencia->setDataField(QStringLiteral("NO_REFERENCIA"));
    edtPrevisao = new DBDateEdit(tsFicha);
    edtPrevisao->setObjectName(QStringLiteral("edtPrevisao"));
    edtPrevisao->setMaximumWidth(100);
    edtPrevisao->setDataSource(dsPadrao);
    edtPrevisao->setDataField(QStringLiteral("DT_REFERENCIA"));
    // Reference and forecast date take rows 6 and 7, under the person row built by the base.
    gridCabecalho->addWidget(new QLabel(QStringLiteral("Nº Referência"), tsFicha), 6, 0, 1, 2);
    gridCabecalho->addWidget(new QLabel(QStringLiteral("Previsão Entrega"), tsFicha), 6, 2);
    gridCabecalho->addWidget(edtReferencia, 7, 0, 1, 2);
    gridCabecalho->addWidget(edtPrevisao, 7, 2);
    // Adding them to controlesCabecalho locks them along with the other fields on a commercial
    // document.
    controlesCabecalho << edtReferencia << edtPrevisao;
    DBGrid1->addColumn(QStringLiteral("DT_MOVIMENTO"), QStringLiteral("Entrada"), 80);
    DBGrid1->addColumn(QStringLiteral("lkFornecedor"), QStringLiteral("Fornecedor"), 200);
    DBGrid1->addColumn(QStringLiteral("NO_REFERENCIA"), QStringLiteral("Nº Referência"), 100);
    DBGrid1->addColumn(QStringLiteral("DT_REFERENCIA"), QStringLiteral("Previsão Entrega"), 100);
}
