/*
 * Sends every message box of the program through one replaceable backend. The Messages functions
 * build a Message and pass it to messageBackend()->show. That backend is the installed one or,
 * when none is installed, one DialogMessageBackend that shows a QMessageBox with Portuguese button
 * texts. RecordingMessages installs itself when constructed, keeps every message and answers from
 * a queue. showCaptioned changes the caption, which the dialog reads through currentCaption, for
 * the length of one call.
 */
#include "Messages.h"
#include "MessageCaption.h"

#include "platform/Abort.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include <memory>

namespace platform::widgets {

namespace {

DialogMessageBackend& dialogBackend()
{
    // The dialog backend is built on first use and is kept for the rest of the program.
    static DialogMessageBackend backend;
    return backend;
}

MessageBackend* installed = nullptr; // nullptr: the dialog backend

} // namespace

MessageBackend* setMessageBackend(MessageBackend* backend)
{
    // The previous backend is returned so the caller can put it back, and passing nullptr returns
    // to dialogs.
    MessageBackend* old = installed;
    installed = backend;
    return old;
}

MessageBackend* messageBackend()
{
    return installed ? installed : &dialogBackend();
}

namespace Messages {

QString caption()
{
    return QStringLiteral("Aviso do Sistema");
}

namespace {
QString legendaPropria; // the caption given to showCaptioned while its box is shown
}

QString currentCaption()
{
    // An empty legendaPropria means no captioned box is showing, so showCaptioned with an empty
    // caption shows the program's caption.
    return legendaPropria.isEmpty() ? caption() : legendaPropria;
}

Answer showCaptioned(const Message& message, const QString& legenda)
{
    // Saving and restoring the previous caption lets captioned boxes nest. When the inner call
    // returns or throws, the outer box gets its caption back.
    const QString anterior = legendaPropria;
    legendaPropria = legenda;
    struct Restaura {
        const QString& a;
        ~Restaura() { legendaPropria = a; }
    } restaura{anterior};
    return show(message);
}

Answer show(const Message& message)
{
    return messageBackend()->show(message);
}

void warning(const QString& text)
{
    show({Icon::Warning, Buttons::Ok, text});
}

void error(const QString& text)
{
    show({Icon::Error, Buttons::Ok, text});
}

void information(const QString& text)
{
    show({Icon::Information, Buttons::Ok, text});
}

bool question(const QString& text, Icon icon)
{
    return show({icon, Buttons::YesNo, text}) == Answer::Yes;
}

Answer questionYesNoCancel(const QString& text)
{
    return show({Icon::Question, Buttons::YesNoCancel, text});
}

void abort()
{
    throw platform::Abort();
}

} // namespace Messages

// ----------------------------------------------------------------- dialogs

QMessageBox* DialogMessageBackend::createBox(const Messages::Message& message, QWidget* parent)
{
    using namespace Messages;
    QMessageBox::Icon icon = QMessageBox::Warning;
    switch (message.icon) {
    case Icon::Warning: icon = QMessageBox::Warning; break;
    case Icon::Error: icon = QMessageBox::Critical; break;
    case Icon::Information: icon = QMessageBox::Information; break;
    case Icon::Question: icon = QMessageBox::Question; break;
    }
    // The box starts with no buttons so it can add buttons with Portuguese labels and roles of its
    // own.
    auto* box = new QMessageBox(icon, currentCaption(), message.text, QMessageBox::NoButton, parent);
    switch (message.buttons) {
    case Buttons::Ok:
        box->setDefaultButton(box->addButton(QStringLiteral("OK"), QMessageBox::AcceptRole));
        break;
    case Buttons::YesNo: {
        box->addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        QPushButton* no = box->addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        // "Não" is both the default and the Escape button, so Enter and Esc both answer no.
        box->setDefaultButton(no);
        box->setEscapeButton(no);
        break;
    }
    case Buttons::YesNoCancel: {
        QPushButton* yes = box->addButton(QStringLiteral("Sim"), QMessageBox::YesRole);
        box->addButton(QStringLiteral("Não"), QMessageBox::NoRole);
        QPushButton* cancel = box->addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
        // Enter answers yes, while Esc maps to "Cancelar".
        box->setDefaultButton(yes);
        box->setEscapeButton(cancel);
        break;
    }
    }
    return box;
}

Messages::Answer DialogMessageBackend::show(const Messages::Message& message)
{
    using Messages::Answer;
    // The open modal dialog is preferred as parent, so the box shows above it.
    QWidget* parent = QApplication::activeModalWidget();
    if (!parent)
        parent = QApplication::activeWindow();
    std::unique_ptr<QMessageBox> box(createBox(message, parent));
    box->exec();
    auto* clicked = box->clickedButton();
    // An Ok box answers Yes however it was closed.
    if (message.buttons == Messages::Buttons::Ok)
        return Answer::Yes;
    // With no button clicked, a YesNo box answers No and a YesNoCancel box answers Cancel.
    if (!clicked)
        return message.buttons == Messages::Buttons::YesNo ? Answer::No : Answer::Cancel;
    switch (box->buttonRole(clicked)) {
    case QMessageBox::YesRole: return Answer::Yes;
    case QMessageBox::NoRole: return Answer::No;
    default: return Answer::Cancel;
    }
}

// ----------------------------------------------------------------- recording

RecordingMessages::RecordingMessages()
{
    previous_ = setMessageBackend(this);
}

RecordingMessages::~RecordingMessages()
{
    // The earlier backend is restored only if this one is still installed, so a backend installed
    // later is not replaced.
    if (messageBackend() == this)
        setMessageBackend(previous_);
}

Messages::Answer RecordingMessages::show(const Messages::Message& message)
{
    using namespace Messages;
    messages_.append(message);
    // Ok messages do not use up queued answers.
    if (message.buttons == Buttons::Ok)
        return Answer::Yes;
    if (!answers_.empty()) {
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    // With the queue empty, the answers match a dialog closed without a click.
    return message.buttons == Buttons::YesNo ? Answer::No : Answer::Cancel;
}

QStringList RecordingMessages::texts() const
{
    QStringList list;
    for (const auto& m : messages_)
        list << m.text;
    return list;
}

} // namespace platform::widgets
