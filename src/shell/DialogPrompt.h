#pragma once

#include <Prompt.h>

class QWidget;

// The prompt of the running program: message boxes, with a Help button where
// the style asks for one, and the desktop's file and folder choosers.
class DialogPrompt : public Prompt
{
public:
    // parent: the window the dialogs belong to (may change; not owned).
    explicit DialogPrompt(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    int messageBox(const QString &text, unsigned style, unsigned helpId) override;
    QString openFileName(const QString &caption, const QString &folder,
                         const QString &filter) override;
    QString saveFileName(const QString &caption, const QString &path,
                         const QString &filter) override;
    QString folderName(const QString &caption, const QString &folder) override;
    int runDialog(QDialog &dialog) override;
    bool openUrl(const QUrl &url) override;

private:
    QWidget *m_parent;
};
