#pragma once

#include "CDiagRel.h"

#include <optional>

// A simple counted symbol. It stores nothing of its own, not even the symbol
// base: in a file it is its class record alone, and it reloads with defaults.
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

    int32_t m_brushStyle = 0;
    uint32_t m_fillColour = 0x80FFFF;
    int32_t m_brushHatch = 4;
    int32_t m_count = 0; // 0 hides the symbol
    std::optional<Rect> m_countRect;
    int32_t m_word1 = 0;
    int32_t m_word2 = 0;
};
