#pragma once

#include "Prompt.h"

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QUrl>

#include <functional>

// A prompt for tests: records every question and answers from a queue (or the
// box's default when the queue is empty). Installs itself while it lives.
//
// Dialogs are answered by the first of `dialogAnswers` (taken from the
// front), else by `dialogs`, else rejected; a handler may work the dialog's
// controls before it answers. The class name of every dialog run is kept in
// `dialogsRun`.
class ScriptedPrompt : public Prompt
{
public:
    ScriptedPrompt() : m_previous(&Prompt::current()) { Prompt::install(this); }
    ~ScriptedPrompt() override
    {
        if (&Prompt::current() == this)
            Prompt::install(m_previousInstalled ? m_previous : nullptr);
    }
    ScriptedPrompt(const ScriptedPrompt &) = delete;
    ScriptedPrompt &operator=(const ScriptedPrompt &) = delete;

    struct Box
    {
        QString text;
        unsigned style;
        unsigned helpId;
    };
    QList<Box> boxes;
    QList<int> boxAnswers;          // taken from the front
    QStringList fileAnswers;        // taken from the front for every chooser
    std::function<QString()> files; // answers a chooser when the queue is empty

    using DialogAnswer = std::function<int(QDialog &dialog)>;
    QList<DialogAnswer> dialogAnswers; // taken from the front
    DialogAnswer dialogs;              // when the queue is empty
    QStringList dialogsRun;

    // Pages the program opened in the browser, and whether that works.
    QList<QUrl> urlsOpened;
    bool urlsOpen = true;

    // The texts of the boxes shown so far, for failure messages.
    QString boxTexts() const
    {
        QStringList texts;
        for (const Box &box : boxes)
            texts.append(box.text);
        return texts.join(QStringLiteral(" | "));
    }

    int messageBox(const QString &text, unsigned style, unsigned helpId) override
    {
        boxes.append({text, style, helpId});
        return boxAnswers.isEmpty() ? MsgBox::defaultAnswer(style) : boxAnswers.takeFirst();
    }
    QString openFileName(const QString &, const QString &, const QString &) override
    {
        return nextFile();
    }
    QString saveFileName(const QString &, const QString &, const QString &) override
    {
        return nextFile();
    }
    QString folderName(const QString &, const QString &) override { return nextFile(); }
    int runDialog(QDialog &dialog) override
    {
        dialogsRun.append(QString::fromLatin1(dialog.metaObject()->className()));
        if (!dialogAnswers.isEmpty())
            return dialogAnswers.takeFirst()(dialog);
        return dialogs ? dialogs(dialog) : int(QDialog::Rejected);
    }

    bool openUrl(const QUrl &url) override
    {
        urlsOpened.append(url);
        return urlsOpen;
    }

private:
    QString nextFile()
    {
        if (!fileAnswers.isEmpty())
            return fileAnswers.takeFirst();
        return files ? files() : QString();
    }

    // A prompt made while another scripted one is installed (a scope's own
    // answers) gives the question back to it when it ends.
    Prompt *m_previous;
    bool m_previousInstalled = dynamic_cast<ScriptedPrompt *>(m_previous) != nullptr;
};
