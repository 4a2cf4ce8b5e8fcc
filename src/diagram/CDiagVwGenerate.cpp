// The first content of a new diagram, and the level below a tree's symbol.

#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRelRect.h"
#include "GenerationParams.h"

#include "AtrTypeLookup.h"
#include "CDiagRelType.h"
#include "CDictObj.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "NewDiagramService.h"
#include "OpenViewObj.h"
#include "UndoTransaction.h"

#include "NumberedMessages.h"

#include <QApplication>
#include <QCursor>

namespace {
// Fills a new diagram by generation and adds the next level below a tree's symbol. The diagram
// object does the generating; the view prepares the root, holds m_generationMode set through a
// GenerationScope while it runs, and reports a failure with the pending message text.
// GenerateInitialContent takes the tree or the flow path by the generation kind of the diagram's
// type. Drilling down instead opens a diagram of the selected object, or starts the making of one.
constexpr int32_t AtrRoot = 86;
enum : uint32_t {
    MsgGenerationFailed = 21
};
// Values for m_generationMode while generation runs; GenerationScope puts it back to 0 afterwards.
enum : int {
    GeneratingTree = 1,
    GeneratingFlow = 4
};

// Message 21 with the pending text in parentheses.
void showGenerationFailure()
{
    // With no pending text the argument is an empty string, so the message shows no bare
    // parentheses.
    const QString pending = PendingMsgText();
    ShowMsg1(MsgGenerationFailed,
             Variant::fromString(
                 pending.isEmpty() ? QString() : QStringLiteral("(") + pending + QLatin1Char(')')));
}

// A wait cursor while generation runs, and the view's generation mode.
class GenerationScope
{
public:
    GenerationScope(int &mode, int value) : m_mode(mode)
    {
        m_mode = value;
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    }
    // The mode goes to 0, not to its former value, so scopes on the same view must not be nested.
    ~GenerationScope()
    {
        QApplication::restoreOverrideCursor();
        m_mode = 0;
    }
    // A copy would restore the override cursor a second time, and Qt keeps those cursors on a
    // stack.
    GenerationScope(const GenerationScope &) = delete;
    GenerationScope &operator=(const GenerationScope &) = delete;

private:
    int &m_mode;
};
} // namespace

// Attribute changes are recorded with SetUndo, but no transaction is opened here, unlike in
// OnIncludeLevelBelow.
bool CDiagVw::GenerateInitialContent(CDictObj *root, const GenerationParams &params)
{
    CDiagObj *diag = diagram();
    CProjDoc *doc = projDoc();
    if (!diag || !doc || doc->IsReadOnly())
        return false;
    const auto *type = dynamic_cast<const CDictVwObjType *>(diag->type());
    if (!type)
        return false;
    const CAtrType *rootAtr = ObjAtr(diag, AtrRoot);
    // Drops older pending text, which showGenerationFailure() would otherwise report as the cause.
    ResetMsg();
    bool ok = true;
    if (type->IsGenKind1Or2()) {
        // The tree kinds cannot start without a root object; the other kinds treat it as optional.
        if (!root || !rootAtr)
            return false;
        diag->SetAtrValue(CObj::SetUndo, doc, rootAtr, Variant::fromLong(root->id()));
        // The root's symbol is not added explicitly: once the root attribute is set, the diagram's
        // first symbol is taken to be it.
        const std::vector<CDiagRel *> symbols = diag->symbols();
        CDiagRel *rootSymbol = symbols.empty() ? nullptr : symbols.front();
        if (!rootSymbol)
            return false;
        // The root is snapped before the levels below it are generated, so they start from its
        // final place.
        if (const int step = snapStep()) {
            Rect snapped = rootSymbol->GetRect();
            rootSymbol->SnapRectToGrid(&snapped, true, step);
            rootSymbol->MoveTo(doc, snapped, this);
        }
        Select(rootSymbol, SelClearFirst);
        // The count includes the root: 3 levels ask GenerateTree for 2 more, and 1 leaves the root
        // alone.
        const int levels = params.levels;
        if (levels > 1) {
            GenerationScope scope(m_generationMode, GeneratingTree);
            ok = diag->GenerateTree(this, rootSymbol, levels - 1) != 0;
        }
    } else {
        if (root && rootAtr)
            diag->SetAtrValue(CObj::SetUndo, doc, rootAtr, Variant::fromLong(root->id()));
        // A flow choice outside this range generates nothing and still counts as success.
        if (type->m_genKind == 3 && params.flow >= GenerationParams::FlowChildren
            && params.flow <= GenerationParams::FlowInputOutput) {
            GenerationScope scope(m_generationMode, GeneratingFlow);
            ok = diag->GenerateFlow(this, params.flow, params.activity1, params.diagram1) != 0;
        }
    }
    if (!ok)
        showGenerationFailure();
    // Runs after a failure too, so the view shows whatever was generated before it.
    OnUpdate(nullptr, 0, nullptr);
    return ok;
}

// Only a rectangle whose element has type id 2 or 3 qualifies; a selected line leaves the element
// null and the id 0.
bool CDiagVw::canIncludeLevelBelow() const
{
    if (isReadOnly() || !isTreeDiagram() || m_selection.size() != 1)
        return false;
    const CDiagRel *symbol = m_selection.front()->symbol;
    const CDict *element = symbol && symbol->isKindOf(CDiagRelRect::staticClass())
                               ? symbol->GetShownElement()
                               : nullptr;
    const int32_t typeId = element ? element->typeId() : 0;
    return typeId == 2 || typeId == 3;
}

// Needs canIncludeLevelBelow() to hold, since the selection's first entry is used directly.
void CDiagVw::OnIncludeLevelBelow()
{
    CProjDoc *doc = projDoc();
    CDiagObj *diag = diagram();
    CDiagRel *symbol = m_selection.front()->symbol;
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    ResetMsg();
    int ok = 0;
    {
        // The inner block ends the wait cursor and the mode before a failure message is shown.
        GenerationScope scope(m_generationMode, GeneratingTree);
        ok = diag->GenerateTree(this, symbol, 1);
    }
    if (!ok)
        showGenerationFailure();
    // Also reached after a failure: symbols already generated are kept, not undone.
    trx.end();
    OnUpdate(nullptr, 0, nullptr);
}

// The one selected rectangle's object when it is an activity or a unit.
CDictObj *CDiagVw::drillDownObject() const
{
    if (m_selection.size() != 1)
        return nullptr;
    const CDiagRel *symbol = m_selection.front()->symbol;
    auto *obj = symbol && symbol->isKindOf(CDiagRelRect::staticClass())
                    ? dynamic_cast<CDictObj *>(symbol->GetShownElement())
                    : nullptr;
    const int32_t typeId = obj ? obj->typeId() : 0;
    return typeId == 2 || typeId == 3 ? obj : nullptr;
}

// An existing diagram opens even in a read-only document; only making a new one needs write
// access.
void CDiagVw::OnDrillDown()
{
    CProjDoc *doc = projDoc();
    CDiagObj *diag = diagram();
    CDictObj *obj = drillDownObject();
    if (!doc || !diag || !obj)
        return;
    // The object's diagram of this kind opens; without one the wizard makes it.
    if (!DiagramsOf(doc, obj, diag->type(), diag).empty()) {
        ::OpenViewObj(doc, obj, diag->type(), diag);
        return;
    }
    if (doc->IsReadOnly())
        return;
    NewDiagramPresets presets;
    // The new diagram is preset to this one's type, with the selected object as its root.
    presets.type = diag->type();
    presets.root = obj;
    presets.diagram = diag;
    doc->NewDiagram(presets);
}

void CDiagVw::registerGenerationCommands()
{
    onGuardedCommand(
        CmdIncludeLevelBelow, [this] { return canIncludeLevelBelow(); },
        [this] { OnIncludeLevelBelow(); });
    onGuardedCommand(
        CmdDrillDown, [this] { return drillDownObject() != nullptr; }, [this] { OnDrillDown(); });
}
