/*
 * Runs the item count of one order after it has agreed with its location. Abre builds the modal
 * dialog, and FormShow zeroes the order's count first, so every count starts empty. For each
 * product, the operator types a quantity, enters the code (Enter loads its description,
 * specification, attachment and thumbnail) and then adds the quantity, replaces the accumulated
 * one, or drops the entry; each write is a unit of its own through numaTransacao. Closing the
 * count either sends a diverging order back to phase -3 with a report, or commits the exit and
 * phase -5 together and opens the shipping label. EditQuantidadeContagem shows the masked quantity
 * outside focus and the typed text inside. Photos come from the Produtos folder beside the
 * connection INI.
 */
#include "shipping/TfrmContagemConferenciaPedido.h"

#include "common/Configuracao.h"
#include "common/Sessao.h"
#include "common/UnFuncoes.h"
#include "forms/Principal.h"
#include "platform/Abort.h"
#include "platform/data/Format.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"
#include "shipping/ContagemConferencia.h"
#include "shipping/TfrmParEtiquetaExpedicao.h"
#include "shipping/TfrmRelatorioDivergenciaContagem.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

using platform::db::Decimal;
using platform::db::Query;
using platform::db::Transaction;
using platform::db::Value;
namespace Messages = platform::widgets::Messages;

// When this hook is empty, a successful count opens no label.
std::function<void(int)> TfrmContagemConferenciaPedido::abreEtiquetaExpedicao = &TfrmParEtiquetaExpedicao::Abre;
// When set, Abre hands the prepared dialog to it instead of calling exec.
std::function<void(TfrmContagemConferenciaPedido&)> TfrmContagemConferenciaPedido::executa;
// Opens an address or file through the system shell. The callers in this file ignore the result.
std::function<bool(const QString&)> TfrmContagemConferenciaPedido::abreDocumento = [](const QString& documento) {
    return platform::os::shellOpen(documento);
};
// When set, Mostra hands the prepared window to it instead of calling exec.
std::function<void(TfrmFotoProdutoConferencia&)> TfrmFotoProdutoConferencia::executa;

namespace {

// The thumbnail shows this as a warning, the full-size window as information.
const QString ImagemInvalida = QStringLiteral("A imagem deste Produto não é um arquivo válido!");
// The thumbnail's size, in pixels; the photo is decoded at this size.
constexpr int LarguraMiniatura = 180, AlturaMiniatura = 150;

[[noreturn]] void recusa(const QString& mensagem, QWidget* foco = nullptr)
{
    Messages::warning(mensagem);
    // Focus moves to the field to correct before the abort ends the handler.
    if (foco)
        foco->setFocus();
    Messages::abort();
}

// Runs the writes of one step in a unit of their own on the program's
// connection, committed together; a failure leaves nothing of them.
template <class F>
void numaTransacao(F&& escreve)
{
    // A separate unit on the same database as the general transaction, so a step's writes commit
    // apart from its reads.
    Transaction tr(TransacaoGeral().database());
    // A row another workstation holds is waited for up to EsperaBloqueio before the step fails.
    tr.setLockTimeout(EsperaBloqueio);
    tr.start();
    try {
        escreve(tr);
        tr.commit();
    } catch (...) {
        // The rollback runs only while the unit is active. The error is then rethrown, so the
        // step's handler stops.
        if (tr.isActive())
            tr.rollback();
        throw;
    }
}

// The connection INI's folder, as a path of this machine.
QString PastaConexao()
{
    // A test INI from the session takes precedence over the configured server INI.
    QString ini = Sessao().localarquivoiniteste;
    if (ini.isEmpty())
        ini = ConfiguracaoPrograma().iniServidor();
    ini = CaminhoLocal(ini);
    // Either separator counts. Example: "C:\Sis\con.ini" gives "C:\Sis\"; a name without any
    // separator gives an empty folder, and then no photo is found.
    const qsizetype barra = std::max(ini.lastIndexOf(u'/'), ini.lastIndexOf(u'\\'));
    return barra < 0 ? QString() : ini.left(barra + 1);
}

} // namespace

// Example: code "123" and folder "C:\Sis\" give "C:\Sis\Produtos\123.JPG", or "123.jpg" when only
// that exists.
QString ArquivoFotoProduto(const QString& codigo)
{
    const QString pasta = PastaConexao();
    if (pasta.isEmpty() || codigo.isEmpty())
        return {};
    const QDir produtos(QDir(pasta).filePath(QStringLiteral("Produtos")));
    const QString maiusculas = produtos.filePath(codigo + QStringLiteral(".JPG"));
    if (QFileInfo::exists(maiusculas))
        return QDir::toNativeSeparators(maiusculas);
    const QString minusculas = produtos.filePath(codigo + QStringLiteral(".jpg"));
    if (QFileInfo::exists(minusculas))
        return QDir::toNativeSeparators(minusculas);
    // When neither file exists, the upper-case path is still returned, so callers check existence
    // themselves.
    return QDir::toNativeSeparators(maiusculas);
}

// ---------------------------------------------------------------- quantity field

EditQuantidadeContagem::EditQuantidadeContagem(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight);
    // digitado_ holds the operator's text, mostrado_ the masked text, and formatado_ whether the
    // mask is on screen.
    connect(this, &QLineEdit::textChanged, this, [this](const QString& texto) {
        // Any text but the masked one we put there is a new entry.
        if (formatado_ && texto == mostrado_)
            return;
        // Skipping the masked text keeps digitado_ unchanged when focusOutEvent puts the mask on
        // screen.
        formatado_ = false;
        digitado_ = texto;
    });
}

void EditQuantidadeContagem::setMascara(const QString& mascara)
{
    mascara_ = mascara;
}

std::optional<Decimal> EditQuantidadeContagem::valor() const
{
    // Blank text is "no quantity", which QuantidadeInformada refuses.
    if (digitado_.trimmed().isEmpty())
        return std::nullopt;
    return platform::data::parseNumber(digitado_);
}

void EditQuantidadeContagem::focusInEvent(QFocusEvent* event)
{
    if (formatado_) {
        formatado_ = false;
        // Puts the typed text back for editing. The textChanged this fires stores the same text in
        // digitado_ again.
        setText(digitado_);
    }
    QLineEdit::focusInEvent(event);
}

void EditQuantidadeContagem::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    const std::optional<Decimal> v = valor();
    // Formats only when there is a value and a mask, and only once per edit.
    if (v && !mascara_.isEmpty() && !formatado_) {
        mostrado_ = platform::data::formatNumber(mascara_, *v);
        formatado_ = true;
        setText(mostrado_);
    }
}

// ---------------------------------------------------------------- counting dialog

TfrmContagemConferenciaPedido::TfrmContagemConferenciaPedido(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmContagemConferenciaPedido"));
    setWindowTitle(QStringLiteral("Contagem para Conferência"));
    setModal(true);

    // ClickFocus keeps these fields out of the Tab order, so Tab runs quantity, code, then the
    // buttons.
    auto somenteLeitura = [](QLineEdit* e) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::ClickFocus);
        QPalette cinza = e->palette();
        cinza.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
        e->setPalette(cinza);
    };
    auto rotulo = [this](const QString& texto, QWidget* parceiro, const QString& nome) {
        auto* l = new QLabel(texto, this);
        l->setObjectName(nome);
        l->setBuddy(parceiro);
        return l;
    };
    auto botao = [this](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Without auto-default, Enter in the code field only triggers mskCodigoProdutoEnter and no
        // button is pressed with it.
        b->setAutoDefault(false);
        return b;
    };

    mskLocalSeparacao = new QLineEdit(this);
    mskLocalSeparacao->setObjectName(QStringLiteral("mskLocalSeparacao"));
    somenteLeitura(mskLocalSeparacao);
    mskLocaisComplementares = new QLineEdit(this);
    mskLocaisComplementares->setObjectName(QStringLiteral("mskLocaisComplementares"));
    somenteLeitura(mskLocaisComplementares);
    ceQuantidade = new EditQuantidadeContagem(this);
    ceQuantidade->setObjectName(QStringLiteral("ceQuantidade"));
    mskCodigoProduto = new QLineEdit(this);
    mskCodigoProduto->setObjectName(QStringLiteral("mskCodigoProduto"));
    // Codes longer than 60 characters cannot be typed.
    mskCodigoProduto->setMaxLength(60);
    mskDescricaoProduto = new QLineEdit(this);
    mskDescricaoProduto->setObjectName(QStringLiteral("mskDescricaoProduto"));
    somenteLeitura(mskDescricaoProduto);

    gbEspecificacaoTecnica = new QGroupBox(QStringLiteral("Especificações Técnicas"), this);
    gbEspecificacaoTecnica->setObjectName(QStringLiteral("gbEspecificacaoTecnica"));
    meEspecificacaoTecnica = new QPlainTextEdit(gbEspecificacaoTecnica);
    meEspecificacaoTecnica->setObjectName(QStringLiteral("meEspecificacaoTecnica"));
    meEspecificacaoTecnica->setReadOnly(true);
    meEspecificacaoTecnica->setFocusPolicy(Qt::ClickFocus);
    btnAbrirAnexo = botao(QStringLiteral("Abrir Anexo"), QStringLiteral("btnAbrirAnexo"));
    btnAbrirAnexo->setToolTip(QStringLiteral("Abrir Documento Anexo"));
    auto* especificacao = new QVBoxLayout(gbEspecificacaoTecnica);
    especificacao->addWidget(meEspecificacaoTecnica);
    especificacao->addWidget(btnAbrirAnexo, 0, Qt::AlignRight);

    gbFotoProduto = new QGroupBox(QStringLiteral("Foto do Produto"), this);
    gbFotoProduto->setObjectName(QStringLiteral("gbFotoProduto"));
    imgProduto = new QLabel(gbFotoProduto);
    imgProduto->setObjectName(QStringLiteral("imgProduto"));
    // CarregaMiniatura decodes at this label's size, so the photo fills it exactly.
    imgProduto->setFixedSize(LarguraMiniatura, AlturaMiniatura);
    imgProduto->setScaledContents(true);
    btnMostrarFotoProduto = botao(QStringLiteral("Mostrar Foto"), QStringLiteral("btnMostrarFotoProduto"));
    btnMostrarFotoProduto->setToolTip(QStringLiteral("Mostra a foto no tamanho original"));
    auto* foto = new QVBoxLayout(gbFotoProduto);
    foto->addWidget(imgProduto, 0, Qt::AlignHCenter);
    foto->addWidget(btnMostrarFotoProduto, 0, Qt::AlignHCenter);

    btnProdutoConfere = botao(QStringLiteral("Produto Confere"), QStringLiteral("btnProdutoConfere"));
    btnRecontagemProduto = botao(QStringLiteral("Recontagem do Produto"), QStringLiteral("btnRecontagemProduto"));
    btnProdutoNaoConfere = botao(QStringLiteral("Produto Não Confere"), QStringLiteral("btnProdutoNaoConfere"));
    btnEncerrarContagem = botao(QStringLiteral("Encerramento da Contagem do Pedido"), QStringLiteral("btnEncerrarContagem"));

    auto* campos = new QGridLayout;
    campos->addWidget(rotulo(QStringLiteral("Local de Separação"), mskLocalSeparacao, QStringLiteral("lblLocalSeparacao")), 0, 0);
    campos->addWidget(mskLocalSeparacao, 1, 0);
    campos->addWidget(rotulo(QStringLiteral("Locais Complemetares"), mskLocaisComplementares, QStringLiteral("lblLocaisComplementares")), 0, 1);
    campos->addWidget(mskLocaisComplementares, 1, 1);
    campos->addWidget(rotulo(QStringLiteral("Qtde da Contagem"), ceQuantidade, QStringLiteral("lblQuantidade")), 2, 0);
    campos->addWidget(ceQuantidade, 3, 0);
    campos->addWidget(rotulo(QStringLiteral("Código do Produto"), mskCodigoProduto, QStringLiteral("lblCodigoProduto")), 2, 1);
    campos->addWidget(mskCodigoProduto, 3, 1);
    campos->addWidget(rotulo(QStringLiteral("Descrição do Produto"), mskDescricaoProduto, QStringLiteral("lblDescricaoProduto")), 4, 0, 1, 2);
    campos->addWidget(mskDescricaoProduto, 5, 0, 1, 2);

    auto* meio = new QHBoxLayout;
    meio->addWidget(gbEspecificacaoTecnica, 1);
    meio->addWidget(gbFotoProduto);

    auto* decisoes = new QHBoxLayout;
    decisoes->addWidget(btnProdutoConfere);
    decisoes->addWidget(btnRecontagemProduto);
    decisoes->addWidget(btnProdutoNaoConfere);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(campos);
    layout->addLayout(meio);
    layout->addLayout(decisoes);
    layout->addWidget(btnEncerrarContagem);

    setTabOrder(ceQuantidade, mskCodigoProduto);
    setTabOrder(mskCodigoProduto, btnProdutoConfere);
    setTabOrder(btnProdutoConfere, btnRecontagemProduto);
    setTabOrder(btnRecontagemProduto, btnProdutoNaoConfere);
    setTabOrder(btnProdutoNaoConfere, btnEncerrarContagem);

    // runIgnoringAbort makes a refusal end only the handler, with the dialog still open.
    connect(mskCodigoProduto, &QLineEdit::returnPressed, this, [this] { platform::runIgnoringAbort([this] { mskCodigoProdutoEnter(); }); });
    connect(btnProdutoConfere, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnProdutoConfereClick(); }); });
    connect(btnRecontagemProduto, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnRecontagemProdutoClick(); }); });
    connect(btnProdutoNaoConfere, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnProdutoNaoConfereClick(); }); });
    connect(btnEncerrarContagem, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnEncerrarContagemClick(); }); });
    connect(btnAbrirAnexo, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnAbrirAnexoClick(); }); });
    connect(btnMostrarFotoProduto, &QPushButton::clicked, this, [this] { platform::runIgnoringAbort([this] { btnMostrarFotoProdutoClick(); }); });

    resize(620, 470);
    // Fixed at no less than 620×470.
    setFixedSize(sizeHint().expandedTo(QSize(620, 470)));
}

TfrmContagemConferenciaPedido::~TfrmContagemConferenciaPedido() = default;

void TfrmContagemConferenciaPedido::Abre(int iidOperacaoComercial, const QString& localSeparacao, const QString& locaisComplementares)
{
    // The dialog lives on the stack and is destroyed when Abre returns.
    TfrmContagemConferenciaPedido f(QApplication::activeWindow());
    f.iidOperacaoComercial = iidOperacaoComercial;
    f.mskLocalSeparacao->setText(localSeparacao);
    f.mskLocaisComplementares->setText(locaisComplementares);
    // Runs before exec, so the count is zeroed before the operator sees the dialog.
    f.FormShow();
    if (executa)
        executa(f);
    else
        f.exec();
}

void TfrmContagemConferenciaPedido::FormShow()
{
    Principal* principal = PrincipalAtual();
    ceQuantidade->setMascara(principal ? principal->MascaraQuantidade() : QString());
    // If zeroing fails, the error leaves Abre and the dialog is never shown.
    numaTransacao([this](Transaction& tr) { ZeraContagemPedido(tr, iidOperacaoComercial); });
    LimpaCampos();
}

void TfrmContagemConferenciaPedido::LimpaProduto()
{
    iidProduto = 0;
    mskDescricaoProduto->clear();
    meEspecificacaoTecnica->clear();
    sDocumentoAnexo.clear();
    imgProduto->clear();
}

void TfrmContagemConferenciaPedido::LimpaCampos()
{
    LimpaProduto();
    ceQuantidade->clear();
    mskCodigoProduto->clear();
    // Focus returns to the quantity: each entry takes the quantity first, then the code.
    ceQuantidade->setFocus();
}

void TfrmContagemConferenciaPedido::mskCodigoProdutoEnter()
{
    // What was shown belongs to the code accepted before; a refused code leaves none.
    LimpaProduto();
    const QString codigo = mskCodigoProduto->text().trimmed();
    // These are reads only; the general transaction writes nothing here.
    Transaction& tr = TransacaoGeral();
    {
        // The first query only tells an unknown code ("não cadastrado") from a known code absent
        // from the order.
        Query q(tr, QStringLiteral(" select cpc.id_produto from cad_produto_codigo cpc where cpc.cd_produto = :CODIGO"
                                   " and cpc.id_proprietario is null"));
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.open();
        if (!q.next())
            recusa(QStringLiteral("Código do produto não cadastrado."), mskCodigoProduto);
    }
    int produto = 0;
    {
        // When several items hold the product, the first item by id is taken.
        Query q(tr, QStringLiteral(" select mci.id_produto from mov_nf_comercio_item mci inner join cad_produto_codigo cpc"
                                   " on (cpc.id_produto = mci.id_produto) where mci.id_nf_comercio = :PEDIDO and cpc.cd_produto = :CODIGO"
                                   " and cpc.id_proprietario is null order by mci.id_nf_comercio_item"));
        q.setParam(QStringLiteral("PEDIDO"), iidOperacaoComercial);
        q.setParam(QStringLiteral("CODIGO"), codigo);
        q.open();
        if (!q.next())
            recusa(QStringLiteral("Este produto não consta no pedido."), mskCodigoProduto);
        produto = int(q.value(0).toInteger());
    }
    QString cdProduto;
    {
        // The description comes from the order's item; nm_web_site is kept as the attachment.
        Query q(tr, QStringLiteral(" select mci.NM_PRODUTO, cp.TX_ESPECIFICACOES, cp.nm_web_site, cp.cd_produto from mov_nf_comercio_item mci"
                                   " inner join cad_produto cp on (cp.id_produto = mci.id_produto) where mci.id_nf_comercio = :PEDIDO"
                                   " and cp.id_produto = :PRODUTO order by mci.id_nf_comercio_item"));
        q.setParam(QStringLiteral("PEDIDO"), iidOperacaoComercial);
        q.setParam(QStringLiteral("PRODUTO"), produto);
        q.open();
        if (!q.next())
            recusa(QStringLiteral("Este produto não consta no pedido."), mskCodigoProduto);
        // Set only after all three queries succeed. A refusal leaves the 0 from LimpaProduto,
        // which VerificaEntrada refuses.
        iidProduto = produto;
        mskDescricaoProduto->setText(q.value(0).toString());
        const QString especificacao = q.value(1).toString();
        if (especificacao.isEmpty())
            meEspecificacaoTecnica->clear();
        else
            meEspecificacaoTecnica->setPlainText(especificacao);
        sDocumentoAnexo = q.value(2).toString();
        cdProduto = q.value(3).toString();
    }
    // The thumbnail uses the product's registered code; the full-size window at
    // btnMostrarFotoProdutoClick uses the typed code.
    CarregaMiniatura(cdProduto);
}

void TfrmContagemConferenciaPedido::CarregaMiniatura(const QString& codigo)
{
    const QString arquivo = ArquivoFotoProduto(codigo.trimmed());
    // A missing photo leaves the label empty without a message; only an unreadable file warns.
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    // Decoded straight at the thumbnail's size: a large photo costs little.
    QImageReader leitor(arquivo);
    leitor.setScaledSize(imgProduto->size());
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        Messages::warning(ImagemInvalida);
        return;
    }
    imgProduto->setPixmap(QPixmap::fromImage(imagem));
}

Decimal TfrmContagemConferenciaPedido::QuantidadeInformada()
{
    // Example: "2,5" passes; 2.5004 differs from its 3-decimal form 2.500 and is refused, as are
    // -1 and blank text.
    const std::optional<Decimal> valor = ceQuantidade->valor();
    // The count is kept with three decimals, as its column.
    if (!valor || valor->isNegative() || valor->rescaled(3) != *valor)
        recusa(QStringLiteral("Informe a quantidade da contagem."), ceQuantidade);
    return *valor;
}

void TfrmContagemConferenciaPedido::VerificaEntrada()
{
    // Both the description and iidProduto come only from an accepted code.
    if (mskDescricaoProduto->text().trimmed().isEmpty() || iidProduto == 0)
        recusa(QStringLiteral("Informe o Código do Produto e tecle Enter."), mskCodigoProduto);
    // Called only for its refusal. Registra reads the quantity again.
    QuantidadeInformada();
}

void TfrmContagemConferenciaPedido::Registra(bool acumula)
{
    const Decimal quantidade = QuantidadeInformada();
    // acumula is true for "Produto Confere", which adds to the accumulated quantity. It is false
    // for "Recontagem", which replaces it once the operator agrees.
    numaTransacao([&](Transaction& tr) { RegistraContagemProduto(tr, iidOperacaoComercial, iidProduto, quantidade, acumula); });
}

void TfrmContagemConferenciaPedido::btnProdutoConfereClick()
{
    VerificaEntrada();
    Registra(true);
    LimpaCampos();
}

void TfrmContagemConferenciaPedido::btnRecontagemProdutoClick()
{
    VerificaEntrada();
    if (Messages::question(QStringLiteral("Substituir a qtde acumulada até agora deste produto pela qtde informada nesta tela?"),
                           Messages::Icon::Warning))
        Registra(false);
    // Fields are cleared whether or not the replacement was confirmed.
    LimpaCampos();
}

void TfrmContagemConferenciaPedido::btnProdutoNaoConfereClick()
{
    // Drops the entry without writing anything.
    LimpaCampos();
}

void TfrmContagemConferenciaPedido::btnEncerrarContagemClick()
{
    // When the count diverges, the order goes back to phase -3, where the location screen can find
    // it again. The dialog stays open.
    if (ContagemDiverge(TransacaoGeral(), iidOperacaoComercial)) {
        AlteraFaseDocumento(iidOperacaoComercial, -3);
        ImprimeDivergencias();
        return;
    }
    EncerraSemDivergencia();
}

void TfrmContagemConferenciaPedido::EncerraSemDivergencia()
{
    const int motivo = MotivoSaidaConfigurado(TransacaoGeral());
    // Refused before any write when no exit reason is configured.
    if (motivo == 0)
        recusa(QStringLiteral("Informe o Motivo da Saída."));
    // The exit and the order's move to shipping are one unit.
    numaTransacao([&](Transaction& tr) {
        GravaSaidaContagem(tr, iidOperacaoComercial, motivo);
        AlteraFaseDocumento(tr, iidOperacaoComercial, -5);
    });
    // Reached only after the commit, so the message and the label follow a recorded exit.
    Messages::warning(QStringLiteral("Conferência realizada com sucesso."));
    if (abreEtiquetaExpedicao)
        abreEtiquetaExpedicao(iidOperacaoComercial);
    // Closes the dialog, so Abre returns.
    accept();
}

void TfrmContagemConferenciaPedido::ImprimeDivergencias()
{
    RelatorioEmExecucao<TfrmRelatorioDivergenciaContagem> relatorio(frmRelatorioDivergenciaContagem);
    Principal* principal = PrincipalAtual();
    relatorio->Carrega(iidOperacaoComercial, mskLocalSeparacao->text(), mskLocaisComplementares->text(),
                       principal ? principal->MascaraQuantidade() : QString());
    relatorio->Visualiza(TfrmRelatorioDivergenciaContagem::Caption(), this);
}

void TfrmContagemConferenciaPedido::btnAbrirAnexoClick()
{
    const QString documento = sDocumentoAnexo.trimmed();
    if (documento.isEmpty())
        return;
    const QUrl url(documento);
    // An address has a scheme ("https:", "mailto:"); a drive letter ("C:") is not one.
    const bool endereco = url.isValid() && url.scheme().size() > 1;
    if (endereco) {
        abreDocumento(documento);
        return;
    }
    // CaminhoLocal turns the path into one of this machine; a missing file is refused with the
    // text as stored.
    const QString arquivo = CaminhoLocal(documento);
    if (!QFileInfo::exists(arquivo))
        recusa(QStringLiteral("O documento anexo não foi encontrado: ") + documento);
    abreDocumento(arquivo);
}

void TfrmContagemConferenciaPedido::btnMostrarFotoProdutoClick()
{
    // An empty code opens a window without a title or image.
    TfrmFotoProdutoConferencia::Mostra(mskCodigoProduto->text().trimmed(), this);
}

// ---------------------------------------------------------------- photo window

TfrmFotoProdutoConferencia::TfrmFotoProdutoConferencia(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmFotoProdutoConferencia"));
    setModal(true);
    imgFoto = new QLabel(this);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    // FormShow later sizes the label and the window to the photo.
    imgFoto->move(0, 0);
}

void TfrmFotoProdutoConferencia::FormShow()
{
    if (sCodigoProduto.isEmpty())
        return;
    // The title always says .JPG, even when the lower-case file is the one found.
    setWindowTitle(sCodigoProduto + QStringLiteral(".JPG"));
    const QString arquivo = ArquivoFotoProduto(sCodigoProduto);
    if (arquivo.isEmpty() || !QFileInfo::exists(arquivo))
        return;
    // Decoded at full size. The window is then fixed to the photo's size, so a large photo gives a
    // large window.
    QImageReader leitor(arquivo);
    const QImage imagem = leitor.read();
    if (imagem.isNull()) {
        Messages::information(ImagemInvalida);
        return;
    }
    imgFoto->setPixmap(QPixmap::fromImage(imagem));
    imgFoto->resize(imagem.size());
    setFixedSize(imagem.size());
}

void TfrmFotoProdutoConferencia::Mostra(const QString& codigo, QWidget* pai)
{
    // The window lives on the stack and closes with Mostra.
    TfrmFotoProdutoConferencia f(pai);
    f.sCodigoProduto = codigo.trimmed();
    f.FormShow();
    if (executa)
        executa(f);
    else
        f.exec();
}
