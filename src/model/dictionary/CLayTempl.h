#pragma once

#include "SerialObject.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>
#include <vector>

class CDrawTech;
class CLayTemplObj;
class CObjType;
class CSymLine;
class CSymRect;

// A layout template: how the symbol of a diagram element is drawn (its symbol
// shape, brush, pen, shadow, default size) and its ordered text lines.
// (ID_DRT, SEQNR_LT) identifies a template within its element type.
class CLayTempl : public SerialObject
{
    KALV_DECLARE_CLASS(CLayTempl)

public:
    enum Flag : uint32_t {
        FlagUserDefined = 0x01, // carried in project files
        FlagShowInLists = 0x02,
    };

    // The framework's brush record (12 bytes): style, colour, hatch.
    struct Brush
    {
        uint32_t style = 0;          // LBRECTBACKST: solid
        uint32_t color = 0x0080FFFF; // LBRECTBACKCR: red 255, green 255, blue 128
        uint32_t hatch = 4;          // LBRECTBACKHT
        friend bool operator==(const Brush &, const Brush &) = default;
    };
    // The framework's pen record (16 bytes): style, width as a point, colour.
    // The width's x is the line width in tenths of a point; its y is unused.
    struct Pen
    {
        uint32_t style = 0; // LPDIAGRELST: solid
        int32_t widthX = 1; // LPDIAGRELWI
        int32_t widthY = 0;
        uint32_t color = 0; // LPDIAGRELCR: black
        friend bool operator==(const Pen &, const Pen &) = default;
    };

    // The kind of symbol an element is drawn as, for the check of a template
    // against an element that uses it.
    enum class ElementShape {
        Rect,
        Line,
        Ole,
        Other
    };

    CLayTempl();
    ~CLayTempl() override; // deletes the text lines
    CLayTempl(const CLayTempl &) = delete;
    CLayTempl &operator=(const CLayTempl &) = delete;

    void Serialize(Archive &ar) override;
    // Looks up the symbol and the lines' references once the dictionary is in.
    virtual void ResolveRefs();

    // Copies the template's own fields; deep also replaces the target's lines
    // by copies of these and its techniques by these (the same techniques).
    CLayTempl &CopyTo(CLayTempl &target, bool deep) const;
    std::unique_ptr<CLayTempl> CopyTo(bool deep) const;
    // Whether a dialog's copy differs; ID is not compared.
    bool IsEqual(const CLayTempl &other) const;

    // The symbol: a line symbol for line relation types, else a rectangle one.
    CSymRect *symRect() const { return m_symRect; }
    CSymLine *symLine() const { return m_symLine; }
    bool hasSymbol() const { return symbolId() != 0; }
    int32_t symbolId() const; // the symbol's id, or the id as read until resolved
    void setSymbol(CSymRect *sym);
    void setSymbol(CSymLine *sym);
    void setSymbolId(int32_t id); // unresolved

    // Appends a text line (takes ownership).
    CLayTemplObj *addObject(std::unique_ptr<CLayTemplObj> obj);

    // The number a new template gets: one more than the highest in the list,
    // at least 2001. Sets SEQNR_LT and answers it.
    int32_t AssignNewNr(const std::vector<int32_t> &numbersInList);

    // Findings of the check of a template against an element that uses it:
    // the element's type (or its single super type), and its symbol's kind.
    QStringList CheckForElement(const CObjType *elementType, ElementShape shape) const;
    // Findings of this template against a later one of the list: same number,
    // same name, same id (each pair is checked once, from its first member).
    QStringList CheckAgainst(const CLayTempl &later) const;
    // The same against every template after this one in the current list (the
    // metadata check of this template).
    QStringList CheckAgainstLater() const;

    // The highest template id seen; a template the user creates gets one more.
    static int32_t highestId();
    static void raiseHighestId(int32_t id); // only when id is greater
    static void resetHighestId();           // back to 10000
    static int32_t newId();                 // raises it by one and answers it

    int32_t m_id = 0;                 // ID, unique among all templates
    int32_t m_idDrt = 0;              // ID_DRT: the element type laid out
    int32_t m_seqNrLt = 0;            // SEQNR_LT: number within the element type
    QString m_name;                   // NAME
    uint32_t m_bin = FlagShowInLists; // BIN; other bits kept as read
    Brush m_brush;                    // background of rectangle symbols
    Pen m_pen;                        // outline of rectangles, pen of lines
    int32_t m_shadow = 0;             // SHADOW: 1 draws a shadow
    int32_t m_sizeX = 864;            // SIZEX: default size of a new symbol
    int32_t m_sizeY = 432;            // SIZEY
    std::vector<std::unique_ptr<CLayTemplObj>> m_objects; // OBJECTS, owned
    std::vector<CDrawTech *> m_drawTechs;                 // DRAWTECHS: not owned, not stored

private:
    int32_t m_symId = 0; // ID_SYM as read, until the fix-up
    CSymRect *m_symRect = nullptr;
    CSymLine *m_symLine = nullptr;
};

CLayTempl *FindLayTemplById(int32_t id);                            // none for 0
CLayTempl *FindLayTemplByTypeAndNr(int32_t typeId, int32_t number); // none for type 0
// Runs ResolveRefs of every template of the current dictionary.
void FixUpLayTemplsAfterLoad();
void DeleteLayTemplList();
