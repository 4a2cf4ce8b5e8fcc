// The editor's selection: which symbols are selected, hit tests of points
// and rectangles, and the selection other views ask for.
#include "CDiagVw.h"

#include "CDiagObj.h"
#include "CDiagRel.h"
#include "CDiagRelLine.h"
#include "CDiagRelSim.h"

#include "CDict.h"
#include "CProjDoc.h"

#include "StatusSink.h"

#include <algorithm>

namespace {

// Symbols of this kind cannot be selected: Select turns them away, whoever asks.
bool isSimple(const CDiagRel *symbol)
{
    return symbol->isKindOf(CDiagRelSim::staticClass());
}

} // namespace

// Adds a symbol to the selection, or with null just carries out the flags. Each entry is allocated
// on its own, so the returned pointer survives further additions, but not the removal of that
// entry.
CDiagVw::SelEntry *CDiagVw::Select(CDiagRel *symbol, int flags)
{
    // Comes before the flags are looked at, so a click on such a symbol neither clears the
    // selection nor changes the properties shown.
    if (symbol && isSimple(symbol))
        return nullptr;
    if (flags & SelClearFirst)
        Deselect(nullptr);
    CProjDoc *doc = projDoc();
    // Without a symbol the properties follow the diagram. This also runs for a symbol that is
    // already selected.
    if ((flags & SelMakeCurrent) && doc)
        doc->SyncProps(symbol ? static_cast<CObj *>(symbol) : diagram());
    if (!symbol)
        return nullptr;
    // Keeps the selection free of duplicates, so Deselect need remove only one entry.
    if (SelEntry *entry = FindSelEntry(symbol))
        return entry;
    if (flags & SelShowInStatus)
        showSelectedInStatus(symbol);
    auto entry = std::make_unique<SelEntry>();
    entry->symbol = symbol;
    entry->saved = symbol->GetRect();
    entry->tracker = CDiagTracker(symbol, CDiagTracker::ResizeOutside);
    // The tracker takes its geometry from the symbol first, then its handle size from the current
    // zoom; RefreshTrackers repeats both steps.
    entry->tracker.SetupFromElement(*this);
    entry->tracker.UpdateHandleSize(objectScale());
    m_selection.push_back(std::move(entry));
    InvalidateElement(symbol);
    viewport()->update();
    return m_selection.back().get();
}

// Null drops the whole selection. The symbols are invalidated before their entries go, as the
// entries are what names them. A symbol that is not selected changes nothing.
void CDiagVw::Deselect(CDiagRel *symbol)
{
    if (!symbol) {
        for (const auto &entry : m_selection)
            InvalidateElement(entry->symbol);
        m_selection.clear();
    } else {
        const auto it = std::find_if(m_selection.begin(), m_selection.end(),
                                     [symbol](const auto &e) { return e->symbol == symbol; });
        if (it == m_selection.end())
            return;
        InvalidateElement(symbol);
        m_selection.erase(it);
    }
    viewport()->update();
}

CDiagVw::SelEntry *CDiagVw::FindSelEntry(const CDiagRel *symbol) const
{
    for (const auto &entry : m_selection) {
        if (entry->symbol == symbol)
            return entry.get();
    }
    return nullptr;
}

// Returns a copy in order of selection, the latest last, so a caller may change the selection
// while looping over it.
std::vector<CDiagRel *> CDiagVw::GetSelectedSymbols() const
{
    std::vector<CDiagRel *> symbols;
    for (const auto &entry : m_selection)
        symbols.push_back(entry->symbol);
    return symbols;
}

int CDiagVw::lineHitTolerance() const
{
    const int zoom = objectScale();
    // The zoom is a percentage. Multiplying before dividing keeps the precision: a handle size of
    // 7 at zoom 150 would give 1050 / 100 = 10.
    return CDiagRelLine::HitTolerance(mapping(), zoom, CDiagTracker::AppHandleSize * zoom / 100);
}

// Selected symbols can be asked first, since their handles and labels may stick out beyond the
// symbol or lie under another. Symbols in skip or skipList are passed over in both searches.
CDiagRel *CDiagVw::HitTestSymbols(const Point &logical, bool trackersFirst, const CDiagRel *skip,
                                  const std::vector<CDiagRel *> *skipList) const
{
    const int tolerance = lineHitTolerance();
    const auto skipped = [&](const CDiagRel *symbol) {
        return symbol == skip
               || (skipList
                   && std::find(skipList->begin(), skipList->end(), symbol) != skipList->end());
    };
    const auto contains = [&](const CDiagRel *symbol) {
        // Lines are too thin to hit exactly, so they get the tolerance; other symbols are tested
        // as they are.
        if (auto *line = dynamic_cast<const CDiagRelLine *>(symbol))
            return line->ContainsPoint(logical, tolerance) != 0;
        return symbol->ContainsPoint(logical) != 0;
    };
    if (trackersFirst) {
        const Point device = LPtoDP(logical);
        for (const auto &entry : m_selection) {
            if (skipped(entry->symbol))
                continue;
            // The tracker's tests take device coordinates and contains() logical ones. Handle 0 is
            // a hit as well, hence the comparison with >= 0.
            if (contains(entry->symbol) || entry->tracker.HitTest(device) >= 0
                || entry->tracker.HitLabel(device) >= 0)
                return entry->symbol;
        }
    }
    const CDiagObj *diag = diagram();
    if (!diag)
        return nullptr;
    // What the user sees on top is hit first: lines lie over the symbols
    // they join, the other symbols are searched from the top down.
    const std::vector<CDiagRel *> symbols = diag->symbols();
    for (bool lines : {true, false}) {
        // The last symbol in the diagram's list counts as the topmost.
        for (auto it = symbols.rbegin(); it != symbols.rend(); ++it) {
            CDiagRel *symbol = *it;
            if (symbol->IsLineSymbol() == lines && !skipped(symbol) && contains(symbol))
                return symbol;
        }
    }
    return nullptr;
}

// With keep the symbols found are added to the selection, otherwise they replace it, and a
// rectangle that hits nothing leaves it empty.
void CDiagVw::SelectInRect(const Rect &device, bool keep)
{
    if (!keep)
        Select(nullptr, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
    const CDiagObj *diag = diagram();
    if (!diag)
        return;
    const Rect logical = DPtoLP(device);
    for (CDiagRel *symbol : diag->symbols()) {
        // No flags, so each hit adds to those before it and the properties are not switched for
        // every symbol.
        if (symbol->HitsRect(logical))
            Select(symbol, 0);
    }
}

// The object may be a symbol or the element a symbol shows; the first match in the diagram's order
// wins. A diagram or an object not shown here leaves the selection alone.
void CDiagVw::SelectObjectOf(SerialObject *object)
{
    auto *obj = dynamic_cast<CObj *>(object);
    const CDiagObj *diag = diagram();
    if (!obj || !diag || obj->isKindOf(CDiagObj::staticClass()))
        return;
    for (CDiagRel *symbol : diag->symbols()) {
        if (symbol == obj || symbol->GetShownElement() == obj) {
            Select(symbol, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
            return;
        }
    }
}

// A symbol loses its own entry; any other element loses the entries of all symbols that show it.
// Returns 1 when something was removed, otherwise 0.
int CDiagVw::ForgetObject(CObj *element)
{
    const bool symbol = element && element->isKindOf(CDiagRel::staticClass());
    const auto forgotten =
        std::remove_if(m_selection.begin(), m_selection.end(), [&](const auto &e) {
            return symbol ? e->symbol == element : e->symbol->GetShownElement() == element;
        });
    if (forgotten == m_selection.end())
        return 0;
    m_selection.erase(forgotten, m_selection.end());
    viewport()->update();
    return 1;
}

// Null is ignored here, whereas Select would clear the selection for it.
void CDiagVw::selectInTheWay(CDiagRel *symbol)
{
    if (symbol)
        Select(symbol, SelClearFirst | SelCloseInPlace | SelMakeCurrent);
}

void CDiagVw::forgetSymbol(CDiagRel *symbol)
{
    ForgetObject(symbol);
}

void CDiagVw::RefreshTrackers()
{
    for (const auto &entry : m_selection) {
        entry->tracker.SetupFromElement(*this);
        entry->tracker.UpdateHandleSize(objectScale());
    }
    viewport()->update();
}

void CDiagVw::showSelectedInStatus(const CDiagRel *symbol) const
{
    const CDict *element = symbol->GetShownElement();
    StatusSink *sink = StatusSink::current();
    if (!element || !sink)
        return;
    // An element without a name leaves the status text as it was, rather than showing a bare
    // "Selected object".
    const QString name = element->GetDisplayName(2);
    if (name.isEmpty())
        return;
    sink->setStatusText(
        QStringLiteral("Selected ")
        + (symbol->IsLineSymbol() ? QStringLiteral("relation ") : QStringLiteral("object "))
        + name);
}

// The condition is a plain function pointer, so a lambda with captures cannot be passed. Without
// SelMakeCurrent the properties shown stay as they are.
void CDiagVw::selectAllWhere(bool (*wanted)(const CDiagRel *))
{
    Select(nullptr, SelClearFirst | SelCloseInPlace);
    if (const CDiagObj *diag = diagram()) {
        for (CDiagRel *symbol : diag->symbols()) {
            if (wanted(symbol))
                Select(symbol, 0);
        }
    }
}
