#pragma once

#include "CDiagRel.h"

class CDiagRelLine;

// The symbol of a dictionary object on a diagram: a filled shape with the
// lists of the line symbols attached to it (which it does not own). This file
// holds its data, records and links; painting and editing live elsewhere.
class CDiagRelRect : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelRect)

public:
    CDiagRelRect();
    ~CDiagRelRect() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void ResetValues() override;
    Rect GetRect() const override { return m_rect; }

    // Enters a line in the list of a role once: 1 source (outgoing), 2 target
    // (incoming), 3 third symbol. DetachLine takes it out of every list.
    void AttachLine(CDiagRelLine *line, int role);
    void DetachLine(CDiagRelLine *line);

    int32_t m_brushStyle = 0;
    uint32_t m_fillColour = 0x80FFFF; // 116, a colour reference
    int32_t m_brushHatch = 4;
    std::vector<CDiagRelLine *> m_outgoing; // not owned
    std::vector<CDiagRelLine *> m_incoming;
    std::vector<CDiagRelLine *> m_thirdLines;
};
