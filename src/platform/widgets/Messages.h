#pragma once

// Message boxes. Every box of the program carries the caption "Aviso do
// Sistema"; the icon tells the situation: warning for a refused input or
// action, error for a failure that ends the program, information for reminders
// and question for confirmations. The boxes go through a replaceable backend,
// so that tests record the texts and answer the questions.

#include <QList>
#include <QString>

#include <deque>
#include <initializer_list>

class QMessageBox;
class QWidget;

namespace platform::widgets {

namespace Messages {

enum class Icon { Warning, Error, Information, Question };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Yes, No, Cancel };

struct Message {
    Icon icon = Icon::Warning;
    Buttons buttons = Buttons::Ok;
    QString text;
    friend bool operator==(const Message&, const Message&) = default;
};

// The caption of every box.
QString caption();

// A refused input or action (warning icon, OK).
void warning(const QString& text);
// A failure that ends the program (error icon, OK). The caller ends the program.
void error(const QString& text);
// A reminder (information icon, OK).
void information(const QString& text);
// A confirmation: Yes/No with No as the default button; true for Yes. The icon
// is the question icon unless the situation asks for another one.
bool question(const QString& text, Icon icon = Icon::Question);
// A confirmation with Yes/No/Cancel (question icon), Yes the default button;
// Cancel (or Esc) keeps the user where he was.
Answer questionYesNoCancel(const QString& text);
// Shows any combination; the answer of a box with only OK is Answer::Yes.
Answer show(const Message& message);

// The silent abort: ends the current action after its message was shown.
[[noreturn]] void abort();

} // namespace Messages

// Where message boxes go. The default backend shows modal QMessageBoxes.
class MessageBackend {
public:
    virtual ~MessageBackend() = default;
    virtual Messages::Answer show(const Messages::Message& message) = 0;
};

// Replaces the backend; nullptr restores the default one. Returns the one replaced
// (nullptr when it was the default).
MessageBackend* setMessageBackend(MessageBackend* backend);
MessageBackend* messageBackend();

// The backend of the running program: a modal QMessageBox parented to the
// active window, with the buttons "Sim", "Não", "Cancelar" or "OK".
class DialogMessageBackend : public MessageBackend {
public:
    Messages::Answer show(const Messages::Message& message) override;
    // The box that show() runs, built but not shown (tests look at it).
    static QMessageBox* createBox(const Messages::Message& message, QWidget* parent = nullptr);
};

// A backend for tests: records every message and answers questions from a queue
// of prepared answers (No for Yes/No and Cancel for Yes/No/Cancel when the queue
// is empty). It installs itself while it lives and restores the previous
// backend when destroyed.
class RecordingMessages : public MessageBackend {
public:
    RecordingMessages();
    ~RecordingMessages() override;
    RecordingMessages(const RecordingMessages&) = delete;
    RecordingMessages& operator=(const RecordingMessages&) = delete;

    Messages::Answer show(const Messages::Message& message) override;

    // Answers for the next questions, in order.
    void answer(Messages::Answer a) { answers_.push_back(a); }
    void answer(std::initializer_list<Messages::Answer> list) { answers_.insert(answers_.end(), list); }
    int pendingAnswers() const { return int(answers_.size()); }

    const QList<Messages::Message>& messages() const { return messages_; }
    QStringList texts() const;
    int count() const { return int(messages_.size()); }
    bool isEmpty() const { return messages_.isEmpty(); }
    const Messages::Message& last() const { return messages_.last(); }
    void clear() { messages_.clear(); }

private:
    MessageBackend* previous_ = nullptr;
    std::deque<Messages::Answer> answers_;
    QList<Messages::Message> messages_;
};

} // namespace platform::widgets
