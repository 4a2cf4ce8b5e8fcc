#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

// The menus, accelerators, tool bars and command prompts of the program,
// read from readable tables by resource id. A table file holds blocks:
//
//   # comment
//   menu 117
//     popup "&File"
//       item 57600 "&New\tCtrl+N"
//       separator
//       recent                  (the recent files are listed here)
//     end
//     popup "&Window"
//       item 57650 "&Cascade"
//       windows                 (the open windows are listed here)
//     end
//   end
//   accelerators 117
//     Ctrl+N 57600              (key in Qt's portable text, then the command)
//   end
//   toolbar 118
//     button 57600 new          (an icon name may follow the command)
//     separator
//   end
//   prompt 57600 "Create a new project\nNew"
//
// Captions are quoted, with \t, \n, \" and \\ escapes; "&" marks the mnemonic
// and the text after a tab is the accelerator shown in the menu.
class ResourceTables
{
public:
    struct MenuItem
    {
        enum Kind {
            Command,
            Separator,
            Popup,
            RecentFiles,
            WindowList
        };
        Kind kind = Command;
        int id = 0;
        QString caption;
        QList<MenuItem> children; // of a popup
    };
    struct Accelerator
    {
        QKeySequence key;
        int id = 0;
    };
    struct ToolButton
    {
        int id = 0; // 0 for a separator
        QString icon;
    };

    // Reads the tables of one text; source names it in error messages
    // ("source:line: ..."). A resource id given twice for one kind is an error.
    bool parse(const QString &text, const QString &source, QString *errorMessage);
    bool loadFile(const QString &path, QString *errorMessage);
    // Every "*.txt" file of the folder, in name order.
    bool loadFolder(const QString &folder, QString *errorMessage);

    bool hasMenu(int id) const { return m_menus.contains(id); }
    // The top-level entries of the menu bar; empty when unknown.
    QList<MenuItem> menu(int id) const { return m_menus.value(id); }
    bool hasAccelerators(int id) const { return m_accelerators.contains(id); }
    QList<Accelerator> accelerators(int id) const { return m_accelerators.value(id); }
    bool hasToolBar(int id) const { return m_toolBars.contains(id); }
    QList<ToolButton> toolBar(int id) const { return m_toolBars.value(id); }
    // The command's prompt: the status-bar text, then "\n" and the tool tip.
    QString prompt(int id) const { return m_prompts.value(id); }
    QString statusTip(int id) const;
    QString toolTip(int id) const;

private:
    QHash<int, QList<MenuItem>> m_menus;
    QHash<int, QList<Accelerator>> m_accelerators;
    QHash<int, QList<ToolButton>> m_toolBars;
    QHash<int, QString> m_prompts;
};
