/*
 * Moves stock between storage locations in a three-tab form and can let the goods arrive as
 * another product. Tab 1 sets the origin, typed as location.presentation or picked in drop-downs,
 * and lists its balances. Tab 2 narrows a partial move to one product, lot, standard and quantity.
 * Tab 3 sets the destination and any new product. confirma rereads the origin, builds Chegada
 * lines, checks them against the destination stock type's rules and writes one exit and one entry
 * per line through GravaTransferencia.
 */
#include "shipping/TfrmTranferenciaArmazenagem.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "movements/Transferencia.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Format.h"
#include "platform/db/Database.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBControls.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/MessageCaption.h"
#include "platform/widgets/Messages.h"
#include "shipping/TfrmParImprimirEtiquetaVolume.h"
#include "stock/TdmLookUp.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>
#include <set>
#include <vector>

using namespace platform::widgets;
using platform::data::DataSet;
using platform::db::Decimal;
using platform::db::Query;
using platform::db::Value;

namespace {

// The partial transfer's first checks carry a caption of their own.
const QString TituloParcial = QStringLiteral("Aviso do Ssitema");

// Shows the warning, under titulo when one is given, moves the focus to foco and then throws
// platform::Abort. Callers rely on it never returning, so code after a failed check runs only when
// the check passed. In this form, the handlers that can reach it wrap their work in
// runIgnoringAbort, which ends the handler quietly.
[[noreturn]] void recusa(const QString& mensagem, QWidget* foco = nullptr, const QString& titulo = {})
{
    if (titulo.isEmpty())
        Messages::warning(mensagem);
    else
        Messages::showCaptioned({Messages::Icon::Warning, Messages::Buttons::Ok, mensagem}, titulo);
    if (foco)
        foco->setFocus();
    throw platform::Abort();
}

// A lookup with nothing chosen reads as 0, so in the checks that use this function, 0 means "not
// chosen".
std::int64_t chave(const DBLookupComboBox* l)
{
    const Value v = l->keyValue();
    return v.isNull() ? 0 : v.toInteger();
}

// Builds a drop-down over itens, keyed by chave and showing mostra. Every call in this form keeps
// the default for vazio, so each list also offers an empty choice.
DBLookupComboBox* lista(QWidget* pai, const char* nome, DataSet* itens, const char* chave, const char* mostra, bool vazio = true)
{
    auto* l = new DBLookupComboBox(pai);
    l->setObjectName(QString::fromLatin1(nome));
    l->setListDataSet(itens);
    l->setKeyField(QString::fromLatin1(chave));
    l->setListField(QString::fromLatin1(mostra));
    if (vazio)
        l->setEmptyChoice(true);
    return l;
}

// A tamanho of 0 leaves the length unlimited, as leitura uses it. Upper-casing reacts only to
// textEdited, which Qt emits for user typing and not for setText, so text set by the program keeps
// its case. The cursor position is saved and restored because setText moves the cursor to the end.
QLineEdit* caixa(QWidget* pai, const char* nome, int tamanho, bool maiusculas = false)
{
    auto* e = new QLineEdit(pai);
    e->setObjectName(QString::fromLatin1(nome));
    if (tamanho > 0)
        e->setMaxLength(tamanho);
    if (maiusculas)
        QObject::connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            const int c = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(c);
        });
    return e;
}

QLineEdit* leitura(QWidget* pai, const char* nome)
{
    // A read-only box with no length limit, used for looked-up texts such as descriptions and the
    // ABC class.
    QLineEdit* e = caixa(pai, nome, 0);
    e->setReadOnly(true);
    return e;
}

// The distinct values of the first column a statement returns.
std::vector<Value> distintos(const QString& sql, const std::vector<std::pair<QString, Value>>& parametros = {})
{
    Query q(TransacaoGeral(), sql);
    for (const auto& [nome, valor] : parametros)
        q.setParam(nome, valor);
    q.open();
    // Rows are kept in the order they are returned, and nothing is removed here. They are distinct
    // only because every caller's statement uses select distinct.
    std::vector<Value> r;
    while (q.next())
        r.push_back(q.value(0));
    return r;
}

// A quantity as typed: thousands dots removed, comma as the decimal separator.
std::optional<Decimal> leQuantidade(QString texto)
{
    // " 1.234,5 " becomes "1234,5" and then "1234.5" before parsing. Because every dot is removed,
    // a dot can never act as a decimal point. Blank text gives no value.
    texto = texto.trimmed().remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    if (texto.isEmpty())
        return std::nullopt;
    return Decimal::parse(texto);
}

// What one line brings to the destination.
struct Chegada {
    // The product the stock leaves as, at the origin.
    std::int64_t produtoOrigem = 0;
    std::int64_t produto = 0; // the product it arrives as
    // The origin balance's own presentation, read from ID_APRES_ESTOQUE. The entry line uses the
    // destination presentation instead.
    Value apresentacao;
    QString lote;
    // The quality standard id of the origin balance, carried unchanged into both the exit and the
    // entry.
    Value padrao;
    // For a total move this is the whole balance of the row. For a partial move it is the typed
    // quantity.
    Decimal quantidade;
};

// Lets a box run its reading when it is left, move on with Enter, and filter keys.
class Observador : public QObject {
public:
    // aoEntrar and aoSair run under runIgnoringAbort, so a refusal inside them shows its warning
    // and ends there. aoEnter runs directly, and the Enter key is consumed.
    std::function<void()> aoEntrar, aoSair, aoEnter;
    std::function<bool(QKeyEvent*)> recusaTecla;
    explicit Observador(QObject* pai) : QObject(pai) {}
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::FocusIn && aoEntrar)
            platform::runIgnoringAbort(aoEntrar);
        else if (e->type() == QEvent::FocusOut && aoSair)
            platform::runIgnoringAbort(aoSair);
        else if (e->type() == QEvent::KeyPress) {
            auto* k = static_cast<QKeyEvent*>(e);
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) && aoEnter) {
                aoEnter();
                return true;
            }
            // When recusaTecla returns true the key is swallowed. Otherwise the event goes on to
            // the widget.
            if (recusaTecla && recusaTecla(k))
                return true;
        }
        return QObject::eventFilter(o, e);
    }
};

// The filter is created as a child of the watched widget, so it is deleted together with that
// widget.
Observador* observa(QWidget* w)
{
    auto* o = new Observador(w);
    w->installEventFilter(o);
    return o;
}

} // namespace

// Builds all three tabs and wires their behaviour. No data is read here; CarregaListas does that
// when the form is shown. Without dmLookUp, the origin, presentation and standard drop-downs get
// no list.
TfrmTranferenciaArmazenagem::TfrmTranferenciaArmazenagem(QWidget* parent) : TfrmParametroRelatorio(parent)
{
    setObjectName(QStringLiteral("frmTranferenciaArmazenagem"));
    setWindowTitle(QStringLiteral("Transferência com Alteração de Produto"));
    btnConfirmar->setText(QStringLiteral("Nova Transferência"));
    lblNomeRelatorio->hide();
    mskNomeRelatorio->hide();
    DataSet* apresentacoes = dmLookUp ? dmLookUp->IBQ_ApresentacaoProduto : nullptr;
    DataSet* locais = dmLookUp ? dmLookUp->IBQ_LocalArmazenagem : nullptr;
    DataSet* padroes = dmLookUp ? dmLookUp->IBQ_PadraoQualidade : nullptr;

    IBQ_Parametros = new DataSet(this);
    IBQ_Parametros->setObjectName(QStringLiteral("IBQ_Parametros"));
    IBQ_LocalDestino = new DataSet(this);
    IBQ_LocalDestino->setObjectName(QStringLiteral("IBQ_LocalDestino"));
    IBQ_EstoqueOrigem = new DataSet(this);
    IBQ_EstoqueOrigem->setObjectName(QStringLiteral("IBQ_EstoqueOrigem"));
    IBQ_LocaisProduto = new DataSet(this);
    IBQ_LocaisProduto->setObjectName(QStringLiteral("IBQ_LocaisProduto"));
    dsEstoqueOrigem = new platform::data::DataSource(IBQ_EstoqueOrigem, this);
    dsLocaisProduto = new platform::data::DataSource(IBQ_LocaisProduto, this);

    auto* layout = new QVBoxLayout(pnlParametros);
    pgcTransferencia = new QTabWidget(pnlParametros);
    pgcTransferencia->setObjectName(QStringLiteral("pgcTransferencia"));
    layout->addWidget(pgcTransferencia);
    tsOrigem = new QWidget(pgcTransferencia);
    tsOrigem->setObjectName(QStringLiteral("tsOrigem"));
    tsOpcoes = new QWidget(pgcTransferencia);
    tsOpcoes->setObjectName(QStringLiteral("tsOpcoes"));
    tsDestino = new QWidget(pgcTransferencia);
    tsDestino->setObjectName(QStringLiteral("tsDestino"));
    pgcTransferencia->addTab(tsOrigem, QStringLiteral("1. Origem"));
    pgcTransferencia->addTab(tsOpcoes, QStringLiteral("2. Opcões"));
    pgcTransferencia->addTab(tsDestino, QStringLiteral("3.Destino"));

    // --- 1. Origem
    auto* l1 = new QVBoxLayout(tsOrigem);
    gbOrigem = new QGroupBox(QStringLiteral("Informações da Origem"), tsOrigem);
    gbOrigem->setObjectName(QStringLiteral("gbOrigem"));
    auto* go = new QGridLayout(gbOrigem);
    lblEnderecoOrigem = new QLabel(QStringLiteral("Local.Apresentação"), gbOrigem);
    edtEnderecoOrigem = caixa(gbOrigem, "edtEnderecoOrigem", 20, true);
    lkLocalOrigem = lista(gbOrigem, "lkLocalOrigem", locais, "ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA");
    lblApresentacaoOrigem = new QLabel(QStringLiteral("Apresentação"), gbOrigem);
    lkApresentacaoOrigem = lista(gbOrigem, "lkApresentacaoOrigem", apresentacoes, "ID_APRES_PRODUTO", "SG_APRES_PRODUTO");
    go->addWidget(lblEnderecoOrigem, 0, 0);
    go->addWidget(new QLabel(QStringLiteral("Local"), gbOrigem), 0, 1);
    go->addWidget(lblApresentacaoOrigem, 0, 2);
    go->addWidget(edtEnderecoOrigem, 1, 0);
    go->addWidget(lkLocalOrigem, 1, 1);
    go->addWidget(lkApresentacaoOrigem, 1, 2);
    l1->addWidget(gbOrigem);
    gbEstoqueOrigem = new QGroupBox(QStringLiteral("Estoque na Origem"), tsOrigem);
    gbEstoqueOrigem->setObjectName(QStringLiteral("gbEstoqueOrigem"));
    auto* ge = new QVBoxLayout(gbEstoqueOrigem);
    btnConsultarEstoque = new QPushButton(QStringLiteral("Consultar Estoque na Origem"), gbEstoqueOrigem);
    btnConsultarEstoque->setObjectName(QStringLiteral("btnConsultarEstoque"));
    grdEstoqueOrigem = new DBGrid(gbEstoqueOrigem);
    grdEstoqueOrigem->setObjectName(QStringLiteral("grdEstoqueOrigem"));
    grdEstoqueOrigem->setDataSource(dsEstoqueOrigem);
    grdEstoqueOrigem->setOptions(DBGrid::ReadOnlyOptions);
    grdEstoqueOrigem->addColumn(QStringLiteral("CD_PRODUTO"), QStringLiteral("Código"), 90);
    grdEstoqueOrigem->addColumn(QStringLiteral("NM_PRODUTO"), QStringLiteral("Produto"), 220);
    // The origin grid keeps the presentation column, hidden. CarregaListas still retitles it with
    // the other columns.
    grdEstoqueOrigem->setColumnHidden(grdEstoqueOrigem->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 60),
                                      true);
    grdEstoqueOrigem->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    grdEstoqueOrigem->addColumn(QStringLiteral("CD_OPCAO_TABELA"), QStringLiteral("Padrão"), 60);
    grdEstoqueOrigem->addColumn(QStringLiteral("QT_EST_ARMAZENA"), QStringLiteral("Estoque"), 80);
    ge->addWidget(btnConsultarEstoque, 0, Qt::AlignLeft);
    ge->addWidget(grdEstoqueOrigem, 1);
    l1->addWidget(gbEstoqueOrigem, 1);

    // --- 2. Opcões
    auto* l2 = new QVBoxLayout(tsOpcoes);
    chkParcial = new QCheckBox(QStringLiteral("Transferência Parcial"), tsOpcoes);
    chkParcial->setObjectName(QStringLiteral("chkParcial"));
    // Partial is the default. gbParcial follows the check box through the toggled connection
    // below.
    chkParcial->setChecked(true);
    l2->addWidget(chkParcial);
    gbParcial = new QGroupBox(QStringLiteral("Parâmetros para Transferência Parcial"), tsOpcoes);
    gbParcial->setObjectName(QStringLiteral("gbParcial"));
    auto* gp = new QGridLayout(gbParcial);
    edtCodigoProduto = caixa(gbParcial, "edtCodigoProduto", 13, true);
    edtDescricao = leitura(gbParcial, "edtDescricao");
    edtClasseABC = leitura(gbParcial, "edtClasseABC");
    edtDemanda = leitura(gbParcial, "edtDemanda");
    edtDias = caixa(gbParcial, "edtDias", 6);
    edtDias->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edtDias));
    lblUnidade = new QLabel(QStringLiteral("Un"), gbParcial);
    lblUnidade->setObjectName(QStringLiteral("lblUnidade"));
    gp->addWidget(new QLabel(QStringLiteral("Código do Produto"), gbParcial), 0, 0);
    gp->addWidget(new QLabel(QStringLiteral("Descrição"), gbParcial), 0, 1);
    gp->addWidget(new QLabel(QStringLiteral("Classe ABC"), gbParcial), 0, 2);
    gp->addWidget(edtCodigoProduto, 1, 0);
    gp->addWidget(edtDescricao, 1, 1);
    gp->addWidget(edtClasseABC, 1, 2);
    auto* demanda = new QHBoxLayout();
    demanda->addWidget(new QLabel(QStringLiteral("Demanda Prevista"), gbParcial));
    demanda->addWidget(edtDemanda);
    demanda->addWidget(lblUnidade);
    demanda->addWidget(new QLabel(QStringLiteral("para"), gbParcial));
    demanda->addWidget(edtDias);
    demanda->addWidget(new QLabel(QStringLiteral("dias"), gbParcial));
    demanda->addStretch();
    gp->addLayout(demanda, 2, 0, 1, 3);
    gp->addWidget(new QLabel(QStringLiteral("Locais onde o Produto está armazenado"), gbParcial), 3, 0, 1, 3);
    grdLocaisProduto = new DBGrid(gbParcial);
    grdLocaisProduto->setObjectName(QStringLiteral("grdLocaisProduto"));
    grdLocaisProduto->setDataSource(dsLocaisProduto);
    grdLocaisProduto->setOptions(DBGrid::ReadOnlyOptions);
    grdLocaisProduto->addColumn(QStringLiteral("DS_TP_ESTOQUE"), QStringLiteral("Tipo de Local"), 120);
    grdLocaisProduto->addColumn(QStringLiteral("SG_LOCAL_ARMAZENA"), QStringLiteral("Local"), 80);
    grdLocaisProduto->addColumn(QStringLiteral("SG_APRES_PRODUTO"), QStringLiteral("Apresentação"), 60);
    grdLocaisProduto->addColumn(QStringLiteral("NO_LOTE"), QStringLiteral("Lote"), 90);
    grdLocaisProduto->addColumn(QStringLiteral("CD_OPCAO_TABELA"), QStringLiteral("Padrão"), 60);
    grdLocaisProduto->addColumn(QStringLiteral("QT_EST_ARMAZENA"), QStringLiteral("Estoque"), 80);
    gp->addWidget(grdLocaisProduto, 4, 0, 1, 3);
    lblLote = new QLabel(QStringLiteral("Lote"), gbParcial);
    lblPadrao = new QLabel(QStringLiteral("Padrão"), gbParcial);
    edtLote = caixa(gbParcial, "edtLote", 20);
    lkPadrao = lista(gbParcial, "lkPadrao", padroes, "ID_OPCAO_TABELA", "CD_OPCAO_TABELA");
    edtQtde = caixa(gbParcial, "edtQtde", 17);
    edtQtde->setAlignment(Qt::AlignRight);
    gp->addWidget(lblLote, 5, 0);
    gp->addWidget(lblPadrao, 5, 1);
    gp->addWidget(new QLabel(QStringLiteral("Qtde"), gbParcial), 5, 2);
    gp->addWidget(edtLote, 6, 0);
    gp->addWidget(lkPadrao, 6, 1);
    gp->addWidget(edtQtde, 6, 2);
    l2->addWidget(gbParcial, 1);

    // --- 3.Destino
    auto* l3 = new QVBoxLayout(tsDestino);
    auto* linhaAltera = new QHBoxLayout();
    btnPermitirAlterar = new QPushButton(QStringLiteral("Permitir Alterar o Produto"), tsDestino);
    btnPermitirAlterar->setObjectName(QStringLiteral("btnPermitirAlterar"));
    chkAlterarProduto = new QCheckBox(QStringLiteral("Alterar Produto"), tsDestino);
    chkAlterarProduto->setObjectName(QStringLiteral("chkAlterarProduto"));
    // The check box and its group start disabled. Only btnPermitirAlterar turns them on.
    chkAlterarProduto->setEnabled(false);
    linhaAltera->addWidget(chkAlterarProduto);
    linhaAltera->addStretch();
    linhaAltera->addWidget(btnPermitirAlterar);
    l3->addLayout(linhaAltera);
    gbAlteraProduto = new QGroupBox(QStringLiteral("Parâmetros para Alteração do Produto"), tsDestino);
    gbAlteraProduto->setObjectName(QStringLiteral("gbAlteraProduto"));
    gbAlteraProduto->setEnabled(false);
    auto* ga = new QGridLayout(gbAlteraProduto);
    edtCodigoProdutoNovo = caixa(gbAlteraProduto, "edtCodigoProdutoNovo", 60, true);
    edtDescricaoNovo = leitura(gbAlteraProduto, "edtDescricaoNovo");
    ga->addWidget(new QLabel(QStringLiteral("Código Produto"), gbAlteraProduto), 0, 0);
    ga->addWidget(new QLabel(QStringLiteral("Descrição"), gbAlteraProduto), 0, 1);
    ga->addWidget(edtCodigoProdutoNovo, 1, 0);
    ga->addWidget(edtDescricaoNovo, 1, 1);
    ga->setColumnStretch(1, 1);
    l3->addWidget(gbAlteraProduto);
    gbDestino = new QGroupBox(QStringLiteral("Informações do destino"), tsDestino);
    gbDestino->setObjectName(QStringLiteral("gbDestino"));
    auto* gd = new QGridLayout(gbDestino);
    lblEnderecoDestino = new QLabel(QStringLiteral("Local.Apresentação"), gbDestino);
    edtEnderecoDestino = caixa(gbDestino, "edtEnderecoDestino", 20, true);
    // The destination locations come from IBQ_LocalDestino, not from the shared lookup. That query
    // also carries the stock-type flags that confirma checks.
    lkLocalDestino = lista(gbDestino, "lkLocalDestino", IBQ_LocalDestino, "ID_LOCAL_ARMAZENA", "SG_LOCAL_ARMAZENA");
    lblApresentacaoDestino = new QLabel(QStringLiteral("Apresentação"), gbDestino);
    lkApresentacaoDestino = lista(gbDestino, "lkApresentacaoDestino", apresentacoes, "ID_APRES_PRODUTO", "SG_APRES_PRODUTO");
    btnImprimirEtiqueta = new QPushButton(QStringLiteral("Imprimir Etiqueta do Volume"), gbDestino);
    btnImprimirEtiqueta->setObjectName(QStringLiteral("btnImprimirEtiqueta"));
    gd->addWidget(lblEnderecoDestino, 0, 0);
    gd->addWidget(new QLabel(QStringLiteral("Local"), gbDestino), 0, 1);
    gd->addWidget(lblApresentacaoDestino, 0, 2);
    gd->addWidget(edtEnderecoDestino, 1, 0);
    gd->addWidget(lkLocalDestino, 1, 1);
    gd->addWidget(lkApresentacaoDestino, 1, 2);
    gd->addWidget(btnImprimirEtiqueta, 2, 0);
    l3->addWidget(gbDestino);
    btnConfirmarTransferencia = new QPushButton(QStringLiteral("Confirmar Transferencia"), tsDestino);
    btnConfirmarTransferencia->setObjectName(QStringLiteral("btnConfirmarTransferencia"));
    l3->addWidget(btnConfirmarTransferencia, 0, Qt::AlignRight);
    l3->addStretch();

    // --- behaviour
    Observador* o = observa(edtEnderecoOrigem);
    o->aoSair = [this] { edtEnderecoOrigemExit(); };
    o->aoEnter = [this] { lkLocalOrigem->setFocus(); };
    o = observa(edtEnderecoDestino);
    o->aoSair = [this] { edtEnderecoDestinoExit(); };
    o->aoEnter = [this] { lkLocalDestino->setFocus(); };
    o = observa(edtCodigoProduto);
    o->aoSair = [this] { edtCodigoProdutoExit(); };
    o->aoEnter = [this] { edtLote->setFocus(); };
    o = observa(edtCodigoProdutoNovo);
    o->aoSair = [this] { edtCodigoProdutoNovoExit(); };
    o = observa(edtLote);
    // The lot text is normalised by NormalizaLote as the box is left.
    o->aoSair = [this] { edtLote->setText(NormalizaLote(edtLote->text())); };
    o = observa(edtQtde);
    o->aoEntrar = [this] { edtQtdeEnter(); };
    o->aoSair = [this] { edtQtdeExit(); };
    o->recusaTecla = [](QKeyEvent* k) {
        // Only digits, the comma and backspace are typed; moving keys still move.
        const QString t = k->text();
        if (t.isEmpty() || k->key() == Qt::Key_Backspace || k->key() == Qt::Key_Delete)
            return false;
        if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        return !(t.size() == 1 && (t.at(0).isDigit() || t.at(0) == QLatin1Char(',')));
    };
    // Typed days are re-rendered through "#####0", which drops leading zeros, so "007" becomes
    // "7". The second pass sees equal text and stops.
    connect(edtDias, &QLineEdit::textChanged, this, [this](const QString& t) {
        if (t.isEmpty())
            return;
        const QString f = platform::data::formatNumber(QStringLiteral("#####0"), std::int64_t(t.toLongLong()));
        if (f != t)
            edtDias->setText(f);
    });
    // The balances shown are always those of the origin shown, however it was chosen.
    connect(lkLocalOrigem, &DBLookupComboBox::keyValueChanged, this, [this] {
        // While lendoEndereco_ is set, the address reader sets both drop-downs and then loads the
        // balances itself, once.
        if (!lendoEndereco_)
            CarregaEstoqueOrigem();
    });
    connect(lkApresentacaoOrigem, &DBLookupComboBox::keyValueChanged, this, [this] {
        if (!lendoEndereco_)
            CarregaEstoqueOrigem();
    });
    connect(chkParcial, &QCheckBox::toggled, gbParcial, &QWidget::setEnabled);
    // Opening tab 2 (index 1) proposes a product, lot and standard from the origin. A refusal
    // raised there, such as an unknown product code, ends the proposal quietly.
    connect(pgcTransferencia, &QTabWidget::currentChanged, this, [this](int pagina) {
        if (pagina == 1)
            platform::runIgnoringAbort([this] { PropoeParcial(); });
    });
    connect(grdLocaisProduto, &DBGrid::doubleClicked, this, [this] { grdLocaisProdutoDblClick(); });
    connect(btnConsultarEstoque, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnConsultarEstoqueClick(); }); });
    connect(btnPermitirAlterar, &QPushButton::clicked, this, [this] { btnPermitirAlterarClick(); });
    connect(chkAlterarProduto, &QCheckBox::clicked, this, [this] { chkAlterarProdutoClick(); });
    connect(btnImprimirEtiqueta, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnImprimirEtiquetaClick(); }); });
    connect(btnConfirmarTransferencia, &QPushButton::clicked, this, [this] { btnConfirmarTransferenciaClick(); });
    // The inherited confirm button, relabelled "Nova Transferência", only resets the form.
    connect(btnConfirmar, &QPushButton::clicked, this, [this] { NovaTransferencia(); });
    resize(760, 560);
}

// Reloads everything the form reads: the destination locations with their stock-type flags, the
// shared lookups and the settings row. It then retitles the labels and grid columns with the
// configured names. It is called on show, before each new transfer, and by confirma when a
// destination is missing from the list.
void TfrmTranferenciaArmazenagem::CarregaListas()
{
    IBQ_LocalDestino->close();
    IBQ_LocalDestino->setTransaction(&TransacaoGeral());
    IBQ_LocalDestino->setSql(QStringLiteral(
        "select tla.ID_LOCAL_ARMAZENA, tla.DS_LOCAL_ARMAZENA, tla.SG_LOCAL_ARMAZENA, tte.st_multi_apres, tte.st_multi_produto,"
        " tte.st_multi_lote, tte.st_multi_local, tla.id_tp_estoque from TAB_LOCAL_ARMAZENA tla left join tab_tp_estoque tte on"
        " (tla.id_tp_estoque = tte.id_tp_estoque) order by tla.DS_LOCAL_ARMAZENA"));
    IBQ_LocalDestino->open();
    if (dmLookUp)
        for (DataSet* l : {dmLookUp->IBQ_ApresentacaoProduto, dmLookUp->IBQ_LocalArmazenagem, dmLookUp->IBQ_PadraoQualidade}) {
            l->close();
            l->open();
        }
    IBQ_Parametros->close();
    IBQ_Parametros->setTransaction(&TransacaoGeral());
    IBQ_Parametros->setSql(QStringLiteral(
        "select tp.id_motivo_entrada, tp.id_motivo_saida, tp.id_empresa, tp.ds_apresentacao, tp.id_apres_produto,"
        " tp.fm_mascara_quantidade, tap.sg_apres_produto from tab_parametro tp left join tab_apres_produto tap on"
        " (tap.id_apres_produto = tp.id_apres_produto)"));
    IBQ_Parametros->open();
    auto texto = [this](const char* c) {
        return IBQ_Parametros->isEmpty() ? QString() : IBQ_Parametros->fieldByName(QString::fromLatin1(c)).asString().trimmed();
    };
    sApresentacao = texto("DS_APRESENTACAO");
    // A blank configured name falls back to "Apresentação". The quantity mask may stay blank.
    if (sApresentacao.isEmpty())
        sApresentacao = QStringLiteral("Apresentação");
    sMascaraQtde = texto("FM_MASCARA_QUANTIDADE");
    lblEnderecoOrigem->setText(QStringLiteral("Local.") + sApresentacao);
    lblEnderecoDestino->setText(QStringLiteral("Local.") + sApresentacao);
    lblApresentacaoOrigem->setText(sApresentacao);
    lblApresentacaoDestino->setText(sApresentacao);
    const QString lote = BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO"));
    const QString padrao = BuscaLegendaParametro(QStringLiteral("NM_PADRAO_PRODUTO"));
    lblLote->setText(lote);
    lblPadrao->setText(padrao);
    // The same three columns exist in both grids, so one loop retitles them all.
    for (DBGrid* g : {grdEstoqueOrigem, grdLocaisProduto}) {
        g->setColumnTitle(g->columnOfField(QStringLiteral("SG_APRES_PRODUTO")), sApresentacao);
        g->setColumnTitle(g->columnOfField(QStringLiteral("NO_LOTE")), lote);
        g->setColumnTitle(g->columnOfField(QStringLiteral("CD_OPCAO_TABELA")), padrao);
    }
}

void TfrmTranferenciaArmazenagem::FormShow()
{
    TfrmParametroRelatorio::FormShow();
    // Without access rights, nothing is loaded.
    if (!PermissaoAcesso)
        return;
    CarregaListas();
}

void TfrmTranferenciaArmazenagem::FormActivate()
{
    TfrmParametroRelatorio::FormActivate();
    if (!PermissaoAcesso)
        return;
    // Each activation returns to tab 1 with the cursor in the origin address.
    pgcTransferencia->setCurrentIndex(0);
    edtEnderecoOrigem->setFocus();
}

// Filters only on what is chosen. Location 5 with no presentation lists every presentation held at
// 5. With neither chosen, the dataset stays closed and the grid is empty. ID_APRES_ESTOQUE is the
// stock row's own presentation, which confirma carries into the exit. The left joins keep a stock
// row even when its product, standard or presentation row is missing.
void TfrmTranferenciaArmazenagem::CarregaEstoqueOrigem()
{
    const std::int64_t local = chave(lkLocalOrigem);
    const std::int64_t apres = chave(lkApresentacaoOrigem);
    IBQ_EstoqueOrigem->close();
    if (local == 0 && apres == 0)
        return;
    QString sql = QStringLiteral(
        "select PRO.id_produto,  PRO.cd_produto, PRO.nm_produto,  EST.no_lote,  PAD.cd_opcao_tabela,  EST.qt_est_armazena,"
        "  PAD.id_opcao_tabela,  APR.Sg_Apres_Produto,   APR.id_apres_produto, EST.id_apres_produto as id_apres_estoque,"
        " EST.id_padrao_qualidade, EST.id_local_armazena  from mov_est_armazena est  left join cad_produto pro on"
        " (est.id_produto = pro.id_produto)  left join tab_opcao_tabela pad on ( EST.id_padrao_qualidade = pad.id_opcao_tabela)"
        "  left join tab_apres_produto APR on (APR.id_apres_produto = EST.id_apres_produto)  where 1 = 1");
    if (apres != 0)
        sql += QStringLiteral(" and EST.id_apres_produto = :id_apres_produto");
    if (local != 0)
        sql += QStringLiteral(" and EST.id_local_armazena = :id_local_armazena");
    sql += QStringLiteral(" order by PRO.nm_produto, EST.no_lote");
    IBQ_EstoqueOrigem->setTransaction(&TransacaoGeral());
    IBQ_EstoqueOrigem->setSql(sql);
    if (apres != 0)
        IBQ_EstoqueOrigem->setParam(QStringLiteral("id_apres_produto"), apres);
    if (local != 0)
        IBQ_EstoqueOrigem->setParam(QStringLiteral("id_local_armazena"), local);
    IBQ_EstoqueOrigem->open();
    // The display format is set after opening, on the field the open query created.
    IBQ_EstoqueOrigem->fieldByName(QStringLiteral("QT_EST_ARMAZENA")).setDisplayFormat(sMascaraQtde);
}

void TfrmTranferenciaArmazenagem::btnConsultarEstoqueClick()
{
    // The button demands at least one of the two choices. The drop-downs themselves already reload
    // the balances on every change.
    if (chave(lkLocalOrigem) == 0 && chave(lkApresentacaoOrigem) == 0)
        recusa(QStringLiteral("Informe Local ou ") + sApresentacao + QStringLiteral("."), edtEnderecoOrigem);
    CarregaEstoqueOrigem();
}

namespace {

// achado is false when no location has that abbreviation. multiApres is the stock type's flag,
// trimmed, and it is blank when the location has no type.
struct LocalLido {
    bool achado = false;
    std::int64_t id = 0;
    QString multiApres;
};

LocalLido leLocal(const QString& codigo)
{
    Query q(TransacaoGeral(), QStringLiteral("select id_local_armazena, st_multi_apres from tab_local_armazena left join tab_tp_estoque"
                                             " on(tab_local_armazena.ID_TP_ESTOQUE = tab_tp_estoque.ID_TP_ESTOQUE) where"
                                             " sg_local_armazena = :codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    LocalLido r;
    if (q.next()) {
        r.achado = true;
        r.id = q.value(0).toInteger();
        r.multiApres = q.value(1).isNull() ? QString() : q.value(1).toString().trimmed();
    }
    return r;
}

// Returns nullopt when no presentation has that abbreviation.
std::optional<std::int64_t> leApresentacao(const QString& codigo)
{
    Query q(TransacaoGeral(), QStringLiteral("select tab_apres_produto.id_apres_produto from tab_apres_produto where sg_apres_produto = :codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    if (q.next())
        return q.value(0).toInteger();
    return std::nullopt;
}

} // namespace

void TfrmTranferenciaArmazenagem::edtEnderecoOrigemExit()
{
    // "A12.CX" looks up location A12 and presentation CX. Anything after the first dot is joined
    // with its dots removed, so "A12.C.X" asks for presentation "CX". Blank text or a lone dot is
    // ignored.
    const QString texto = edtEnderecoOrigem->text().trimmed();
    if (texto.isEmpty() || texto == QLatin1String("."))
        return;
    // Both drop-downs are set first, then the balances are read once.
    lendoEndereco_ = true;
    // Fim clears lendoEndereco_ on every way out, including the Abort thrown by recusa.
    struct Fim {
        TfrmTranferenciaArmazenagem* f;
        ~Fim() { f->lendoEndereco_ = false; }
    } fim{this};
    const int ponto = texto.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        const LocalLido local = leLocal(texto.left(ponto));
        if (!local.achado) {
            // An unknown location still reloads the balances for the choices already made, and
            // then refuses.
            CarregaEstoqueOrigem();
            recusa(QStringLiteral("Local Inválido."));
        }
        // The location is set before the presentation is checked. An unknown presentation
        // therefore leaves the new location chosen with the previous presentation, with the
        // balances reloaded for that pair.
        lkLocalOrigem->setKeyValue(local.id);
        const std::optional<std::int64_t> apres = leApresentacao(texto.mid(ponto + 1).remove(QLatin1Char('.')));
        if (!apres) {
            CarregaEstoqueOrigem();
            recusa(sApresentacao + QStringLiteral(" Inválida."), lkApresentacaoOrigem);
        }
        lkApresentacaoOrigem->setKeyValue(*apres);
        CarregaEstoqueOrigem();
        return;
    }
    const LocalLido local = leLocal(texto);
    if (!local.achado)
        recusa(QStringLiteral("Local Inválido."));
    lkLocalOrigem->setKeyValue(local.id);
    // Without a dot, a location whose type does not allow several presentations takes the
    // settings' default presentation, or none when there is no settings row. A location that
    // allows several takes the only presentation stocked there. When several are stocked, it keeps
    // whatever was already chosen.
    if (local.multiApres != QLatin1String("S")) {
        lkApresentacaoOrigem->setKeyValue(IBQ_Parametros->isEmpty() ? Value() : IBQ_Parametros->fieldByName(QStringLiteral("ID_APRES_PRODUTO")).value());
    } else {
        const auto apres = distintos(QStringLiteral(" select distinct id_apres_produto    from mov_est_armazena   where id_local_armazena = :id"),
                                     {{QStringLiteral("id"), local.id}});
        if (apres.size() == 1)
            lkApresentacaoOrigem->setKeyValue(apres.front());
    }
    // Runs once, after both drop-downs have been set.
    CarregaEstoqueOrigem();
}

void TfrmTranferenciaArmazenagem::edtEnderecoDestinoExit()
{
    // Reads the destination the same way as the origin. There are no balances to reload here, so
    // lendoEndereco_ is not used.
    const QString texto = edtEnderecoDestino->text().trimmed();
    if (texto.isEmpty() || texto == QLatin1String("."))
        return;
    const int ponto = texto.indexOf(QLatin1Char('.'));
    if (ponto >= 0) {
        const LocalLido local = leLocal(texto.left(ponto));
        // With a dot, an unknown location only warns at first. The presentation is still read and
        // set, and the Abort comes afterwards.
        bool recusado = false;
        if (!local.achado) {
            Messages::warning(QStringLiteral("Localização Inválida."));
            recusado = true;
        } else
            lkLocalDestino->setKeyValue(local.id);
        const std::optional<std::int64_t> apres = leApresentacao(texto.mid(ponto + 1).remove(QLatin1Char('.')));
        if (!apres)
            recusa(sApresentacao + QStringLiteral(" Inválida."), lkApresentacaoDestino);
        lkApresentacaoDestino->setKeyValue(*apres);
        if (recusado)
            throw platform::Abort();
        return;
    }
    const LocalLido local = leLocal(texto);
    if (!local.achado)
        recusa(QStringLiteral("Local Inválido."));
    lkLocalDestino->setKeyValue(local.id);
    if (local.multiApres != QLatin1String("S")) {
        lkApresentacaoDestino->setKeyValue(IBQ_Parametros->isEmpty() ? Value() : IBQ_Parametros->fieldByName(QStringLiteral("ID_APRES_PRODUTO")).value());
        return;
    }
    // Without a dot, at a location that allows several presentations, exactly one stocked
    // presentation is required. None or several refuses and asks for the full
    // location.presentation.
    const auto apres = distintos(QStringLiteral(" select distinct id_apres_produto    from mov_est_armazena   where id_local_armazena = :id"),
                                 {{QStringLiteral("id"), local.id}});
    if (apres.size() == 1)
        lkApresentacaoDestino->setKeyValue(apres.front());
    else
        recusa(QStringLiteral("Indique a Localização completa."));
}

void TfrmTranferenciaArmazenagem::PropoeParcial()
{
    // Needs both origin choices. For each of product code, lot and standard, it proposes a value
    // only when the origin's stock holds exactly one. Otherwise the boxes keep what they had.
    const std::int64_t local = chave(lkLocalOrigem);
    const std::int64_t apres = chave(lkApresentacaoOrigem);
    if (local == 0 || apres == 0)
        return;
    const std::vector<std::pair<QString, Value>> p{{QStringLiteral("local"), local}, {QStringLiteral("apres"), apres}};
    const QString onde = QStringLiteral(" where id_local_armazena = :local and id_apres_produto = :apres");
    {
        Query q(TransacaoGeral(), QStringLiteral(" select distinct mov_est_armazena.id_produto, cad_produto.cd_produto    from mov_est_armazena"
                                                 "  left join cad_produto on ( mov_est_armazena.id_produto =  cad_produto.id_produto )")
                                      + onde);
        for (const auto& [n, v] : p)
            q.setParam(n, v);
        q.open();
        std::vector<QString> codigos;
        while (q.next())
            codigos.push_back(q.value(1).isNull() ? QString() : q.value(1).toString());
        q.close();
        // A single product also gets its description, demand and locations through
        // edtCodigoProdutoExit. That method looks the code up in cad_produto_codigo and refuses
        // when no entry matches.
        if (codigos.size() == 1) {
            edtCodigoProduto->setText(codigos.front());
            edtCodigoProdutoExit();
        }
    }
    const auto lotes = distintos(QStringLiteral(" select distinct mov_est_armazena.no_lote    from mov_est_armazena ") + onde, p);
    if (lotes.size() == 1)
        edtLote->setText(lotes.front().isNull() ? QString() : lotes.front().toString());
    const auto padroes = distintos(QStringLiteral(" select distinct mov_est_armazena.id_padrao_qualidade    from mov_est_armazena ") + onde, p);
    if (padroes.size() == 1)
        lkPadrao->setKeyValue(padroes.front());
}

void TfrmTranferenciaArmazenagem::edtCodigoProdutoExit()
{
    // The code is looked up in cad_produto_codigo, so any code listed there for a product is
    // accepted. The product id found drives the locations grid and the demand lookup. An unknown
    // code refuses and returns the focus to the box.
    const QString codigo = edtCodigoProduto->text().trimmed();
    if (codigo.isEmpty())
        return;
    Query q(TransacaoGeral(),
            QStringLiteral("select cad_produto.nm_produto, cad_produto.ds_unidade, abc.cd_opcao_tabela, cad_produto.qt_dias_provisao_estoque,"
                           " cad_produto.id_produto from cad_produto_codigo join cad_produto on (cad_produto.id_produto ="
                           " cad_produto_codigo.id_produto) left join tab_opcao_tabela abc on (abc.id_opcao_tabela = cad_produto.id_classe_abc)"
                           " where cad_produto_codigo.cd_produto = :codigo"));
    q.setParam(QStringLiteral("codigo"), codigo);
    q.open();
    if (!q.next())
        recusa(QStringLiteral("Produto não Cadastrado."), edtCodigoProduto);
    auto texto = [&q](int i) { return q.value(i).isNull() ? QString() : q.value(i).toString(); };
    lblUnidade->setText(texto(1));
    edtDescricao->setText(texto(0));
    edtClasseABC->setText(texto(2));
    // The days of provision are formatted with "000", so 7 gives "007" and null gives "000".
    edtDias->setText(platform::data::formatNumber(QStringLiteral("000"), std::int64_t(q.value(3).isNull() ? 0 : q.value(3).toInteger())));
    const std::int64_t produto = q.value(4).toInteger();
    q.close();

    // Lists every stock row of the product, in any location and with any balance, ordered by stock
    // type, location and presentation.
    IBQ_LocaisProduto->close();
    IBQ_LocaisProduto->setTransaction(&TransacaoGeral());
    IBQ_LocaisProduto->setSql(QStringLiteral(
        "select TTE.ds_tp_estoque, LOC.sg_local_armazena, APR.sg_apres_produto, EST.no_lote, PAD.cd_opcao_tabela, EST.qt_est_armazena,"
        " EST.id_padrao_qualidade from mov_est_armazena est left join tab_local_armazena loc on (loc.id_local_armazena ="
        " est.id_local_armazena) left join tab_tp_estoque tte on (tte.id_tp_estoque = loc.id_tp_estoque) left join tab_apres_produto apr"
        " on (apr.id_apres_produto = est.id_apres_produto) left join tab_opcao_tabela pad on (pad.id_opcao_tabela ="
        " est.id_padrao_qualidade) where EST.id_produto = :id_produto order by TTE.ds_tp_estoque, LOC.sg_local_armazena,"
        " APR.sg_apres_produto"));
    IBQ_LocaisProduto->setParam(QStringLiteral("id_produto"), produto);
    IBQ_LocaisProduto->open();
    IBQ_LocaisProduto->fieldByName(QStringLiteral("QT_EST_ARMAZENA")).setDisplayFormat(sMascaraQtde);

    // Reads the demand for the current month and year from Hoje(). No row or a null value shows
    // "0".
    Query d(TransacaoGeral(),
            QStringLiteral(" select qt_demanda_prevista from mov_demanda_prevista where no_mes = :mes and no_ano = :ano and id_produto = :idProduto"));
    const QDate hoje = Hoje();
    d.setParam(QStringLiteral("mes"), hoje.month());
    d.setParam(QStringLiteral("ano"), hoje.year());
    d.setParam(QStringLiteral("idProduto"), produto);
    d.open();
    if (d.next() && !d.value(0).isNull())
        edtDemanda->setText(platform::data::formatNumber(QStringLiteral("###,##0"), d.value(0).toDecimal()));
    else
        edtDemanda->setText(QStringLiteral("0"));
}

void TfrmTranferenciaArmazenagem::grdLocaisProdutoDblClick()
{
    // Copies the chosen row's lot, standard and full balance into the partial fields. The row may
    // belong to any location; confirma later looks for a match among the origin's rows.
    if (!IBQ_LocaisProduto->isActive() || IBQ_LocaisProduto->isEmpty())
        return;
    const Value lote = IBQ_LocaisProduto->fieldByName(QStringLiteral("NO_LOTE")).value();
    edtLote->setText(lote.isNull() ? QString() : lote.toString());
    lkPadrao->setKeyValue(IBQ_LocaisProduto->fieldByName(QStringLiteral("ID_PADRAO_QUALIDADE")).value());
    const Value saldo = IBQ_LocaisProduto->fieldByName(QStringLiteral("QT_EST_ARMAZENA")).value();
    // A null balance is shown as zero through the quantity mask.
    edtQtde->setText(platform::data::formatNumber(sMascaraQtde, saldo.isNull() ? Decimal() : saldo.toDecimal()));
}

void TfrmTranferenciaArmazenagem::edtQtdeEnter()
{
    // Removes the thousands dots, so the number is edited as digits and a comma. selectAll lets
    // new typing replace it.
    edtQtde->setText(edtQtde->text().remove(QLatin1Char('.')));
    edtQtde->selectAll();
}

void TfrmTranferenciaArmazenagem::edtQtdeExit()
{
    // On leaving the box, blank becomes "0". When leQuantidade gives a value, it is redisplayed
    // through sMascaraQtde.
    if (edtQtde->text().trimmed().isEmpty())
        edtQtde->setText(QStringLiteral("0"));
    if (const std::optional<Decimal> v = leQuantidade(edtQtde->text()))
        edtQtde->setText(platform::data::formatNumber(sMascaraQtde, *v));
}

void TfrmTranferenciaArmazenagem::btnPermitirAlterarClick()
{
    chkAlterarProduto->setEnabled(true);
    chkAlterarProduto->setChecked(true);
    // setChecked does not emit clicked, so the click handler is called by hand to enable the
    // group.
    chkAlterarProdutoClick();
    edtCodigoProdutoNovo->setFocus();
}

void TfrmTranferenciaArmazenagem::chkAlterarProdutoClick()
{
    // Unchecking also disables the box. The product can then be changed again only through
    // btnPermitirAlterar.
    gbAlteraProduto->setEnabled(chkAlterarProduto->isChecked());
    if (!chkAlterarProduto->isChecked())
        chkAlterarProduto->setEnabled(false);
}

void TfrmTranferenciaArmazenagem::edtCodigoProdutoNovoExit()
{
    // Matches only the main code in cad_produto. An unknown code just blanks the description, and
    // confirma refuses it later.
    Query q(TransacaoGeral(), QStringLiteral(" select nm_produto from cad_produto where cd_produto = :codigo"));
    q.setParam(QStringLiteral("codigo"), edtCodigoProdutoNovo->text().trimmed());
    q.open();
    edtDescricaoNovo->setText(q.next() && !q.value(0).isNull() ? q.value(0).toString() : QString());
}

void TfrmTranferenciaArmazenagem::btnImprimirEtiquetaClick()
{
    // The label form takes its presets in order: the location id, then the presentation
    // abbreviation as shown in the destination drop-down, then CarregaCampos. Without a main
    // window, nothing opens. The id is narrowed to int to fit idLocal.
    if (chave(lkLocalDestino) == 0)
        recusa(QStringLiteral("Informe o Local."), edtEnderecoDestino);
    Principal* p = PrincipalAtual();
    if (!p)
        return;
    const int local = int(chave(lkLocalDestino));
    const QString apresentacao = lkApresentacaoDestino->displayValue();
    QWidget* tela = p->AbreTela(QStringLiteral("frmParImprimirEtiquetaVolume"), [] { return new TfrmParImprimirEtiquetaVolume(); });
    // qobject_cast gives null when the opened screen is of another type. In that case no presets
    // are set.
    if (auto* etiqueta = qobject_cast<TfrmParImprimirEtiquetaVolume*>(tela)) {
        etiqueta->idLocal = local;
        etiqueta->sgApresentacao = apresentacao;
        etiqueta->CarregaCampos();
    }
}

void TfrmTranferenciaArmazenagem::btnConfirmarTransferenciaClick()
{
    // Disabled while it runs; afterwards as it was (the group's right decides it).
    const bool habilitado = btnConfirmarTransferencia->isEnabled();
    btnConfirmarTransferencia->setEnabled(false);
    // Reabilita restores the earlier state on any exit, including an exception that passes on to
    // the application.
    struct Reabilita {
        QPushButton* b;
        bool h;
        ~Reabilita() { b->setEnabled(h); }
    } reabilita{btnConfirmarTransferencia, habilitado};
    // A refusal ends here; any other error goes on to the application's handler.
    platform::runIgnoringAbort([this] { confirma(); });
}

namespace {

std::set<std::int64_t> inteiros(const std::vector<Value>& v)
{
    std::set<std::int64_t> r;
    // A null id counts as 0.
    for (const Value& x : v)
        r.insert(x.isNull() ? 0 : x.toInteger());
    return r;
}

} // namespace

void TfrmTranferenciaArmazenagem::confirma()
{
    // Every check runs before anything is written. Each failure refuses and, where a tab needs the
    // fix, switches to that tab. The write and the reset happen only after all checks pass.
    const std::int64_t origem = chave(lkLocalOrigem);
    const std::int64_t apresOrigem = chave(lkApresentacaoOrigem);
    // What the origin holds now.
    if (origem != 0 || apresOrigem != 0)
        CarregaEstoqueOrigem();
    // When only the presentation is chosen, balances are loaded for that presentation across all
    // locations, and the missing origin is refused just after.
    if (!IBQ_EstoqueOrigem->isActive() || IBQ_EstoqueOrigem->isEmpty())
        recusa(QStringLiteral("Não existe estoque disponível no local de origem."));
    if (origem == 0) {
        pgcTransferencia->setCurrentWidget(tsOrigem);
        recusa(QStringLiteral("Informe o local de origem."), edtEnderecoOrigem);
    }
    if (apresOrigem == 0) {
        pgcTransferencia->setCurrentWidget(tsOrigem);
        recusa(QStringLiteral("Informe a Apresentação de origem"), edtEnderecoOrigem);
    }
    const std::int64_t destino = chave(lkLocalDestino);
    const std::int64_t apresDestino = chave(lkApresentacaoDestino);
    // Both destination choices are required together. The presentation is always the one chosen
    // here, never the origin's.
    if (destino == 0 || apresDestino == 0)
        recusa(QStringLiteral("Informe o Local e Apresentação do destino"), edtEnderecoDestino);

    // The new product, when a code is left in its box.
    const QString codigoNovo = edtCodigoProdutoNovo->text().trimmed();
    std::int64_t produtoNovo = 0;
    // The new product is matched by its main code in cad_produto. It is used whether or not
    // chkAlterarProduto is checked.
    if (!codigoNovo.isEmpty()) {
        Query q(TransacaoGeral(), QStringLiteral(" select id_produto from cad_produto where cd_produto = :codigo"));
        q.setParam(QStringLiteral("codigo"), codigoNovo);
        q.open();
        if (!q.next()) {
            pgcTransferencia->setCurrentWidget(tsDestino);
            recusa(QStringLiteral("Produto não Cadastrado."), edtCodigoProdutoNovo);
        }
        produtoNovo = q.value(0).toInteger();
    }

    DataSet* est = IBQ_EstoqueOrigem;
    // linha reads row i of the origin balances by index, without moving the cursor. Its produto
    // field is filled in later.
    auto linha = [est](int i) {
        auto v = [est, i](const char* c) { return est->valueAt(i, est->fieldByName(QString::fromLatin1(c))); };
        Chegada c;
        c.produtoOrigem = v("ID_PRODUTO").toInteger();
        c.apresentacao = v("ID_APRES_ESTOQUE");
        const Value lote = v("NO_LOTE");
        c.lote = lote.isNull() ? QString() : lote.toString();
        c.padrao = v("ID_PADRAO_QUALIDADE");
        const Value qt = v("QT_EST_ARMAZENA");
        c.quantidade = qt.isNull() ? Decimal() : qt.toDecimal();
        return c;
    };
    std::vector<Chegada> chegada;
    // Partial moves one matching row with the typed quantity. Total moves every positive row of
    // the origin.
    const bool parcial = chkParcial->isChecked();
    if (parcial) {
        auto pagina2 = [this] { pgcTransferencia->setCurrentWidget(tsOpcoes); };
        const QString codigo = edtCodigoProduto->text().trimmed();
        if (codigo.isEmpty()) {
            pagina2();
            recusa(QStringLiteral("Informe o Código do Produto para a transferência parcial."), edtCodigoProduto, TituloParcial);
        }
        // The lot is normalised again here because the grid or the proposal may have set the text
        // without the box being left.
        const QString lote = NormalizaLote(edtLote->text()).trimmed();
        if (lote.isEmpty()) {
            pagina2();
            recusa(QStringLiteral("Informe o Lote para tranferência parcial."), edtLote, TituloParcial);
        }
        if (lkPadrao->keyValue().isNull()) {
            pagina2();
            recusa(QStringLiteral("Informe o Padrão para tranferência parcial."), lkPadrao, TituloParcial);
        }
        if (edtQtde->text().trimmed().isEmpty()) {
            pagina2();
            recusa(QStringLiteral("Informe a quantidade para transferência parcial."), edtQtde);
        }
        // "0,0" parses to zero and is refused, and so is text that gives no value.
        const std::optional<Decimal> quantidade = leQuantidade(edtQtde->text());
        if (!quantidade || *quantidade <= Decimal()) {
            pagina2();
            recusa(QStringLiteral("A quantidade para transferência parcial deve ser maior que 0,0."), edtQtde);
        }
        // The typed code may be an alternate one. This finds the product's main code so it can be
        // compared with the origin's CD_PRODUTO. No match leaves principal blank, and then no row
        // can match.
        Query q(TransacaoGeral(), QStringLiteral("select cad_produto.cd_produto as codigoproduto from cad_produto_codigo join cad_produto on"
                                                 " (cad_produto.id_produto = cad_produto_codigo.id_produto) where"
                                                 " cad_produto_codigo.cd_produto = :codigo"));
        q.setParam(QStringLiteral("codigo"), codigo);
        q.open();
        const QString principal = q.next() ? q.value(0).toString() : QString();
        q.close();
        const std::int64_t padrao = lkPadrao->keyValue().toInteger();
        int achada = -1;
        // Takes the first row that matches the main code, lot and standard. A row with a null lot
        // or a null standard never matches.
        for (int i = 0; i < est->recordCount() && achada < 0; ++i) {
            auto v = [est, i](const char* c) { return est->valueAt(i, est->fieldByName(QString::fromLatin1(c))); };
            if (!principal.isEmpty() && v("CD_PRODUTO").toString() == principal && !v("NO_LOTE").isNull() && v("NO_LOTE").toString() == lote
                && !v("ID_OPCAO_TABELA").isNull() && v("ID_OPCAO_TABELA").toInteger() == padrao)
                achada = i;
        }
        if (achada < 0) {
            pagina2();
            recusa(QStringLiteral("Produto não encontrado no local de origem com esse Produto, Lote e Padrão selecionado na transferência"
                                  " parcial."),
                   edtCodigoProduto);
        }
        Chegada c = linha(achada);
        // With a balance of 10, asking for 12 is refused. Asking for 4 gives one line of 4, with
        // that row's presentation and standard.
        if (*quantidade > c.quantidade) {
            pagina2();
            recusa(QStringLiteral("Não existe estoque suficiente para a transferência."), edtQtde);
        }
        c.quantidade = *quantidade;
        chegada.push_back(c);
    } else {
        // Only what is there: a balance at zero or below gives nothing to move.
        for (int i = 0; i < est->recordCount(); ++i) {
            Chegada c = linha(i);
            if (c.quantidade > Decimal())
                chegada.push_back(c);
        }
        if (chegada.empty())
            recusa(QStringLiteral("Não existe estoque disponível no local de origem."));
    }
    // Every line arrives as the new product when one was given, and otherwise as its own product.
    for (Chegada& c : chegada)
        c.produto = produtoNovo != 0 ? produtoNovo : c.produtoOrigem;

    // --- the destination's stock type
    if (!IBQ_LocalDestino->locate(QStringLiteral("ID_LOCAL_ARMAZENA"), {Value(destino)})) {
        CarregaListas();
        if (!IBQ_LocalDestino->locate(QStringLiteral("ID_LOCAL_ARMAZENA"), {Value(destino)}))
            recusa(QStringLiteral("Localização Inválida."), edtEnderecoDestino);
    }
    // A flag counts only when it is exactly "S" after trimming. Null or any other value means the
    // restriction applies.
    auto flag = [this](const char* c) {
        const Value v = IBQ_LocalDestino->fieldByName(QString::fromLatin1(c)).value();
        return !v.isNull() && v.toString().trimmed() == QLatin1String("S");
    };
    const bool multiApres = flag("ST_MULTI_APRES"), multiProduto = flag("ST_MULTI_PRODUTO"), multiLote = flag("ST_MULTI_LOTE"),
               multiLocal = flag("ST_MULTI_LOCAL");
    const Value tipo = IBQ_LocalDestino->fieldByName(QStringLiteral("ID_TP_ESTOQUE")).value();
    const QString P = sApresentacao;
    // What the destination holds: balances above zero (a balance emptied stays as a zero row).
    const QString noDestino = QStringLiteral(" where id_local_armazena = :destino and qt_est_armazena > 0");
    const std::pair<QString, Value> pDestino{QStringLiteral("destino"), destino};
    const std::pair<QString, Value> pApres{QStringLiteral("apres"), apresDestino};

    // For single-presentation types, the destination presentation must be the settings' default.
    // The destination's positive balances may then hold at most that one presentation.
    if (!multiApres) {
        const Value padraoApres = IBQ_Parametros->isEmpty() ? Value() : IBQ_Parametros->fieldByName(QStringLiteral("ID_APRES_PRODUTO")).value();
        if (padraoApres.isNull() || padraoApres.toInteger() != apresDestino) {
            const QString sg = IBQ_Parametros->isEmpty() ? QString() : IBQ_Parametros->fieldByName(QStringLiteral("SG_APRES_PRODUTO")).asString();
            recusa(P + QStringLiteral(" inválido(a). Neste Tipo de Estoque utilize sempre o(a) ") + P + QStringLiteral(" = ") + sg);
        }
        const std::set<std::int64_t> apres =
            inteiros(distintos(QStringLiteral("Select distinct id_apres_produto from mov_est_armazena ") + noDestino, {pDestino}));
        if (apres.size() >= 2)
            recusa(QStringLiteral("No Local de Destino existem diversos(as) ") + P + QStringLiteral(". Isso não é permitido para este Tipo de Estoque."));
        if (apres.size() == 1 && *apres.begin() != apresDestino)
            recusa(P + QStringLiteral(" inválido(a). Não é permitido mais de um(a) ") + P + QStringLiteral(" no mesmo Local, para este Tipo de Estoque."));
    }
    // produtos is the set of arriving products. A total move of a location holding several
    // products puts several ids here.
    std::set<std::int64_t> produtos;
    for (const Chegada& c : chegada)
        produtos.insert(c.produto);
    // A destination holding product 7 with 7 arriving gives {7} and passes. With 9 arriving it
    // gives {7, 9} and is refused. Two different products arriving at an empty place are refused
    // the same way.
    if (!multiProduto) {
        const std::set<std::int64_t> ha = inteiros(distintos(
            QStringLiteral("Select distinct id_produto from mov_est_armazena ") + noDestino + QStringLiteral(" and id_apres_produto = :apres"),
            {pDestino, pApres}));
        if (ha.size() >= 2)
            recusa(QStringLiteral("No Local e ") + P
                   + QStringLiteral(" de Destino existem diversos Produtos. Isso não é permitido para este Tipo de Estoque."));
        std::set<std::int64_t> todos = ha;
        todos.insert(produtos.begin(), produtos.end());
        if (todos.size() >= 2)
            recusa(QStringLiteral("Local e ") + P + QStringLiteral(" inválidos. Não é permitido mais de um Produto no mesmo Local e ") + P
                   + QStringLiteral(", para este Tipo de Estoque."));
    }
    // For each arriving product, the lots already held at the destination with a positive balance,
    // plus the arriving lots, must be at most one. A null lot counts as empty text, so a blank
    // arriving lot differs from any named lot.
    if (!multiLote) {
        for (std::int64_t x : produtos) {
            std::set<QString> ha;
            for (const Value& v : distintos(QStringLiteral("Select distinct no_lote from mov_est_armazena ") + noDestino
                                                + QStringLiteral(" and id_apres_produto = :apres and id_produto = :produto"),
                                            {pDestino, pApres, {QStringLiteral("produto"), x}}))
                ha.insert(v.isNull() ? QString() : v.toString());
            if (ha.size() >= 2)
                recusa(QStringLiteral("No Local e ") + P
                       + QStringLiteral(" de Destino existem diversos Lotes deste Produto. Isso não é permitido para este Tipo de Estoque."));
            std::set<QString> todos = ha;
            for (const Chegada& c : chegada)
                if (c.produto == x)
                    todos.insert(c.lote);
            if (todos.size() >= 2)
                recusa(QStringLiteral("Lote inválido. Não é permitido mais de um Lote deste Produto no mesmo Local e ") + P
                       + QStringLiteral(", para este Tipo de Estoque."));
        }
    }
    // Say a product has 10 at an origin of the destination's stock type. Moving all 10 leaves the
    // origin out, the set holds only the destination, and the check passes. Moving 4 leaves 6 at
    // the origin, so the origin plus a different destination is refused.
    if (!multiLocal) {
        for (std::int64_t x : produtos) {
            // The places of this type holding the product, the origin left out when the transfer empties it of the product.
            Query q(TransacaoGeral(), QStringLiteral("Select mov_est_armazena.id_local_armazena, sum(mov_est_armazena.qt_est_armazena) from"
                                                     " mov_est_armazena  left join tab_local_armazena on (mov_est_armazena.id_local_armazena ="
                                                     " tab_local_armazena.id_local_armazena)  where mov_est_armazena.id_produto = :produto and"
                                                     " tab_local_armazena.id_tp_estoque = :tipo group by 1 having"
                                                     " sum(mov_est_armazena.qt_est_armazena) > 0"));
            q.setParam(QStringLiteral("produto"), x);
            q.setParam(QStringLiteral("tipo"), tipo);
            q.open();
            std::set<std::int64_t> locais;
            while (q.next()) {
                const std::int64_t l = q.value(0).toInteger();
                Decimal resta = q.value(1).toDecimal();
                // Only lines whose origin product is x lower the origin's sum. With a product
                // change, the origin therefore keeps its full balance of x.
                if (l == origem)
                    for (const Chegada& c : chegada)
                        if (c.produtoOrigem == x)
                            resta = resta - c.quantidade;
                if (resta > Decimal())
                    locais.insert(l);
            }
            q.close();
            if (locais.size() >= 2)
                recusa(QStringLiteral("Existem diversos Locais com este Produto. Isso não é permitido para este Tipo de Estoque."));
            // A destination already in the set adds nothing, so a product held only at the
            // destination passes.
            locais.insert(destino);
            if (locais.size() >= 2)
                recusa(QStringLiteral("Local inválido. Não é permitido mais de um Local com este Produto, para este Tipo de Estoque."));
        }
    }

    // --- the settings' reasons and company
    IBQ_Parametros->close();
    IBQ_Parametros->open();
    auto parametro = [this](const char* c) {
        const Value v = IBQ_Parametros->isEmpty() ? Value() : IBQ_Parametros->fieldByName(QString::fromLatin1(c)).value();
        return v.isNull() ? std::int64_t(0) : v.toInteger();
    };
    CabecalhoTransferencia cab;
    cab.serie = QStringLiteral("TR");
    cab.data = Hoje();
    cab.motivoSaida = parametro("ID_MOTIVO_SAIDA");
    cab.motivoEntrada = parametro("ID_MOTIVO_ENTRADA");
    cab.pessoaDestino = parametro("ID_EMPRESA");
    // The exit and the entry are booked under the same company.
    cab.pessoaOrigem = cab.pessoaDestino;
    if (cab.motivoSaida == 0 || cab.motivoEntrada == 0 || cab.pessoaDestino == 0)
        recusa(QStringLiteral("Os motivos de transferência ou a empresa não estão definidos nas configurações. Faça uma Transferência de"
                              " Estoque para defini-los."));
    // The next number of the "TR" series is taken just before the write.
    cab.numero = ProximoNumeroSerie(TransacaoGeral(), cab.serie);

    std::vector<LinhaTransferencia> saidas, entradas;
    // Each line gives one exit at the origin, with its own product and presentation. It also gives
    // one entry at the destination with the same quantity, lot and standard, but with the arriving
    // product and the destination presentation.
    for (const Chegada& c : chegada) {
        LinhaTransferencia s;
        s.produto = c.produtoOrigem;
        s.apresentacao = c.apresentacao;
        s.local = origem;
        s.quantidade = c.quantidade;
        s.lote = c.lote;
        s.padrao = c.padrao;
        saidas.push_back(s);
        LinhaTransferencia e = s;
        e.produto = c.produto;
        e.apresentacao = apresDestino;
        e.local = destino;
        entradas.push_back(e);
    }
    // The success message and the reset come only after GravaTransferencia returns. If it throws,
    // the choices stay on screen.
    GravaTransferencia(TransacaoGeral().database(), cab, saidas, entradas);
    Messages::warning(QStringLiteral("Transferência executada com sucesso."));
    NovaTransferencia();
}

void TfrmTranferenciaArmazenagem::NovaTransferencia()
{
    // Clears every choice for the next transfer and reloads the lists. The lookups are cleared
    // with lendoEndereco_ set, so clearing them does not reload the balances. The stock dataset is
    // closed directly instead.
    CarregaListas();
    pgcTransferencia->setCurrentWidget(tsOrigem);
    lendoEndereco_ = true;
    IBQ_EstoqueOrigem->close();
    edtEnderecoOrigem->clear();
    edtEnderecoDestino->clear();
    for (DBLookupComboBox* l : {lkLocalOrigem, lkApresentacaoOrigem, lkLocalDestino, lkApresentacaoDestino, lkPadrao})
        l->setKeyValue(Value());
    lendoEndereco_ = false;
    for (QLineEdit* e : {edtCodigoProdutoNovo, edtDescricaoNovo, edtCodigoProduto, edtLote, edtQtde, edtDescricao, edtClasseABC, edtDemanda,
                         edtDias})
        e->clear();
    // Returns to partial mode, with product change locked until btnPermitirAlterar is pressed
    // again.
    chkParcial->setChecked(true);
    chkAlterarProduto->setChecked(false);
    chkAlterarProduto->setEnabled(false);
    gbAlteraProduto->setEnabled(false);
    IBQ_LocaisProduto->close();
    edtEnderecoOrigem->setFocus();
}
