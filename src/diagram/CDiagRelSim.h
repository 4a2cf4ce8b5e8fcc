#pragma once

#include "CDiagRel.h"

#include <optional>

// A simple counted symbol. It stores nothing of its own, not even the symbol
// base: in a file it is its class record alone, and it reloads with defaults.
// Nothing in the program sets its count, so it is kept for the files that hold
// it; it neither copies, nor takes or answers attributes, nor moves.
class CDiagRelSim : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelSim)

public:
    CDiagRelSim();
    ~CDiagRelSim() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    void ResetValues() override;

    // No copy: null.
    CObj *CopyTo(CProjDoc *doc, CObj *target) override;
    CDiagRel *CopySymbol(CProjDoc *doc, CDiagRel *target, CDictVwObj *diagram) override;
    // Takes no attribute: 0, nothing changed.
    int SetAtrValue(int mode, CProjDoc *doc, const CAtrType *atr, const Variant &value) override;
    // Answers no attribute: false, the value untouched.
    bool GetAtrValue(const CAtrType *atr, Variant &value) const override;

    // Shape 4 filled with the symbol's brush, and the count beside it when it is
    // above 1; nothing in the shadow pass or while the count is 0.
    void Draw(DrawContext &dc, bool shadowPass, Rect *bounds) override;

    int32_t m_brushStyle = 0;
    uint32_t m_fillColour = 0x80FFFF;
    int32_t m_brushHatch = 4;
    int32_t m_count = 0;             // 0 hides the symbol
    std::optional<Rect> m_countRect; // where the count was drawn, made by painting
    int32_t m_word1 = 0;
    int32_t m_word2 = 0;
};
