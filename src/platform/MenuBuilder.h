#pragma once

#include "ResourceTables.h"

#include <QList>
#include <QString>

#include <functional>

class CommandRouter;
class QAction;
class QIcon;
class QMenu;
class QObject;
class QToolBar;
class QWidget;

// Builds menus, tool bars and accelerators from the resource tables. Every
// item is a QAction that carries its command id: triggering it routes the
// command when its update handlers allow it; menus update their items just
// before they show, tool bars when their owner asks (updateActions).
class MenuBuilder
{
public:
    // The generated entries of a "recent" or "windows" place of a menu.
    using ListFiller = std::function<QList<QAction *>(QMenu *menu)>;

    MenuBuilder(const ResourceTables *tables, CommandRouter *router); // neither owned

    void setRecentFilesFiller(ListFiller filler) { m_recentFiller = std::move(filler); }
    void setWindowListFiller(ListFiller filler) { m_windowFiller = std::move(filler); }

    // The popups of the menu bar, children of parent; empty when the table
    // has no such menu.
    QList<QMenu *> buildMenuBar(int menuId, QWidget *parent) const;
    // A tool bar of the table's buttons (null when unknown); tool tips and
    // status tips come from the prompts.
    QToolBar *buildToolBar(int toolBarId, const QString &title, QWidget *parent) const;
    // One action per accelerator, added to window with a window-wide shortcut.
    QList<QAction *> buildAccelerators(int acceleratorId, QWidget *window) const;

    // An action that routes the command when triggered.
    QAction *createCommandAction(int id, const QString &text, QObject *parent) const;

    // The action of the command among actions and, below them, their menus.
    static QAction *findCommandAction(const QList<QAction *> &actions, int id);
    // A freedesktop icon name, with the style's icon where the theme has none.
    static QIcon icon(const QString &name);

private:
    void fillMenu(QMenu *menu, const QList<ResourceTables::MenuItem> &items) const;
    void refreshMenu(QMenu *menu) const;

    const ResourceTables *m_tables;
    CommandRouter *m_router;
    ListFiller m_recentFiller;
    ListFiller m_windowFiller;
};
