/*
 * Carries an embedded item inside a diagram symbol without opening it: loading, saving and copying
 * pass the item's record through, and drawing shows a labelled box. The item pointer, its
 * ownership flag and the cached name belong together and change in setItem and dropItem. The name
 * comes late: a Draw with the project file open goes through readItemName to StorageUserType, and
 * itemName picks what to show from the result.
 */
#include "CDiagRelOle.h"

#include "CDiagRelOleType.h"
#include "CDict.h"
#include "CDictVwObjType.h"
#include "CProjDoc.h"
#include "UndoTransaction.h"
#include "CProjDocItem.h"

#include "GeomUtil.h"

#include "Archive.h"
#include "ArchiveException.h"
#include "CompoundStorage.h"
#include "DcTextLayout.h"
#include "DrawContext.h"
#include "Win1252.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>

KALV_IMPLEMENT_SERIAL(CDiagRelOle, CDiagRel, 0)

namespace {
// Placeholder colours (0x00BBGGRR).
constexpr ColorRef PlaceholderFill = 0xF0F0F0;
constexpr ColorRef PlaceholderLine = 0x808080;
// The text keeps this far from the placeholder's edges.
constexpr int PlaceholderMargin = 30;

// A copy of an item made by writing it and reading it back, as the item's own
// record defines it. Null when the record does not read back.
SerialObject *cloneItem(const SerialObject *item)
{
    try {
        QByteArray bytes;
        {
            // The inner scope ends the writing archive and its buffer before the same bytes are
            // opened for reading.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            Archive ar(&buffer, Archive::Store);
            ar.writeObject(item);
            ar.flush();
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        Archive ar(&buffer, Archive::Load);
        return ar.readObject(item->runtimeClass());
    } catch (const ArchiveException &) {
        return nullptr;
    }
}
} // namespace

CDiagRelOle::CDiagRelOle() = default;

CDiagRelOle::CDiagRelOle(CProjDoc *doc, CObjType *type, const Rect &rect, CDictVwObj *diagram)
    : CDiagRel(doc, type)
{
    m_rect = rect;
    if (doc)
        setId(doc->NewObjId());
    m_pDiagram = diagram;
    if (diagram) {
        insertInDiagram();
        diagram->StampModified(doc, nullptr, SetUndo);
    }
    if (doc)
        doc->AddObj(this);
}

CDiagRelOle::~CDiagRelOle()
{
    dropItem();
}

void CDiagRelOle::dropItem()
{
    // An item held elsewhere is only forgotten. The cached name goes too, and the cleared flag
    // lets Draw ask the storage of whatever item comes next.
    if (m_ownsItem)
        delete m_item;
    m_item = nullptr;
    m_ownsItem = false;
    m_userType.clear();
    m_userTypeRead = false;
}

void CDiagRelOle::setItem(SerialObject *item, bool owned)
{
    // Setting the same item again must not reach dropItem, which would delete an owned item and
    // leave the pointer dangling; only the ownership changes.
    if (item == m_item) {
        m_ownsItem = owned;
        return;
    }
    dropItem();
    m_item = item;
    m_ownsItem = owned;
}

uint32_t CDiagRelOle::itemNumber() const
{
    if (!m_item || !m_item->isKindOf(CProjDocItem::staticClass()))
        return 0;
    return static_cast<const CProjDocItem *>(m_item)->m_number;
}

void CDiagRelOle::serializeOwn(Archive &ar)
{
    if (ar.isStoring()) {
        ar << m_extentX << m_extentY;
        ar.writeObject(m_item);
        return;
    }
    ar >> m_extentX >> m_extentY;
    bool isNew = false;
    // isNew is false when the archive had already read this object for another holder; the symbol
    // then refers to it without owning it, so it is not deleted twice.
    SerialObject *item = ar.readObject(nullptr, &isNew);
    setItem(item, isNew);
}

void CDiagRelOle::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    serializeOwn(ar);
}

void CDiagRelOle::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    serializeOwn(ar);
}

void CDiagRelOle::LinkAfterLoad(CProjDoc *doc)
{
    CDiagRel::LinkAfterLoad(doc);
    // A symbol still without a type after the base's linking takes the first OLE symbol type of
    // its diagram's type whose m_dictType is empty. Without such a match it stays untyped.
    if (m_type || !m_pDiagram || !m_pDiagram->type()
        || !m_pDiagram->type()->isKindOf(CDictVwObjType::staticClass()))
        return;
    const auto *diagType = static_cast<const CDictVwObjType *>(m_pDiagram->type());
    for (CDiagRelType *symbolType : diagType->m_diagSymbolTypes) {
        if (symbolType && symbolType->isKindOf(CDiagRelOleType::staticClass())
            && !symbolType->m_dictType) {
            m_type = symbolType;
            break;
        }
    }
}

void CDiagRelOle::Delete(int mode, CProjDoc *doc, bool cascade)
{
    // Stamped before the base's Delete, after which this object and its links may be gone.
    if (mode == DeleteUndo && doc) {
        if (m_pDiagram)
            m_pDiagram->StampModified(doc, nullptr, SetUndo);
        if (m_pDict)
            m_pDict->StampModified(doc, nullptr, SetUndo);
    }
    // Only a deletion that undo may reverse keeps the item.
    if (mode != DeleteUndo)
        dropItem();
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
}

void CDiagRelOle::ResetValues()
{
    CDiagRel::ResetValues();
    m_extentX = 0;
    m_extentY = 0;
}

QString CDiagRelOle::GetDisplayName(int style) const
{
    const QString diagramName =
        m_pDiagram ? m_pDiagram->GetDisplayName(0) : QStringLiteral("<no diagram>");
    const QString text = QStringLiteral("OLE-object on diagram '%1'").arg(diagramName);
    if (style == 2 && m_type)
        return QStringLiteral("%1 '%2'").arg(m_type->m_name, text);
    return text;
}

CDiagRel *CDiagRelOle::CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram)
{
    // The item is cloned only for a copy made here; a target passed in gets just the extent below.
    if (!target) {
        auto *copy = new CDiagRelOle(doc, m_type, m_rect, nullptr);
        // The copy shares the item's storage, which nothing here changes.
        if (m_item)
            copy->setItem(cloneItem(m_item), true);
        // After setItem, since replacing the item clears both. With them the copy needs no look of
        // its own into the storage.
        copy->m_userType = m_userType;
        copy->m_userTypeRead = m_userTypeRead;
        target = copy;
    }
    CDiagRel::CopySymbol(doc, target, diagram);
    if (target->isKindOf(CDiagRelOle::staticClass())) {
        auto *copy = static_cast<CDiagRelOle *>(target);
        copy->m_extentX = m_extentX;
        copy->m_extentY = m_extentY;
    }
    return target;
}

int CDiagRelOle::SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value)
{
    if (mode != SetUndo || !doc)
        return CDiagRel::SetAtrValue(mode, doc, atr, value);
    // The outer transaction holds the attribute change and the diagram's stamp together, so that
    // they are undone together. An unchanged value leaves the diagram unstamped.
    UndoTransaction trx(doc, this, atr);
    if (trx.refused())
        return 0;
    const int changed = CDiagRel::SetAtrValue(mode, doc, atr, value);
    if (changed && m_pDiagram)
        m_pDiagram->StampModified(doc, nullptr, SetUndo);
    return changed;
}

int CDiagRelOle::ContainsPoint(const Point &p) const
{
    return PtInLogRect(m_rect, p) ? 1 : 0;
}

QString CDiagRelOle::StorageUserType(const CompoundStorage &storage)
{
    // The stream starts with a 28-byte header, then the kind of object as a
    // length-prefixed 8-bit string whose length counts its terminating zero.
    QByteArray bytes;
    // The stream name is written as two literals because C is a hex digit and would otherwise be
    // taken into the \x01 escape.
    if (!storage.isValid()
        || !storage.readStream(QStringLiteral("\x01"
                                              "CompObj"),
                               &bytes))
        return QString();
    constexpr qsizetype HeaderSize = 28;
    if (bytes.size() < HeaderSize + 4)
        return QString();
    uint32_t length = 0;
    std::memcpy(&length, bytes.constData() + HeaderSize, 4);
    length = qFromLittleEndian(length);
    // Subtracting on the side of the stream's size keeps a huge length from wrapping round. A
    // 50-byte stream leaves 50 - 28 - 4 = 18 bytes: a length of 18 passes, 19 gives an empty name.
    if (length == 0 || length > uint32_t(bytes.size() - HeaderSize - 4))
        return QString();
    // This is a view into bytes, so it is decoded while bytes still lives. A length of 6 over
    // "Chart" and its zero byte comes out as "Chart".
    QByteArrayView text(bytes.constData() + HeaderSize + 4, qsizetype(length));
    while (!text.isEmpty() && text.back() == '\0')
        text.chop(1);
    return Win1252::decode(text);
}

void CDiagRelOle::readItemName(const CompoundStorage &projectRoot)
{
    const uint32_t number = itemNumber();
    if (number == 0 || !projectRoot.isValid())
        return;
    // Marked even when the result is empty, so a storage without a usable name is not asked at
    // every paint. The return above leaves the mark unset, and a later paint tries again.
    m_userTypeRead = true;
    m_userType = StorageUserType(projectRoot.storage(CProjDoc::itemStorageName(number)));
}

QString CDiagRelOle::itemName() const
{
    if (!m_item)
        return QString();
    if (!m_userType.isEmpty())
        return m_userType;
    const uint32_t number = itemNumber();
    return number ? CProjDoc::itemStorageName(number) : QStringLiteral("OLE-object");
}

void CDiagRelOle::Draw(DrawContext &dc, bool, Rect *bounds)
{
    if (!m_item)
        return;
    // The kind of object is read once the project's file is open.
    if (!m_userTypeRead && m_pDiagram && m_pDiagram->document())
        readItemName(m_pDiagram->document()->openedRoot());

    const Rect r = NormalizeLogRect(m_rect);
    GrowBounds(bounds, r);
    const DcPen oldPen = dc.selectPen(DcPen(DcPen::Solid, 0, PlaceholderLine));
    const DcBrush oldBrush = dc.selectBrush(DcBrush::solid(PlaceholderFill));
    dc.rectangle(r);

    const DcBkMode oldMode = dc.setBkMode(DcBkMode::Transparent);
    const ColorRef oldColor = dc.setTextColor(0);
    // With y pointing up, the margin is taken off the top and added to the bottom. A box 60 units
    // wide has nothing left between its margins (30 to 30) and gets no text.
    Rect textRect(r.left + PlaceholderMargin, r.top - PlaceholderMargin,
                  r.right - PlaceholderMargin, r.bottom + PlaceholderMargin);
    if (textRect.right > textRect.left && textRect.top > textRect.bottom)
        dc.drawText(itemName(), textRect, DcText::Center | DcText::WordBreak | DcText::NoPrefix);
    dc.setTextColor(oldColor);
    dc.setBkMode(oldMode);
    dc.selectBrush(oldBrush);
    dc.selectPen(oldPen);
}

void CDiagRelOle::OnOpen(SymbolView *) {}
