#pragma once

#include "Prompt.h"

#include <QList>
#include <QStringList>

// A prompt for tests: records every question and answers from a queue (or the
// box's default when the queue is empty). Installs itself while it lives.
class ScriptedPrompt : public Prompt
{
public:
    ScriptedPrompt() { Prompt::install(this); }
    ~ScriptedPrompt() override { Prompt::install(nullptr); }

    struct Box
    {
        QString text;
        unsigned style;
        unsigned helpId;
    };
    QList<Box> boxes;
    QList<int> boxAnswers;       // taken from the front
    QStringList fileAnswers;     // taken from the front for every chooser

    int messageBox(const QString &text, unsigned style, unsigned helpId) override
    {
        boxes.append({text, style, helpId});
        return boxAnswers.isEmpty() ? MsgBox::defaultAnswer(style) : boxAnswers.takeFirst();
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return nextFile(); }
    QString saveFileName(const QString &, const QString &, const QString &) override { return nextFile(); }
    QString folderName(const QString &, const QString &) override { return nextFile(); }

private:
    QString nextFile() { return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst(); }
};
