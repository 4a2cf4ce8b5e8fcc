#pragma once

#include "XpdlIds.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

class CDictObj;
class CDictVwObj;
class CProjDoc;

// Writes an XPDL 1.0 package in the order the schema asks: the header, the
// participants, the applications, then one workflow process per activity
// diagram. Lines are indented by tabs, one per level, and end with a line
// feed; the text is UTF-8 with its texts escaped. The applications and
// participants are those of the whole project.
class XpdlPackage
{
public:
    // The types whose ids the package names.
    enum : int {
        TypeParticipant = 1,
        TypeActivity = 2,
        TypeActivityDiagram = 12,
        TypeApplication = 33,
        TypeTransition = 34,
        TypeToolRelation = 40,
        TypeParticipationRelation = 52,
    };

    explicit XpdlPackage(CProjDoc *doc);

    // The dictionary's first missing type of those the package needs (1, 2,
    // 12, 33, 34), 0 when all are there.
    static int MissingType();

    // Everything before the first process.
    void WriteHead(const QDateTime &created);
    // One process for an activity diagram.
    void WriteProcess(CDictVwObj *diagram);
    // The closing tags.
    void WriteTail();

    // The text written since the last call, to go to the file.
    QByteArray TakeText();
    // Why transitions were left out (their ends are not activities of their
    // process), one line each, since the last call.
    QStringList TakeNotes();

    // The created date as the package header writes it: month/day/year
    // hour:minute:second, without leading zeros.
    static QString CreatedText(const QDateTime &when);

private:
    void line(int level, const QString &text);
    void writeDescription(int level, const CDictObj *obj);
    void writeActivity(const CDictObj *activity);
    void writeTool(const CDictObj *activity);
    void writePerformer(const CDictObj *activity);

    CProjDoc *m_doc;
    XpdlIds m_ids;
    QString m_text;
    QStringList m_notes;
};
