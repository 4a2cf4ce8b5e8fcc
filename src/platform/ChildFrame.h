#pragma once

#include "CommandTarget.h"

#include <QMdiSubWindow>
#include <QPointer>

class DocTemplate;
class Document;
class View;

// The MDI child frame: a sub-window of the main window's MDI area holding one
// view of a document. Closing it asks the document (CanCloseFrame); closing
// the document's last frame closes the document.
class ChildFrame : public QMdiSubWindow, public CommandTarget
{
    Q_OBJECT

public:
    explicit ChildFrame(QWidget *parent = nullptr);
    ~ChildFrame() override;

    // The template that made the frame: its resource id names the menu and
    // accelerators shown while the frame is active. May be null.
    DocTemplate *docTemplate() const { return m_template; }

    View *GetActiveView() const { return m_view; }
    Document *GetActiveDocument() const;

    // Puts the view into the frame (takes ownership). A frame with more than
    // the bare view (tool bars, rulers) overrides it and places the view
    // itself; it must call setView.
    virtual bool OnCreateClient(View *view);
    // Rebuilds the caption: by default the document's title.
    virtual void OnUpdateFrameTitle();
    // Shows the frame and makes it the active one of its MDI area. Shown for
    // the first time without a place of its own, the frame opens large in
    // the room beside the project's tree, a title bar lower than the one
    // opened before it.
    void ActivateFrame();

    // Detaches the view from its document, takes the frame out of its MDI area
    // and deletes it once control returns to the event loop.
    void destroyFrame();
    bool isBeingDestroyed() const { return m_destroying; }
    // For frames that go with their parent: marks them all as being destroyed,
    // then detaches their views from their documents (which may close them).
    static void releaseDocuments(const QList<ChildFrame *> &frames);

protected:
    void setView(View *view) { m_view = view; }
    // A frame that sizes or places itself (a size of its own, a place kept
    // from the last session) opens so, not at the default place.
    void keepOwnPlace() { m_ownPlace = true; }
    void closeEvent(QCloseEvent *event) override;

private:
    friend class DocTemplate;
    DocTemplate *m_template = nullptr; // not owned
    QPointer<View> m_view;             // owned through the widget tree
    bool m_destroying = false;
    bool m_ownPlace = false;
};
