/*
 * The new-batch dialog. Abre builds it and calls FormShow, which fixes the batch's time and shows
 * the forecast number, then runs it modally through executa or exec(). "Confirmar" checks the name
 * and the CPF, writes the batch through ExpedicaoPedido::Grava with the time fixed in FormShow,
 * keeps the returned number in iidExpedicao and accepts, and Abre returns that number. A failed
 * check ends the click through Messages::abort, and the button handlers catch it, so the dialog
 * stays open. FormShow has to run before "Confirmar", because dataHora_ is set only there.
 */
#include "shipping/TfrmIncluirExpedicao.h"

#include "common/Relogio.h"
#include "common/UnFuncoes.h"
#include "platform/Abort.h"
#include "platform/data/Format.h"
#include "platform/widgets/Messages.h"
#include "shipping/ExpedicaoPedido.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace Messages = platform::widgets::Messages;

// Empty unless a test sets it; Abre then falls back to exec().
std::function<void(TfrmIncluirExpedicao&)> TfrmIncluirExpedicao::executa;

namespace {

// As wide as MOV_EXPEDICAO.NM_RESPONSAVEL_COLETA.
constexpr int TamanhoNome = 40;

// Never returns: Messages::abort ends the click, and the connect lambdas in the constructor catch
// that abort.
[[noreturn]] void recusa(const QString& mensagem, QWidget* foco)
{
    Messages::warning(mensagem);
    foco->setFocus();
    Messages::abort();
}

} // namespace

TfrmIncluirExpedicao::TfrmIncluirExpedicao(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmIncluirExpedicao"));
    setWindowTitle(QStringLiteral("Incluir Expedição"));
    setModal(true);

    // Read-only display fields with NoFocus, so Tab never stops on them, and a grey base that
    // shows they can't be edited.
    auto somenteLeitura = [this](const QString& nome) {
        auto* e = new QLineEdit(this);
        e->setObjectName(nome);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        QPalette cinza = e->palette();
        cinza.setColor(QPalette::Base, QColor(0xc0, 0xc0, 0xc0));
        e->setPalette(cinza);
        return e;
    };
    auto rotulo = [](const QString& texto, QWidget* parceiro, const QString& nome) {
        // The label gets its buddy's parent, so it lands in the same widget: the group box for
        // name and CPF, the dialog for the top fields.
        auto* l = new QLabel(texto, parceiro->parentWidget());
        l->setObjectName(nome);
        l->setBuddy(parceiro);
        return l;
    };
    auto botao = [this](const QString& texto, const QString& nome) {
        auto* b = new QPushButton(texto, this);
        b->setObjectName(nome);
        // Not auto-default, so Enter in a field does not press the button.
        b->setAutoDefault(false);
        return b;
    };

    mskNumeroControle = somenteLeitura(QStringLiteral("mskNumeroControle"));
    mskDataHoraExpedicao = somenteLeitura(QStringLiteral("mskDataHoraExpedicao"));

    gbResponsavel = new QGroupBox(QStringLiteral("Responsável pela Coleta"), this);
    gbResponsavel->setObjectName(QStringLiteral("gbResponsavel"));
    mskNomeResponsavel = new QLineEdit(gbResponsavel);
    mskNomeResponsavel->setObjectName(QStringLiteral("mskNomeResponsavel"));
    mskNomeResponsavel->setMaxLength(TamanhoNome);
    mskCPFResponsavel = new QLineEdit(gbResponsavel);
    mskCPFResponsavel->setObjectName(QStringLiteral("mskCPFResponsavel"));
    // The mask text still carries the dots, the dash and the '_' blanks; CPF() strips every
    // non-digit before any check or save.
    mskCPFResponsavel->setInputMask(QStringLiteral("000.000.000-00;_"));
    BitBtn5 = new QPushButton(QStringLiteral("Validar CPF"), gbResponsavel);
    BitBtn5->setObjectName(QStringLiteral("BitBtn5"));
    BitBtn5->setAutoDefault(false);
    auto* responsavel = new QGridLayout(gbResponsavel);
    responsavel->addWidget(rotulo(QStringLiteral("Nome:"), mskNomeResponsavel, QStringLiteral("lblNomeResponsavel")), 0, 0);
    responsavel->addWidget(mskNomeResponsavel, 0, 1, 1, 2);
    responsavel->addWidget(rotulo(QStringLiteral("CPF:"), mskCPFResponsavel, QStringLiteral("lblCPFResponsavel")), 1, 0);
    responsavel->addWidget(mskCPFResponsavel, 1, 1);
    responsavel->addWidget(BitBtn5, 1, 2);

    BitBtn2 = botao(QStringLiteral("Confirmar"), QStringLiteral("BitBtn2"));
    BitBtn1 = botao(QStringLiteral("Fechar"), QStringLiteral("BitBtn1"));

    auto* topo = new QGridLayout;
    topo->addWidget(rotulo(QStringLiteral("Nº Controle"), mskNumeroControle, QStringLiteral("lblNumeroControle")), 0, 0);
    topo->addWidget(mskNumeroControle, 1, 0);
    topo->addWidget(rotulo(QStringLiteral("Data / Hora"), mskDataHoraExpedicao, QStringLiteral("lblDataHoraExpedicao")), 0, 1);
    topo->addWidget(mskDataHoraExpedicao, 1, 1);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    botoes->addWidget(BitBtn2);
    botoes->addWidget(BitBtn1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addWidget(gbResponsavel);
    layout->addLayout(botoes);

    // The read-only fields are left out, so Tab cycles through the editable fields and the buttons
    // only.
    setTabOrder(mskNomeResponsavel, mskCPFResponsavel);
    setTabOrder(mskCPFResponsavel, BitBtn5);
    setTabOrder(BitBtn5, BitBtn2);
    setTabOrder(BitBtn2, BitBtn1);

    // Catches the abort raised by failed checks, so a refusal only ends the click and the dialog
    // stays open.
    auto acao = [](auto&& f) {
        try {
            f();
        } catch (const platform::Abort&) {
        }
    };
    connect(BitBtn5, &QPushButton::clicked, this, [this, acao] { acao([this] { BitBtn5Click(); }); });
    connect(BitBtn2, &QPushButton::clicked, this, [this, acao] { acao([this] { BitBtn2Click(); }); });
    // Closing rejects without saving, so iidExpedicao stays 0 and Abre returns 0.
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    setFixedSize(sizeHint().expandedTo(QSize(400, 200)));
}

void TfrmIncluirExpedicao::FormShow()
{
    // Seconds and milliseconds are dropped. For example, 14:37:52.310 becomes 14:37:00, so the
    // saved time matches the text shown.
    const QDateTime agora = Agora();
    // The batch keeps the minute shown.
    dataHora_ = QDateTime(agora.date(), QTime(agora.time().hour(), agora.time().minute()));
    mskNumeroControle->setText(QString::number(ExpedicaoPedido::ProximoNumero()));
    mskDataHoraExpedicao->setText(platform::data::formatDateTime(QStringLiteral("dd.mm.yyyy hh:nn"), dataHora_));
    mskNomeResponsavel->setFocus();
}

QString TfrmIncluirExpedicao::CPF() const
{
    // Keeps digits only: "123.456.789-09" gives "12345678909". A field with nothing typed gives an
    // empty string.
    QString digitos;
    for (const QChar c : mskCPFResponsavel->text())
        if (c >= u'0' && c <= u'9')
            digitos += c;
    return digitos;
}

bool TfrmIncluirExpedicao::ValidaCPFResponsavel()
{
    // ValidaCPF gets the bare digits, never the masked text.
    if (ValidaCPF(CPF()))
        return true;
    Messages::error(QStringLiteral("Número do CPF incorreto !"));
    mskCPFResponsavel->setFocus();
    return false;
}

void TfrmIncluirExpedicao::BitBtn5Click()
{
    if (ValidaCPFResponsavel())
        Messages::information(QStringLiteral("CPF correto"));
}

void TfrmIncluirExpedicao::BitBtn2Click()
{
    const QString nome = mskNomeResponsavel->text().trimmed();
    // A name of blanks only counts as empty, and the trimmed name is the one saved.
    if (nome.isEmpty())
        recusa(QStringLiteral("Informe o Nome do Responsável pela Coleta."), mskNomeResponsavel);
    // An empty CPF gets its own message, before the digit check would report it as incorrect.
    if (CPF().isEmpty())
        recusa(QStringLiteral("Informe o CPF do Responsável pela Coleta."), mskCPFResponsavel);
    // ValidaCPFResponsavel has already shown the error and moved the focus, so this line only
    // stops the click.
    if (!ValidaCPFResponsavel())
        Messages::abort();
    // The write happens only after every check passes. If Grava throws, accept is not reached and
    // iidExpedicao keeps 0.
    iidExpedicao = ExpedicaoPedido::Grava(dataHora_, nome, CPF());
    accept();
}

int TfrmIncluirExpedicao::Abre(QWidget* pai)
{
    // With no parent given, the active window becomes the parent, so the dialog opens over it.
    TfrmIncluirExpedicao f(pai ? pai : QApplication::activeWindow());
    f.FormShow();
    if (executa)
        executa(f);
    else
        f.exec();
    // 0 unless "Confirmar" got through Grava.
    return f.iidExpedicao;
}
