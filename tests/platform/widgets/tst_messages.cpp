/*
 * Tests the Messages functions, the RecordingMessages backend and the dialog backend. callerFor
 * maps a row name to a call of one message function and returns its answer, with Yes for OK-only
 * boxes, so data rows can pick a function by name. While a recorder is installed, each call is
 * recorded as a Message of icon, buttons and text. Questions take prepared answers in order and
 * fall back to No or Cancel once none are left, and a recorder restores the previous backend when
 * it goes out of scope. The dialog tests build a real QMessageBox to check its caption, icon,
 * buttons and default, and run one that a timer answers.
 */
#include "platform/Abort.h"
#include "platform/widgets/Messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace platform::widgets;
using Messages::Answer;
using Messages::Buttons;
using Messages::Icon;

// These declarations let the enums serve as QTest data columns.
Q_DECLARE_METATYPE(Messages::Icon)
Q_DECLARE_METATYPE(Messages::Buttons)
Q_DECLARE_METATYPE(Messages::Answer)
Q_DECLARE_METATYPE(QMessageBox::Icon)

namespace {

// Calls one of the message functions and gives its answer (OK boxes: Yes).
using Caller = std::function<Answer(const QString&)>;

// An unknown name gives an empty std::function. Calling that throws std::bad_function_call.
Caller callerFor(const QString& name)
{
    if (name == "warning")
        return [](const QString& t) { Messages::warning(t); return Answer::Yes; };
    if (name == "error")
        return [](const QString& t) { Messages::error(t); return Answer::Yes; };
    if (name == "information")
        return [](const QString& t) { Messages::information(t); return Answer::Yes; };
    if (name == "question")
        return [](const QString& t) { return Messages::question(t) ? Answer::Yes : Answer::No; };
    if (name == "question with the warning icon")
        return [](const QString& t) { return Messages::question(t, Icon::Warning) ? Answer::Yes : Answer::No; };
    if (name == "questionYesNoCancel")
        return [](const QString& t) { return Messages::questionYesNoCancel(t); };
    return {};
}

// Sorting makes the comparison independent of the order the style puts the buttons in, as in
// {"Cancelar", "Não", "Sim"}.
QStringList buttonTexts(QMessageBox& box)
{
    QStringList texts;
    for (QAbstractButton* b : box.buttons())
        texts << b->text();
    texts.sort();
    return texts;
}

// Returns null when no button has that text.
QAbstractButton* buttonWithText(QMessageBox& box, const QString& text)
{
    for (QAbstractButton* b : box.buttons())
        if (b->text() == text)
            return b;
    return nullptr;
}

} // namespace

class TestMessages : public QObject {
    Q_OBJECT

private slots:
    // Every function records the box it shows: icon, buttons and text.
    void functionsShowTheirBox_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Buttons>("buttons");
        QTest::newRow("warning") << "warning" << Icon::Warning << Buttons::Ok;
        QTest::newRow("error") << "error" << Icon::Error << Buttons::Ok;
        QTest::newRow("information") << "information" << Icon::Information << Buttons::Ok;
        QTest::newRow("question") << "question" << Icon::Question << Buttons::YesNo;
        QTest::newRow("question, warning icon") << "question with the warning icon" << Icon::Warning << Buttons::YesNo;
        QTest::newRow("yes/no/cancel") << "questionYesNoCancel" << Icon::Question << Buttons::YesNoCancel;
    }
    void functionsShowTheirBox()
    {
        QFETCH(QString, function);
        QFETCH(Icon, icon);
        QFETCH(Buttons, buttons);
        RecordingMessages rec;
        callerFor(function)("Excluir este registro ?");
        QCOMPARE(rec.count(), 1);
        // The whole Message is compared: icon, buttons and text.
        QCOMPARE(rec.last(), (Messages::Message{icon, buttons, "Excluir este registro ?"}));
    }

    // Questions take the prepared answers in order; with none left, the safe one.
    void answersComeFromTheQueue_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<QList<Answer>>("prepared");
        QTest::addColumn<QList<Answer>>("expected");
        QTest::newRow("yes/no, nothing prepared: No")
            << "question" << QList<Answer>{} << QList<Answer>{Answer::No};
        QTest::newRow("yes/no, Yes then the default")
            << "question" << QList<Answer>{Answer::Yes} << QList<Answer>{Answer::Yes, Answer::No};
        QTest::newRow("yes/no/cancel, nothing prepared: Cancel")
            << "questionYesNoCancel" << QList<Answer>{} << QList<Answer>{Answer::Cancel};
        QTest::newRow("yes/no/cancel in order")
            << "questionYesNoCancel" << QList<Answer>{Answer::No, Answer::Yes}
            << QList<Answer>{Answer::No, Answer::Yes, Answer::Cancel};
        // A warning does not take the prepared No, so both calls give the caller's Yes.
        QTest::newRow("OK boxes take no answer")
            << "warning" << QList<Answer>{Answer::No} << QList<Answer>{Answer::Yes, Answer::Yes};
    }
    void answersComeFromTheQueue()
    {
        QFETCH(QString, function);
        QFETCH(QList<Answer>, prepared);
        QFETCH(QList<Answer>, expected);
        RecordingMessages rec;
        for (Answer a : prepared)
            rec.answer(a);
        const Caller call = callerFor(function);
        QList<Answer> got;
        // The calls run one past the prepared answers, so the last call shows the fallback answer.
        for (qsizetype i = 0; i < expected.size(); ++i)
            got << call(QString("pergunta %1").arg(i));
        QCOMPARE(got, expected);
        // Every call is recorded, OK boxes included.
        QCOMPARE(rec.texts().size(), expected.size());
    }

    void recorderInstallsAndRestores()
    {
        MessageBackend* before = messageBackend();
        {
            RecordingMessages outer;
            QCOMPARE(messageBackend(), &outer);
            {
                // The inner recorder takes over, and the outer becomes current again once inner is
                // destroyed.
                RecordingMessages inner;
                Messages::warning("dentro");
                QCOMPARE(inner.texts(), QStringList{"dentro"});
            }
            QCOMPARE(messageBackend(), &outer);
            Messages::information("fora");
            QCOMPARE(outer.texts(), QStringList{"fora"});
        }
        QCOMPARE(messageBackend(), before);
    }

    void abortIsSilent()
    {
        RecordingMessages rec;
        // abort throws platform::Abort and records no message.
        QVERIFY_THROWS_EXCEPTION(platform::Abort, Messages::abort());
        QVERIFY(rec.isEmpty());
    }

    // The real box: caption, icon, Portuguese buttons and the default button.
    void dialogBox_data()
    {
        QTest::addColumn<Icon>("icon");
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QMessageBox::Icon>("boxIcon");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("defaultButton");
        QTest::newRow("warning") << Icon::Warning << Buttons::Ok << QMessageBox::Warning << QStringList{"OK"} << "OK";
        QTest::newRow("error") << Icon::Error << Buttons::Ok << QMessageBox::Critical << QStringList{"OK"} << "OK";
        QTest::newRow("information")
            << Icon::Information << Buttons::Ok << QMessageBox::Information << QStringList{"OK"} << "OK";
        // A yes/no box defaults to "Não", while a three-button box defaults to "Sim".
        QTest::newRow("confirmation, No by default")
            << Icon::Question << Buttons::YesNo << QMessageBox::Question << QStringList{"Não", "Sim"} << "Não";
        QTest::newRow("yes/no/cancel")
            << Icon::Question << Buttons::YesNoCancel << QMessageBox::Question
            << QStringList{"Cancelar", "Não", "Sim"} << "Sim";
    }
    void dialogBox()
    {
        QFETCH(Icon, icon);
        QFETCH(Buttons, buttons);
        QFETCH(QMessageBox::Icon, boxIcon);
        QFETCH(QStringList, texts);
        QFETCH(QString, defaultButton);
        // createBox builds the box without showing it, and unique_ptr deletes it.
        std::unique_ptr<QMessageBox> box(DialogMessageBackend::createBox({icon, buttons, "Salvar alterações ?"}));
        QCOMPARE(box->windowTitle(), QString("Aviso do Sistema"));
        QCOMPARE(box->text(), QString("Salvar alterações ?"));
        QCOMPARE(box->icon(), boxIcon);
        QCOMPARE(buttonTexts(*box), texts);
        QVERIFY(box->defaultButton());
        QCOMPARE(box->defaultButton()->text(), defaultButton);
    }

    // Running the real backend: the user's click (or Esc) is the answer.
    void dialogAnswers_data()
    {
        QTest::addColumn<Buttons>("buttons");
        QTest::addColumn<QString>("press"); // a button text, or "Esc"
        QTest::addColumn<Answer>("expected");
        QTest::newRow("Sim") << Buttons::YesNo << "Sim" << Answer::Yes;
        QTest::newRow("Não") << Buttons::YesNo << "Não" << Answer::No;
        QTest::newRow("Esc on yes/no is No") << Buttons::YesNo << "Esc" << Answer::No;
        QTest::newRow("Cancelar") << Buttons::YesNoCancel << "Cancelar" << Answer::Cancel;
        QTest::newRow("Esc on yes/no/cancel is Cancel") << Buttons::YesNoCancel << "Esc" << Answer::Cancel;
        QTest::newRow("Não of three") << Buttons::YesNoCancel << "Não" << Answer::No;
    }
    void dialogAnswers()
    {
        QFETCH(Buttons, buttons);
        QFETCH(QString, press);
        QFETCH(Answer, expected);
        // The call returns the backend it replaces. Null here means no recorder from an earlier
        // slot is still installed.
        QVERIFY(setMessageBackend(nullptr) == nullptr);
        bool pressed = false;
        // A zero-delay timer fires inside the modal box's event loop. It finds the box as the
        // active modal widget and presses a button or Esc. pressed shows that it got there.
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            if (press == "Esc")
                QTest::keyClick(box, Qt::Key_Escape);
            else if (QAbstractButton* b = buttonWithText(*box, press))
                b->click();
            pressed = true;
        });
        // show returns only after the box is closed, which here is done by the timer.
        const Answer got = Messages::show({Icon::Question, buttons, "Confirma ?"});
        QVERIFY(pressed);
        QCOMPARE(got, expected);
    }
};

// QTEST_MAIN creates the QApplication that the real dialog needs.
QTEST_MAIN(TestMessages)
#include "tst_messages.moc"
