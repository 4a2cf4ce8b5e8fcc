/*
 * Gives views their default behaviour: focus by click or Tab, a repaint on any change, and leaving
 * the document on destruction.
 */
#include "View.h"

#include "ChildFrame.h"
#include "Document.h"

View::View(QWidget *parent) : QWidget(parent)
{
    setFocusPolicy(Qt::StrongFocus);
}

View::~View()
{
    if (m_document)
        m_document->RemoveView(this);
}

ChildFrame *View::GetParentFrame() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<ChildFrame *>(w))
            return frame;
    }
    return nullptr;
}

void View::OnInitialUpdate()
{
    OnUpdate(nullptr, 0, nullptr);
}

void View::OnUpdate(View *, int, SerialObject *)
{
    update();
}

void View::OnActivateView(bool activate, View *, View *)
{
    // A view that already has the focus is left alone, so it gets no second focus request.
    if (activate && !hasFocus())
        setFocus(Qt::OtherFocusReason);
}
