#pragma once

#include "Prompt.h"

#include <QDialog>

// Answers every question with its default button and shows nothing: a fuzz
// target asks millions of them, and nobody reads the answers.
class QuietPrompt : public Prompt
{
public:
    int messageBox(const QString &, unsigned style, unsigned) override
    {
        return MsgBox::defaultAnswer(style);
    }
    QString openFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString saveFileName(const QString &, const QString &, const QString &) override { return {}; }
    QString folderName(const QString &, const QString &) override { return {}; }
    int runDialog(QDialog &) override { return QDialog::Rejected; }
    bool openUrl(const QUrl &) override { return false; }
};
