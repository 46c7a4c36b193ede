/*
 * A modal person-search dialog built from fixed-position controls. Each time it is shown it fills
 * the city and state lookup lists and resets the criteria. Pesquisar turns the typed criteria, the
 * two lookups and the ticked categories into one SELECT over cad_pessoa, then shows the rows in a
 * read-only grid with a count. Confirmar takes the grid's current row when the grid or the button
 * has focus; otherwise it looks up the typed code exactly. Either way it stores the id in
 * iidPessoa and accepts. An event filter on every widget, including children added later, maps
 * Enter, F12 and Esc to Confirmar, Pesquisar and Fechar.
 */
#include "forms/TfrmPesquisaPessoaComercio.h"

#include "common/UnFuncoes.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
#include "platform/db/Query.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QCheckBox>
#include <QChildEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include <memory>

using platform::data::DataSet;
using platform::data::DataSource;
using platform::db::quoted;
using platform::db::Value;
using platform::widgets::DBGrid;
using platform::widgets::DBLookupComboBox;
namespace Messages = platform::widgets::Messages;

namespace {

// The geometries below assume this 640x500 client area: the grid, for example, starts at x 8 with
// width 624 and so ends at 632, leaving the same 8-pixel margin on both sides.
constexpr int Largura = 640;
constexpr int Altura = 500;

// Ends before any join or where clause, so both query builders can append joins and then " where".
// The grid columns and the ID_PESSOA read on confirm all come from this select list.
const QString ColunasPessoa = QStringLiteral(" select pe.id_pessoa, pe.cd_pessoa, pe.nm_pesquisa, pe.no_cnpj_cpf from cad_pessoa pe");

// Criteria are trimmed before use, so a box holding only spaces counts as empty and adds no
// condition.
QString textoDigitado(const QLineEdit* e)
{
    return e->text().trimmed();
}

} // namespace

TfrmPesquisaPessoaComercio::TfrmPesquisaPessoaComercio(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPesquisaPessoaComercio"));
    setWindowTitle(QStringLiteral("Pesquisa de Pessoas"));
    setFixedSize(Largura, Altura);

    lblLegendaParametro = new QLabel(QStringLiteral("Parâmetros para Pesquisa"), this);
    lblLegendaParametro->setObjectName(QStringLiteral("lblLegendaParametro"));
    QFont negrito = lblLegendaParametro->font();
    negrito.setBold(true);
    lblLegendaParametro->setFont(negrito);
    lblLegendaParametro->setGeometry(8, 8, 624, 20);

    // Each caption sits 18 pixels above its box (y 34 over 52, 80 over 98) and takes the box's
    // width.
    auto rotulo = [this](const QString& texto, int x, int y, int largura) {
        auto* l = new QLabel(texto, this);
        l->setGeometry(x, y, largura, 17);
        return l;
    };
    // The maximum length caps what the operator can type: 15 for the code boxes, 50 for the name
    // boxes and 14 for CNPJ/CPF.
    auto edit = [this](const char* nome, int x, int y, int largura, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setGeometry(x, y, largura, 23);
        e->setMaxLength(tamanho);
        return e;
    };

    // The criteria, in tab order.
    rotulo(QStringLiteral("Código"), 8, 34, 120);
    mskCodigo = edit("mskCodigo", 8, 52, 120, 15);
    rotulo(QStringLiteral("Início do Nome"), 136, 34, 240);
    mskInicioNome = edit("mskInicioNome", 136, 52, 240, 50);
    rotulo(QStringLiteral("Parte do Nome"), 384, 34, 248);
    mskParteNome = edit("mskParteNome", 384, 52, 248, 50);
    rotulo(QStringLiteral("Início do Código"), 8, 80, 120);
    mskParteCodigo = edit("mskParteCodigo", 8, 98, 120, 15);
    rotulo(QStringLiteral("CNPJ / CPF"), 136, 80, 120);
    mskCNPJ_CPF = edit("mskCNPJ_CPF", 136, 98, 120, 14);

    // The city and state lists belong to the dialog and stay closed until showEvent opens them.
    IBQ_Cidade = new DataSet(this);
    IBQ_Cidade->setObjectName(QStringLiteral("IBQ_Cidade"));
    IBQ_Estado = new DataSet(this);
    IBQ_Estado->setObjectName(QStringLiteral("IBQ_Estado"));
    dsCidade = new DataSource(IBQ_Cidade, this);
    dsEstado = new DataSource(IBQ_Estado, this);

    rotulo(QStringLiteral("Cidade"), 264, 80, 200);
    lkCidade = new DBLookupComboBox(this);
    lkCidade->setObjectName(QStringLiteral("lkCidade"));
    lkCidade->setGeometry(264, 98, 200, 23);
    // The city box shows NM_CIDADE and keeps ID_CIDADE as its value. NovaPesquisa clears it to a
    // null key, which ComandoPesquisa reads as no city filter.
    lkCidade->setListDataSet(IBQ_Cidade);
    lkCidade->setKeyField(QStringLiteral("ID_CIDADE"));
    lkCidade->setListField(QStringLiteral("NM_CIDADE"));
    lkCidade->setEmptyText(QStringLiteral("<Todas>"));
    lkCidade->setEmptyChoice(true);
    rotulo(QStringLiteral("Estado"), 472, 80, 160);
    lkEstado = new DBLookupComboBox(this);
    lkEstado->setObjectName(QStringLiteral("lkEstado"));
    lkEstado->setGeometry(472, 98, 160, 23);
    // Independent of the city box: choosing a state does not narrow the city list, and both
    // filters apply to the same joined city row.
    lkEstado->setListDataSet(IBQ_Estado);
    lkEstado->setKeyField(QStringLiteral("SG_ESTADO"));
    lkEstado->setListField(QStringLiteral("NM_ESTADO"));
    lkEstado->setEmptyText(QStringLiteral("<Todos>"));
    lkEstado->setEmptyChoice(true);

    ckbApenasCategoriasAbaixo = new QCheckBox(QStringLiteral("Apenas Pessoas das Categorias Abaixo"), this);
    ckbApenasCategoriasAbaixo->setObjectName(QStringLiteral("ckbApenasCategoriasAbaixo"));
    ckbApenasCategoriasAbaixo->setGeometry(8, 130, 320, 20);

    // Every category box starts disabled. Only the toggle of "Apenas Pessoas das Categorias
    // Abaixo" enables them.
    gbCategoria = new QGroupBox(QStringLiteral("Categoria da Pessoa"), this);
    gbCategoria->setObjectName(QStringLiteral("gbCategoria"));
    gbCategoria->setGeometry(8, 152, 624, 48);
    auto categoria = [this](const char* nome, const QString& legenda, int x, int largura) {
        auto* c = new QCheckBox(legenda, gbCategoria);
        c->setObjectName(QString::fromLatin1(nome));
        c->setGeometry(x, 20, largura, 20);
        c->setEnabled(false);
        return c;
    };
    ckbCliente = categoria("ckbCliente", QStringLiteral("Cliente"), 10, 80);
    ckbFornecedor = categoria("ckbFornecedor", QStringLiteral("Fornecedor"), 94, 100);
    ckbTransportadora = categoria("ckbTransportadora", QStringLiteral("Transportadora"), 198, 124);
    ckbMotorista = categoria("ckbMotorista", QStringLiteral("Motorista"), 326, 90);
    ckbNossaEmpresa = categoria("ckbNossaEmpresa", QStringLiteral("Nossa Rivarud"), 420, 112);
    ckbVendedor = categoria("ckbVendedor", QStringLiteral("Vendedor"), 536, 84);
    // Connected only after all six boxes exist, because the slot touches each of them. toggled
    // also fires on setChecked, so AplicaTipoPesquisa enables or disables the group too.
    connect(ckbApenasCategoriasAbaixo, &QCheckBox::toggled, this, &TfrmPesquisaPessoaComercio::ckbApenasCategoriasAbaixoClick);

    IBQ_PesquisaPessoa = new DataSet(this);
    IBQ_PesquisaPessoa->setObjectName(QStringLiteral("IBQ_PesquisaPessoa"));
    dsPesquisaPessoa = new DataSource(IBQ_PesquisaPessoa, this);
    DBGrid1 = new DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setGeometry(8, 208, 624, 218);
    DBGrid1->setOptions(DBGrid::Titles | DBGrid::Indicator | DBGrid::ColumnResize | DBGrid::ColLines | DBGrid::RowLines
                        | DBGrid::RowSelect | DBGrid::AlwaysShowSelection);
    DBGrid1->setReadOnly(true);
    DBGrid1->setDataSource(dsPesquisaPessoa);
    DBGrid1->addColumn(QStringLiteral("CD_PESSOA"), QStringLiteral("Código"), 120);
    DBGrid1->addColumn(QStringLiteral("NM_PESQUISA"), QStringLiteral("Nome da Pessoa"), 330);
    DBGrid1->addColumn(QStringLiteral("NO_CNPJ_CPF"), QStringLiteral("CNPJ / CPF"), 130);
    // A double click runs the Confirmar path, which takes the current row only when the grid or
    // Confirmar holds focus.
    connect(DBGrid1, &DBGrid::doubleClicked, this, &TfrmPesquisaPessoaComercio::BitBtn2Click);

    // "000.000" is the zero-count text, written again by every reset.
    lblQtdePessoas = new QLabel(QStringLiteral("000.000"), this);
    lblQtdePessoas->setObjectName(QStringLiteral("lblQtdePessoas"));
    lblQtdePessoas->setGeometry(532, 430, 100, 17);
    lblQtdePessoas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    // With autoDefault off, no button becomes the dialog's default, so QDialog does not claim
    // Enter. The event filter maps Enter to Confirmar instead.
    auto botao = [this](const char* nome, const QString& legenda, const QString& dica, int x) {
        auto* b = new QPushButton(legenda, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setToolTip(dica);
        b->setGeometry(x, 460, 150, 30);
        b->setAutoDefault(false);
        return b;
    };
    BitBtn4 = botao("BitBtn4", QStringLiteral("Pesquisar"), QStringLiteral("Pesquisa no cadastro de pessoas (F12)"), 8);
    BitBtn2 = botao("BitBtn2", QStringLiteral("Confirmar"), QStringLiteral("Confirma a pesquisa (Enter)"), 166);
    BitBtn3 = botao("BitBtn3", QStringLiteral("&Nova Pesquisa"), QStringLiteral("Inicia uma nova pesquisa (Alt + N)"), 324);
    BitBtn1 = botao("BitBtn1", QStringLiteral("&Fechar"), QStringLiteral("Fecha a pesquisa (Alt + F)"), 482);
    connect(BitBtn4, &QPushButton::clicked, this, &TfrmPesquisaPessoaComercio::BitBtn4Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TfrmPesquisaPessoaComercio::BitBtn2Click);
    connect(BitBtn3, &QPushButton::clicked, this, &TfrmPesquisaPessoaComercio::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &TfrmPesquisaPessoaComercio::BitBtn1Click);

    // Enter, F12 and Esc reach the dialog before any of its controls.
    vigiaTeclas(this);
}

TfrmPesquisaPessoaComercio::~TfrmPesquisaPessoaComercio()
{
    // The controls go before the lists they show.
    delete DBGrid1;
    delete lkCidade;
    delete lkEstado;
}

// Installs the filter on the widget and on every existing descendant. Widgets created later are
// caught through ChildAdded in eventFilter.
void TfrmPesquisaPessoaComercio::vigiaTeclas(QWidget* w)
{
    w->installEventFilter(this);
    for (QWidget* filho : w->findChildren<QWidget*>())
        filho->installEventFilter(this);
}

bool TfrmPesquisaPessoaComercio::eventFilter(QObject* watched, QEvent* event)
{
    // Returning false lets the child event continue normally. The filter only uses it to reach the
    // new widget.
    if (event->type() == QEvent::ChildAdded) {
        if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
            vigiaTeclas(w);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto* w = qobject_cast<QWidget*>(watched);
    // A drop-down list open over the dialog keeps its own keys.
    if (!w || w->window() != this)
        return false;
    auto* tecla = static_cast<QKeyEvent*>(event);
    // Ctrl and Alt combinations pass through, so the Alt+N and Alt+F mnemonics still reach their
    // buttons.
    if (tecla->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    // Both the main Return key and the keypad Enter confirm. Returning true consumes the key, so
    // the focused control never receives it.
    switch (tecla->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        BitBtn2Click();
        return true;
    case Qt::Key_F12:
        BitBtn4Click();
        return true;
    case Qt::Key_Escape:
        BitBtn1Click();
        return true;
    default:
        return false;
    }
}

// Centres the dialog on the available area at every show. For an area of 1920x1040 at the origin,
// the centre is (959, 519); subtracting (320, 250) gives the position (639, 269). It then opens
// both lookup lists before the reset.
void TfrmPesquisaPessoaComercio::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QScreen* tela = screen()) {
        const QRect area = tela->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    AbreConsulta(*IBQ_Cidade, QStringLiteral("select id_cidade, nm_cidade, sg_estado from tab_cidade order by nm_cidade"));
    AbreConsulta(*IBQ_Estado, QStringLiteral("select sg_estado, nm_estado from tab_estado order by nm_estado"));
    NovaPesquisa();
}

// Enables the six boxes only while the "Apenas" box is ticked and leaves their ticks alone.
// ListaCategorias reads the "Apenas" box itself, so cleared "Apenas" means no category filter even
// with ticks left.
void TfrmPesquisaPessoaComercio::ckbApenasCategoriasAbaixoClick()
{
    const bool apenas = ckbApenasCategoriasAbaixo->isChecked();
    for (QCheckBox* c : {ckbCliente, ckbFornecedor, ckbTransportadora, ckbMotorista, ckbNossaEmpresa, ckbVendedor})
        c->setEnabled(apenas);
}

// Maps the search type, matched exactly and case-sensitively, to a caption suffix and the boxes to
// tick. Boxes are only ever ticked here, never cleared, except Cliente for "G". "EM" ticks
// "Apenas" with no box, so ListaCategorias yields nothing and no category filter applies.
void TfrmPesquisaPessoaComercio::AplicaTipoPesquisa()
{
    struct Tipo {
        const char* codigo;
        const char* legenda; // after "Parâmetros para Pesquisa de "
        QList<QCheckBox*> categorias;
    };
    const Tipo tipos[] = {
        {"C", "Clientes", {ckbCliente}},
        {"R", "Remetente / Destinatário", {ckbCliente, ckbFornecedor, ckbNossaEmpresa}},
        {"E", "Nossa Rivarud", {ckbNossaEmpresa}},
        {"EM", "Emitente", {}},
        {"T", "Transportador", {ckbTransportadora, ckbMotorista}},
        {"M", "Motorista", {ckbMotorista}},
        {"TE", "Transportador", {ckbTransportadora, ckbMotorista, ckbNossaEmpresa}},
        {"V", "Representante", {ckbVendedor}},
        {"FE", "Fornecedor e Nossa Rivarud", {ckbFornecedor, ckbNossaEmpresa}},
        {"CE", "Cliente e Nossa Rivarud", {ckbCliente, ckbNossaEmpresa}},
    };
    // Clears "Apenas", which disables the group through the toggle slot. Of the boxes, only
    // Cliente is unticked.
    if (sTipoPesquisa == QLatin1String("G")) {
        lblLegendaParametro->setText(QStringLiteral("Parâmetros para Pesquisa de Pessoas"));
        ckbApenasCategoriasAbaixo->setChecked(false);
        ckbCliente->setChecked(false);
        return;
    }
    // The first matching code wins. "T" and "TE" share the caption, but "TE" also ticks the
    // own-company box.
    for (const Tipo& t : tipos) {
        if (sTipoPesquisa != QLatin1String(t.codigo))
            continue;
        lblLegendaParametro->setText(QStringLiteral("Parâmetros para Pesquisa de ") + QString::fromUtf8(t.legenda));
        ckbApenasCategoriasAbaixo->setChecked(true);
        for (QCheckBox* c : t.categorias)
            c->setChecked(true);
        return;
    }
    // An unknown or empty type gets the generic caption, and the boxes stay as they were.
    lblLegendaParametro->setText(QStringLiteral("Parâmetros para Pesquisa"));
}

// Closing the result list matters: Confirmar's row path needs an open, non-empty list. Until a new
// search, Enter therefore falls back to the code lookup.
void TfrmPesquisaPessoaComercio::NovaPesquisa()
{
    AplicaTipoPesquisa();
    for (QLineEdit* e : {mskCodigo, mskInicioNome, mskParteNome, mskParteCodigo, mskCNPJ_CPF})
        e->clear();
    lkCidade->setKeyValue(Value());
    lkEstado->setKeyValue(Value());
    IBQ_PesquisaPessoa->close();
    lblQtdePessoas->setText(QStringLiteral("000.000"));
    mskCodigo->setFocus();
}

// Boxes are joined in the array's order, not the order they were ticked. For example, "Apenas"
// with Vendedor and Cliente ticked gives "(pe.CT_CLIENTE = 'S')or (pe.CT_REPRESENT = 'S')". The
// Motorista box tests CT_OUTROS.
QString TfrmPesquisaPessoaComercio::ListaCategorias() const
{
    if (!ckbApenasCategoriasAbaixo->isChecked())
        return {};
    const std::pair<QCheckBox*, const char*> categorias[] = {
        {ckbCliente, "CT_CLIENTE"},     {ckbFornecedor, "CT_FORNECEDOR"}, {ckbTransportadora, "CT_TRANSPORT"},
        {ckbMotorista, "CT_OUTROS"},    {ckbNossaEmpresa, "CT_EMPRESA"},  {ckbVendedor, "CT_REPRESENT"},
    };
    QString lista;
    for (const auto& [caixa, coluna] : categorias) {
        if (!caixa->isChecked())
            continue;
        if (!lista.isEmpty())
            lista += QStringLiteral("or ");
        lista += QStringLiteral("(pe.") + QLatin1String(coluna) + QStringLiteral(" = 'S')");
    }
    return lista;
}

// Builds the statement clause by clause from the current controls. The address and city join is
// added only when a city or state is chosen, because the filters for those at the end test columns
// of tc. Only addresses with st_fatura = 'S' qualify.
QString TfrmPesquisaPessoaComercio::ComandoPesquisa()
{
    QString sql = ColunasPessoa;
    const Value cidade = lkCidade->keyValue();
    const Value estado = lkEstado->keyValue();
    if (!cidade.isNull() || !estado.isNull())
        sql += QStringLiteral(" inner join cad_end_pessoa cep on (cep.id_pessoa = pe.id_pessoa and cep.st_fatura = 'S')"
                              " inner join tab_cidade tc on (tc.id_cidade = cep.id_cidade)");
    // " where 0=0 " lets every later condition start with " and".
    sql += QStringLiteral(" where 0=0 ");

    // Both name boxes test nm_pesquisa and nm_pessoa, upper-cased on both sides. For example,
    // "silva" in Parte do Nome adds "like '%SILVA%'" to both columns, and in Início do Nome it
    // adds "like 'SILVA%'".
    const QString parteNome = MaiusculasLatin1(textoDigitado(mskParteNome));
    if (!parteNome.isEmpty()) {
        const QString padrao = quoted(QLatin1Char('%') + parteNome + QLatin1Char('%'));
        sql += QStringLiteral(" and (udf_upper(pe.nm_pesquisa) like ") + padrao + QStringLiteral(" or udf_upper(pe.nm_pessoa) like ") + padrao
               + QLatin1Char(')');
    }
    const QString inicioNome = MaiusculasLatin1(textoDigitado(mskInicioNome));
    if (!inicioNome.isEmpty()) {
        const QString padrao = quoted(inicioNome + QLatin1Char('%'));
        sql += QStringLiteral(" and (udf_upper(pe.nm_pesquisa) like ") + padrao + QStringLiteral(" or udf_upper(pe.nm_pessoa) like ") + padrao
               + QLatin1Char(')');
    }
    // Re-reads parameter row 1 on each search; a missing row or a value other than 'S' means not
    // exact. For example, "12" gives like '12%' (matching 12, 120, 1299) when not exact, and like
    // '12' when exact.
    const QString parteCodigo = textoDigitado(mskParteCodigo);
    if (!parteCodigo.isEmpty()) {
        DataSet parametro;
        AbreConsulta(parametro, QStringLiteral(" select st_pesquisa_exata_pessoa from tab_parametro where id_parametro = 1"));
        const bool exata = !parametro.isEmpty() && parametro.field(0).asString() == QLatin1String("S");
        parametro.close();
        sql += QStringLiteral(" and pe.cd_pessoa like ") + quoted(exata ? parteCodigo : parteCodigo + QLatin1Char('%'));
    }
    // A prefix match on the text exactly as typed.
    const QString cnpjCpf = textoDigitado(mskCNPJ_CPF);
    if (!cnpjCpf.isEmpty())
        sql += QStringLiteral(" and pe.no_cnpj_cpf like ") + quoted(cnpjCpf + QLatin1Char('%'));
    if (!cidade.isNull())
        sql += QStringLiteral(" and tc.id_cidade = ") + QString::number(cidade.toInteger());
    if (!estado.isNull())
        sql += QStringLiteral(" and tc.sg_estado = ") + quoted(estado.toString());

    // Categories come last, wrapped in one parenthesised group so their "or" does not bind with
    // the other conditions.
    const QString categorias = ListaCategorias();
    if (!categorias.isEmpty())
        sql += QStringLiteral("and (") + categorias + QLatin1Char(')');
    sql += QStringLiteral(" order by pe.nm_pesquisa");
    return sql;
}

// Runs after every opening of the result list, so the label tracks the last query's row count.
void TfrmPesquisaPessoaComercio::mostraQuantidade(int quantidade)
{
    lblQtdePessoas->setText(platform::data::formatNumber(QStringLiteral("000,000"), std::int64_t(quantidade)));
}

// Moving focus to the grid means the next Enter, through the filter and BitBtn2Click, confirms the
// grid's current row.
void TfrmPesquisaPessoaComercio::BitBtn4Click()
{
    const QString sql = ComandoPesquisa();
    AbreConsulta(*IBQ_PesquisaPessoa, sql);
    mostraQuantidade(IBQ_PesquisaPessoa->recordCount());
    DBGrid1->setFocus();
}

// Takes one of two paths. The row path needs focus on the grid or Confirmar, an open non-empty
// result and a non-blank NM_PESQUISA on the current row. Otherwise the typed code is looked up;
// with an empty code nothing happens.
void TfrmPesquisaPessoaComercio::BitBtn2Click()
{
    QWidget* foco = focusWidget();
    if ((foco == DBGrid1 || foco == BitBtn2) && IBQ_PesquisaPessoa->isActive() && !IBQ_PesquisaPessoa->isEmpty()
        && !IBQ_PesquisaPessoa->fieldByName(QStringLiteral("NM_PESQUISA")).asString().trimmed().isEmpty()) {
        iidPessoa = int(IBQ_PesquisaPessoa->fieldByName(QStringLiteral("ID_PESSOA")).asInteger());
        accept();
        return;
    }
    if (mskCodigo->text().trimmed().isEmpty())
        return;

    // The code as typed, within the categories that apply.
    const QString semCategorias = ColunasPessoa + QStringLiteral(" where pe.cd_pessoa = ") + quoted(mskCodigo->text());
    const QString categorias = ListaCategorias();
    // This replaces the grid's contents even when nothing is found, leaving the grid empty and the
    // count at zero.
    AbreConsulta(*IBQ_PesquisaPessoa, categorias.isEmpty() ? semCategorias : semCategorias + QStringLiteral("and (") + categorias + QLatin1Char(')'));
    mostraQuantidade(IBQ_PesquisaPessoa->recordCount());
    // On several matches, the current row after opening supplies the id.
    if (!IBQ_PesquisaPessoa->isEmpty()) {
        iidPessoa = int(IBQ_PesquisaPessoa->fieldByName(QStringLiteral("ID_PESSOA")).asInteger());
        accept();
        return;
    }
    // Not found: whether the code exists outside the categories tells the two refusals apart.
    // That check runs apart from the result list, which never lists a person outside them.
    QString mensagem = QStringLiteral("Código não Encontrado.");
    if (!categorias.isEmpty()) {
        DataSet consulta;
        AbreConsulta(consulta, semCategorias);
        if (!consulta.isEmpty())
            mensagem = QStringLiteral("Esta pessoa não pertence às categorias informadas.");
        consulta.close();
    }
    // Focus returns to the code box with its text selected, so typing again replaces it.
    Messages::warning(mensagem);
    mskCodigo->setFocus();
    mskCodigo->selectAll();
}

void TfrmPesquisaPessoaComercio::BitBtn3Click()
{
    NovaPesquisa();
}

void TfrmPesquisaPessoaComercio::BitBtn1Click()
{
    // Leaves iidPessoa untouched. Both accepting paths set it just before accept, so a closed
    // dialog keeps the caller's value.
    reject();
}

int PesquisaPessoa(const QString& tipo)
{
    // The active window becomes the parent, so the dialog opens over it. The unique_ptr deletes
    // the dialog after iidPessoa has been read.
    auto frm = std::make_unique<TfrmPesquisaPessoaComercio>(QApplication::activeWindow());
    // Reset before exec, so 0 means closed without choosing. The type is set before exec because
    // showEvent applies it through NovaPesquisa.
    frm->iidPessoa = 0;
    frm->sTipoPesquisa = tipo;
    frm->exec();
    return frm->iidPessoa;
}
