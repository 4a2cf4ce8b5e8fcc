/*
 * Describes a flow's eight stored fields to the base class and reports negative simulation
 * numbers.
 */
#include "CDictObjAtFla.h"

#include <QStringList>

KALV_IMPLEMENT_SERIAL(CDictObjAtFla, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtFla::fields()
{
    // Archives follow this row order, so swapping 1128 and 1127 would load stored blocks into the
    // wrong members.
    return {
        {1124, Text1, nullptr, false},     {1125, NoText, &m_probability, true},
        {1126, Text2, nullptr, false},     {1128, NoText, &m_number1, true},
        {1127, NoText, &m_duration, true}, {1129, Text3, nullptr, true},
        {1130, Text4, nullptr, true},      {1146, Text5, nullptr, true},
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
    // With both negative, one finding names "Probability, Duration".
    if (!negative.isEmpty())
        Report(ctx, tally, 148, ctx.ownerName, negative.join(QStringLiteral(", ")));
    return tally;
}
