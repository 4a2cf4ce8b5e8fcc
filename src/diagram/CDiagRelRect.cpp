#include "CDiagRelRect.h"

#include "CDiagRelLine.h"

#include "Archive.h"
#include "ObList.h"

#include <algorithm>

KALV_IMPLEMENT_SERIAL_VERSIONABLE(CDiagRelRect, CDiagRel, 2)

CDiagRelRect::CDiagRelRect() = default;
CDiagRelRect::~CDiagRelRect() = default;

// Lines met for the first time inside an old rectangle's lists belong to the
// document's object list, which names them again later.
static void readLineList(Archive &ar, std::vector<CDiagRelLine *> &list)
{
    std::vector<std::unique_ptr<CDiagRelLine>> created;
    ObList::readRefs(ar, list, &created);
    for (auto &line : created)
        line.release();
}

void CDiagRelRect::Serialize(Archive &ar)
{
    CDiagRel::Serialize(ar);
    if (ar.isStoring()) {
        ar << m_brushStyle << m_fillColour << m_brushHatch;
        return;
    }
    const uint32_t schema = ar.objectSchema();
    if (schema == 2) {
        ar >> m_brushStyle >> m_fillColour >> m_brushHatch;
    } else if (schema == 0) {
        std::vector<CDiagRelLine *> outgoing;
        std::vector<CDiagRelLine *> incoming;
        std::vector<CDiagRelLine *> dropped;
        readLineList(ar, outgoing);
        readLineList(ar, incoming);
        readLineList(ar, dropped);
        for (CDiagRelLine *line : outgoing)
            AttachLine(line, 1);
        for (CDiagRelLine *line : incoming)
            AttachLine(line, 2);
    }
}

void CDiagRelRect::SerializeBody(Archive &ar)
{
    CDiagRel::SerializeBody(ar);
    if (ar.isStoring())
        ar << m_brushStyle << m_fillColour << m_brushHatch;
    else
        ar >> m_brushStyle >> m_fillColour >> m_brushHatch;
}

void CDiagRelRect::ResetValues()
{
    CDiagRel::ResetValues();
    m_brushStyle = 0;
    m_fillColour = 0x80FFFF;
    m_brushHatch = 4;
}

void CDiagRelRect::AttachLine(CDiagRelLine *line, int role)
{
    std::vector<CDiagRelLine *> *list = role == 1   ? &m_outgoing
                                        : role == 2 ? &m_incoming
                                        : role == 3 ? &m_thirdLines
                                                    : nullptr;
    if (line && list && std::find(list->begin(), list->end(), line) == list->end())
        list->push_back(line);
}

void CDiagRelRect::DetachLine(CDiagRelLine *line)
{
    for (auto *list : {&m_outgoing, &m_incoming, &m_thirdLines})
        list->erase(std::remove(list->begin(), list->end(), line), list->end());
}
