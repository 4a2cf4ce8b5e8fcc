/*
 * Turns key presses that the pages leave unhandled into commands for the surrounding MDI window,
 * and passes OK and Cancel on to the current page.
 */
#include "CPropSht2.h"

#include "CDictPPg.h"

#include "View.h"

#include "ChildFrame.h"

#include <QKeyEvent>
#include <QMdiArea>

namespace {
ChildFrame *frameOf(QWidget *widget)
{
    // The search starts at the widget itself and climbs the parents; outside a ChildFrame it ends
    // with null and the keys get their default handling.
    for (QWidget *w = widget; w; w = w->parentWidget()) {
        if (auto *frame = qobject_cast<ChildFrame *>(w))
            return frame;
    }
    return nullptr;
}
} // namespace

CPropSht2::CPropSht2(QWidget *parent) : QTabWidget(parent) {}

void CPropSht2::keyPressEvent(QKeyEvent *event)
{
    // The keys come up from whichever page field had them and left them alone.
    if (event->modifiers() == Qt::ControlModifier) {
        ChildFrame *frame = frameOf(this);
        if (event->key() == Qt::Key_F4 && frame) {
            // Queued, so the close runs after this handler has returned and cannot destroy the
            // sheet in the middle of its own event.
            QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
            return;
        }
        if (event->key() == Qt::Key_F6 && frame) {
            if (QMdiArea *area = frame->mdiArea())
                area->activateNextSubWindow();
            return;
        }
    }
    QTabWidget::keyPressEvent(event);
}

CDictPPg *CPropSht2::activePage() const
{
    return qobject_cast<CDictPPg *>(currentWidget());
}

bool CPropSht2::PressOk()
{
    CDictPPg *page = activePage();
    // Without a page there is nothing to refuse, so that counts as success.
    return !page || page->UpdateData(true);
}

void CPropSht2::PressCancel()
{
    if (CDictPPg *page = activePage())
        page->UpdateData(false);
}
