#pragma once

#include "HtmlEditCommandTable.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

class CHtmlEditViewZun2;
class CmdUI;
class HtmlEditBridge;
class QComboBox;
class QToolBar;

// The editor view's editing commands: each runs the surface's command of
// its row in the document the user works in; the change it makes comes
// back as one undo transaction, in which the program's own attribute
// elements are kept whole. Menus, tool bars and the main frame's format
// boxes show the state of the commands as the surface last reported it for
// the selection, so that no update handler waits for the surface. Also the
// glyphs of invisible tags, the Editor Options and the editor's tool bar.
class HtmlEditFormatting : public QObject
{
    Q_OBJECT

public:
    enum : int {
        ToolBarId = 149,
        CmdEditorOptions = 33297,
    };

    explicit HtmlEditFormatting(CHtmlEditViewZun2 &view);

    void attachBridge(HtmlEditBridge *bridge);
    // The editor's tool bar at the top of the view.
    void addToolBar();
    QToolBar *toolBar() const;

    // The last report of a surface command's state: "enabled", "state",
    // "value" and "mixed".
    QVariantMap stateOf(const char *surfaceCommand) const;

    // Runs the surface command of a row (value: its argument), once the
    // page has seen the keys typed before it.
    void exec(const HtmlEditCommand &row, const QString &value = QString());
    // The text colour: a colour chosen by the user; false when cancelled.
    bool OnTextColor();
    // Shows or hides the glyphs of invisible tags in every document, with
    // the settings in force, and keeps the choice.
    void ExecOptions(bool showGlyphs);
    void OnEditHtmltags();
    void OnEditorOptions();
    // Brings the main frame's format boxes in line with the selection.
    void SetFontState();
    // A choice in one of those boxes, for the selection of this view.
    void OnFormatBox(int id, const QString &text);

private:
    // Puts the glyph sheet into each page the view loads from the page's
    // creation on.
    void glyphsFromThePagesStart(const QString &sheet);
    // After a tool-bar button or a format box the keys go to the page of
    // the view the user works in.
    void keysToPage();
    bool usable() const;
    void execNow(const HtmlEditCommand &row, const QString &value);
    void updateRow(const HtmlEditCommand &row, CmdUI &ui) const;
    void onStates(const QString &document, const QVariantMap &states);
    void onCommandFinished(const QString &document, const QString &command, bool done);
    void updateToolBar();
    QComboBox *box(int id) const;

    CHtmlEditViewZun2 &m_view;
    QPointer<HtmlEditBridge> m_bridge;
    QPointer<QToolBar> m_toolBar;
    QVariantMap m_states; // of the document the user works in
    bool m_glyphsShown;
    quint64 m_changesAtExec = 0;
    bool m_execPending = false;
};
