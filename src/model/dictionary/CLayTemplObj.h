#pragma once

#include "SerialObject.h"

#include "DictRef.h"

#include "Geom.h"
#include "Variant.h"

#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CAtrType;
class CDescriptor;
class CLayTempl;
class CObjType;

// One text line of a layout template: the value of one attribute, or the text
// of one descriptor, of the element's own dictionary element or of what is
// reached from it over one or two relation steps, at one of nine places in the
// symbol, in its own font and colour.
class CLayTemplObj : public SerialObject
{
    KALV_DECLARE_CLASS(CLayTemplObj)

public:
    // Data sources (TYPE).
    enum Source : int32_t {
        SourceOwn = 1,           // the element's own dictionary element
        SourceOneStep = 2,       // over one relation step
        SourceTwoSteps = 3,      // over two relation steps
        SourceIntermediate = 12, // the intermediate object of the shown relation
        SourceNotPlaced = 10,    // this and above are not placed as text
    };
    // Bits of BIN.
    enum Flag : uint32_t {
        FlagStep1OnDiagram = 0x01, // a step 1 relation counts only with a symbol in the diagram
        FlagStep2OnDiagram = 0x02,
        FlagShowObjects = 0x04, // show the objects reached, not the relations
        FlagItalic = 0x08,      // the three style bits are mirrored into the font
        FlagUnderline = 0x10,
        FlagStrikeOut = 0x20,
    };
    // The four conditions of a step, in record order: on the relation itself
    // (ID_ATTR_DCRn), its source (ID_ATTR_DCOREFn), its target
    // (ID_ATTR_DCOISREFn) and its intermediate object (ID_ATTR_DCOSUBn).
    enum Cond {
        DCR = 0,
        DCOREF = 1,
        DCOISREF = 2,
        DCOSUB = 3
    };

    struct Condition
    {
        DictRef<CAtrType> attr; // none: the condition always holds
        Variant value;          // equals the checked value of attr
    };
    // One relation step (ID_DRTn, RELSTARTn, RELENDn and the four conditions).
    struct Step
    {
        DictRef<CObjType> relType; // ID_DRTn: the relation type followed
        int32_t relStart = 0;      // RELSTARTn: 1 outgoing, 2 incoming, else carried
        int32_t relEnd = 0;        // RELENDn: 1 source, 2 target, else intermediate
        std::array<Condition, 4> conds;
    };

    // The text font as the framework's 60-byte ANSI font record. The face is
    // kept as its 32 raw bytes so that a record is written back as read.
    struct TextFont
    {
        int32_t height = 0; // TXTHEIGHT
        int32_t width = 0;
        int32_t escapement = 0;
        int32_t orientation = 0;
        int32_t weight = 700; // TXTWEIGHT: 700 bold, 400 not
        uint8_t italic = 0;
        uint8_t underline = 0;
        uint8_t strikeOut = 0;
        uint8_t charSet = 0; // TXTCHARSET
        uint8_t outPrecision = 7;
        uint8_t clipPrecision = 2;
        uint8_t quality = 0;
        uint8_t pitchAndFamily = 0;                         // TXTPF
        std::array<char, 32> face{'A', 'r', 'i', 'a', 'l'}; // TXTFACE, zero-padded

        QString faceName() const;              // up to the first zero byte
        void setFaceName(const QString &name); // at most 31 bytes, rest zero
        void read(Archive &ar);
        void write(Archive &ar) const;
    };

    CLayTemplObj();
    ~CLayTemplObj() override;

    void Serialize(Archive &ar) override;
    // Turns the stored ids into the dictionary's elements; unknown ids become none.
    virtual void ResolveRefs();

    // Every field, the values by value.
    CLayTemplObj &CopyTo(CLayTemplObj &target) const;
    std::unique_ptr<CLayTemplObj> CopyTo() const;
    // Whether a dialog's copy differs; SEQNR_LTO is not compared.
    bool IsEqual(const CLayTemplObj &other) const;

    // "<nr> <attribute or descriptor name>", or "<nr> Empty", with " (<type>)"
    // when the line's objects have a known type.
    QString GetDisplayName(const CLayTempl &templ) const;
    // The type of the objects whose values the line shows, in the given template.
    CObjType *GetRefObj(const CLayTempl &templ) const;

    // Places the measured text rectangle in the symbol's rectangle (model
    // coordinates, y up, so top > bottom) by POSITION and answers the
    // alignment: 0 left, 1 centre, 2 right. Sources of 10 and above are not
    // placed (0, text unchanged).
    int PlaceText(Rect &text, const Rect &symbol) const;
    // The same by a POSITION alone, for a copy of the line's look.
    static int PlaceTextAt(int position, Rect &text, const Rect &symbol);

    // The font to draw with: the stored height is in points, drawn at -10
    // times it in model units (1/720 inch).
    TextFont drawingFont() const;
    // Copies the italic, underline and strike-out bits of BIN into the font.
    void mirrorStyleIntoFont();

    // The number a new line gets: one more than the highest in the list, at
    // least 2001. Sets SEQNR_LTO and answers it.
    int32_t AssignNewId(const std::vector<int32_t> &numbersInList);

    int32_t m_seqNrLto = 0;           // SEQNR_LTO
    int32_t m_type = 0;               // TYPE: the data source
    std::array<Step, 2> m_steps;      // step 1 and step 2
    uint32_t m_bin = FlagShowObjects; // BIN
    DictRef<CAtrType> m_idAttr;       // ID_ATTR: the attribute shown
    DictRef<CDescriptor> m_idDesr;    // ID_DESR: the descriptor shown without an attribute
    int32_t m_position = 0;           // POSITION: 1 to 9
    TextFont m_txtFont;               // TXTFONT
    uint32_t m_crTxt = 0;             // CRTXT: text colour (COLORREF)

private:
    void writeStep(Archive &ar, const Step &step) const;
    void readStep(Archive &ar, Step &step, bool old);

    // Files older than 10100003 name the descriptor by its position in the
    // descriptor list (-1 for none) until the fix-up.
    bool m_descByPosition = false;
    int32_t m_descPosition = -1;
};
