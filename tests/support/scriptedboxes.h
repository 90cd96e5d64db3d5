#pragma once

#include "core/common/messageboxes.h"

#include <QList>

#include <functional>

// Answers message boxes from a queue (OK or Yes when it is empty, Discard to
// a question of saving work, as the program ends without it) and keeps
// what was asked.
class ScriptedBoxes : public MessageBoxes
{
public:
    struct Asked
    {
        Kind kind;
        QString text;
        Buttons buttons;
        QString detail;
    };
    QList<Asked> asked;
    QList<Answer> answers;
    // Runs while a box is up, before it is answered: what happens meanwhile,
    // such as a window of its own taking the activation as a real box does.
    std::function<void(const QString &text)> whileUp;

    Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) override
    {
        if (whileUp)
            whileUp(text);
        asked.append({kind, text, buttons, detail});
        if (!answers.isEmpty())
            return answers.takeFirst();
        switch (buttons) {
        case Buttons::YesNo:
            return Answer::Yes;
        case Buttons::SaveDiscardCancel:
            return Answer::Discard;
        case Buttons::Ok:
        case Buttons::OkCancel:
            break;
        }
        return Answer::Ok;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Asked &a : asked)
            out << a.text;
        return out;
    }
};
