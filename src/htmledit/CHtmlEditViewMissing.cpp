// What the view does when a document it was to show is not there: the top
// page or a frame's page is offered for creation through the New HTML
// document dialog, a frame that names no page is offered to be mended in a
// text editor; the window goes when the document is still missing after.
#include "CHtmlEditViewZun2.h"

#include "HtmlTextEditor.h"

#include <CProjDoc.h>
#include <SiteService.h>

#include <ChildFrame.h>
#include <Prompt.h>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>

void CHtmlEditViewZun2::askForMissing(const QString &path, const QString &name)
{
    // Asked once the view is in its window (and the surface shows the rest).
    QMetaObject::invokeMethod(
        this, [this, path, name] { HandleMissingDocument(path, name); }, Qt::QueuedConnection);
}

bool CHtmlEditViewZun2::topHasUnnamedFrame() const
{
    HtmlDocument *top = document(topPath());
    if (!top)
        return false;
    for (const HtmlElement &frame : top->tags(QStringLiteral("FRAME"))) {
        if (frame.attribute(QStringLiteral("src")).trimmed().isEmpty())
            return true;
    }
    return false;
}

QByteArray CHtmlEditViewZun2::missingFramePage(const QString &path)
{
    return QStringLiteral("<html><body><p>The document '%1' is not found.</p></body></html>")
        .arg(QDir::toNativeSeparators(path).toHtmlEscaped())
        .toUtf8();
}

void CHtmlEditViewZun2::HandleMissingDocument(const QString &path, const QString &name)
{
    ChildFrame *frame = GetParentFrame();
    if (m_closingForMissing || !frame)
        return;
    QString text = QStringLiteral("Error in %1\n\n").arg(QDir::toNativeSeparators(topPath()));
    if (name.isEmpty())
        text += QStringLiteral("One of it's subdocuments has no name!\nThis has to be corrected "
                               "manually; Do you want to do this now?");
    else
        text += QStringLiteral("Cause: %1 is not found!\n\nDo you want to create this document?")
                    .arg(QDir::toNativeSeparators(name));
    const int answer = Prompt::current().messageBox(text, MsgBox::YesNo | MsgBox::IconQuestion, 0);
    QPointer<CHtmlEditViewZun2> self(this);
    QPointer<ChildFrame> window(frame);
    if (answer == MsgBox::IdYes) {
        if (name.isEmpty()) {
            QString error;
            if (!HtmlTextEditor::open(topPath(), &error))
                Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconWarning, 0);
        } else if (SiteService *sites = SiteService::installed()) {
            // The dialog opens what it made in this view, which holds the
            // missing path: it comes to the front and shows the page.
            sites->NewSiteFolderOrDocument(projDoc(), QString(), QString(), path, nullptr);
            if (self && !m_closingForMissing && QFileInfo(path).isFile()) {
                m_missingFrames.removeAll(path);
                reloadDocuments();
                return;
            }
        }
    }
    if (!self || !window)
        return;
    m_closingForMissing = true;
    window->close();
}

void CHtmlEditViewZun2::reloadDocuments()
{
    if (m_bLoadFailed) {
        QString error;
        if (!readSubDoc(topPath(), &error))
            return;
        m_bLoadFailed = false;
        m_strFailedUrl.clear();
        if (auto *label = findChild<QLabel *>())
            delete label;
    }
    // The documents held keep their trees and history; a frame's page made
    // now is read as the surface asks for it.
    showSurface();
    UpdateFrameTitle();
}
