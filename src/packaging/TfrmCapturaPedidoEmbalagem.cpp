/*
 * Implements the "Capturar Documento" dialog, which copies the lines of one stock document into
 * the in-memory buffer cdsProdutos for the remittance iidEmbalagem. Capturar checks the series,
 * number and compartment, then checks that the document exists, is not yet remitted and belongs to
 * the recipient. It then fills the buffer and records the document's total in Privado. In the grid
 * only the quantity can be typed. When the focus leaves the grid, DBGrid1Exit splits each lowered
 * line into the kept part and a new line holding the rest. Salvar checks the buffer's sum against
 * the total, writes every line in one NumaTransacao and resets the dialog through
 * btnCancelarClick.
 */
#include "packaging/TfrmCapturaPedidoEmbalagem.h"

#include "common/UnFuncoes.h"
#include "packaging/RemessaEmbalagem.h"
#include "platform/Abort.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/db/Decimal.h"
#include "platform/db/Transaction.h"
#include "platform/widgets/DBGrid.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

using platform::data::DataSet;
using platform::data::FieldType;
using platform::data::MemDataSet;
using platform::db::Decimal;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

// When set, Executa calls this hook instead of showing the dialog modally.
std::function<void(TfrmCapturaPedidoEmbalagem&)> TfrmCapturaPedidoEmbalagem::executa;

struct TfrmCapturaPedidoEmbalagem::Privado {
    // The sum of the captured document's quantities; btnSalvarClick refuses any buffer whose sum
    // exceeds it.
    Decimal totalDocumento;
    // Cancel does not reset this number, so cdsID values stay distinct for the whole life of the
    // dialog.
    int proximo = 1; // the running number of the buffer's lines
};

namespace {

// A refusal: the message, the field that needs the user, and the silent abort.
[[noreturn]] void recusa(const QString& mensagem, QWidget* foco = nullptr)
{
    Messages::warning(mensagem);
    if (foco)
        foco->setFocus();
    // Messages::abort does not return. Click handlers run inside runIgnoringAbort, so a refusal
    // simply ends the handler.
    Messages::abort();
}

// In the grid only the quantity can be typed; the dialog itself writes every field
// while one of these lives.
class EscritaBuffer {
public:
    // Makes every field writable while the object lives; the destructor restores the grid's
    // protection when the scope ends.
    explicit EscritaBuffer(MemDataSet* ds) : ds_(ds) { protege(false); }
    ~EscritaBuffer() { protege(true); }
    EscritaBuffer(const EscritaBuffer&) = delete;
    EscritaBuffer& operator=(const EscritaBuffer&) = delete;
    static void Protege(MemDataSet* ds, bool sim)
    {
        for (platform::data::Field* f : ds->fields())
            f->setReadOnly(sim && f->fieldName().compare(QLatin1String("cdsQuantidade"), Qt::CaseInsensitive) != 0);
    }

private:
    void protege(bool sim) { Protege(ds_, sim); }
    MemDataSet* ds_;
};

} // namespace

TfrmCapturaPedidoEmbalagem::TfrmCapturaPedidoEmbalagem(std::int64_t idEmbalagem, std::int64_t idDestinatario, QWidget* parent)
    : QDialog(parent), iidEmbalagem(idEmbalagem), iidDestinatario(idDestinatario), d_(new Privado)
{
    setObjectName(QStringLiteral("frmCapturaPedidoEmbalagem"));
    setWindowTitle(QStringLiteral("Capturar Documento"));
    auto* layout = new QVBoxLayout(this);
    auto* g = new QGridLayout();
    auto campo = [this](const char* nome, int tamanho) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nome));
        e->setMaxLength(tamanho);
        return e;
    };
    // The number field allows 9 characters, the same limit as the digit pattern checked in
    // btnCapturarClick.
    mskSerie = campo("mskSerie", 3);
    mskNoPedido = campo("mskNoPedido", 9);
    mskCaneca = campo("mskCaneca", 3);
    // Series and compartment are typed in upper case.
    for (QLineEdit* e : {mskSerie, mskCaneca})
        connect(e, &QLineEdit::textEdited, e, [e](const QString& t) {
            // setText would move the cursor to the end, so its position is saved and restored.
            const int cursor = e->cursorPosition();
            e->setText(t.toUpper());
            e->setCursorPosition(cursor);
        });
    g->addWidget(new QLabel(QStringLiteral("Série"), this), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Nº Documento"), this), 0, 1);
    g->addWidget(new QLabel(QStringLiteral("Local"), this), 0, 2);
    g->addWidget(mskSerie, 1, 0);
    g->addWidget(mskNoPedido, 1, 1);
    g->addWidget(mskCaneca, 1, 2);
    btnCapturar = new QPushButton(QStringLiteral("&Capturar"), this);
    btnCapturar->setObjectName(QStringLiteral("btnCapturar"));
    g->addWidget(btnCapturar, 1, 3);
    layout->addLayout(g);

    cdsProdutos = new MemDataSet(this);
    cdsProdutos->setObjectName(QStringLiteral("cdsProdutos"));
    cdsProdutos->addDataField(QStringLiteral("cdsSerie"), FieldType::String, 3);
    cdsProdutos->addDataField(QStringLiteral("cdsNoPedido"), FieldType::Integer);
    cdsProdutos->addDataField(QStringLiteral("cdsNomeProduto"), FieldType::String, 120);
    cdsProdutos->addDataField(QStringLiteral("cdsApresProduto"), FieldType::String, 3);
    cdsProdutos->addDataField(QStringLiteral("cdsCaneca"), FieldType::String, 3);
    // Quantities keep the three decimals of the stock lines, exactly.
    cdsProdutos->addDataField(QStringLiteral("cdsQuantidade"), FieldType::Numeric, 9, 3);
    cdsProdutos->addDataField(QStringLiteral("cdsidProduto"), FieldType::Integer);
    cdsProdutos->addDataField(QStringLiteral("cdsidApresProduto"), FieldType::Integer);
    cdsProdutos->addDataField(QStringLiteral("cdsidEmalagem"), FieldType::Integer);
    cdsProdutos->addDataField(QStringLiteral("cdsID"), FieldType::Integer);
    cdsProdutos->addDataField(QStringLiteral("cdsQtdeAnterior"), FieldType::Numeric, 9, 3);
    // As long as a stock line's lot, so that no lot is cut.
    cdsProdutos->addDataField(QStringLiteral("cdsNoLote"), FieldType::String, 20);
    // The buffer starts protected, so from the start a user in the grid can only type a quantity.
    EscritaBuffer::Protege(cdsProdutos, true);
    cdsProdutos->open();
    dsProdutos = new platform::data::DataSource(cdsProdutos, this);
    DBGrid1 = new platform::widgets::DBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setDataSource(dsProdutos);
    // CancelOnExit is removed from the grid's options, so DBGrid1Exit can post a quantity still
    // being typed instead of losing it.
    DBGrid1->setOptions(platform::widgets::DBGrid::DefaultOptions & ~platform::widgets::DBGrid::Options(platform::widgets::DBGrid::CancelOnExit));
    DBGrid1->addColumn(QStringLiteral("cdsSerie"), QStringLiteral("Série"), 45);
    DBGrid1->addColumn(QStringLiteral("cdsNoPedido"), QStringLiteral("Nº Documento"), 85);
    DBGrid1->addColumn(QStringLiteral("cdsNomeProduto"), QStringLiteral("Produto"), 220);
    DBGrid1->addColumn(QStringLiteral("cdsApresProduto"), BuscaLegendaParametro(QStringLiteral("DS_APRESENTACAO")), 80);
    DBGrid1->addColumn(QStringLiteral("cdsNoLote"), BuscaLegendaParametro(QStringLiteral("NM_LOTE_PRODUTO")), 90);
    DBGrid1->addColumn(QStringLiteral("cdsQuantidade"), QStringLiteral("Qtde"), 80);
    // Focus changes reach the dialog through eventFilter, which triggers DBGrid1Exit.
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);

    auto* botoes = new QHBoxLayout();
    auto botao = [this, botoes](const char* nome, const QString& texto) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        b->setAutoDefault(false);
        botoes->addWidget(b);
        return b;
    };
    btnCancelar = botao("btnCancelar", QStringLiteral("Cancelar"));
    btnExcluirItem = botao("btnExcluirItem", QStringLiteral("Excluir Item"));
    botoes->addStretch();
    btnSalvar = botao("btnSalvar", QStringLiteral("&Salvar"));
    btnFechar = botao("btnFechar", QStringLiteral("&Fechar"));
    layout->addLayout(botoes);
    btnCancelar->setEnabled(false);
    btnExcluirItem->setEnabled(false);

    // Each button handler runs inside runIgnoringAbort, so a refusal only ends that click.
    connect(btnCapturar, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnCapturarClick(); }); });
    connect(btnCancelar, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnCancelarClick(); }); });
    connect(btnExcluirItem, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnExcluirItemClick(); }); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnSalvarClick(); }); });
    // Fechar closes the dialog without saving the buffer.
    connect(btnFechar, &QPushButton::clicked, this, &QDialog::accept);

    // The quantity mask of the settings.
    platform::data::DataSet mascara;
    AbreConsulta(mascara, QStringLiteral(" select fm_mascara_quantidade from tab_parametro"));
    if (!mascara.isEmpty())
        cdsProdutos->fieldByName(QStringLiteral("cdsQuantidade")).setDisplayFormat(mascara.field(0).asString().trimmed());
    mascara.close();
    resize(640, 400);
}

TfrmCapturaPedidoEmbalagem::~TfrmCapturaPedidoEmbalagem()
{
    // The grid loses its focus as the dialog goes away: nothing is split then.
    DBGrid1->removeEventFilter(this);
    delete d_;
}

const Decimal& TfrmCapturaPedidoEmbalagem::TotalDocumento() const
{
    return d_->totalDocumento;
}

void TfrmCapturaPedidoEmbalagem::Executa()
{
    if (executa)
        executa(*this);
    else
        exec();
}

bool TfrmCapturaPedidoEmbalagem::eventFilter(QObject* obj, QEvent* ev)
{
    if (obj == DBGrid1 && ev->type() == QEvent::FocusOut) {
        // The cell editor is part of the grid: only a focus going elsewhere counts.
        QWidget* agora = QApplication::focusWidget();
        // Moving into a cell editor keeps the focus inside the grid, so only a focus that goes
        // elsewhere, or to nothing, counts as leaving it.
        if (!(agora && DBGrid1->isAncestorOf(agora)))
            platform::runIgnoringAbort([this] { DBGrid1Exit(); });
    }
    return QDialog::eventFilter(obj, ev);
}

void TfrmCapturaPedidoEmbalagem::btnCapturarClick()
{
    // The text is trimmed and upper-cased again, so the lookup does not depend on how the text was
    // entered.
    const QString serie = mskSerie->text().trimmed().toUpper();
    const QString numeroTexto = mskNoPedido->text().trimmed();
    const QString caneca = mskCaneca->text().trimmed().toUpper();
    if (serie.isEmpty())
        recusa(QStringLiteral("Informe a Série do documento."), mskSerie);
    // The number must be a whole number: anything else is not a number typed.
    static const QRegularExpression inteiro(QStringLiteral("^[0-9]{1,9}$"));
    if (!inteiro.match(numeroTexto).hasMatch())
        recusa(QStringLiteral("Informe o Nº do documento."), mskNoPedido);
    if (caneca.isEmpty())
        recusa(QStringLiteral("Informe a Caneca"), mskCaneca);
    const std::int64_t numero = numeroTexto.toLongLong();
    platform::db::Transaction& tr = TransacaoGeral();
    DocumentoCaptura documento;
    if (!LeDocumentoCaptura(tr, serie, numero, documento))
        recusa(QStringLiteral("Documento não encontrado"), mskSerie);
    // A document with dt_referencia set has already been remitted; MarcaDocumentosRemetidos sets
    // that date.
    if (!documento.dtReferencia.isNull())
        recusa(QStringLiteral("Documento já remetido."));
    // A NULL seller or client never matches, so the document is accepted only when one of the two
    // is exactly the recipient.
    const auto eDestinatario = [this](const Value& v) { return !v.isNull() && v.toInteger() == iidDestinatario; };
    if (!eDestinatario(documento.idVendedor) && !eDestinatario(documento.idCliFor))
        recusa(QStringLiteral("Este documento não pode ser capturado pois nem o Cliente nem o Representante são o Destinatário da remessa."));
    const QList<LinhaDocumento> linhas = LinhasDocumento(tr, documento.idArmazena);
    // The guard is created after every refusal and database read, so any refusal in this function
    // happens before the buffer is touched.
    EscritaBuffer escrita(cdsProdutos);
    // Controls are disabled while the lines are appended and enabled again afterwards.
    cdsProdutos->disableControls();
    d_->totalDocumento = Decimal();
    for (const LinhaDocumento& l : linhas) {
        cdsProdutos->append();
        cdsProdutos->fieldByName(QStringLiteral("cdsSerie")).setValue(l.serie);
        cdsProdutos->fieldByName(QStringLiteral("cdsNoPedido")).setValue(l.numero);
        cdsProdutos->fieldByName(QStringLiteral("cdsNomeProduto")).setValue(l.nomeProduto);
        cdsProdutos->fieldByName(QStringLiteral("cdsApresProduto")).setValue(l.apresentacao);
        cdsProdutos->fieldByName(QStringLiteral("cdsCaneca")).setValue(caneca);
        cdsProdutos->fieldByName(QStringLiteral("cdsQuantidade")).setValue(l.quantidade);
        // cdsQtdeAnterior starts equal to the quantity, so DBGrid1Exit treats the new line as
        // unchanged.
        cdsProdutos->fieldByName(QStringLiteral("cdsQtdeAnterior")).setValue(l.quantidade);
        cdsProdutos->fieldByName(QStringLiteral("cdsidProduto")).setValue(l.idProduto);
        cdsProdutos->fieldByName(QStringLiteral("cdsidApresProduto")).setValue(l.idApresentacao);
        cdsProdutos->fieldByName(QStringLiteral("cdsidEmalagem")).setValue(iidEmbalagem);
        cdsProdutos->fieldByName(QStringLiteral("cdsID")).setValue(d_->proximo++);
        // An empty lot is stored as NULL in the buffer.
        cdsProdutos->fieldByName(QStringLiteral("cdsNoLote")).setValue(l.lote.isEmpty() ? Value() : Value(l.lote));
        cdsProdutos->post();
        // For example, lines of 4 and 6 give a total of 10, the ceiling for the whole buffer.
        d_->totalDocumento += l.quantidade;
    }
    cdsProdutos->enableControls();
    cdsProdutos->first();
    // Capturar is disabled from here until Cancelar, so the buffer holds at most one document.
    btnCapturar->setEnabled(false);
    btnCancelar->setEnabled(true);
    btnExcluirItem->setEnabled(true);
}

void TfrmCapturaPedidoEmbalagem::btnCancelarClick()
{
    if (cdsProdutos->isEditing())
        cdsProdutos->cancel();
    // Clears the buffer and the total, so a new document can be captured.
    cdsProdutos->emptyDataSet();
    d_->totalDocumento = Decimal();
    mskSerie->clear();
    mskNoPedido->clear();
    mskCaneca->clear();
    btnCapturar->setEnabled(true);
    btnCancelar->setEnabled(false);
    btnExcluirItem->setEnabled(false);
    mskSerie->setFocus();
}

void TfrmCapturaPedidoEmbalagem::btnExcluirItemClick()
{
    // A pending edit is cancelled first, so deleting a line does not post it.
    if (cdsProdutos->isEditing())
        cdsProdutos->cancel();
    if (!cdsProdutos->isEmpty())
        cdsProdutos->deleteRecord();
}

void TfrmCapturaPedidoEmbalagem::DBGrid1Exit()
{
    // Posts a quantity still being typed, so the loop below sees it.
    if (cdsProdutos->isEditing())
        cdsProdutos->post();
    const QString qtde = QStringLiteral("cdsQuantidade"), anterior = QStringLiteral("cdsQtdeAnterior");
    EscritaBuffer escrita(cdsProdutos);
    // Every line whose quantity was changed, in order; the lines added here are already settled.
    const int linhas = cdsProdutos->recordCount();
    for (int i = 0; i < linhas; ++i) {
        cdsProdutos->setRecNo(i);
        const Decimal nova = cdsProdutos->fieldByName(qtde).asDecimal();
        const Decimal antes = cdsProdutos->fieldByName(anterior).asDecimal();
        if (nova == antes)
            continue;
        // Raising a quantity is refused; for example, a line of 10 changed to 12 stops here.
        if (antes < nova)
            recusa(QStringLiteral("A soma da Qtde não deve ser maior que a quantidade total do pedido."), DBGrid1);
        // Zero or a negative quantity is put back to the previous value before the refusal, so the
        // line never shows a quantity that was not accepted.
        if (!(Decimal() < nova)) {
            // Nothing would stay in the line: it keeps what it had.
            cdsProdutos->edit();
            cdsProdutos->fieldByName(qtde).setValue(antes);
            cdsProdutos->post();
            recusa(QStringLiteral("Informe uma quantidade maior que zero."), DBGrid1);
        }
        // The rest goes to a new line of the same product, lot, document and compartment.
        QList<Value> valores;
        for (platform::data::Field* f : cdsProdutos->fields())
            valores << f->value();
        cdsProdutos->edit();
        // Recording the new quantity as the previous value marks this line as settled.
        cdsProdutos->fieldByName(anterior).setValue(nova);
        cdsProdutos->post();
        // For example, a line of 10 lowered to 4 keeps 4, and the appended line gets 6 with the
        // same document, product, lot and compartment.
        const Decimal resto = antes - nova;
        cdsProdutos->append();
        for (int c = 0; c < cdsProdutos->fieldCount(); ++c)
            cdsProdutos->field(c).setValue(valores.at(c));
        cdsProdutos->fieldByName(qtde).setValue(resto);
        cdsProdutos->fieldByName(anterior).setValue(resto);
        // The appended line gets its own cdsID.
        cdsProdutos->fieldByName(QStringLiteral("cdsID")).setValue(d_->proximo++);
        cdsProdutos->post();
    }
}

void TfrmCapturaPedidoEmbalagem::btnSalvarClick()
{
    if (cdsProdutos->isEditing())
        cdsProdutos->post();
    Decimal soma;
    // The whole buffer is summed; if it comes to more than the captured total, the save is refused
    // before anything is written.
    for (cdsProdutos->first(); !cdsProdutos->eof(); cdsProdutos->next())
        soma += cdsProdutos->fieldByName(QStringLiteral("cdsQuantidade")).asDecimal();
    if (d_->totalDocumento < soma)
        recusa(QStringLiteral("A quantidade informada ultrapassou a quantidade total do pedido."));
    QList<LinhaRemessa> linhas;
    for (cdsProdutos->first(); !cdsProdutos->eof(); cdsProdutos->next()) {
        LinhaRemessa l;
        l.idEmbalagem = iidEmbalagem;
        l.caneca = cdsProdutos->fieldByName(QStringLiteral("cdsCaneca")).asString();
        l.idProduto = cdsProdutos->fieldByName(QStringLiteral("cdsidProduto")).asInteger();
        l.idApresentacao = cdsProdutos->fieldByName(QStringLiteral("cdsidApresProduto")).asInteger();
        l.quantidade = cdsProdutos->fieldByName(QStringLiteral("cdsQuantidade")).asDecimal();
        l.serie = cdsProdutos->fieldByName(QStringLiteral("cdsSerie")).asString();
        l.numero = cdsProdutos->fieldByName(QStringLiteral("cdsNoPedido")).asInteger();
        // A NULL lot is read as an empty string, which GravaLinhaRemessa stores as NULL.
        l.lote = cdsProdutos->fieldByName(QStringLiteral("cdsNoLote")).asString();
        linhas << l;
    }
    // All the lines or none.
    NumaTransacao([&](platform::db::Transaction& tr) {
        for (const LinhaRemessa& l : linhas)
            GravaLinhaRemessa(tr, l);
    });
    // The buffer is cleared only after a successful commit.
    btnCancelarClick();
}
