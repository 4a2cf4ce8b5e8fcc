#include "HtmlEditClipboard.h"

#include "CHtmlEditViewZun2.h"
#include "CHtmlPropMF.h"
#include "HtmlBrowseFile.h"
#include "HtmlClipboard.h"
#include "HtmlEditCommandTable.h"
#include "HtmlEditSelection.h"
#include "HtmlEditFormatting.h"
#include "HtmlFragmentInsertion.h"
#include "HtmlFragmentTransfer.h"
#include "HtmlModelCommands.h"
#include "HtmlSelectionRemoval.h"
#include "HtmlSiteLink.h"
#include "HtmlTreeTransaction.h"

#include <HtmlDocument.h>
#include <HtmlText.h>
#include <SiteTransfer.h>

#include <ObjDragData.h>

#include <HtmlEscape.h>

#include <CommandId.h>

#include <libxml/tree.h>

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMimeData>

namespace {

const int ClipboardCommands[] = {
    CommandId::EditCut,   CommandId::EditCopy,         CommandId::EditClear, CmdBackspace,
    CommandId::EditPaste, CommandId::EditPasteSpecial, CmdInsertPicture};

const QMimeData *clipboardData()
{
    return QGuiApplication::clipboard()->mimeData();
}

} // namespace

HtmlEditClipboard::HtmlEditClipboard(CHtmlEditViewZun2 &view) : QObject(&view), m_view(view)
{
    for (const int id : ClipboardCommands)
        m_view.onGuardedCommand(
            id, [this, id] { return isEnabled(id); }, [this, id] { OnControlCommand(id); });
}

bool HtmlEditClipboard::usable() const
{
    return !m_view.loadFailed() && m_view.isReady();
}

bool HtmlEditClipboard::hasExtent() const
{
    const HtmlEditSelection &selection = m_view.selection();
    return selection.type == HtmlEditSelection::Control || !selection.isCollapsed();
}

bool HtmlEditClipboard::isEnabled(int id) const
{
    if (!usable())
        return false;
    const QMimeData *data = clipboardData();
    switch (id) {
    case CommandId::EditCut:
    case CommandId::EditCopy:
        return hasExtent();
    case CommandId::EditPaste:
        // Model objects go in from this project only; another project's
        // are no data a page can take.
        return data
               && (data->hasHtml() || data->hasText() || ownModelObjects(data)
                   || !siteLinkHtml(data).isEmpty());
    case CommandId::EditPasteSpecial:
        return data && data->hasText();
    default:
        return true;
    }
}

void HtmlEditClipboard::OnControlCommand(int id)
{
    if (!isEnabled(id))
        return;
    HtmlFragment selected;
    switch (id) {
    case CommandId::EditCopy:
        copySelection(&selected);
        break;
    case CommandId::EditCut:
        if (copySelection(&selected))
            deleteSelection(selected);
        break;
    case CommandId::EditClear:
    case CmdBackspace:
        deleteAtSelection(id == CommandId::EditClear);
        break;
    case CommandId::EditPaste:
        if (!pasteModelObjects() && !pasteSiteLink())
            paste(false, clipboardData());
        break;
    case CommandId::EditPasteSpecial:
        paste(true, clipboardData());
        break;
    case CmdInsertPicture:
        insertPicture();
        break;
    default:
        break;
    }
}

bool HtmlEditClipboard::insertPicture()
{
    QString reference = m_view.BrowseFile(nullptr, HtmlBrowseFile::PictureField);
    if (reference.isEmpty())
        return false; // cancelled: the page stays as it is
    UrlEncodeSpaces(reference);
    if (!m_view.InsertHTML(QStringLiteral("<img src=\"") + HtmlEscape(reference)
                           + QStringLiteral("\">")))
        return false;
    // The new picture's properties are what the user wants to set next: the
    // palette shows again, also when it was switched off.
    if (CHtmlPropMF *palette = CHtmlPropMF::of(m_view.projDoc()))
        palette->ShowPalette(true);
    return true;
}

bool HtmlEditClipboard::copySelection(HtmlFragment *copied)
{
    const QString path = m_view.activeDocumentPath();
    HtmlDocument *doc = m_view.document(path);
    if (!doc)
        return false;
    *copied = HtmlFragmentOfSelection(*doc, path, m_view.selection());
    if (copied->isEmpty())
        return false;
    HtmlClipboard::copy(*copied);
    return true;
}

bool HtmlEditClipboard::deleteSelection(const HtmlFragment &selected)
{
    HtmlSubDoc *sub = m_view.subDocument(m_view.activeDocumentPath());
    if (!sub)
        return false;
    HtmlTreeTransaction transaction;
    HtmlCaretPlace caret;
    if (!RemoveHtmlSelection(*sub, m_view.selection(), selected, transaction, &caret))
        return false;
    m_view.recordOperation(transaction.take());
    if (caret.element)
        m_view.placeCaret(sub->path, caret.element, caret.offset);
    return true;
}

void HtmlEditClipboard::deleteAtSelection(bool forward)
{
    const QString path = m_view.activeDocumentPath();
    HtmlDocument *doc = m_view.document(path);
    HtmlEditCommand row{};
    if (!doc || !LookupEditCommand(forward ? int(CommandId::EditClear) : int(CmdBackspace), &row))
        return;
    if (!hasExtent()) {
        // A picture beside the caret goes as a selected one does: with its
        // own element and the map only it used.
        const HtmlEditSelect::Span caret = HtmlEditSelect::span(*doc, m_view.selection());
        _xmlNode *beside = HtmlEditSelect::atomicBeside(caret, forward);
        if (!beside || HtmlElement(beside).tagName() != QLatin1String("IMG")) {
            // Else the character after the caret goes (before it for
            // Backspace), as the surface takes it: one step of its own.
            m_view.formatting()->exec(row);
            return;
        }
        m_view.placeCaret(path, HtmlSurfaceIds::idOf(beside), 0, true);
    }
    const HtmlFragment selected = HtmlFragmentOfSelection(*doc, path, m_view.selection());
    // Text without pictures' maps or own elements goes as the surface
    // deletes it, the blocks of its two ends joined; the rest here, with
    // the maps and own elements it takes along.
    if (m_view.selection().type != HtmlEditSelection::Control && selected.maps.isEmpty()
        && selected.ownTag.isEmpty()) {
        m_view.formatting()->exec(row);
        return;
    }
    deleteSelection(selected);
}

bool HtmlEditClipboard::ownModelObjects(const QMimeData *data) const
{
    CProjDoc *doc = m_view.projDoc();
    const ObjDragData::Decoded clip = ObjDragData::decode(data, ObjDragData::objListMimeType());
    return clip.valid && doc && clip.source == doc && !clip.objIds.empty();
}

QString HtmlEditClipboard::siteLinkHtml(const QMimeData *data) const
{
    return data && data->hasFormat(SiteLinkMimeType())
               ? SiteLinkHtml(m_view.projDoc(), QString::fromUtf8(data->data(SiteLinkMimeType())),
                              QFileInfo(m_view.activeDocumentPath()).path())
               : QString();
}

bool HtmlEditClipboard::pasteSiteLink()
{
    const QString link = siteLinkHtml(clipboardData());
    return !link.isEmpty() && m_view.InsertHTML(link);
}

bool HtmlEditClipboard::pasteModelObjects()
{
    if (!ownModelObjects(clipboardData()))
        return false;
    // Model data goes into the pages of a site only, and never into the
    // value of an own element.
    if (m_view.site())
        HtmlModelCommands::InsertObjectData(m_view, CommandId::EditPaste);
    return true;
}

bool HtmlEditClipboard::pastePrimarySelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!usable() || !clipboard->supportsSelection())
        return false;
    return paste(false, clipboard->mimeData(QClipboard::Selection));
}

bool HtmlEditClipboard::paste(bool textOnly, const QMimeData *data)
{
    if (!data || !m_view.subDocument(m_view.activeDocumentPath()))
        return false;
    const HtmlFragment fragment =
        textOnly ? HtmlClipboard::plainText(data) : HtmlClipboard::pasteable(data);
    // Nothing usable: the selection stays as it is.
    if (fragment.isEmpty())
        return false;
    return InsertHtmlFragment(m_view, fragment);
}
