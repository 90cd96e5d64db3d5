#pragma once

#include "core/common/messageboxes.h"

#include <QList>

// Answers message boxes from a queue (OK or Yes when it is empty) and keeps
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

    Answer ask(Kind kind, const QString &text, Buttons buttons, const QString &detail) override
    {
        asked.append({kind, text, buttons, detail});
        if (!answers.isEmpty())
            return answers.takeFirst();
        return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
    }

    QStringList texts() const
    {
        QStringList out;
        for (const Asked &a : asked)
            out << a.text;
        return out;
    }
};
