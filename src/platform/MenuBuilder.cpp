/*
 * Turns the resource tables' menus, button rows and key lists into Qt objects; the actions for
 * their commands all come from createCommandAction, so a click, a button and a shortcut reach the
 * router the same way. A menu's fixed items are made once, by fillMenu, which leaves hidden
 * markers where lists belong. Each time the menu is about to show, refreshMenu puts the fillers'
 * current entries at those markers and then lets the router update the items. The menus call back
 * into this builder, so it must be alive whenever one of them opens.
 */
#include "MenuBuilder.h"

#include "CommandRouter.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QMenu>
#include <QStyle>
#include <QToolBar>
#include <QVariant>

namespace {
// Marks the place of a generated list in a menu, and the generated entries.
const char *const placeProperty = "kalvListPlace";
const char *const generatedProperty = "kalvGenerated";
// The values start at 1 because an action without the property reads as 0, which refreshMenu takes
// for "not a marker".
enum Place {
    RecentPlace = 1,
    WindowPlace = 2
};
} // namespace

MenuBuilder::MenuBuilder(const ResourceTables *tables, CommandRouter *router)
    : m_tables(tables), m_router(router)
{}

// The action belongs to parent and goes with it. Without a tool tip in the table, the caption
// serves with its mnemonic mark removed: "Save &As" gives "Save As".
QAction *MenuBuilder::createCommandAction(int id, const QString &text, QObject *parent) const
{
    auto *action = new QAction(text, parent);
    CommandRouter::setCommandId(action, id);
    if (m_tables) {
        action->setStatusTip(m_tables->statusTip(id));
        action->setToolTip(m_tables->toolTip(id).isEmpty() ? QString(text).remove(QLatin1Char('&'))
                                                           : m_tables->toolTip(id));
    }
    // A local copy lets the lambda hold the router itself rather than this builder, so triggering
    // needs only the router to be alive.
    CommandRouter *router = m_router;
    QObject::connect(action, &QAction::triggered, action,
                     [router, id] { router->executeIfEnabled(id); });
    return action;
}

QList<QMenu *> MenuBuilder::buildMenuBar(int menuId, QWidget *parent) const
{
    QList<QMenu *> menus;
    if (!m_tables || !m_tables->hasMenu(menuId))
        return menus;
    const QList<ResourceTables::MenuItem> popups = m_tables->menu(menuId);
    for (const ResourceTables::MenuItem &popup : popups) {
        auto *menu = new QMenu(popup.caption, parent);
        fillMenu(menu, popup.children);
        menus.append(menu);
    }
    return menus;
}

void MenuBuilder::fillMenu(QMenu *menu, const QList<ResourceTables::MenuItem> &items) const
{
    for (const ResourceTables::MenuItem &item : items) {
        switch (item.kind) {
        case ResourceTables::MenuItem::Command:
            menu->addAction(createCommandAction(item.id, item.caption, menu));
            break;
        case ResourceTables::MenuItem::Separator:
            menu->addSeparator();
            break;
        case ResourceTables::MenuItem::Popup: {
            // The submenu is made a child of the menu because addMenu does not take ownership.
            // Filled by the same method, it gets its own refresh and can hold markers at any
            // depth.
            auto *sub = new QMenu(item.caption, menu);
            fillMenu(sub, item.children);
            menu->addMenu(sub);
            break;
        }
        case ResourceTables::MenuItem::RecentFiles:
        case ResourceTables::MenuItem::WindowList: {
            // An invisible marker: the generated entries go before it.
            auto *marker = new QAction(menu);
            marker->setSeparator(true);
            marker->setVisible(false);
            marker->setProperty(placeProperty, item.kind == ResourceTables::MenuItem::RecentFiles
                                                   ? RecentPlace
                                                   : WindowPlace);
            menu->addAction(marker);
            break;
        }
        }
    }
    // Connected per menu, so a submenu's lists are renewed when that submenu opens, not when its
    // parent does.
    QObject::connect(menu, &QMenu::aboutToShow, menu, [this, menu] { refreshMenu(menu); });
}

void MenuBuilder::refreshMenu(QMenu *menu) const
{
    // A copy of the list, since removing actions changes the menu's own. Entries from the last
    // showing go first; otherwise each opening would add the lists again.
    const QList<QAction *> old = menu->actions();
    for (QAction *action : old) {
        if (action->property(generatedProperty).toBool()) {
            menu->removeAction(action);
            delete action;
        }
    }
    // Read afresh, as the earlier list still holds the deleted entries. Entries inserted below are
    // not in this copy, so they are not visited as markers.
    const QList<QAction *> current = menu->actions();
    for (QAction *marker : current) {
        const int place = marker->property(placeProperty).toInt();
        // An ordinary item (place 0) picks the window filler here too, but the next test skips it.
        // A place whose filler was not set stays empty.
        const ListFiller &filler = place == RecentPlace ? m_recentFiller : m_windowFiller;
        if (place == 0 || !filler)
            continue;
        const QList<QAction *> entries = filler(menu);
        for (QAction *entry : entries) {
            // The menu takes the entry over, and the mark lets the next refresh find and delete
            // it. Each goes directly before the marker, so entries A, B end up as A, B, marker.
            entry->setParent(menu);
            entry->setProperty(generatedProperty, true);
            menu->insertAction(marker, entry);
        }
    }
    // Done last, so that the entries just inserted are updated along with the fixed items.
    if (m_router)
        m_router->updateActions(menu->actions());
}

QToolBar *MenuBuilder::buildToolBar(int toolBarId, const QString &title, QWidget *parent) const
{
    if (!m_tables || !m_tables->hasToolBar(toolBarId))
        return nullptr;
    auto *bar = new QToolBar(title, parent);
    // The name is built from the id, so it is the same in every run, as QMainWindow needs to match
    // a tool bar with its saved state.
    bar->setObjectName(QStringLiteral("ToolBar%1").arg(toolBarId));
    const QList<ResourceTables::ToolButton> buttons = m_tables->toolBar(toolBarId);
    for (const ResourceTables::ToolButton &button : buttons) {
        if (button.id == 0) {
            bar->addSeparator();
            continue;
        }
        // A prompt without a tool tip of its own is named by its status text.
        QString text = m_tables->toolTip(button.id);
        if (text.isEmpty())
            text = m_tables->statusTip(button.id);
        if (text.isEmpty())
            text = QString::number(button.id);
        QAction *action = createCommandAction(button.id, text, bar);
        if (!button.icon.isEmpty())
            action->setIcon(icon(button.icon));
        bar->addAction(action);
    }
    return bar;
}

QList<QAction *> MenuBuilder::buildAccelerators(int acceleratorId, QWidget *window) const
{
    QList<QAction *> actions;
    if (!m_tables)
        return actions;
    const QList<ResourceTables::Accelerator> keys = m_tables->accelerators(acceleratorId);
    for (const ResourceTables::Accelerator &accelerator : keys) {
        QAction *action = createCommandAction(accelerator.id, QString(), window);
        action->setShortcut(accelerator.key);
        action->setShortcutContext(Qt::WindowShortcut);
        // A shortcut works only once its action is added to a widget; being the window's child is
        // not enough.
        window->addAction(action);
        actions.append(action);
    }
    return actions;
}

// Searches depth first in menu order and returns the first match, so a command that appears twice
// yields the earlier one.
QAction *MenuBuilder::findCommandAction(const QList<QAction *> &actions, int id)
{
    for (QAction *action : actions) {
        if (CommandRouter::commandIdOf(action) == id)
            return action;
        if (QMenu *menu = action->menu()) {
            if (QAction *found = findCommandAction(menu->actions(), id))
                return found;
        }
    }
    return nullptr;
}

QIcon MenuBuilder::icon(const QString &name)
{
    static const struct
    {
        const char *name;
        QStyle::StandardPixmap pixmap;
    } fallbacks[] = {
        {"document-new", QStyle::SP_FileIcon},
        {"document-open", QStyle::SP_DialogOpenButton},
        {"document-save", QStyle::SP_DialogSaveButton},
        {"edit-delete", QStyle::SP_TrashIcon},
        {"edit-undo", QStyle::SP_ArrowBack},
        {"edit-redo", QStyle::SP_ArrowForward},
        {"help-contents", QStyle::SP_DialogHelpButton},
        {"help-about", QStyle::SP_MessageBoxInformation},
        {"process-stop", QStyle::SP_BrowserStop},
        {"view-refresh", QStyle::SP_BrowserReload},
        {"folder", QStyle::SP_DirIcon},
    };
    // Standard actions look as the desktop draws them, where its theme has
    // them; every other command has our own picture.
    static const QStringList standard = {QStringLiteral("document-new"),
                                         QStringLiteral("document-open"),
                                         QStringLiteral("document-save"),
                                         QStringLiteral("document-print"),
                                         QStringLiteral("document-print-preview"),
                                         QStringLiteral("edit-cut"),
                                         QStringLiteral("edit-copy"),
                                         QStringLiteral("edit-paste"),
                                         QStringLiteral("edit-undo"),
                                         QStringLiteral("edit-delete")};
    const QString ownPath = QStringLiteral(":/icons/actions/%1.svg").arg(name);
    // The file is tested first so that a missing picture gives a null icon and the search goes on
    // to the theme and then the style.
    const QIcon own = QFile::exists(ownPath) ? QIcon(ownPath) : QIcon();
    if (!own.isNull())
        return standard.contains(name) ? QIcon::fromTheme(name, own) : own;
    QIcon result = QIcon::fromTheme(name);
    if (!result.isNull())
        return result;
    for (const auto &fallback : fallbacks) {
        if (name == QLatin1String(fallback.name))
            return QApplication::style()->standardIcon(fallback.pixmap);
    }
    // Still null here: a name found nowhere gives an empty icon, not an error.
    return result;
}
