// The layout part of the comparison: the symbols of two diagrams, the row and
// column headers of two matrices.
#include "DiffComparer.h"

#include "DiffLayout.h"
#include "TypeId.h"

#include <CDiagRel.h>
#include <CDiagRelCol.h>
#include <CDiagRelLine.h>
#include <CDiagRelOle.h>
#include <CDiagRelRect.h>
#include <CMatObj.h>

#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictVwObj.h>
#include <CLijnstuk.h>
#include <CObjType.h>

#include <Archive.h>
#include <ArchiveException.h>
#include <Variant.h>

#include <QBuffer>
#include <QMultiHash>

#include <algorithm>

namespace {
// Tested against an attribute's m_bin; textBlockDiffers skips the attributes that carry it.
constexpr uint32_t AtrFlagNotCompared = 0x100;

// Gives a default Variant when the object has no such attribute.
Variant valueOf(const CObj *obj, int32_t atrId)
{
    Variant value;
    if (const CAtrType *atr = ObjAtr(obj, atrId))
        obj->GetAtrValue(atr, value);
    return value;
}

bool datesDiffer(const CObj *a, const CObj *b)
{
    return !(a->GetCreatedDate() == b->GetCreatedDate())
           || !(a->GetModifiedDate() == b->GetModifiedDate());
}

// The explicit settings, template, shape and the graphic attributes that
// a's own-flags mark (the fill colour only for rectangles).
bool settingsDiffer(const CDiagRel *a, const CDiagRel *b, bool dates)
{
    if (dates && datesDiffer(a, b))
        return true;
    // Once the flags are known to be equal, testing a's own-flags below speaks for both symbols.
    if (a->m_flags != b->m_flags)
        return true;
    for (int32_t id : {int32_t(CDiagRel::AtrLayTempl), int32_t(CDiagRel::AtrShape)}) {
        if (!(valueOf(a, id) == valueOf(b, id)))
            return true;
    }
    const struct
    {
        int32_t atr;
        uint32_t flag;
    } graphic[] = {
        {CDiagRel::AtrShadow, CDiagRel::OwnShadow},
        {CDiagRel::AtrLineWidth, CDiagRel::OwnLineWidth},
        {CDiagRel::AtrLineColour, CDiagRel::OwnLineColour},
        {CDiagRel::AtrFillColour, CDiagRel::OwnFillColour},
    };
    // A graphic attribute counts only when its own-flag is set. With OwnLineWidth alone set, the
    // line widths are compared and differing shadows or colours are ignored.
    for (const auto &g : graphic) {
        if (g.atr == CDiagRel::AtrFillColour && a->IsLineSymbol())
            continue;
        if ((a->m_flags & g.flag) && !(valueOf(a, g.atr) == valueOf(b, g.atr)))
            return true;
    }
    return false;
}

// Pairs the lines by position, so the order of the lists matters. The size check comes first
// because b is indexed by a's positions.
bool linesDiffer(std::span<CDiagRelLine *const> a, std::span<CDiagRelLine *const> b, bool dates)
{
    if (a.size() != b.size())
        return true;
    for (size_t i = 0; i < a.size(); ++i) {
        if (settingsDiffer(a[i], b[i], dates) || !a[i]->polyline().IsEqual(b[i]->polyline()))
            return true;
    }
    return false;
}

// Text blocks carry their text as attributes: they are compared by value.
bool textBlockDiffers(const CDictObj *a, const CDictObj *b, bool dates)
{
    // The attributes of a's type are read from both objects. That fits because the caller passes a
    // counterpart, which was found under the same type id.
    for (const CAtrType *atr : a->type()->m_atrTypes) {
        if (!atr || (atr->m_bin & AtrFlagNotCompared) || atr->m_dataType == CAtrType::DtPointer)
            continue;
        // These two attributes count only when the dates are compared too.
        if ((atr->m_id == 56 || atr->m_id == 57) && !dates)
            continue;
        Variant va, vb;
        a->GetAtrValue(atr, va);
        b->GetAtrValue(atr, vb);
        if (!(va == vb))
            return true;
    }
    return false;
}

// Whether an embedded item of the other diagram, not yet paired, stands at
// the same place with the same bytes; it is paired with this one then, so
// that two equal items never both match the same one.
bool olePairMatches(const CDiagRel *a, const std::vector<CObj *> &others,
                    std::vector<const CObj *> *paired)
{
    // Without bytes there is nothing to compare, so the item counts as unmatched and symbolsDiffer
    // reports a difference.
    const QByteArray mine = EmbeddedItemBytes(a);
    if (mine.isNull())
        return false;
    for (const CObj *other : others) {
        const auto *ole = dynamic_cast<const CDiagRelOle *>(other);
        // The bytes are written out last, only for a candidate at the same place that is still
        // free. If two equal items of the source face one such item in the target, the first takes
        // it and the second finds no match.
        if (ole && ole->m_rect == a->m_rect
            && std::find(paired->begin(), paired->end(), other) == paired->end()
            && EmbeddedItemBytes(ole) == mine) {
            paired->push_back(other);
            return true;
        }
    }
    return false;
}
} // namespace

QByteArray EmbeddedItemBytes(const CDiagRel *symbol)
{
    const auto *ole = dynamic_cast<const CDiagRelOle *>(symbol);
    if (!ole || !ole->item())
        return {};
    try {
        QByteArray bytes("");
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        Archive ar(&buffer, Archive::Store);
        ar.writeObject(ole->item());
        // Pushes what the archive still holds into the buffer before the bytes are returned.
        ar.flush();
        return bytes;
    } catch (const ArchiveException &) {
        // A failed write looks the same to the caller as a symbol without an item.
        return {};
    }
}

// Answers 16 for a difference and 0 for none. The sizes are compared first because the walks below
// start from the source's elements: with 3 elements against 4, a surplus symbol in the target
// could otherwise go unnoticed.
int32_t DiffComparer::compareLayout(const CDictVwObj *s, const CDictVwObj *t) const
{
    if (s->m_elements.size() != t->m_elements.size())
        return 16;
    const bool differ =
        s->isKindOf(CMatObj::staticClass()) ? matrixHeadersDiffer(s, t) : symbolsDiffer(s, t);
    return differ ? 16 : 0;
}

bool DiffComparer::symbolsDiffer(const CDictVwObj *s, const CDictVwObj *t) const
{
    const bool dates = m_params.checkDates;
    // One object may be shown by several symbols of a diagram, so each key can hold more than one.
    QMultiHash<const CDict *, const CDiagRel *> targetByShown;
    for (const CObj *element : t->m_elements) {
        const auto *symbol = dynamic_cast<const CDiagRel *>(element);
        if (symbol && !symbol->IsLineSymbol() && symbol->GetShownElement())
            targetByShown.insert(symbol->GetShownElement(), symbol);
    }
    std::vector<const CObj *> pairedItems;
    for (const CObj *element : s->m_elements) {
        const auto *symbol = dynamic_cast<const CDiagRel *>(element);
        // Lines are not matched on their own; they are compared below through the lists of the
        // rectangles they belong to.
        if (!symbol || symbol->IsLineSymbol())
            continue;
        if (symbol->isKindOf(CDiagRelOle::staticClass())) {
            if (!olePairMatches(symbol, t->m_elements, &pairedItems))
                return true;
            continue;
        }
        // A symbol that shows no dictionary object is not compared further; it counts only in the
        // number of elements.
        const auto *shown = dynamic_cast<const CDictObj *>(symbol->GetShownElement());
        if (!shown)
            continue;
        // The target's symbols are looked up by the counterpart, since the shown object itself
        // belongs to the source project. Without a counterpart no symbol of the target can show
        // it.
        const CDictObj *cp = m_target.counterpart(shown);
        if (!cp)
            return true;
        if (cp->typeId() == TypeId::TextBlock && textBlockDiffers(shown, cp, dates))
            return true;
        const CDiagRel *partner = nullptr;
        // The partner must show the counterpart in exactly the same rectangle. If the target shows
        // the object twice, the one at the same place is taken; a symbol that was moved or resized
        // finds none and counts as a difference.
        for (const CDiagRel *candidate : targetByShown.values(cp)) {
            if (candidate->m_rect == symbol->m_rect)
                partner = candidate;
        }
        if (!partner || settingsDiffer(symbol, partner, dates))
            return true;
        // Only rectangles have line lists; for other symbols a cast gives null and the lines are
        // skipped.
        const auto *a = dynamic_cast<const CDiagRelRect *>(symbol);
        const auto *b = dynamic_cast<const CDiagRelRect *>(partner);
        if (a && b
            && (linesDiffer(a->m_outgoing, b->m_outgoing, dates)
                || linesDiffer(a->m_incoming, b->m_incoming, dates)
                || linesDiffer(a->m_thirdLines, b->m_thirdLines, dates)))
            return true;
    }
    return false;
}

bool DiffComparer::matrixHeadersDiffer(const CDictVwObj *s, const CDictVwObj *t) const
{
    // Columns and rows are compared in separate passes, each in list order, so it does not matter
    // how the two are mixed in m_elements.
    for (int32_t orientation : {1, 0}) {
        std::vector<const CDiagRelCol *> theirs;
        for (const CObj *element : t->m_elements) {
            const auto *col = dynamic_cast<const CDiagRelCol *>(element);
            if (col && col->m_isColumn == orientation)
                theirs.push_back(col);
        }
        size_t next = 0;
        for (const CObj *element : s->m_elements) {
            const auto *col = dynamic_cast<const CDiagRelCol *>(element);
            if (!col || col->m_isColumn != orientation)
                continue;
            // The source has more headers of this orientation. With columns A and B against A
            // alone, B arrives with next at 1 and a list of size 1.
            if (next >= theirs.size())
                return true;
            const CDiagRelCol *partner = theirs[next++];
            const auto *a = dynamic_cast<const CDictObj *>(col->GetShownElement());
            const auto *b = dynamic_cast<const CDictObj *>(partner->GetShownElement());
            // Two headers without an object are equal; the pointers differ here only when just one
            // of them is null.
            if (!a || !b) {
                if (a != b)
                    return true;
                continue;
            }
            // ObjKey::of fills only the part the type is keyed by and leaves the other at its
            // default, so both parts can be compared for either sort of type.
            if (a->type() != b->type()
                || !(ObjKey::of(a).number == ObjKey::of(b).number
                     && ObjKey::of(a).text == ObjKey::of(b).text))
                return true;
        }
    }
    return false;
}
