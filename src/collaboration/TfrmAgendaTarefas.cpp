/*
 * Task agenda form built on the shared record form: it lays out data-bound fields and a grid over
 * dsPadrao, buttons that stamp or clear a task's start, conclusion and warning date, and buttons
 * that reload the data set with one of three pending-task queries. Every change of row, state or
 * key field on dsPadrao runs HabilitaBotoes and, for row or state changes, MostraDocumento.
 * HabilitaBotoes combines the task's rules with the button rights that FormShow records after the
 * base form has applied them, so FormShow must run before the buttons mean anything. The stamps
 * only edit the row; saving is left to the base form or to AbreLista before a reload.
 */
#include "collaboration/TfrmAgendaTarefas.h"

#include "common/Relogio.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "stock/TdmLookUp.h"
#include "stock/TdmPadrao.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::DataSetState;
using platform::data::DataSource;
using platform::data::Field;
using namespace platform::widgets;

// Points to the form while it is shown; FormShow sets it, and the destructor clears it only if it
// still points to that instance.
TfrmAgendaTarefas* frmAgendaTarefas = nullptr;

namespace {

// Read-only fields also lose keyboard focus, so tabbing skips the creation, start and conclusion
// stamps.
DBEdit* campo(QWidget* pai, DataSource* ds, const char* nome, const char* field, bool somenteLeitura)
{
    auto* e = new DBEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    e->setDataSource(ds);
    e->setDataField(QString::fromLatin1(field));
    e->setReadOnly(somenteLeitura);
    if (somenteLeitura)
        e->setFocusPolicy(Qt::NoFocus);
    return e;
}

// Check box bound to one department flag of the task; the flags decide who sees the task in the
// department list.
DBCheckBox* departamento(QWidget* pai, DataSource* ds, const char* nome, const QString& texto, const char* field)
{
    auto* c = new DBCheckBox(texto, pai);
    c->setObjectName(QString::fromLatin1(nome));
    c->setDataSource(ds);
    c->setDataField(QString::fromLatin1(field));
    return c;
}

// Buttons take no focus, so clicking one does not pull focus out of the field being typed into.
QPushButton* botao(QWidget* pai, const char* nome, const QString& texto)
{
    auto* b = new QPushButton(texto, pai);
    b->setObjectName(QString::fromLatin1(nome));
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLabel* rotulo(QWidget* pai, const QString& texto)
{
    return new QLabel(texto, pai);
}

} // namespace

// The user id is written into the text as digits, so AbreLista needs no parameter for it; with 7
// the statement ends in "id_usuario_aviso = 7 order by dt_aviso". Tasks with no warned user are
// not included.
QString TfrmAgendaTarefas::SqlMinhasPendentes(int usuario)
{
    return QStringLiteral(" select * from tab_tarefa  where dh_conclusao is null and id_usuario_aviso = ") + QString::number(usuario)
           + QStringLiteral(" order by dt_aviso");
}

// Needs the :usuario parameter bound, which is why BtnPendentesDeptoClick asks AbreLista to set
// it.
QString TfrmAgendaTarefas::SqlPendentesDepartamento()
{
    // Open tasks of a department the user belongs to, whoever they warn: those
    // addressed to the whole department as well as those for one of its users.
    return QStringLiteral(" select * from tab_tarefa  where dh_conclusao is null"
                          "  and exists (select sis_usuario.id_usuario from sis_usuario  where sis_usuario.id_usuario = :usuario"
                          "  and ((tab_tarefa.st_administrativo = 'S' and sis_usuario.st_administrativo = 'S')"
                          "  or (tab_tarefa.st_comercial = 'S' and sis_usuario.st_comercial = 'S')"
                          "  or (tab_tarefa.st_operacional = 'S' and sis_usuario.st_operacional = 'S')"
                          "  or (tab_tarefa.st_compras = 'S' and sis_usuario.st_compra = 'S')"
                          "  or (tab_tarefa.st_financeiro = 'S' and sis_usuario.st_financeiro = 'S')))"
                          " order by dt_aviso");
}

// Every open task, whatever its user or departments, ordered by warning date.
QString TfrmAgendaTarefas::SqlTodasPendentes()
{
    return QStringLiteral(" select * from tab_tarefa  where dh_conclusao is null order by dt_aviso ");
}

TfrmAgendaTarefas::TfrmAgendaTarefas(QWidget* parent) : TfrmCadastroPadrao(parent)
{
    setObjectName(QStringLiteral("frmAgendaTarefas"));
    setWindowTitle(QStringLiteral("Agenda de Tarefas"));
    // Without dmPadrao the base form gets no data set, and the user lookup below gets no list.
    NomeDataSet = dmPadrao ? dmPadrao->IBQ_AgendaTarefas : nullptr;
    if (dmPadrao)
        dmPadrao->CamposListaTarefas();

    // The persons list shares the task data set's transaction when there is one; otherwise it is
    // an unbound data set that ReabreListas never opens.
    qryPessoa = NomeDataSet && NomeDataSet->transaction()
                    ? new DataSet(*NomeDataSet->transaction(), QStringLiteral("select id_pessoa, nm_pesquisa from cad_pessoa order by nm_pesquisa"), this)
                    : new DataSet(this);
    qryPessoa->setObjectName(QStringLiteral("qryPessoa"));
    qryDocumento = new DataSet(this);
    qryDocumento->setObjectName(QStringLiteral("qryDocumento"));

    auto* ficha = new QGridLayout(tsFicha);
    dbeCriacao = campo(tsFicha, dsPadrao, "dbeCriacao", "DH_CRIACAO", true);
    dbeUsuarioCriacao = campo(tsFicha, dsPadrao, "dbeUsuarioCriacao", "NM_UsuarioCriacao", true);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Criada em:")), 0, 0);
    ficha->addWidget(dbeCriacao, 0, 1);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("por:")), 0, 2);
    ficha->addWidget(dbeUsuarioCriacao, 0, 3);

    dbeAssunto = campo(tsFicha, dsPadrao, "dbeAssunto", "DS_TAREFA", false);
    // Keeps the subject within 50 characters.
    dbeAssunto->setMaxLength(50);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Assunto:")), 1, 0);
    ficha->addWidget(dbeAssunto, 1, 1, 1, 3);

    lkPessoa = new DBLookupComboBox(tsFicha);
    lkPessoa->setObjectName(QStringLiteral("lkPessoa"));
    lkPessoa->setListDataSet(qryPessoa);
    lkPessoa->setKeyField(QStringLiteral("ID_PESSOA"));
    lkPessoa->setListField(QStringLiteral("NM_PESQUISA"));
    lkPessoa->setEmptyText(QStringLiteral("<Nenhuma>"));
    lkPessoa->setEmptyChoice(true);
    lkPessoa->setDataSource(dsPadrao);
    lkPessoa->setDataField(QStringLiteral("ID_PESSOA"));
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Ref. à Pessoa:")), 2, 0);
    ficha->addWidget(lkPessoa, 2, 1, 1, 3);

    dbmDetalhe = new DBMemo(tsFicha);
    dbmDetalhe->setObjectName(QStringLiteral("dbmDetalhe"));
    dbmDetalhe->setDataSource(dsPadrao);
    dbmDetalhe->setDataField(QStringLiteral("TX_DETALHE"));
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Detalhes:")), 3, 0, Qt::AlignTop);
    ficha->addWidget(dbmDetalhe, 3, 1, 1, 3);

    gbDepartamentos = new QGroupBox(QStringLiteral("Departamentos Interessados"), tsFicha);
    gbDepartamentos->setObjectName(QStringLiteral("gbDepartamentos"));
    auto* deptos = new QHBoxLayout(gbDepartamentos);
    dbcComercial = departamento(gbDepartamentos, dsPadrao, "dbcComercial", QStringLiteral("Comercial"), "ST_COMERCIAL");
    dbcOperacional = departamento(gbDepartamentos, dsPadrao, "dbcOperacional", QStringLiteral("Operacional"), "ST_OPERACIONAL");
    dbcAdministrativo = departamento(gbDepartamentos, dsPadrao, "dbcAdministrativo", QStringLiteral("Administrativo"), "ST_ADMINISTRATIVO");
    dbcFinanceiro = departamento(gbDepartamentos, dsPadrao, "dbcFinanceiro", QStringLiteral("Financeiro"), "ST_FINANCEIRO");
    dbcCompras = departamento(gbDepartamentos, dsPadrao, "dbcCompras", QStringLiteral("Compras"), "ST_COMPRAS");
    for (DBCheckBox* c : {dbcComercial, dbcOperacional, dbcAdministrativo, dbcFinanceiro, dbcCompras})
        deptos->addWidget(c);
    ficha->addWidget(gbDepartamentos, 4, 0, 1, 4);

    dbdAviso = new DBDateEdit(tsFicha);
    dbdAviso->setObjectName(QStringLiteral("dbdAviso"));
    dbdAviso->setDataSource(dsPadrao);
    dbdAviso->setDataField(QStringLiteral("DT_AVISO"));
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Avisar dia:")), 5, 0);
    ficha->addWidget(dbdAviso, 5, 1);
    lkUsuarioAviso = new DBLookupComboBox(tsFicha);
    lkUsuarioAviso->setObjectName(QStringLiteral("lkUsuarioAviso"));
    if (dmPadrao)
        lkUsuarioAviso->setListDataSet(dmPadrao->IBQ_Usuarios);
    lkUsuarioAviso->setKeyField(QStringLiteral("ID_USUARIO"));
    lkUsuarioAviso->setListField(QStringLiteral("NM_USUARIO"));
    // An empty choice leaves ID_USUARIO_AVISO empty, meaning the task is for every user of the
    // checked departments.
    lkUsuarioAviso->setEmptyText(QStringLiteral("<Todos os Usuários dos Departamentos Interessados>"));
    lkUsuarioAviso->setEmptyChoice(true);
    lkUsuarioAviso->setDataSource(dsPadrao);
    lkUsuarioAviso->setDataField(QStringLiteral("ID_USUARIO_AVISO"));
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Avisar Usuário:")), 5, 2);
    ficha->addWidget(lkUsuarioAviso, 5, 3);

    dbeInicio = campo(tsFicha, dsPadrao, "dbeInicio", "DH_INICIO", true);
    dbeUsuarioInicio = campo(tsFicha, dsPadrao, "dbeUsuarioInicio", "NM_UsuarioInicio", true);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Iniciada em:")), 6, 0);
    ficha->addWidget(dbeInicio, 6, 1);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("por:")), 6, 2);
    ficha->addWidget(dbeUsuarioInicio, 6, 3);
    dbeConclusao = campo(tsFicha, dsPadrao, "dbeConclusao", "DH_CONCLUSAO", true);
    dbeUsuarioConclusao = campo(tsFicha, dsPadrao, "dbeUsuarioConclusao", "NM_UsuarioConclusao", true);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("Concluida em:")), 7, 0);
    ficha->addWidget(dbeConclusao, 7, 1);
    ficha->addWidget(rotulo(tsFicha, QStringLiteral("por:")), 7, 2);
    ficha->addWidget(dbeUsuarioConclusao, 7, 3);

    // Its labels are not bound to fields; MostraDocumento fills them from a query on the linked
    // commercial document.
    gbDocumento = new QGroupBox(tsFicha);
    gbDocumento->setObjectName(QStringLiteral("gbDocumento"));
    auto* documento = new QGridLayout(gbDocumento);
    lblOperacao = new QLabel(QStringLiteral(" "), gbDocumento);
    lblOperacao->setObjectName(QStringLiteral("lblOperacao"));
    lblDocumento = new QLabel(QStringLiteral("Documento: "), gbDocumento);
    lblDocumento->setObjectName(QStringLiteral("lblDocumento"));
    lblEmissao = new QLabel(QStringLiteral("Emissão: "), gbDocumento);
    lblEmissao->setObjectName(QStringLiteral("lblEmissao"));
    documento->addWidget(rotulo(gbDocumento, QStringLiteral("Operação Comercial:")), 0, 0);
    documento->addWidget(lblOperacao, 0, 1);
    documento->addWidget(lblDocumento, 1, 0, 1, 2);
    documento->addWidget(lblEmissao, 2, 0, 1, 2);
    documento->setColumnStretch(1, 1);
    ficha->addWidget(gbDocumento, 8, 0, 1, 4);
    ficha->setColumnStretch(1, 1);
    ficha->setColumnStretch(3, 1);

    auto* tabela = new QVBoxLayout(tsTabela);
    DBGrid1 = new DBGrid(tsTabela);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsPadrao);
    DBGrid1->addColumn(QStringLiteral("DH_CRIACAO"), QStringLiteral("Data/Hora Criação"), 110);
    DBGrid1->addColumn(QStringLiteral("NM_UsuarioCriacao"), QStringLiteral("Criado por"), 120);
    DBGrid1->addColumn(QStringLiteral("DS_TAREFA"), QStringLiteral("Assunto"), 200);
    DBGrid1->addColumn(QStringLiteral("NM_Pessoa"), QStringLiteral("Ref. à Pessoa"), 150);
    DBGrid1->addColumn(QStringLiteral("ST_COMERCIAL"), QStringLiteral("Comercial"), 65);
    DBGrid1->addColumn(QStringLiteral("ST_OPERACIONAL"), QStringLiteral("Operacional"), 65);
    DBGrid1->addColumn(QStringLiteral("ST_ADMINISTRATIVO"), QStringLiteral("Administrativo"), 75);
    DBGrid1->addColumn(QStringLiteral("ST_FINANCEIRO"), QStringLiteral("Financeiro"), 65);
    DBGrid1->addColumn(QStringLiteral("ST_COMPRAS"), QStringLiteral("Compras"), 60);
    DBGrid1->addColumn(QStringLiteral("DT_AVISO"), QStringLiteral("Data do Aviso"), 80);
    DBGrid1->addColumn(QStringLiteral("NM_UsuarioAviso"), QStringLiteral("Avisar apenas"), 120);
    DBGrid1->addColumn(QStringLiteral("DH_INICIO"), QStringLiteral("Data/Hora do Início"), 110);
    tabela->addWidget(DBGrid1);

    auto* botoes = new QGridLayout();
    BtnTarefaIniciada = botao(this, "BtnTarefaIniciada", QStringLiteral("Tarefa Iniciada"));
    BtnTarefaConcluida = botao(this, "BtnTarefaConcluida", QStringLiteral("Tarefa Concluida"));
    BtnCancelarInicio = botao(this, "BtnCancelarInicio", QStringLiteral("Cancelar o Início"));
    BtnCancelarConclusao = botao(this, "BtnCancelarConclusao", QStringLiteral("Cancelar a Conclusão"));
    btnCancelarAviso = botao(this, "btnCancelarAviso", QStringLiteral("Cancelar Aviso"));
    BtnTarefaPendente = botao(this, "BtnTarefaPendente", QStringLiteral("Minhas Tarefas Pendentes"));
    BtnPendentesDepto = botao(this, "BtnPendentesDepto", QStringLiteral("Pendências do meu Departamento"));
    BtnTodasPendentes = botao(this, "BtnTodasPendentes", QStringLiteral("Tarefas Pendentes"));
    btnFechar = botao(this, "btnFechar", QStringLiteral("&Fechar"));
    int i = 0;
    for (QPushButton* b : {BtnTarefaIniciada, BtnTarefaConcluida, BtnCancelarInicio, BtnCancelarConclusao, btnCancelarAviso})
        botoes->addWidget(b, 0, i++);
    i = 0;
    for (QPushButton* b : {BtnTarefaPendente, BtnPendentesDepto, BtnTodasPendentes})
        botoes->addWidget(b, 1, i++);
    botoes->addWidget(btnFechar, 1, 4);
    // Relies on the base form's top layout being a QVBoxLayout; the cast does not check it.
    static_cast<QVBoxLayout*>(layout())->addLayout(botoes);

    // Refusals end the click quietly, whoever dispatches it; other errors go on to the handler.
    auto acao = [this](void (TfrmAgendaTarefas::*f)()) { return [this, f] { platform::runIgnoringAbort([this, f] { (this->*f)(); }); }; };
    connect(BtnTarefaIniciada, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnTarefaIniciadaClick));
    connect(BtnTarefaConcluida, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnTarefaConcluidaClick));
    connect(BtnCancelarInicio, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnCancelarInicioClick));
    connect(BtnCancelarConclusao, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnCancelarConclusaoClick));
    connect(btnCancelarAviso, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::btnCancelarAvisoClick));
    connect(BtnTarefaPendente, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnTarefaPendenteClick));
    connect(BtnPendentesDepto, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnPendentesDeptoClick));
    connect(BtnTodasPendentes, &QPushButton::clicked, this, acao(&TfrmAgendaTarefas::BtnTodasPendentesClick));
    connect(btnFechar, &QPushButton::clicked, this, [this] { JanelaDoForm(this)->close(); });

    // Another task, or a change of its subject, creator, start or conclusion, sets
    // the buttons again; another task or subject also shows its document again.
    connect(dsPadrao, &DataSource::dataChanged, this, [this](Field* f) {
        // A null field is taken as a change of the whole row rather than of one field.
        const QString nome = f ? f->fieldName() : QString();
        if (!f || nome == QLatin1String("DS_TAREFA")) {
            HabilitaBotoes();
            MostraDocumento();
        } else if (nome == QLatin1String("ID_USUARIO_CRIACAO") || nome == QLatin1String("DH_INICIO")
                   || nome == QLatin1String("DH_CONCLUSAO")) {
            HabilitaBotoes();
        }
    });
    // Entering or leaving edit or insert changes what the buttons allow, and a cancel brings back
    // the stored row's document.
    connect(dsPadrao, &DataSource::stateChanged, this, [this] {
        HabilitaBotoes();
        MostraDocumento();
    });
    resize(720, 560);
}

TfrmAgendaTarefas::~TfrmAgendaTarefas()
{
    // Destroying a form that is not the shown one leaves the pointer alone.
    if (frmAgendaTarefas == this)
        frmAgendaTarefas = nullptr;
}

// Reopened on each show and activation, so persons and users added in other windows appear in the
// lookups.
void TfrmAgendaTarefas::ReabreListas()
{
    // Lists only: the task shown and anything typed into it stay as they are.
    qryPessoa->close();
    // The fallback data set made without a transaction is left closed.
    if (qryPessoa->transaction())
        qryPessoa->open();
    if (dmPadrao) {
        dmPadrao->IBQ_Usuarios->close();
        dmPadrao->IBQ_Usuarios->open();
    }
    // The person's name of the table comes from the shared persons list.
    if (dmLookUp) {
        dmLookUp->IBQ_Pessoas->close();
        dmLookUp->IBQ_Pessoas->open();
    }
}

// The order matters: the lists are fresh before the base show, and the rights are read only after
// the base show has set them. Without access it stops before recording rights or setting the
// buttons.
void TfrmAgendaTarefas::FormShow()
{
    frmAgendaTarefas = this;
    ReabreListas();
    TfrmCadastroPadrao::FormShow();
    if (!PermissaoAcesso)
        return;
    // The permission layer has just set each button by the group's rights: the
    // task's rules never turn on a button the user has no right to.
    for (QPushButton* b : findChildren<QPushButton*>())
        if (!b->objectName().isEmpty())
            direitos_.insert(b, b->isEnabled());
    HabilitaBotoes();
    MostraDocumento();
    // Marks a show whose first activation has not yet come; FormActivate consumes it once.
    mostrando_ = true;
}

// Empties only the operation label, when there is no task or its ID_PESSOA is 0; the document and
// emission labels stay.
void TfrmAgendaTarefas::LimpaOperacaoSemPessoa()
{
    DataSet* ds = dsPadrao->dataSet();
    const bool comPessoa = TemTarefa() && ds->fieldByName(QStringLiteral("ID_PESSOA")).asInteger() != 0;
    if (!comPessoa)
        lblOperacao->setText(QString());
}

// Each activation, for example on coming back from another window, refreshes the lookup lists
// before the base form's own activation.
void TfrmAgendaTarefas::FormActivate()
{
    if (!PermissaoAcesso)
        return;
    ReabreListas();
    TfrmCadastroPadrao::FormActivate();
    // The show ends with its first activation: a form shown without a person
    // reference shows no operation.
    if (mostrando_) {
        mostrando_ = false;
        LimpaOperacaoSemPessoa();
    }
}

void TfrmAgendaTarefas::dsPadraoStateChange()
{
    // The base form's reaction comes first; the buttons are set after it, from the state it
    // leaves.
    TfrmCadastroPadrao::dsPadraoStateChange();
    HabilitaBotoes();
}

// Enabled only when both the task rule and the recorded right allow it; a control with no recorded
// right counts as allowed. Rule true with right false, or rule false with right true, both give a
// disabled button.
void TfrmAgendaTarefas::Habilita(QWidget* controle, bool regra)
{
    controle->setEnabled(regra && direitos_.value(controle, true));
}

// A row to act on: an open data set with rows, or an insert in progress even when the set has no
// rows yet.
bool TfrmAgendaTarefas::TemTarefa() const
{
    DataSet* ds = dsPadrao->dataSet();
    return ds && ds->isActive() && (ds->state() == DataSetState::Insert || ds->recordCount() > 0);
}

// Start is allowed while DH_INICIO is empty and conclusion while DH_CONCLUSAO is empty; the three
// cancel buttons only for the task's creator, whatever the stamps hold. For a task created by user
// 5 and already started, user 5 gets Concluida and the cancels, but not Iniciada; a task with no
// creator enables no cancel.
void TfrmAgendaTarefas::HabilitaBotoes()
{
    DataSet* ds = dsPadrao->dataSet();
    const bool tarefa = TemTarefa();
    const bool semInicio = tarefa && ds->fieldByName(QStringLiteral("DH_INICIO")).isNull();
    const bool semConclusao = tarefa && ds->fieldByName(QStringLiteral("DH_CONCLUSAO")).isNull();
    const bool criador = tarefa && !ds->fieldByName(QStringLiteral("ID_USUARIO_CRIACAO")).isNull()
                         && ds->fieldByName(QStringLiteral("ID_USUARIO_CRIACAO")).asInteger() == Sessao().codusuario;
    Habilita(BtnTarefaIniciada, semInicio);
    Habilita(BtnTarefaConcluida, semConclusao);
    Habilita(BtnCancelarInicio, criador);
    Habilita(BtnCancelarConclusao, criador);
    Habilita(btnCancelarAviso, criador);
}

// Starts from the empty texts and fills them only when the task links to a document that the query
// finds. A document with series A and number 123 gives "Documento: A 123"; an invalid emission
// date leaves "Emissão: ".
void TfrmAgendaTarefas::MostraDocumento()
{
    DataSet* ds = dsPadrao->dataSet();
    QString operacao = QStringLiteral(" ");
    QString documento = QStringLiteral("Documento: ");
    QString emissao = QStringLiteral("Emissão: ");
    // With no task the id is 0, no query runs and the labels return to their empty texts.
    const std::int64_t id = TemTarefa() ? ds->fieldByName(QStringLiteral("ID_NF_COMERCIO")).asInteger() : 0;
    if (id != 0) {
        // The key is a number read from the row, written into the statement as digits.
        AbreConsulta(*qryDocumento,
                     QStringLiteral(" select mov.DS_SERIE_NF, mov.NR_NOTA_FISCAL, mov.DT_EMISSAO, mov.ID_NF_COMERCIO, tab.NM_NATUREZA_INTERNO "
                                    " from MOV_NF_COMERCIO mov, TAB_NAT_OPERACAO tab "
                                    "  where tab.id_nat_operacao = mov.id_nat_operacao and id_nf_comercio = ")
                         + QString::number(id));
        // A document no longer there shows the empty texts.
        if (!qryDocumento->isEmpty()) {
            operacao = qryDocumento->fieldByName(QStringLiteral("NM_NATUREZA_INTERNO")).asString();
            documento += qryDocumento->fieldByName(QStringLiteral("DS_SERIE_NF")).asString() + QLatin1Char(' ')
                         + qryDocumento->fieldByName(QStringLiteral("NR_NOTA_FISCAL")).asString();
            const QDate data = qryDocumento->fieldByName(QStringLiteral("DT_EMISSAO")).asDate();
            emissao += data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
        }
        // Closed after reading, so no cursor stays open between calls.
        qryDocumento->close();
    }
    lblOperacao->setText(operacao);
    lblDocumento->setText(documento);
    lblEmissao->setText(emissao);
}

// Puts a browsed row into edit; a row already in insert or edit is left as it is. Returns false
// with no task, otherwise what isEditing reports after the attempt.
bool TfrmAgendaTarefas::Edicao()
{
    DataSet* ds = dsPadrao->dataSet();
    if (!TemTarefa())
        return false;
    if (ds->state() == DataSetState::Browse)
        ds->edit();
    return ds->isEditing();
}

void TfrmAgendaTarefas::BtnTarefaIniciadaClick()
{
    // Checks the button again, so a call that does not come from a click still keeps the task
    // rules and the rights.
    if (!BtnTarefaIniciada->isEnabled() || !Edicao())
        return;
    DataSet* ds = dsPadrao->dataSet();
    // Stamps the current time and the session user together; the row is changed but not posted.
    ds->fieldByName(QStringLiteral("DH_INICIO")).setValue(Agora());
    ds->fieldByName(QStringLiteral("ID_USUARIO_INICIO")).setValue(Sessao().codusuario);
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnTarefaConcluidaClick()
{
    if (!BtnTarefaConcluida->isEnabled() || !Edicao())
        return;
    DataSet* ds = dsPadrao->dataSet();
    ds->fieldByName(QStringLiteral("DH_CONCLUSAO")).setValue(Agora());
    ds->fieldByName(QStringLiteral("ID_USUARIO_CONCLUSAO")).setValue(Sessao().codusuario);
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnCancelarInicioClick()
{
    if (!BtnCancelarInicio->isEnabled() || !Edicao())
        return;
    DataSet* ds = dsPadrao->dataSet();
    // Clears the user and the time as a pair, so the task counts as not started again.
    ds->fieldByName(QStringLiteral("ID_USUARIO_INICIO")).clear();
    ds->fieldByName(QStringLiteral("DH_INICIO")).clear();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::BtnCancelarConclusaoClick()
{
    if (!BtnCancelarConclusao->isEnabled() || !Edicao())
        return;
    DataSet* ds = dsPadrao->dataSet();
    ds->fieldByName(QStringLiteral("ID_USUARIO_CONCLUSAO")).clear();
    ds->fieldByName(QStringLiteral("DH_CONCLUSAO")).clear();
    HabilitaBotoes();
}

void TfrmAgendaTarefas::btnCancelarAvisoClick()
{
    if (!btnCancelarAviso->isEnabled() || !Edicao())
        return;
    // Clears only the warning date; the warned user stays.
    dsPadrao->dataSet()->fieldByName(QStringLiteral("DT_AVISO")).clear();
    HabilitaBotoes();
}

// Replaces the rows of the form's data set with another query and refreshes the masks, buttons,
// document and record count.
void TfrmAgendaTarefas::AbreLista(const QString& sql, bool comUsuario)
{
    DataSet* ds = dsPadrao->dataSet();
    if (!ds)
        return;
    Principal* p = PrincipalAtual();
    // A task being written is saved before another list replaces it.
    if (ds->isActive() && (ds->isEditing() || ds->updatesPending()) && p && !p->SalvaRegistro(dsPadrao))
        return;
    ds->close();
    ds->setSql(sql);
    // comUsuario must be true exactly for the query that has :usuario.
    if (comUsuario)
        ds->setParam(QStringLiteral("usuario"), Sessao().codusuario);
    ds->open();
    // Masks are set again on the reopened data set.
    AlteraMascaraCampos();
    HabilitaBotoes();
    MostraDocumento();
    // The record total is updated only when the main window reports the data as active.
    if (p && p->DadosAtivos(dsPadrao))
        p->TotalRegistros();
}

// The user id is already in the text, so no parameter is bound.
void TfrmAgendaTarefas::BtnTarefaPendenteClick() { AbreLista(SqlMinhasPendentes(Sessao().codusuario), false); }
// The department query takes the user through :usuario.
void TfrmAgendaTarefas::BtnPendentesDeptoClick() { AbreLista(SqlPendentesDepartamento(), true); }
void TfrmAgendaTarefas::BtnTodasPendentesClick() { AbreLista(SqlTodasPendentes(), false); }
