#include "DatabaseWait.h"

#include "Messages.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>


namespace platform::widgets {

namespace {
// Not a static object: a window must not outlive the application, and the
// program may end without unwinding (the window is then simply left behind).
DatabaseWaitWindow* installedWindow = nullptr;
} // namespace

DatabaseWaitWindow::DatabaseWaitWindow(QWidget* parent) : QDialog(parent)
{
    // No object name: the warning report lists the named top-level windows, and
    // this one exists (hidden) for the whole session.
    setWindowTitle(Messages::caption());
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint | Qt::WindowTitleHint) & ~Qt::WindowContextHelpButtonHint);

    lblMensagem = new QLabel(QStringLiteral("Aguardando resposta do servidor ..."), this);
    lblTempo = new QLabel(elapsedText(0), this);
    btnCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btnCancelar->setAutoDefault(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblMensagem);
    layout->addWidget(lblTempo);
    layout->addWidget(btnCancelar, 0, Qt::AlignHCenter);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    timer_ = new QTimer(this);
    timer_->setInterval(250);
    connect(timer_, &QTimer::timeout, this, &DatabaseWaitWindow::atualiza);
    connect(btnCancelar, &QPushButton::clicked, this, &DatabaseWaitWindow::cancelar);
}

DatabaseWaitWindow::~DatabaseWaitWindow()
{
    if (db::longWaitHandler() == this)
        db::setLongWaitHandler(nullptr);
}

void DatabaseWaitWindow::install(std::chrono::milliseconds delay, std::chrono::milliseconds abortDelay)
{
    if (!installedWindow) {
        installedWindow = new DatabaseWaitWindow;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, installedWindow, [] { uninstall(); });
    }
    db::setLongWaitHandler(installedWindow, delay, abortDelay);
}

void DatabaseWaitWindow::uninstall()
{
    DatabaseWaitWindow* w = installedWindow;
    installedWindow = nullptr;
    if (db::longWaitHandler() == w)
        db::setLongWaitHandler(nullptr);
    // A window showing a call is still in use by the layer's wait: leave it.
    if (w && !w->call_)
        delete w;
}

DatabaseWaitWindow* DatabaseWaitWindow::instance()
{
    return installedWindow;
}

QString DatabaseWaitWindow::elapsedText(qint64 milliseconds)
{
    const qint64 s = milliseconds / 1000;
    return QStringLiteral("Tempo decorrido: %1:%2")
        .arg(s / 60, 2, 10, QLatin1Char('0'))
        .arg(s % 60, 2, 10, QLatin1Char('0'));
}

void DatabaseWaitWindow::longWaitStarted(db::LongCall& call)
{
    call_ = &call;
    btnCancelar->setEnabled(call.canCancel());
    atualiza();
    if (QWidget* top = QApplication::activeWindow(); top && top != this)
        move(top->geometry().center() - rect().center());
    show();
    raise();
    activateWindow();
    timer_->start();
}

void DatabaseWaitWindow::longWaitFinished(db::LongCall&)
{
    timer_->stop();
    call_ = nullptr;
    hide();
}

void DatabaseWaitWindow::reject()
{
    cancelar();
}

void DatabaseWaitWindow::cancelar()
{
    if (!call_ || !call_->canCancel())
        return;
    btnCancelar->setEnabled(false);
    call_->cancel();
}

void DatabaseWaitWindow::atualiza()
{
    if (call_)
        lblTempo->setText(elapsedText(call_->elapsed()));
}

} // namespace platform::widgets
