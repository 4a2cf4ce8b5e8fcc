#include "CDiagRelSim.h"

KALV_IMPLEMENT_SERIAL(CDiagRelSim, CDiagRel, 1)

CDiagRelSim::CDiagRelSim() = default;
CDiagRelSim::~CDiagRelSim() = default;

void CDiagRelSim::Serialize(Archive &)
{
}

void CDiagRelSim::SerializeBody(Archive &)
{
}

void CDiagRelSim::LinkAfterLoad(CProjDoc *)
{
}

void CDiagRelSim::RelinkOnRestore(CProjDoc *)
{
}

void CDiagRelSim::ResetValues()
{
    CDiagRel::ResetValues();
    m_count = 0;
    m_brushStyle = 0;
    m_fillColour = 0x80FFFF;
    m_brushHatch = 4;
    m_countRect.reset();
    m_word1 = 0;
    m_word2 = 0;
}
