/*
 * Shows a one-question satisfaction survey and saves each answer as a one-line text file.
 * MostraPesquisaSatisfacao reads the user's login, the group and the company tax number through
 * primeiroValor, fills the dialog's fields and runs it through the executa hook. Each of the four
 * answer buttons calls Responde with a code from 1 to 4. Unless the tax number matches
 * CNPJSemRegistro, GravaArquivo writes the pipe-separated line from LinhaPesquisa, encoded by
 * CodificaWindows1252, under a free name in the data folder's PESQUISA subfolder. Failures there
 * throw FalhaResposta, which Responde swallows so the dialog stays open.
 */
#include "collaboration/TfrmPesquisaSatisfacaoOrvalen.h"

#include "collaboration/EnderecosOrvalen.h"
#include "common/Aleatorio.h"
#include "common/Configuracao.h"
#include "common/Relogio.h"
#include "common/Sessao.h"
#include "platform/db/Query.h"
#include "platform/db/Transaction.h"
#include "platform/os/System.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

using platform::widgets::Messages::Icon;

// Attempts at a free answer name before the attempt is given up.
constexpr int TentativasNome = 100;

// A refusal inside the answering: ends the attempt quietly.
class FalhaResposta : public std::runtime_error {
public:
    explicit FalhaResposta(const QString& texto) : std::runtime_error(texto.toStdString()) {}
};

// The picture beside the buttons: a play sign on a blue square, for the tutorial.
QPixmap figuraTutorial()
{
    QPixmap p(48, 48);
    p.fill(Qt::transparent);
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setBrush(QColor(30, 90, 170));
    g.setPen(Qt::NoPen);
    g.drawRoundedRect(QRectF(2, 6, 44, 36), 6, 6);
    g.setBrush(Qt::white);
    const QPointF triangulo[] = {{19, 15}, {19, 33}, {33, 24}};
    g.drawPolygon(triangulo, 3);
    return p;
}

// Column `coluna` of the first row of a select, run on a query of its own on a
// transaction of its own on the connection; empty when there is no row.
platform::db::Value primeiroValor(platform::db::Database& banco, const QString& sql, const QString& coluna)
{
    // The inner block destroys the query before the transaction commits. A missing row leaves
    // valor default-constructed.
    platform::db::Transaction transacao(banco);
    platform::db::Value valor;
    {
        platform::db::Query q(transacao, sql);
        q.open();
        if (q.next())
            valor = q.value(coluna);
    }
    transacao.commit();
    return valor;
}

QPushButton* botaoResposta(QWidget* pai, const char* nome, const QString& titulo, const QString& dica)
{
    auto* b = new QPushButton(titulo, pai);
    b->setObjectName(QLatin1String(nome));
    b->setToolTip(dica);
    return b;
}

} // namespace

// Static hooks that can be reassigned: by default the dialog runs modally and addresses open
// through the shell.
std::function<void(TfrmPesquisaSatisfacaoOrvalen&)> TfrmPesquisaSatisfacaoOrvalen::executa = [](TfrmPesquisaSatisfacaoOrvalen& f) {
    f.exec();
};
std::function<bool(const QString&)> TfrmPesquisaSatisfacaoOrvalen::abreEndereco = [](const QString& endereco) {
    return platform::os::shellOpen(endereco);
};

// The tax number for which Responde accepts the answer without writing any file.
QString CNPJSemRegistro()
{
    return QStringLiteral("11222333000181");
}

TfrmPesquisaSatisfacaoOrvalen::TfrmPesquisaSatisfacaoOrvalen(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("frmPesquisaSatisfacaoOrvalen"));
    setWindowTitle(QStringLiteral("Pesquisa de Satisfação Orvalen"));

    lblTitulo = new QLabel(this);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont grande = lblTitulo->font();
    // The greeting is four points larger than the default font, in bold.
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    lblTitulo->setFont(grande);

    Label1 = new QLabel(QStringLiteral("Como foi sua experiência com o sistema Orvalen?\nFaça aqui seus comentários:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));

    meComentario = new QPlainTextEdit(this);
    meComentario->setObjectName(QStringLiteral("meComentario"));
    meComentario->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    meComentario->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // No wrapping: long lines scroll sideways, and line breaks are only those typed.
    meComentario->setLineWrapMode(QPlainTextEdit::NoWrap);
    meComentario->setTabChangesFocus(true);
    meComentario->setMinimumHeight(110);

    btnGostei = botaoResposta(this, "btnGostei", QStringLiteral("Gostei"), QStringLiteral("Atendeu às minhas expectativas"));
    btnMaisOuMenos =
        botaoResposta(this, "btnMaisOuMenos", QStringLiteral("Razoável"), QStringLiteral("Algumas coisas boas e outras nem tanto"));
    btnGosteiMuito = botaoResposta(this, "btnGosteiMuito", QStringLiteral("Gostei Muito"),
                                   QStringLiteral("Merece um elogio ( escreva nos comentários )"));
    btnNaoGostei = botaoResposta(this, "btnNaoGostei", QStringLiteral("Não Foi Muito Boa"), QStringLiteral("Precisa melhorar"));

    Label2 = new QLabel(QStringLiteral("Muito obrigado pela sua opinião. Isso é muito importante para nosso processo de melhoria."), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setWordWrap(true);

    btnSair = new QPushButton(QStringLiteral("Sair Sem Responder"), this);
    btnSair->setObjectName(QStringLiteral("btnSair"));
    btnSair->setDefault(true);

    Image2 = new QLabel(this);
    Image2->setObjectName(QStringLiteral("Image2"));
    Image2->setPixmap(figuraTutorial());
    Image2->setToolTip(QStringLiteral("TUTORIAL - Abertura e Encerramento do Sistema Orvalen Rivarud"));
    Image2->setCursor(Qt::PointingHandCursor);
    // The picture is a QLabel, which has no click signal, so the event filter turns a left-button
    // release into Image2Click.
    Image2->installEventFilter(this);

    meArquivo = new QPlainTextEdit(this);
    meArquivo->setObjectName(QStringLiteral("meArquivo"));
    // Hidden holder of the last line GravaArquivo built.
    meArquivo->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblTitulo);
    layout->addWidget(Label1);
    layout->addWidget(meComentario);
    auto* botoes = new QHBoxLayout;
    for (QPushButton* b : {btnGostei, btnMaisOuMenos, btnGosteiMuito, btnNaoGostei})
        botoes->addWidget(b);
    layout->addLayout(botoes);
    auto* rodape = new QHBoxLayout;
    rodape->addWidget(Image2);
    rodape->addWidget(Label2, 1);
    rodape->addWidget(btnSair);
    layout->addLayout(rodape);

    connect(btnGostei, &QPushButton::clicked, this, &TfrmPesquisaSatisfacaoOrvalen::btnGosteiClick);
    connect(btnMaisOuMenos, &QPushButton::clicked, this, &TfrmPesquisaSatisfacaoOrvalen::btnMaisOuMenosClick);
    connect(btnGosteiMuito, &QPushButton::clicked, this, &TfrmPesquisaSatisfacaoOrvalen::btnGosteiMuitoClick);
    connect(btnNaoGostei, &QPushButton::clicked, this, &TfrmPesquisaSatisfacaoOrvalen::btnNaoGosteiClick);
    connect(btnSair, &QPushButton::clicked, this, &TfrmPesquisaSatisfacaoOrvalen::btnSairClick);

    resize(560, 330);
    // The dialog is fixed at its size hint, but never smaller than 560 by 330.
    setFixedSize(sizeHint().expandedTo(QSize(560, 330)));
}

void TfrmPesquisaSatisfacaoOrvalen::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    // Only shows the program asks for run FormShow, so a window-system show such as restoring does
    // not greet or move it again.
    if (!e->spontaneous())
        FormShow();
}

void TfrmPesquisaSatisfacaoOrvalen::FormShow()
{
    lblTitulo->setText(QStringLiteral("Olá, ") + it_sNomeUsuario + QLatin1Char('.'));
    // The local IP is taken on each show; its last part later goes into the file name.
    it_sIPComputador = RetornaIPLocal();
    // Centred on the screen.
    if (const QScreen* tela = screen() ? screen() : QApplication::primaryScreen())
        move(tela->availableGeometry().center() - rect().center());
    // Enter or Space right away leaves without answering.
    btnSair->setFocus(Qt::OtherFocusReason);
}

bool TfrmPesquisaSatisfacaoOrvalen::eventFilter(QObject* o, QEvent* e)
{
    if (o == Image2 && e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        Image2Click();
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfrmPesquisaSatisfacaoOrvalen::Image2Click()
{
    abreEndereco(Enderecos().tutorial);
}

void TfrmPesquisaSatisfacaoOrvalen::btnGosteiClick()
{
    Responde(1);
}

void TfrmPesquisaSatisfacaoOrvalen::btnMaisOuMenosClick()
{
    Responde(2);
}

void TfrmPesquisaSatisfacaoOrvalen::btnGosteiMuitoClick()
{
    Responde(3);
}

void TfrmPesquisaSatisfacaoOrvalen::btnNaoGosteiClick()
{
    Responde(4);
}

void TfrmPesquisaSatisfacaoOrvalen::btnSairClick()
{
    reject();
}

QString TfrmPesquisaSatisfacaoOrvalen::TextoComentario() const
{
    // The box keeps its lines apart; the comment is read as the workstation's memo
    // holds it, with CR LF between them.
    return meComentario->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

void TfrmPesquisaSatisfacaoOrvalen::Responde(int codigo)
{
    // The code is stored first because GravaArquivo writes it from this field.
    it_iOpcaoEscolhida = codigo;
    // Whatever fails here ends the attempt without a message: the window stays open and
    // the user may answer again or leave.
    try {
        // Code 4 with a blank comment asks for a reason. Yes puts focus in the comment and leaves
        // the dialog open; No saves the answer without one.
        if (codigo == 4 && TextoComentario().trimmed().isEmpty()) {
            if (platform::widgets::Messages::question(
                    QStringLiteral("Obrigado pela sua opinião. Vamos fazer de tudo para melhorar e deixar você plenamente satisfeito. "
                                   "Poderia escrever nos comentários o motivo da sua insatisfação?"),
                    Icon::Warning)) {
                meComentario->setFocus(Qt::OtherFocusReason);
                return;
            }
        }
        // An empty tax number, read from a null column, differs from CNPJSemRegistro and so writes
        // a file.
        if (it_sCNPJEmpresa.trimmed() != CNPJSemRegistro())
            GravaArquivo();
        accept();
    } catch (...) {
    }
}

void TfrmPesquisaSatisfacaoOrvalen::GravaArquivo()
{
    bool semPasta = false;
    // RetornaPastaDados runs the callback when it finds no data folder; the flag is how this code
    // learns of it.
    const QString dados = RetornaPastaDados([&semPasta] { semPasta = true; });
    if (semPasta) {
        // The data folder could not be found: its message was shown and the program ends,
        // which here means the survey closes.
        reject();
        throw FalhaResposta(QStringLiteral("Pasta de dados não encontrada"));
    }
    // The data folder text is joined to PESQUISA as returned, with no separator added.
    const QString pasta = dados + QStringLiteral("PESQUISA");
    const QString erro = pasta + QStringLiteral("/ERRO");
    // mkdir creates one level only, so PESQUISA is made before PESQUISA/ERRO, which this code
    // creates but never writes to.
    for (const QString& p : {pasta, erro})
        if (!QFileInfo(p).isDir() && !QDir().mkdir(p))
            throw FalhaResposta(QStringLiteral("Não pode ser Criado o Diretório ") + QDir::toNativeSeparators(p));

    auto nomeLivre = [&] {
        // An answer of the same name is never replaced: while the name exists, another
        // number is drawn.
        for (int i = 0; i < TentativasNome; ++i) {
            // Each try draws a new number from Aleatorio(9999) and reads the clock again, so one
            // answer can make up to 100 distinct names.
            const QString nome = pasta + QLatin1Char('/') + NomeArquivoPesquisa(it_sCNPJEmpresa, it_sIPComputador, Aleatorio(9999), Agora());
            if (!QFileInfo::exists(nome))
                return nome;
        }
        throw FalhaResposta(QStringLiteral("Nenhum nome livre para a resposta"));
    };
    it_sNomeArquivo = nomeLivre();

    const QString linha = LinhaPesquisa(Agora(), it_sCNPJEmpresa, it_sNomeUsuario, it_sNomeGrupoUsuario, it_sIPComputador,
                                        QFileInfo(CaminhoExecutavel()).fileName(), it_iOpcaoEscolhida, AchataComentario(TextoComentario()));
    meArquivo->clear();
    meArquivo->setPlainText(linha);

    // Written whole under a temporary name in the same folder, then renamed: a failure
    // leaves no answer behind, and a collector never sees half a line.
    QString temporario;
    {
        QTemporaryFile arquivo(pasta + QStringLiteral("/~PQS_XXXXXX.tmp"));
        // Auto-removal is off so the file survives close() and can be renamed. Every failure path
        // below removes it by hand.
        arquivo.setAutoRemove(false);
        if (!arquivo.open())
            throw FalhaResposta(QStringLiteral("Não foi possível gravar a resposta"));
        temporario = arquivo.fileName();
        // The line plus CR LF, in the code page's bytes.
        const QByteArray conteudo = CodificaWindows1252(linha) + QByteArrayLiteral("\r\n");
        const bool escrito = arquivo.write(conteudo) == conteudo.size() && arquivo.flush();
        arquivo.close();
        if (!escrito || arquivo.error() != QFileDevice::NoError) {
            QFile::remove(temporario);
            throw FalhaResposta(QStringLiteral("Não foi possível gravar a resposta"));
        }
    }
    // Another workstation may take the name between the check and the rename: the
    // rename never replaces a file, and another number is drawn.
    for (int i = 0; !QFile::rename(temporario, it_sNomeArquivo); ++i) {
        // A rename that fails while the target does not exist has another cause and is not
        // retried. Otherwise a new name is drawn; after 100 draws the answer is given up.
        if (i >= TentativasNome || !QFileInfo::exists(it_sNomeArquivo)) {
            QFile::remove(temporario);
            throw FalhaResposta(QStringLiteral("Não foi possível gravar a resposta"));
        }
        it_sNomeArquivo = nomeLivre();
    }
}

// Each CR LF pair becomes one space and a lone LF is dropped; a lone CR stays. Example: "a\r\nb"
// gives "a b". Since TextoComentario turns every LF into CR LF, each typed line break becomes a
// space.
QString AchataComentario(const QString& comentario)
{
    QString r;
    r.reserve(comentario.size());
    for (qsizetype i = 0; i < comentario.size(); ++i) {
        const QChar c = comentario.at(i);
        if (c == QLatin1Char('\r') && i + 1 < comentario.size() && comentario.at(i + 1) == QLatin1Char('\n')) {
            r += QLatin1Char(' ');
            ++i;
        } else if (c != QLatin1Char('\n')) {
            r += c;
        }
    }
    return r;
}

QByteArray CodificaWindows1252(const QString& texto)
{
    // 0x80 to 0x9F of the code page; 0 where the code page has no character.
    static const char16_t altos[32] = {0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                       0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                       0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};
    QByteArray r;
    r.reserve(texto.size());
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto.at(i).unicode();
        // Below 0x80, and from 0xA0 to 0xFF, the UTF-16 unit is emitted as the same byte value:
        // "é" (U+00E9) becomes byte 0xE9.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) {
            r += char(c);
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate())
            ++i; // one character outside the code page, one "?"
        char byte = '?';
        // Any other character becomes the byte 0x80 plus its index in altos, or "?" when it is not
        // there. Zero slots are skipped so they match nothing.
        for (int k = 0; k < 32; ++k)
            if (altos[k] != 0 && altos[k] == c)
                byte = char(0x80 + k);
        r += byte;
    }
    return r;
}

QString UltimoOctetoIP(const QString& ip)
{
    // Up to three characters after the last dot: "x.y.z.123" gives "123". With no dot, lastIndexOf
    // gives -1, so the first three characters are taken.
    return ip.mid(ip.lastIndexOf(QLatin1Char('.')) + 1, 3);
}

QString NomeArquivoPesquisa(const QString& cnpj, const QString& ip, int numero, const QDateTime& momento)
{
    // Example: number 42 gives "0042" between underscores. The tax number arrives padded to 14
    // characters, so any padding spaces go into the name too.
    return QStringLiteral("PQS_") + cnpj + QLatin1Char('_') + UltimoOctetoIP(ip) + QLatin1Char('_')
           + QStringLiteral("%1").arg(numero, 4, 10, QLatin1Char('0')) + QLatin1Char('_')
           + momento.toString(QStringLiteral("ddMMyyyyHHmmss")) + QStringLiteral(".txt");
}

QString LinhaPesquisa(const QDateTime& momento, const QString& cnpj, const QString& login, const QString& grupo, const QString& ip,
                      const QString& executavel, int codigo, const QString& comentario)
{
    const QChar b = QLatin1Char('|');
    // Eight fields, each followed by a bar, with one more bar at the start; the comment is
    // expected already flattened by AchataComentario.
    return b + momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) + b + cnpj + b + login + b + grupo + b + ip + b + executavel + b
           + QString::number(codigo) + b + comentario + b;
}

void MostraPesquisaSatisfacao(int idUsuario, platform::db::Database& banco)
{
    TfrmPesquisaSatisfacaoOrvalen f;
    f.it_iIdUsuario = idUsuario;
    // The id is an int, so only digits are joined to the SQL text.
    const QString id = QString::number(idUsuario);
    f.it_sNomeUsuario =
        primeiroValor(banco, QStringLiteral(" select id_usuario, nm_acesso from sis_usuario where id_usuario = ") + id, QStringLiteral("nm_acesso"))
            .toString();
    f.it_sNomeGrupoUsuario =
        primeiroValor(banco,
                      QStringLiteral(" select sis.id_usuario, sgu.nm_gr_usuario from sis_usuario sis inner join sis_gr_usuario sgu on "
                                     "(sis.id_gr_usuario = sgu.id_gr_usuario) where sis.id_usuario = ")
                          + id,
                      QStringLiteral("nm_gr_usuario"))
            .toString();
    // The tax number as the column holds it: fixed-length text of 14 characters.
    const platform::db::Value cnpj =
        primeiroValor(banco, QStringLiteral(" select NO_CNPJCPF from tab_parametro where id_parametro = 1"), QStringLiteral("NO_CNPJCPF"));
    // A null column gives an empty string; any other value is padded with spaces to 14 characters.
    f.it_sCNPJEmpresa = cnpj.isNull() ? QString() : cnpj.toString().leftJustified(14, QLatin1Char(' '));
    TfrmPesquisaSatisfacaoOrvalen::executa(f);
}
