#pragma once

#include "CommandRouter.h"
#include "CommandTarget.h"
#include "MenuBuilder.h"

#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>

class ChildFrame;
class DocManager;
class Document;
class QMdiArea;
class QMdiSubWindow;
class QTimer;
class QLabel;
class QToolBar;
class ResourceTables;
class View;

// The base of the program's main window: an MDI area holding the child
// frames, the command routing (active view, its document, its frame, this
// window, the application) and the menu bar, tool bars and accelerators built
// from the resource tables. The menu and accelerators shown are those of the
// active frame's template, or this window's own when no frame is active.
//
// Handles the window commands Cascade and Tile.
class MdiMainWindow : public QMainWindow, public CommandTarget
{
    Q_OBJECT

public:
    // Neither is owned; both must outlive the window.
    MdiMainWindow(DocManager *docManager, const ResourceTables *tables, QWidget *parent = nullptr);
    ~MdiMainWindow() override;

    QMdiArea *mdiArea() const { return m_mdiArea; }
    DocManager *docManager() const { return m_docManager; }
    CommandRouter &commandRouter() { return m_router; }
    MenuBuilder &menuBuilder() { return m_builder; }

    // The last target of the routing (not owned), e.g. the application.
    void setApplicationTarget(CommandTarget *target) { m_appTarget = target; }
    QList<CommandTarget *> commandChain() const;

    ChildFrame *activeFrame() const;
    View *activeView() const;
    Document *activeDocument() const;

    // This window's own menu and accelerators (used while no frame is active).
    void setDefaultResource(int resourceId);
    int currentMenuResource() const { return m_currentMenu; }

    // A tool bar from the tables, added at the top; its actions are updated
    // with the others. Null when the table has no such tool bar.
    QToolBar *addCommandToolBar(int toolBarId, const QString &title);

    // Routes the command as a menu item would: only when it is enabled.
    bool executeCommand(int id);
    // A status-bar pane whose text the update handlers of its command id
    // give (empty while none answers or it is disabled).
    void addCommandPane(int id, QLabel *pane);
    // Updates the tool bars' actions and the command panes (also done on a
    // timer while idle).
    void updateCommandUi();

protected:
    // A resource id whose menu is shown for the frame: its template's.
    virtual int menuResourceFor(ChildFrame *frame) const;

private:
    void onSubWindowActivated(QMdiSubWindow *window);
    void showResource(int resourceId);
    QList<QAction *> recentFileEntries(QMenu *menu);
    QList<QAction *> windowEntries(QMenu *menu);

    DocManager *m_docManager;
    const ResourceTables *m_tables;
    QMdiArea *m_mdiArea; // owned: central widget
    CommandTarget *m_appTarget = nullptr;
    CommandRouter m_router;
    MenuBuilder m_builder;
    QTimer *m_idleTimer; // owned: child
    int m_defaultResource = 0;
    int m_currentMenu = -1;
    QHash<int, QList<QMenu *>> m_menus;          // built menu bars by resource id
    QHash<int, QList<QAction *>> m_accelerators; // built accelerator tables
    QList<QPointer<QToolBar>> m_toolBars;
    QList<std::pair<int, QPointer<QLabel>>> m_commandPanes;
    QPointer<View> m_activeView;
};
