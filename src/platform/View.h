#pragma once

#include "CommandTarget.h"

#include <QWidget>

class ChildFrame;
class Document;
class SerialObject;

// The base of every view: a widget that shows one document. The document
// tells it of changes through OnUpdate with a hint; the frame tells it when it
// becomes active. A view is a command target ahead of its document.
class View : public QWidget, public CommandTarget
{
    Q_OBJECT

public:
    explicit View(QWidget *parent = nullptr);
    ~View() override;

    Document *GetDocument() const { return m_document; }
    // The MDI frame that holds the view, null while it has none.
    ChildFrame *GetParentFrame() const;

    // Once, after the view is attached and before it is first shown. The
    // default asks for a full update.
    virtual void OnInitialUpdate();
    // The document changed; hint 0 with no object means "everything". The
    // default repaints.
    virtual void OnUpdate(View *sender, int hint, SerialObject *hintObject);
    // The view becomes (activate) or stops being the frame's active view.
    virtual void OnActivateView(bool activate, View *activated, View *deactivated);

private:
    friend class Document;
    Document *m_document = nullptr; // not owned
};
