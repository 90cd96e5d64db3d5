#pragma once

#include <QString>

// The three kinds of modal box the program asks the operator with. Every
// caller goes through this interface so that tests answer from a script and
// never block on a window.
class MessageBoxes
{
public:
    enum class Kind { Warning, Error, Confirmation };
    // SaveDiscardCancel: work not saved, when the window closes.
    enum class Buttons { Ok, OkCancel, YesNo, SaveDiscardCancel };
    enum class Answer { Ok, Cancel, Yes, No, Save, Discard };

    virtual ~MessageBoxes() = default;

    virtual Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) = 0;

    // The answer that does not go on, as Escape gives it: No to a question,
    // Cancel to an overwrite or to saving work, and OK where OK is the only button. Every
    // caller takes it to change nothing.
    static Answer safeAnswer(Buttons buttons)
    {
        switch (buttons) {
        case Buttons::Ok:
            return Answer::Ok;
        case Buttons::OkCancel:
            return Answer::Cancel;
        case Buttons::YesNo:
            return Answer::No;
        case Buttons::SaveDiscardCancel:
            return Answer::Cancel;
        }
        return Answer::Cancel;
    }

    void warning(const QString &text, const QString &detail = {})
    {
        ask(Kind::Warning, text, Buttons::Ok, detail);
    }
    // An overwrite question: true only when the operator chose OK.
    bool warningOkCancel(const QString &text)
    {
        return ask(Kind::Warning, text, Buttons::OkCancel, {}) == Answer::Ok;
    }
    void error(const QString &text, const QString &detail = {})
    {
        ask(Kind::Error, text, Buttons::Ok, detail);
    }
    bool confirm(const QString &text)
    {
        return ask(Kind::Confirmation, text, Buttons::YesNo, {}) == Answer::Yes;
    }
};
