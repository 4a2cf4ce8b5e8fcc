/*
 * Maps the attributes of one kind of process block to its texts and numbers, and checks their
 * values for simulation. The check reports through the shared tally and changes nothing.
 */
#include "CDictObjAtAct.h"

#include <QStringList>

KALV_IMPLEMENT_SERIAL(CDictObjAtAct, CDictObjAtObj, 0)

CDictObjAtObj::FieldList CDictObjAtAct::fields()
{
    // A row names either a text slot or a number member: 1142 uses Text1 with a null pointer, 1137
    // uses NoText with m_priority.
    return {
        {1131, Logic1, nullptr, true},     {1132, Logic2, nullptr, true},
        {1137, NoText, &m_priority, true}, {1138, NoText, &m_deadline, true},
        {1139, NoText, &m_waitTime, true}, {1140, NoText, &m_workTime, true},
        {1141, NoText, &m_number5, true},  {1142, Text1, nullptr, true},
        {1143, Text2, nullptr, true},      {1145, Text3, nullptr, true},
    };
}

CheckTally CDictObjAtAct::CheckConsistency(const BlockCheckContext &ctx) const
{
    CheckTally tally;
    if (!ctx.simulationData)
        return tally;
    if (!IsLogicValue(text(Logic1), false))
        Report(ctx, tally, 146, ctx.ownerName);
    if (!IsLogicValue(text(Logic2), false))
        Report(ctx, tally, 147, ctx.ownerName);
    // Negative numbers are collected into one message 148: a deadline of -1 and a work time of -5
    // give "Deadline, WorkTime". Zero passes.
    QStringList negative;
    if (m_priority < 0)
        negative << QStringLiteral("Priority");
    if (m_deadline < 0)
        negative << QStringLiteral("Deadline");
    if (m_waitTime < 0)
        negative << QStringLiteral("WaitTime");
    if (m_workTime < 0)
        negative << QStringLiteral("WorkTime");
    if (!negative.isEmpty())
        Report(ctx, tally, 148, ctx.ownerName, negative.join(QStringLiteral(", ")));
    return tally;
}
