#pragma once

#include <QString>

// Asks the user for a folder through the installed prompt.
class CFolderPicker
{
public:
    virtual ~CFolderPicker() = default;

    // True when a folder was chosen (then in chosenFolder()); false when
    // cancelled, or when a root is set and the answer lies outside it.
    bool Browse();

    QString chosenFolder() const { return m_chosen; }
    // Browsing starts here and the answer must lie below it (when not empty).
    void setRootFolder(const QString &folder) { m_root = folder; }
    // Shown first when the chooser opens, if it exists.
    void setPreselectedFolder(const QString &folder) { m_preselected = folder; }
    // The chooser's caption; "Open" when empty.
    void setTitle(const QString &title) { m_title = title; }
    QString effectiveTitle() const;

private:
    QString m_chosen;
    QString m_root;
    QString m_preselected;
    QString m_title;
};
