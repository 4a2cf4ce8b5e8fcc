#pragma once

#include "HtmlEditEngine.h"
#include "HtmlEditSelection.h"
#include "HtmlEditUndo.h"
#include "HtmlProgramSelections.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceKeyOrder.h"
#include "HtmlTreeSnapshot.h"

#include <ProjViewClient.h>

#include <View.h>

#include <HtmlElement.h>

#include <QElapsedTimer>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class CDictObj;
class CProjDoc;
class HtmlDocument;
class HtmlEditBridge;
class HtmlEditClipboard;
class HtmlEditDragDrop;
class HtmlEditFind;
class HtmlEditFormatting;
class HtmlEditLinks;
class HtmlSurfacePatch;
class QLabel;
class QLineEdit;
class QTimer;
class QWebEngineView;
struct _xmlNode;

// The HTML editor's view: one page of a site (or of the template folder)
// and, for a frameset, its frames' pages, each read into a document tree
// that is what gets saved. The surface shows the trees in a web view in
// design mode; what the user types there comes back through the bridge and
// goes into the trees as undo units.
class CHtmlEditViewZun2 : public View, public ProjViewClient, public HtmlSurfaceSource
{
    Q_OBJECT
    friend class HtmlEditFormatting;
    friend class HtmlEditLinks;
    friend class HtmlEditPrinting;

public:
    enum : int {
        TemplateId = 210,
        CmdSaveHtml = 33264,
        CmdNewHtml = 33333,
        CmdHtmlSource = 33295,
        CmdAnalyzeHtml = 33315,
        CmdInsertMode = 33381,
        IndicatorInsert = 59140, // the insert-mode pane of the status bar
    };
    // The largest page the editor takes on.
    static constexpr qint64 MaxPageBytes = 8 * 1024 * 1024;

    CHtmlEditViewZun2();
    ~CHtmlEditViewZun2() override;

    // Opens the page in a new view of the project, or brings the view that
    // holds it to the front; null when none could be made.
    static CHtmlEditViewZun2 *Open(CProjDoc *doc, CDictObj *site, const QString &path);
    // The view of the project that holds the page (its top document or a
    // frame's), of that site when one is given; null when none.
    static CHtmlEditViewZun2 *FindHtmlEditView(CProjDoc *doc, CDictObj *site, const QString &path);

    // Every editor view of the program, oldest first.
    static QList<CHtmlEditViewZun2 *> allViews() { return s_views; }

    CProjDoc *projDoc() const;
    CDictObj *site() const;
    const QString &rootDir() const { return m_strRootDir; }
    // The absolute path of the top document, and of every document held.
    QString topPath() const;
    QStringList documentPaths() const;
    // The tree of a document held (path either way of writing), or null.
    HtmlDocument *document(const QString &path) const;

    bool loadFailed() const { return m_bLoadFailed; }
    // The surface's renderer ended: the view says so and shows nothing
    // more, its documents are kept and can be saved.
    bool surfaceLost() const { return m_surfaceLost; }
    // The surface shows every document, each editable.
    bool isReady() const { return m_ready; }
    // How long the surface may take to show the page before the view says
    // why it is not ready; it goes on waiting after that.
    static constexpr int ReadyWithinMs = 30000;
    // Why the surface is not ready after that time (shown in the view too);
    // empty before, and once it is ready.
    const QString &notReadyReason() const { return m_notReadyReason; }
    bool isModified() const;
    QWebEngineView *surface() const { return m_web; }
    const HtmlEditUndo &undoHistory() const { return m_undo; }
    HtmlEditFormatting *formatting() const { return m_formatting; }
    HtmlEditLinks *links() const { return m_links; }
    HtmlEditFind *findBar() const { return m_find; }

    // The documents held, the top one first; the record of a document.
    const std::vector<std::unique_ptr<HtmlSubDoc>> &subDocuments() const { return m_SubDocList; }
    HtmlSubDoc *subDocument(const QString &path) const { return subDoc(path); }
    // A program operation: `change` edits the document within `scope`
    // (answering whether it did); what it changed is one undo step, shown on
    // the surface. False, nothing recorded, when it changed nothing.
    bool changeTree(HtmlSubDoc &sub, _xmlNode *scope, const std::function<bool()> &change);
    // The same within several elements of the document, none of them
    // replaced or removed by `change` (name their parents).
    bool changeTree(HtmlSubDoc &sub, const QList<_xmlNode *> &scopes,
                    const std::function<bool()> &change);
    // The changes of an operation of several steps as one undo step.
    void recordOperation(const QList<HtmlEditUndo::Unit> &units);

    // The close question: false when the user keeps the view.
    bool CanCloseDocument() override;
    // Writes every document; false, with the reason shown, on the first
    // that cannot be written (the view stays modified).
    bool SaveAllDocuments();
    void ClearUndo();
    void UpdateFrameTitle();
    QString frameTitle() const;
    // The site functions take a document's tree to change it: what it is
    // now is kept until they hand it back.
    void documentAboutToChangeOutside(const QString &path);
    // The site functions changed a document's tree: the elements they
    // changed become one step of the history and the surface shows them.
    void documentChangedOutside(const QString &path);
    // Shows another page of the site in this view, as a new start: the
    // documents, their history and the caption are the new page's.
    void navigateTo(const QString &path);
    // The program wrote these files anew (absolute paths): when the surface
    // shows one of them (a picture, a style sheet), it shows the page again
    // once control returns to the event loop, every file fetched afresh; the
    // documents, their history and the selection stay.
    void filesRewritten(const QStringList &paths);

    // ---- The selection, as the surface last reported it ----------------------
    const HtmlEditSelection &selection() const { return m_selection; }
    // The document the user works in: the one of the selection (a frame's
    // in a frameset), the top document before the first report.
    QString activeDocumentPath() const;
    HtmlDocument *activeDocument() const;
    // The element the user works on in the active document: the one
    // selected whole, the empty link right before the caret, else the
    // innermost element holding the selection. Null when none.
    HtmlElement GetSelectedEl() const;
    // Whether the caret (the selection's moving end) lies in a link.
    bool IsCaretInLink() const;
    // Gives the active document the keyboard focus with its caret where it
    // was; false when the surface cannot take it.
    bool FocusAtCaret();
    // Puts the caret at a point of the surface (in the frame's document
    // there), and gives that document the keyboard focus; false when the
    // surface cannot take it. The selection report follows.
    bool MoveCaretToPoint(const QPoint &point);
    // Gives the active document the focus, the caret first moved to the
    // point when asked, and a click there when asked.
    bool FocusDocument(const QPoint &point, bool moveCaret, bool click);
    // The selection the surface has, known before its report comes (the
    // surface is not told).
    void assumeSelection(const HtmlEditSelection &selection);
    // A middle click at a point of the surface: the caret goes there and the
    // desktop's primary selection is pasted through the editor's Paste.
    void pastePrimaryAt(const QPoint &point);
    // A selection collapses to its end (a caret stays as it is).
    void EmptySelection();
    // Selects an element of a document: whole, as a control selection (a
    // table, a picture), or with the caret at the start of its content;
    // false when the document has no such element.
    bool SetSelectedHTMLEl(const QString &path, uint64_t element, bool whole = true);
    // Selects the occurrence (0 the first) of the tag whose attribute has
    // that value (a NAME ignoring case, else as written) in a document of
    // the view, and gives the page the focus; a view still loading does it
    // once it is ready. False when the view cannot show the document.
    bool SelectElement(const QString &path, const QString &tag, const QString &attribute,
                       const QString &value, int occurrence);
    // The file choice of a reference field of the editor's dialogs (its
    // control id says the kind): the chosen file relative to the document's
    // folder, written into the field (and, for a field of the properties
    // palette, into the page as leaving the field would); empty when
    // cancelled.
    // The reference is relative to documentFolder when one is given (a
    // frame's document), else to the top document's folder.
    QString BrowseFile(QLineEdit *field, int controlId, const QString &documentFolder = QString());
    // Replaces the selection of the active document by the HTML, or inserts
    // it at the caret, as one undo step; the caret follows the inserted
    // content. The tree changes, the surface is patched. False when nothing
    // could be inserted (no selection in the tree, HTML that reads as
    // nothing, or the view not usable).
    bool InsertHTML(const QString &html);
    // Puts the caret at a position of an element of a document, or selects
    // the element whole.
    void placeCaret(const QString &path, uint64_t element, int offset, bool whole = false);

    // Room to show a page: the surface itself asks for next to none.
    QSize sizeHint() const override;
    // A command of the view's runs once the page has seen the keys typed
    // before it, where they left the caret.
    bool dispatchCommand(int id) override;

    // View
    void OnInitialUpdate() override;
    void OnActivateView(bool activate, View *activated, View *deactivated) override;
    // ProjViewClient
    int projViewKind() const override { return KindHtmlEditor; }
    bool UpdateIfDirty(View *, int, SerialObject *) override { return false; }

    // HtmlSurfaceSource
    QString surfaceRoot() const override { return m_strRootDir; }
    bool serveSurface(const QString &path, QByteArray *bytes, QByteArray *mimeType) override;

Q_SIGNALS:
    // The surface is ready for the user: after the first load and after
    // every reload.
    void ready();
    // The surface was not ready within ReadyWithinMs: the view shows why.
    // ready() may still follow.
    void notReady(const QString &reason);
    // A new selection report came, or an operation moved the caret.
    void selectionChanged();
    // A document changed: typing, a program operation, an undo or redo.
    void treeChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void registerCommands();
    void registerTableCommands();
    // Whether the selection lies in a table's cell; Tab goes to the next
    // cell there (a new row after the last), Shift+Tab to the one before.
    bool isInTableCell() const;
    void TabToCell(bool forward);
    void registerDialogCommands();
    HtmlSubDoc *subDoc(const QString &path) const;
    HtmlSubDoc *readSubDoc(const QString &path, QString *error);
    // The GENERATOR stamp and the repair of style-sheet and script
    // references of a page (of the document at that path).
    void stampPage(HtmlDocument &tree, const QString &path) const;
    // The same on a document about to be written, its surface patched.
    void stampBeforeSaving(HtmlSubDoc &sub);
    void showSurface();
    void showLoadFailure();
    void showMessage(const QString &text);
    void onSurfaceLost(int status, int exitCode);
    // The time the surface has to become ready starts with each load, and
    // ends when it is, or when the view can show nothing more.
    void watchReadiness();
    void readinessSettled();
    void onReadyLate();
    void sayNotReady(const QString &reason);
    // A document the view was to show is not there (path), named so in its
    // page (empty: a frame without a page named): the user is asked whether
    // to make it (or to mend the page by hand); the view shows it when it
    // was made, else its window closes.
    void HandleMissingDocument(const QString &path, const QString &name);
    void askForMissing(const QString &path, const QString &name);
    bool topHasUnnamedFrame() const;
    static QByteArray missingFramePage(const QString &path);
    // The page made or mended outside: the view reads its documents again.
    void reloadDocuments();
    // The surface shows the documents again, every file it shows fetched
    // anew rather than taken from the engine's caches.
    void refreshSurface();
    // After a refresh: the selection the surface had before it.
    void restoreSelection();
    void filterKeysOf(QObject *object);
    // Runs `then` once the page has seen the keys handed to it before and
    // the program has what they changed and the selection as the page
    // holds it now (a report of a selection the program has since moved
    // may still be on its way); keys that come meanwhile wait for it.
    void afterPageCaughtUp(std::function<void()> then);
    // The same, only while keys handed to the page may not have reached it.
    void afterKeysReachPage(std::function<void()> then);
    // Runs `step` where the keys typed before it leave the page: behind the
    // keys held back, once the page has seen them all (at once when it has
    // or a command already waited for them).
    void afterKeysBefore(std::function<void()> step);
    bool caughtUpWithKeys() const;
    // Runs a command of the program's once the page has caught up with the
    // keys before it (when enabled then).
    void runCaughtUp(int id);
    // Runs the script in the bridge's world; keys that come before it ran
    // wait for it. `ran` hears whether the script ran to its end.
    void runBeforeLaterKeys(const QString &script, std::function<void(bool ran)> ran = {});
    // Moves the page's selection where the program has just put it, by the
    // bridge's command (select, collapse) with these arguments and the
    // move's number after them.
    void moveSelectionInPage(const QString &command, QStringList arguments);
    // After a click into the page the keys go there, not to this window.
    void keysToClickedPage();
    int acceleratorCommand(const QKeyEvent *event) const;

    void onLoaded(const QStringList &documents);
    void onChanged(const QString &document, const QString &element, const QVariantList &attributes,
                   const QString &content, int serial);
    // The screen shows what the tree holds of the elements it shows
    // otherwise (HtmlSurfaceOwed), when the surface can be given it now.
    void settleOwed(HtmlSubDoc &sub);
    void onSettled(const QString &document, int serial, bool given);
    // A selection report of the page, which had taken the program's moves
    // of the selection up to `movesTaken`.
    void onSelected(const QString &document, const QString &type, const QString &anchor,
                    int anchorOffset, const QString &focus, int focusOffset, int movesTaken);
    void takeSelection(const QString &document, const QString &type, const QString &anchor,
                       int anchorOffset, const QString &focus, int focusOffset);
    void undoOrRedo(bool undo);
    // The elements as the units leave them (undone: as they were before),
    // in one call to the surface.
    void patchSurface(const QList<HtmlEditUndo::Unit> &units, bool undone = false);
    void runPatch(const HtmlSurfacePatch &patch, bool keepSelection = false);
    // The user dragged borders of a frameset: its COLS and ROWS take the
    // new sizes as one undo step.
    void OnResizeFrames(const QString &document, const QString &frameset,
                        const QVariantList &frames);
    void changed();

    static inline QList<CHtmlEditViewZun2 *> s_views;

    int m_siteId = 0;
    bool m_bNoSite = false;
    QString m_strRootDir;
    QString m_strRelDir;
    QString m_strFileName;
    std::vector<std::unique_ptr<HtmlSubDoc>> m_SubDocList; // the top document first
    bool m_bLoadFailed = false;
    QString m_strFailedUrl;
    QStringList m_missingFrames; // frames' pages not found, absolute
    QStringList m_missingAsked;  // of those, the ones offered already
    bool m_closingForMissing = false;
    HtmlEditUndo m_undo;
    HtmlEditSelection m_selection; // its document is an absolute path
    // Trees as the site functions took them, by path.
    std::map<QString, std::unique_ptr<HtmlTreeSnapshot>> m_outsideBefore;
    bool m_changedOutside = false;
    // Every change counts; the close question answered at one count is not
    // asked again until the documents change.
    quint64 m_changes = 0;
    quint64 m_closeAnsweredAt = ~quint64(0);

    QString m_host;                  // of the surface's addresses
    QWebEngineView *m_web = nullptr; // owned through the widget tree
    HtmlEditBridge *m_bridge = nullptr;
    bool m_ready = false;
    HtmlEditFormatting *m_formatting = nullptr; // a child
    HtmlEditLinks *m_links = nullptr;           // a child
    HtmlEditDragDrop *m_dragDrop = nullptr;     // a child
    HtmlEditFind *m_find = nullptr;             // a child
    HtmlEditClipboard *m_clipboard = nullptr;   // a child
    bool m_everReady = false;
    bool m_surfaceLost = false;
    QElapsedTimer m_pagePressed;    // since the last mouse press in the page
    QTimer *m_readyWatch = nullptr; // a child
    QLabel *m_lateNote = nullptr;   // a child while shown
    QString m_notReadyReason;
    // The files (not pages) the surface was served since it last loaded.
    QSet<QString> m_shownFiles;
    bool m_refreshDue = false;
    // The selection a refresh of the surface puts back, when one is due.
    std::optional<HtmlEditSelection> m_selectionAfterRefresh;
    // Keys to the surface wait for the program's commands sent before them.
    HtmlSurfaceKeyOrder m_keyOrder;
    // Reports of the page's selection older than the program's last move of
    // it are not taken.
    HtmlProgramSelections m_programSelections;
    // A Tab outside a table, handed on to the page once it caught up.
    bool m_tabPassedOn = false;
    // A command runs where the page has caught up with the keys before it.
    bool m_commandCaughtUp = false;
};
