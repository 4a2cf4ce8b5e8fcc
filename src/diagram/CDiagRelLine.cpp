#include "CDiagRelLine.h"

#include "CDiagRelRect.h"
#include "LogPen.h"
#include "SymbolLinks.h"

#include "Archive.h"
#include "ArchiveException.h"

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelLine, CDiagRel, 1)

CDiagRelLine::CDiagRelLine() = default;
CDiagRelLine::~CDiagRelLine() = default;

void CDiagRelLine::setEnd(int role, CDiagRelRect *rect)
{
    CDiagRelRect **end = role == 1 ? &m_source : role == 2 ? &m_target : &m_third;
    if (*end == rect)
        return;
    if (*end) {
        auto &list = role == 1 ? (*end)->m_outgoing
                     : role == 2 ? (*end)->m_incoming
                                 : (*end)->m_thirdLines;
        list.erase(std::remove(list.begin(), list.end(), this), list.end());
    }
    *end = rect;
    m_endIds[role - 1] = rect ? rect->id() : 0;
    if (rect)
        rect->AttachLine(this, role);
}

void CDiagRelLine::attachToEnds()
{
    if (m_source)
        m_source->AttachLine(this, 1);
    if (m_target)
        m_target->AttachLine(this, 2);
    if (m_third)
        m_third->AttachLine(this, 3);
}

void CDiagRelLine::detachFromEnds()
{
    for (CDiagRelRect *rect : {m_source, m_target, m_third}) {
        if (rect)
            rect->DetachLine(this);
    }
}

Rect CDiagRelLine::GetRect() const
{
    Rect r = m_polyline->GetBoundRect();
    for (const auto &label : {m_label1, m_label2}) {
        if (!label)
            continue;
        const Rect l = *label;
        r.left = std::min({r.left, l.left, l.right});
        r.right = std::max({r.right, l.left, l.right});
        r.top = std::max({r.top, l.top, l.bottom});
        r.bottom = std::min({r.bottom, l.top, l.bottom});
    }
    return r;
}

void CDiagRelLine::serializeLabels(Archive &ar)
{
    if (ar.isStoring()) {
        const uint32_t flags = (m_label1 ? 1u : 0u) | (m_label2 ? 2u : 0u);
        ar << flags;
        if (m_label1)
            writeRect(ar, *m_label1);
        if (m_label2)
            writeRect(ar, *m_label2);
        return;
    }
    const uint32_t flags = ar.read<uint32_t>();
    m_label1.reset();
    m_label2.reset();
    if (flags & 1u)
        m_label1 = readRect(ar);
    if (flags & 2u)
        m_label2 = readRect(ar);
}

// The polyline record: class-tagged. A polyline is owned by one line only, so
// one named before (a back-reference) is copied rather than shared.
static std::unique_ptr<CLijnstuk> readPolyline(Archive &ar)
{
    bool isNew = false;
    CLijnstuk *read = ar.readObjectAs<CLijnstuk>(&isNew);
    if (!read)
        return std::make_unique<CLijnstuk>();
    if (!isNew)
        return read->CopyTo();
    return std::unique_ptr<CLijnstuk>(read);
}

void CDiagRelLine::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    if (ar.isStoring()) {
        ar.writeObject(m_polyline.get());
        serializeLabels(ar);
        ar.writeObject(m_source);
        ar.writeObject(m_target);
        ar.writeObject(m_third);
        return;
    }
    m_polyline = readPolyline(ar);
    serializeLabels(ar);
    // Rectangles met for the first time here belong to the document's object
    // list, which names them again later.
    CDiagRelRect **ends[3] = {&m_source, &m_target, &m_third};
    for (int i = 0; i < 3; ++i) {
        *ends[i] = static_cast<CDiagRelRect *>(readListedObject(ar, CDiagRelRect::staticClass()));
        m_endIds[i] = *ends[i] ? (*ends[i])->id() : 0;
    }
}

void CDiagRelLine::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring()) {
        ar.writeObject(m_polyline.get());
        serializeLabels(ar);
        ar << (m_source ? m_source->id() : m_endIds[0])
           << (m_target ? m_target->id() : m_endIds[1])
           << (m_third ? m_third->id() : m_endIds[2]);
        return;
    }
    m_polyline = readPolyline(ar);
    serializeLabels(ar);
    ar >> m_endIds[0] >> m_endIds[1] >> m_endIds[2];
    m_source = m_target = m_third = nullptr;
}

void CDiagRelLine::LinkAfterLoad(CProjDoc *doc)
{
    CDiagRel::LinkAfterLoad(doc);
    attachToEnds();
}

void CDiagRelLine::RelinkOnRestore(CProjDoc *doc)
{
    CDiagRel::RelinkOnRestore(doc);
    CDiagRelRect **ends[3] = {&m_source, &m_target, &m_third};
    for (int i = 0; i < 3; ++i) {
        if (*ends[i] || m_endIds[i] == 0)
            continue;
        CObj *obj = SymbolLinks::FindObject(doc, m_endIds[i]);
        if (obj && obj->isKindOf(CDiagRelRect::staticClass()))
            *ends[i] = static_cast<CDiagRelRect *>(obj);
    }
    attachToEnds();
}

void CDiagRelLine::Delete(int mode, CProjDoc *doc, bool cascade)
{
    if (mode != DeleteCleanUp) {
        detachFromEnds();
        // A deletion that undo may reverse keeps the ends, so that AddToDoc
        // can put the line back into their lists.
        if (mode != DeleteUndo)
            m_source = m_target = m_third = nullptr;
    }
    CDiagRel::Delete(mode, doc, cascade); // may destroy this object
}

void CDiagRelLine::AddToDoc(CProjDoc *doc)
{
    attachToEnds();
    CDiagRel::AddToDoc(doc);
}

void CDiagRelLine::ResetValues()
{
    CDiagRel::ResetValues();
    m_source = m_target = m_third = nullptr;
    m_endIds[0] = m_endIds[1] = m_endIds[2] = 0;
    m_polyline = std::make_unique<CLijnstuk>();
    m_label1.reset();
    m_label2.reset();
}
