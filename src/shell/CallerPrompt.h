#pragma once

#include <Prompt.h>

// The prompt in force while a method that another program called over the
// session bus runs: the caller waits for its answer and nobody sits in front
// of a box, so nothing is shown. A message becomes the last message, which
// the caller reads with GetMsgNr and GetLastError; a question is refused and
// says so there; a dialog finishes on what it proposes where it can do so
// unattended, else it is refused with its reason.
class CallerPrompt : public Prompt
{
public:
    int messageBox(const QString &text, unsigned style, unsigned helpId) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &path,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;
    int runDialog(QDialog &dialog) override;
    bool openUrl(const QUrl &url) override;
};
