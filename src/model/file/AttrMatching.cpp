/*
 * Pairs the user-defined attributes stored in a project file with those the type has now.
 * MatchStoredUserAtrs makes the exact matches and reports what is left over; AtrMatchSession then
 * lets the rest be matched by hand or marked for creation, and accept hands over the outcome. The
 * session works directly on the caller's record list, so that list must outlive it and must not be
 * changed from outside meanwhile. Its lines refer to records, creations and each other by
 * position.
 */
#include "AttrMatching.h"

#include "CAtrType.h"
#include "CObjType.h"

#include <QSet>

namespace {
class GiveUpChooser : public AtrMatchChooser
{
public:
    bool chooseMatches(CObjType *, AtrTranslationList &, std::vector<AtrCreation> &) override
    {
        return false;
    }
};

QString atrName(const CAtrType *atr)
{
    if (!atr)
        return QString();
    // The row heading is the label shown; the code stands in when there is none.
    return atr->m_rowHead.isEmpty() ? atr->m_code : atr->m_rowHead;
}
} // namespace

AtrMatchChooser &AtrMatchChooser::defaultChooser()
{
    static GiveUpChooser chooser;
    return chooser;
}

std::vector<CAtrType *> UserAtrsOf(const CObjType *type)
{
    std::vector<CAtrType *> out;
    if (!type)
        return out;
    for (CAtrType *atr : type->m_atrTypes) {
        if (atr && atr->isUserDefined())
            out.push_back(atr);
    }
    return out;
}

AtrMatchResult MatchStoredUserAtrs(CObjType *type, const AtrTranslationList &stored)
{
    AtrMatchResult result;
    const std::vector<CAtrType *> current = UserAtrsOf(type);
    QSet<const CAtrType *> used;
    std::vector<int> positions; // current position of each matched entry, in stored order
    // Each stored entry yields one record in stored order. If the file lists A and B and the type
    // has A and C, A is matched, B stays without a current attribute and sets mismatched, and C is
    // appended below and sets extended.
    for (const AtrTranslation &entry : stored) {
        AtrTranslation rec = entry;
        rec.objType = type;
        rec.current = nullptr;
        rec.chosen = nullptr;
        for (size_t i = 0; i < current.size(); ++i) {
            CAtrType *atr = current[i];
            // One current attribute takes the values of one stored entry only.
            if (!used.contains(atr) && atr->m_id == entry.storedId
                && atr->m_dataType == entry.storedDataType && atr->m_code == entry.name) {
                rec.current = atr;
                used.insert(atr);
                positions.push_back(int(i));
                break;
            }
        }
        if (!rec.current)
            result.mismatched = true;
        result.records.push_back(rec);
    }
    for (CAtrType *atr : current) {
        if (used.contains(atr))
            continue;
        AtrTranslation rec;
        rec.objType = type;
        rec.name = atr->m_code;
        rec.storedId = atr->m_id;
        // Data type 0 marks that the file holds no value; fillLists recognises these records by it
        // and offers them on the left.
        rec.storedDataType = 0;
        rec.current = atr;
        result.records.push_back(rec);
        result.extended = true;
    }
    // Only a step backwards counts as another order: positions 0, 2, 1 set the flag, while 0, 2
    // with a gap do not.
    for (size_t i = 1; i < positions.size(); ++i) {
        if (positions[i] < positions[i - 1])
            result.reordered = true;
    }
    return result;
}

// ---- AtrMatchSession --------------------------------------------------------

AtrMatchSession::AtrMatchSession(CObjType *type, AtrTranslationList &records)
    : m_type(type), m_records(records)
{
    fillLists();
}

void AtrMatchSession::fillLists()
{
    m_left.clear();
    m_right.clear();
    // A record with both a current attribute and a stored data type is settled and appears in
    // neither list.
    for (int i = 0; i < int(m_records.size()); ++i) {
        const AtrTranslation &rec = m_records[size_t(i)];
        if (!rec.current)
            m_right.push_back({i, -1});
        else if (rec.storedDataType == 0)
            m_left.push_back({i, -1});
    }
    // Creations stand behind the attribute lines, so their left line differs from their index in
    // m_creations. The match is found again through the source record.
    for (int c = 0; c < int(m_creations.size()); ++c) {
        m_left.push_back({-1, c});
        for (RightLine &line : m_right) {
            if (line.record == m_creations[size_t(c)].sourceRecord)
                line.match = int(m_left.size()) - 1;
        }
    }
    // The old selections were positions in the lists just replaced.
    m_leftSel = -1;
    m_rightSel = -1;
}

QString AtrMatchSession::rightText(int line) const
{
    if (line < 0 || line >= rightCount())
        return QString();
    const RightLine &r = m_right[size_t(line)];
    const AtrTranslation &rec = m_records[size_t(r.record)];
    if (r.match < 0)
        return rec.name;
    const LeftLine &l = m_left[size_t(r.match)];
    if (l.creation >= 0)
        return rec.name + QStringLiteral(" (to new attr.)");
    // A stored "Colour" matched to an attribute labelled "Shade" reads "Colour (to Shade)".
    return rec.name + QStringLiteral(" (to ") + leftText(r.match) + QStringLiteral(")");
}

QString AtrMatchSession::leftText(int line) const
{
    if (line < 0 || line >= leftCount())
        return QString();
    const LeftLine &l = m_left[size_t(line)];
    if (l.creation >= 0)
        return m_creations[size_t(l.creation)].name;
    return atrName(m_records[size_t(l.record)].current);
}

int AtrMatchSession::matchOf(int rightLine) const
{
    if (rightLine < 0 || rightLine >= rightCount())
        return -1;
    return m_right[size_t(rightLine)].match;
}

void AtrMatchSession::select(int leftLine, int rightLine)
{
    // A line out of range counts as no selection, which lets the methods below use any selection
    // from 0 up as an index unchecked.
    m_leftSel = leftLine >= 0 && leftLine < leftCount() ? leftLine : -1;
    m_rightSel = rightLine >= 0 && rightLine < rightCount() ? rightLine : -1;
}

void AtrMatchSession::clearLeftSelection()
{
    m_leftSel = -1;
}

bool AtrMatchSession::canMatch() const
{
    if (m_rightSel < 0 || m_leftSel < 0 || m_right[size_t(m_rightSel)].match >= 0)
        return false;
    // A line marked for creation already belongs to the stored attribute it was made from.
    if (m_left[size_t(m_leftSel)].creation >= 0)
        return false;
    // A current attribute takes the values of one stored attribute at most.
    for (const RightLine &line : m_right) {
        if (line.match == m_leftSel)
            return false;
    }
    return true;
}

bool AtrMatchSession::canCreate() const
{
    // The left selection must be empty here while canMatch needs one, so matching and creating are
    // never possible at the same time.
    return m_rightSel >= 0 && m_right[size_t(m_rightSel)].match < 0 && m_leftSel < 0;
}

bool AtrMatchSession::match()
{
    if (!canMatch())
        return false;
    RightLine &r = m_right[size_t(m_rightSel)];
    AtrTranslation &rec = m_records[size_t(r.record)];
    // From here until accept two records point at the same attribute: the stored one and the one
    // from the left list.
    rec.current = m_records[size_t(m_left[size_t(m_leftSel)].record)].current;
    rec.chosen = rec.current;
    r.match = m_leftSel;
    return true;
}

bool AtrMatchSession::createNew()
{
    if (!canCreate())
        return false;
    RightLine &r = m_right[size_t(m_rightSel)];
    const AtrTranslation &rec = m_records[size_t(r.record)];
    AtrCreation c;
    c.objType = m_type;
    c.name = rec.name;
    c.storedId = rec.storedId;
    c.storedDataType = rec.storedDataType;
    c.sourceRecord = r.record;
    m_creations.push_back(c);
    m_left.push_back({-1, int(m_creations.size()) - 1});
    r.match = int(m_left.size()) - 1;
    return true;
}

void AtrMatchSession::reset()
{
    // Creations must go and the records must lose their current attributes before fillLists runs;
    // it would otherwise list the creations again and leave matched records out of the right list.
    m_creations.clear();
    for (const RightLine &line : m_right) {
        AtrTranslation &rec = m_records[size_t(line.record)];
        rec.current = nullptr;
        rec.chosen = nullptr;
    }
    fillLists();
}

bool AtrMatchSession::hasUnmatched() const
{
    // Being marked for creation counts as matched, as such a line also has a left line.
    for (const RightLine &line : m_right) {
        if (line.match < 0)
            return true;
    }
    return false;
}

void AtrMatchSession::accept(std::vector<AtrCreation> &toCreate)
{
    // A left record whose attribute now takes stored values is dropped, or the attribute would
    // have two records. Left lines that are creations have no record to drop.
    std::vector<bool> drop(m_records.size(), false);
    for (const RightLine &line : m_right) {
        if (line.match >= 0 && m_left[size_t(line.match)].record >= 0)
            drop[size_t(m_left[size_t(line.match)].record)] = true;
    }
    // Dropping moves later records forward, so creations need new positions. With four records,
    // record 1 matched to record 2 and a creation made from record 3, the new positions are 0, 1,
    // -1, 2 and the creation's source becomes 2.
    std::vector<int> newIndex(m_records.size(), -1);
    AtrTranslationList kept;
    for (size_t i = 0; i < m_records.size(); ++i) {
        if (drop[i])
            continue;
        newIndex[i] = int(kept.size());
        kept.push_back(m_records[i]);
    }
    m_records = std::move(kept);
    for (AtrCreation &c : m_creations) {
        // A source is a right-hand record and those are never dropped, so its new position is
        // valid. Entries already in toCreate are kept.
        c.sourceRecord = c.sourceRecord >= 0 ? newIndex[size_t(c.sourceRecord)] : -1;
        toCreate.push_back(c);
    }
    m_creations.clear();
    fillLists();
}
