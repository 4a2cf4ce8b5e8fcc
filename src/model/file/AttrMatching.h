#pragma once

#include "AtrTranslation.h"

#include <QString>

#include <cstdint>
#include <vector>

class CAtrType;
class CObjType;

// A stored user-defined attribute the user wants created in the dictionary:
// its stored name, id and data type, and the position of its stored record in
// the type's translation list (which will read its values into the new
// attribute).
struct AtrCreation
{
    CObjType *objType = nullptr;
    QString name;
    int32_t storedId = 0;
    int32_t storedDataType = 0;
    int sourceRecord = -1;
};

// Settles the stored user-defined attributes of one object type that match no
// current attribute: the shell shows the matching dialog over an
// AtrMatchSession; tests script the answers. The project reader asks it once
// per mismatched type.
class AtrMatchChooser
{
public:
    virtual ~AtrMatchChooser() = default;
    // True (OK) when every stored attribute is settled: records then point at
    // their current attributes, and toCreate lists the attributes to make.
    // False when the user gives up; the reader then fails the load.
    virtual bool chooseMatches(CObjType *type, AtrTranslationList &records,
                               std::vector<AtrCreation> &toCreate) = 0;

    // What the reader uses when no chooser is installed: gives up, so that no
    // project data is thrown away without a person deciding it.
    static AtrMatchChooser &defaultChooser();
};

// The logic of the matching dialog over one type's translation records. The
// right-hand list holds the stored attributes that nothing matched, the
// left-hand list the current attributes the file lacks and the attributes
// marked for creation. Line numbers are positions in those lists.
class AtrMatchSession
{
public:
    AtrMatchSession(CObjType *type, AtrTranslationList &records);

    // Rebuilds both lists from the records (the dialog's FillLists).
    void fillLists();

    int rightCount() const { return int(m_right.size()); }
    int leftCount() const { return int(m_left.size()); }
    QString rightText(int line) const;
    QString leftText(int line) const;
    // The left line a right line is matched to, or -1.
    int matchOf(int rightLine) const;

    // Selections (-1: none); they decide which buttons are enabled.
    void select(int leftLine, int rightLine);
    void clearLeftSelection(); // "Clear selection"
    int leftSelection() const { return m_leftSel; }
    int rightSelection() const { return m_rightSel; }

    bool canMatch() const;  // "Match 2 attribtes"
    bool canCreate() const; // "Create in Kalvenorium"

    // The button actions; false when the button is disabled.
    bool match();
    bool createNew();
    void reset();

    // Whether OK must first ask "Projectdata will be lost! Continue?".
    bool hasUnmatched() const;
    // OK: matched current attributes leave the record list (their values now
    // come from the stored attribute); the creations are handed to toCreate.
    void accept(std::vector<AtrCreation> &toCreate);

private:
    struct LeftLine
    {
        int record = -1;   // a current attribute's record, or
        int creation = -1; // an entry of m_creations
    };
    struct RightLine
    {
        int record = -1;
        int match = -1; // left line, or -1
    };

    CObjType *m_type;
    AtrTranslationList &m_records;
    std::vector<LeftLine> m_left;
    std::vector<RightLine> m_right;
    std::vector<AtrCreation> m_creations;
    int m_leftSel = -1;
    int m_rightSel = -1;
};

// Reads a type's stored user-attribute entries against its current
// user-defined attributes (same id, data type and name): one record per entry,
// matched or not, then one per current attribute no entry matched.
struct AtrMatchResult
{
    AtrTranslationList records;
    bool mismatched = false; // an entry matched nothing
    bool extended = false;   // a current attribute is missing from the file
    bool reordered = false;  // all matched, but in another order
};
AtrMatchResult MatchStoredUserAtrs(CObjType *type, const AtrTranslationList &stored);

// The user-defined attributes of a type, in its attribute order.
std::vector<CAtrType *> UserAtrsOf(const CObjType *type);
