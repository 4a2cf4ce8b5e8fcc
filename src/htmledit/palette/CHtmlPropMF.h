#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QSet>
#include <QString>
#include <QWidget>

class CHtmlEditViewZun2;
class CHtmlPPEmpty;
class CProjDoc;
class HtmlPalettePage;
class QStackedWidget;

// "HTML Properties": the floating tool window that shows the properties of
// what is selected in an HTML editor view, one page at a time, chosen from
// the view's selection, and lets the user change them in place. A project
// has one while it has an editor view: made on the first selection report
// of one, refilled on every report and every change of the documents, and
// destroyed with the project's last editor view. Its place on the screen is
// kept in the settings ("htmlpropedit").
//
// The user switches it on and off (command 33275, its close box); while it
// is off it only follows the view last used.
class CHtmlPropMF : public QWidget
{
    Q_OBJECT

public:
    enum : int {
        CmdShowHtmlProperties = 33275
    };
    // The pages, by what they show.
    enum Kind {
        Empty,    // anything else, and the first page
        Table,    // a table selected whole
        Text,     // text, a caret or a cell
        Picture,  // a picture selected whole
        Metadata, // the selection inside an own element (zun:atr)
        KindCount
    };

    ~CHtmlPropMF() override;

    // The project's palette; null when it has none.
    static CHtmlPropMF *of(const CProjDoc *project);
    // The project's palette, made (hidden) when it has none, filled from the
    // view; null when the view has no project.
    static CHtmlPropMF *OpenHtmlProperties(CHtmlEditViewZun2 *view);
    // Whether the palettes are switched on (true at start, not kept).
    static bool isOn() { return s_on; }
    // An editor view became active (show: the project's palette shows when
    // switched on, those of other projects hide), or another kind of view
    // did (show false: every palette hides, except while a drag of its own
    // runs).
    static void ShowHtmlPropertiesWnd(bool show, const CProjDoc *project);
    // The editor's command and the reports the palette follows.
    static void registerOn(CHtmlEditViewZun2 &view);
    // Whether the view became ready and the palette has not read it since.
    static bool fillDue(const CHtmlEditViewZun2 *view) { return s_fillDue.contains(view); }

    // Switches the palettes on or off and shows or hides this one.
    void ShowPalette(bool on);
    // Chooses the page for the view's selection and fills it. False when
    // nothing was filled: no view, the palette switched off (the view is
    // still recorded), no document, or the user at work in the palette.
    bool InitFromView(CHtmlEditViewZun2 *view);
    // Writes what the page holds that is not written yet.
    bool CommitPageEdit();
    // Alt+F6 switches between the palette and its editor view: the keyboard
    // goes to the page's first field, or back to the view's caret.
    void takeFocus();
    void giveFocusBack();

    CHtmlEditViewZun2 *view() const;
    // Whether the palette shows another view's selection while this one
    // stands behind the window the user works in: a background view's late
    // report (its page loaded, its first caret placed) does not take the
    // palette over.
    bool heldByAnotherView(const CHtmlEditViewZun2 *view) const;
    HtmlPalettePage *currentPage() const;
    // The page of a kind; null for one the palette does not have.
    HtmlPalettePage *page(Kind kind) const { return m_page[kind]; }
    CHtmlPPEmpty *emptyPage() const { return m_pPageEmpty; }

    // A choose-target drag of a page runs: the palette stays shown and does
    // not write on deactivation meanwhile.
    void setDragRunning(bool running) { m_dragRunning = running; }
    bool isDragRunning() const { return m_dragRunning; }

    static QKeySequence switchKey();
    // The settings section and keys of the palette's place.
    static QString settingsSection() { return QStringLiteral("htmlpropedit"); }

protected:
    void closeEvent(QCloseEvent *event) override;
    bool event(QEvent *event) override;

private:
    CHtmlPropMF(CProjDoc *project, QWidget *parent);
    void addPage(Kind kind, HtmlPalettePage *page);
    void showPage(HtmlPalettePage *page);
    // Where a new palette opens for the view.
    void placeOnScreen(CHtmlEditViewZun2 *view);
    void keepOnScreen();
    // The part of the screen the palette may take.
    QRect desktop() const;
    void follow(CHtmlEditViewZun2 *view);
    void viewClosed();

    static inline bool s_on = true;
    static inline QSet<const CHtmlEditViewZun2 *> s_fillDue;

    CProjDoc *m_project; // not owned; the palette goes before the project
    QStackedWidget *m_pages;
    CHtmlPPEmpty *m_pPageEmpty;                     // a child, also m_page[Empty]
    HtmlPalettePage *m_page[KindCount] = {nullptr}; // children
    QPointer<CHtmlEditViewZun2> m_pView;
    QString m_document; // the active document at the last fill
    bool m_dragRunning = false;
};
