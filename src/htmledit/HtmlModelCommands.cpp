/*
 * Carries out the editor's commands that put model data into a page or bring it up to date.
 * registerOn ties each command to a guard and a handler, and the handlers test their conditions
 * again because they can be called directly. Tree changes run inside changeTree or a transaction
 * step, which is told beforehand whose content will change. InsertDataAtSelection and
 * InsertDiagramPicture both end in InsertAtSelection, which places the HTML, adjusts its file
 * references and takes out what it replaces.
 */
#include "HtmlModelCommands.h"

#include "CDlgInsMetadata.h"
#include "CDlgInsObjData.h"
#include "CHtmlEditViewZun2.h"
#include "DiagramPictureHtml.h"
#include "DocumentReferences.h"
#include "HtmlEditSelection.h"
#include "HtmlOwnElement.h"
#include "HtmlTreeTransaction.h"
#include "ImageMapLookup.h"
#include "ObjectDataHtml.h"
#include "OwnElementTag.h"

#include <HtmlDocument.h>
#include <HtmlDocumentUpdate.h>
#include <HtmlModelLookup.h>

#include <AnalysisServices.h>
#include <CDictVwObj.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <NumberedMessages.h>
#include <PathUtil.h>

#include <Prompt.h>

#include <QFileInfo>

namespace HtmlModelCommands {

namespace {

QString folderOf(const QString &path)
{
    return QFileInfo(path).path();
}

bool usable(const CHtmlEditViewZun2 &view)
{
    return !view.loadFailed() && view.isReady();
}

// A null element stands for "no picture selected". SelectedDiagram reads an attribute from it
// without a test and counts on getting no "ZUN_" name.
HtmlElement selectedPicture(const CHtmlEditViewZun2 &view)
{
    const HtmlElement element = view.GetSelectedEl();
    return element.tagName() == QLatin1String("IMG") ? element : HtmlElement();
}

// Model data never goes into the value of an own element: there the user
// is told so (message 125) and nothing opens.
bool refusedInOwnElement(const CHtmlEditViewZun2 &view)
{
    if (HtmlOwnElement::around(view.GetSelectedEl()).isNull())
        return false;
    ShowMsg(125, 0, true, false);
    return true;
}

} // namespace

void registerOn(CHtmlEditViewZun2 &view)
{
    // The handlers run long after this call, so they hold a copy of the pointer; the view has to
    // live as long as they do.
    CHtmlEditViewZun2 *v = &view;
    view.onGuardedCommand(
        CmdUpdateDocument, [v] { return usable(*v) && v->site(); }, [v] { UpdateDocument(*v); });
    view.onGuardedCommand(
        CmdUpdateDiagram, [v] { return usable(*v) && v->site() && !selectedPicture(*v).isNull(); },
        [v] { UpdateDiagram(*v); });
    view.onGuardedCommand(
        CmdEditDiagram, [v] { return usable(*v) && SelectedDiagram(*v); },
        [v] { EditDiagram(*v); });
    view.onGuardedCommand(
        CmdInsertModelData, [v] { return usable(*v); }, [v] { InsertModelData(*v); });
}

bool UpdateDocument(CHtmlEditViewZun2 &view)
{
    CDictObj *site = view.site();
    if (!usable(view) || !site)
        return false;
    // One transaction gathers the steps of all the view's documents, so that a single Undo takes
    // back the whole update.
    HtmlTreeTransaction transaction;
    for (const QString &path : view.documentPaths()) {
        if (HtmlSubDoc *sub = view.subDocument(path))
            UpdateDocumentStep(transaction, *sub, view.projDoc(), site);
    }
    // Asked before take hands the collected units over to the view.
    const bool changed = !transaction.isEmpty();
    view.recordOperation(transaction.take());
    return changed;
}

bool UpdateDocumentStep(HtmlTreeTransaction &transaction, HtmlSubDoc &sub, CProjDoc *proj,
                        const CDictObj *site)
{
    const QList<HtmlElement> own = sub.tree->tags(QStringLiteral("atr"));
    // The parents are announced, not the elements themselves: an element may be replaced by its
    // update, while its parent stays to hold the result.
    return transaction.stepAsAnnounced(sub, HtmlTreeTransaction::parentsOf(own), [&] {
        QString error;
        UpdateDocumentTags(proj, *sub.tree, own, folderOf(sub.path), site, &error);
        return true;
    });
}

bool UpdateDiagram(CHtmlEditViewZun2 &view)
{
    CDictObj *site = view.site();
    const HtmlElement img = selectedPicture(view);
    HtmlSubDoc *sub = view.subDocument(view.activeDocumentPath());
    if (!usable(view) || !site || img.isNull() || !sub)
        return false;
    HtmlElement own = GetParentElWithTag(img, QStringLiteral("atr"));
    // The picture's own element, where it has one, stands for the picture. The maps named after it
    // may lie elsewhere in the page, so their parents are announced too: a picture "ZUN_X" brings
    // in the maps named "ZUN_X_MAP".
    QList<HtmlElement> replaced{own.isNull() ? img : own};
    replaced +=
        MapsNamed(*sub->tree, img.attribute(QStringLiteral("name")) + QStringLiteral("_MAP"));
    QString error;
    bool updated = false;
    view.changeTree(*sub, HtmlTreeTransaction::parentsOf(replaced), [&] {
        // The assigned value is also the answer to changeTree; `updated` keeps it for the message
        // below.
        return updated = UpdateDiagramPicture(view.projDoc(), *sub->tree, img, folderOf(sub->path),
                                              site, &error);
    });
    if (!updated) {
        Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    return true;
}

CDictVwObj *SelectedDiagram(const CHtmlEditViewZun2 &view)
{
    const QString name = selectedPicture(view).attribute(QStringLiteral("name"));
    if (!name.startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive))
        return nullptr;
    // Cuts off the four characters of "ZUN_" in whatever case, so "zun_X" looks up "X". The cast
    // turns an object of another class into null.
    return dynamic_cast<CDictVwObj *>(FindObjByHtmlName(view.projDoc(), name.mid(4)));
}

bool EditDiagram(CHtmlEditViewZun2 &view)
{
    CDictVwObj *diagram = SelectedDiagram(view);
    if (!usable(view) || !diagram)
        return false;
    AnalysisServices *services = AnalysisServices::installed();
    if (!services || !services->openDiagramAt(view.projDoc(), diagram, nullptr)) {
        Prompt::current().messageBox(QStringLiteral("Could not open diagram!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    return true;
}

// Answers an empty string unless a whole control is selected, so a caret or a text range gives
// none. The leading :: calls the global function of the same name.
QString GetZunTagNodig(const CHtmlEditViewZun2 &view)
{
    if (view.selection().type != HtmlEditSelection::Control)
        return QString();
    return ::GetZunTagNodig(view.GetSelectedEl());
}

void InsertModelData(CHtmlEditViewZun2 &view)
{
    if (!usable(view))
        return;
    // With a site the object dialog opens, and InsertObjectData makes the own-element check
    // itself; without one the check has to be made here, before the metadata dialog.
    if (view.site()) {
        InsertObjectData(view, CmdInsertModelData);
        return;
    }
    if (refusedInOwnElement(view))
        return;
    CDlgInsMetadata dialog(view, &view);
    dialog.DoModal();
}

bool InsertObjectData(CHtmlEditViewZun2 &view, int command, const QList<const CDictObj *> &dragged)
{
    if (refusedInOwnElement(view))
        return false;
    CDlgInsObjData dialog(view, &view, command);
    if (!dragged.isEmpty())
        dialog.setDraggedObjects(dragged);
    return dialog.DoModal() == QDialog::Accepted;
}

ObjectDataContext DataContext(const CHtmlEditViewZun2 &view)
{
    ObjectDataContext context;
    context.doc = view.projDoc();
    context.site = view.site();
    context.pictureFolder = GetSiteGenFolder(context.doc, context.site, 3);
    context.documentFolder = folderOf(view.activeDocumentPath());
    return context;
}

bool InsertAtSelection(CHtmlEditViewZun2 &view, const QString &html,
                       const QList<HtmlElement> &removals)
{
    const QString path = view.activeDocumentPath();
    HtmlSubDoc *sub = view.subDocument(path);
    if (!usable(view) || !sub || html.isEmpty())
        return false;
    HtmlDocument &tree = *sub->tree;
    // The span comes from the current selection and is then fitted to the HTML to be inserted.
    // Without a container there is no place for it, and the page stays untouched.
    const HtmlEditSelect::Span span =
        HtmlEditSelect::insertionSpan(HtmlEditSelect::span(tree, view.selection()), html);
    if (!span.container)
        return false;
    // Both kinds of change are announced together: the container receives the new content, and the
    // parents of the removals lose some. One undo step then covers the replacement.
    QList<_xmlNode *> scopes = HtmlTreeTransaction::parentsOf(removals);
    scopes.prepend(span.container);
    return view.changeTree(*sub, scopes, [&] {
        // Removals are found again by their ids: the insertion may renew the
        // nodes around the caret.
        QList<uint64_t> removed;
        for (const HtmlElement &element : removals)
            removed.append(HtmlSurfaceIds::idOf(element.node()));
        const HtmlDocument::ChangeGroup group(tree);
        // Gathered while the container still holds only the page's earlier content, so nothing in
        // this list comes from the new HTML.
        const QStringList keep = SchemeReferences({HtmlElement(span.container)}, folderOf(path));
        const HtmlEditSelect::Insertion inserted =
            HtmlEditSelect::insertHtml(tree, span, html, &sub->nextId);
        // Leaving here skips the removals as well, so a failed insertion does not cost the page
        // its old elements.
        if (!inserted.element)
            return false;
        RewriteFileReferences({HtmlElement(inserted.element)}, folderOf(path),
                              QFileInfo(path).fileName(), keep);
        // Removal comes last, and an id that is no longer in the tree is passed over.
        for (const uint64_t id : std::as_const(removed)) {
            if (_xmlNode *node = HtmlSurfaceIds::find(tree, id))
                HtmlElement(node).setOuterHtml(QString());
        }
        return true;
    });
}

bool InsertDataAtSelection(CHtmlEditViewZun2 &view, const QString &html)
{
    if (InsertAtSelection(view, html))
        return true;
    Prompt::current().messageBox(QStringLiteral("The data could not be inserted here."),
                                 MsgBox::Ok | MsgBox::IconWarning, 0);
    return false;
}

bool InsertDiagramPicture(CHtmlEditViewZun2 &view, const CDictObj *diagram)
{
    HtmlSubDoc *sub = view.subDocument(view.activeDocumentPath());
    if (!usable(view) || !view.site() || !sub || !diagram)
        return false;
    const QString pictureName = DiagramPictureName(diagram);
    const int count = DiagramPictureCount(*sub->tree, pictureName);
    QList<HtmlElement> removals;
    if (count > 0) {
        const int answer = Prompt::current().messageBox(
            QStringLiteral("%1 Image(s) with identical names found! Remove them?").arg(count),
            MsgBox::OkCancel | MsgBox::IconQuestion, 0);
        if (answer != MsgBox::IdOk)
            return false;
        // Only listed at this point: InsertAtSelection removes them once the new picture is in. If
        // building the picture fails below, the old ones remain.
        removals = DiagramPictureRemovals(*sub->tree, pictureName, DiagramMapName(diagram));
    }
    QString html;
    QString error;
    // The HTML is built in full before the tree is touched, so an error here needs no undoing in
    // the page.
    if (!DiagramPictureGroup(DataContext(view), diagram, &html, &error)) {
        Prompt::current().messageBox(error, MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    return InsertAtSelection(view, html, removals);
}

} // namespace HtmlModelCommands
