/*
 * Runs the new-diagram wizard and builds what it chose. The presets are completed with a type, the
 * sheet is shown or finished at once, and its answers are read from the first page, with the
 * matrix choices and generation parameters coming from the sheet itself. Everything that changes
 * the document then happens inside one undo transaction, which is closed before the other views
 * are told. An exception on the way takes the changes back and ends in a message and a null
 * result.
 */
#include "NewDiagramRunner.h"
#include "MessageIds.h"

#include "CListVw.h"
#include "CMatObj.h"
#include "CMatVw.h"
#include "CNewDiagWiz1.h"
#include "CPropSht3.h"

#include "CDiagObj.h"
#include "CDiagVw.h"

#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CDrawTech.h"
#include "CMatObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"
#include "TypeId.h"

#include "NumberedMessages.h"

#include "ChildFrame.h"
#include "Prompt.h"

#include <QApplication>

#include <exception>

namespace {

// Without a type: the first diagram type rooted at the root's type, else the
// flow diagram.
CObjType *defaultType(const CDictObj *root)
{
    // The root's type must be exactly the diagram type's m_refType; included types are not
    // considered. The first hit in dictionary order wins.
    if (root) {
        for (const auto &owned : TypeDictionary::current().ObjTypeList) {
            const auto *type = dynamic_cast<const CDiagObjType *>(owned.get());
            if (type && type->m_refType && type->m_refType == root->type())
                return owned.get();
        }
    }
    return FindObjTypeById(TypeId::FlowDiagram);
}
// The rows of the project's object list, in their order; none without one.
std::vector<CObj *> listedObjects(const CProjDoc *doc)
{
    const CListVw *list = CListVw::listViewOf(doc);
    return list ? list->rowsModel()->rows() : std::vector<CObj *>();
}
} // namespace

CDictVwObj *NewDiagramRunner::newDiagram(CProjDoc *doc, const NewDiagramPresets &presets)
{
    if (!doc || doc->IsReadOnly())
        return nullptr;
    // Copied because the caller's presets are const and the type may have to be filled in.
    NewDiagramPresets p = presets;
    if (!p.type)
        p.type = defaultType(p.root);
    CPropSht3 sheet(doc, p, listedObjects(doc), QApplication::activeWindow());
    sheet.restart();
    const bool finished = p.finishAtOnce ? sheet.finishNow()
                                         : Prompt::current().runDialog(sheet) == QDialog::Accepted;
    if (!finished)
        return nullptr;

    const CNewDiagWiz1 *first = sheet.first();
    CObjType *type = first->type();
    if (!type)
        return nullptr;
    // Opened only after the wizard has finished and a type is known, so a cancelled wizard never
    // starts a step.
    UndoTransaction trx(doc);
    if (trx.refused())
        return nullptr;
    bool closed = false;
    try {
        // Stays null when neither choice applies or the diagram type names no m_refType; the
        // content is then generated without a root. The matrix branch does not use it.
        CDictObj *root = nullptr;
        if (first->rootChoice() == CNewDiagWiz1::ExistingRoot) {
            root = first->root();
        } else if (first->rootChoice() == CNewDiagWiz1::NewRoot) {
            const auto *diagType = dynamic_cast<const CDiagObjType *>(type);
            // A new root is named as the wizard proposed it.
            if (diagType && diagType->m_refType)
                root = new CDictObj(doc, diagType->m_refType, first->newRootName());
        }
        CDictVwObj *made = nullptr;
        if (type->isKindOf(CMatObjType::staticClass())) {
            auto *matrix = new CMatObj(doc, type, first->name());
            // The choices are put in before the view opens, so the view finds a matrix that is
            // already set up.
            matrix->InitFromWizard(sheet.matrixChoices());
            made = matrix;
            CMatVw::OpenViewObj(doc, matrix);
        } else {
            auto *diagram = new CDiagObj(doc, type, first->name());
            if (CDrawTech *tech = FindDrawTechById(first->drawTechId()))
                diagram->setDrawTech(tech);
            made = diagram;
            // The content is generated through the view, so it needs an opened one, and it runs
            // before trx.end() so that undoing the step removes the content together with the
            // diagram.
            if (CDiagVw *view = CDiagVw::OpenViewObj(doc, diagram))
                view->GenerateInitialContent(root, sheet.generationParams());
        }
        trx.end();
        // Tells the handler below which way to undo: undoOwn while the step is open, UndoTrx by
        // its id once it has closed. It must be set directly after end().
        closed = true;
        doc->UpdateAllViews(nullptr, 0, nullptr);
        if (CDictVw *view = CDictVw::viewOf(made)) {
            if (ChildFrame *frame = view->GetParentFrame())
                frame->ActivateFrame();
        }
        return made;
    } catch (const std::exception &) {
        // The new diagram goes again, also when showing it failed after its
        // step had closed (that step is then the newest).
        if (!closed)
            trx.undoOwn();
        else if (trx.ownsTrx())
            doc->UndoTrx(trx.id(), false);
        ShowMsg(MessageId::Unexpected);
        return nullptr;
    }
}
