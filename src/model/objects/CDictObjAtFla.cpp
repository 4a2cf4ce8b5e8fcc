#include "CDictObjAtFla.h"

#include <QStringList>

KALV_IMPLEMENT_SERIAL(CDictObjAtFla, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtFla::fields()
{
    return {
        {1124, &m_text1, nullptr, false},   {1125, nullptr, &m_probability, true},
        {1126, &m_text2, nullptr, false},   {1128, nullptr, &m_number1, true},
        {1127, nullptr, &m_duration, true}, {1129, &m_text3, nullptr, true},
        {1130, &m_text4, nullptr, true},    {1146, &m_text5, nullptr, true},
    };
}

CheckTally CDictObjAtFla::CheckConsistency(const BlockCheckContext &ctx) const
{
    CheckTally tally;
    if (!ctx.simulationData)
        return tally;
    QStringList negative;
    if (m_probability < 0)
        negative << QStringLiteral("Probability");
    if (m_duration < 0)
        negative << QStringLiteral("Duration");
    if (!negative.isEmpty())
        Report(ctx, tally, 148, ctx.ownerName, negative.join(QStringLiteral(", ")));
    return tally;
}
