/*
 * Builds the package text in m_text, line by line, from the project's dictionary objects and the
 * symbols of the diagrams. The calls must come in the order WriteHead, WriteProcess for each
 * diagram, WriteTail, because the head opens elements that the tail closes; TakeText may empty the
 * buffer between them. One XpdlIds serves the whole package, so a tool, a performer or a
 * transition end refers to the same id that its element was given.
 */
#include "XpdlPackage.h"

#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictVwObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <HtmlEscape.h>
#include <VarConv.h>

#include <Variant.h>

#include <QHash>

namespace {
const QString Namespace = QStringLiteral("http://www.wfmc.org/2002/XPDL1.0");
const QString SchemaInstance = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
const QString PublishedSchema = QStringLiteral("http://www.wfmc.org/standards/docs/xpdl.xsd");
const int AtrRole = 1042;
const int AtrProgModule = 1049;
const int AtrProgParameters = 1050;
// The value the role attribute must have for writePerformer to name the participant.
const uint32_t RolePerformer = 3;

QString esc(const QString &text)
{
    return HtmlEscape(text);
}

bool isOfType(const CObj *obj, int typeId)
{
    return obj && obj->typeId() == typeId;
}

// The dictionary objects of the project of one type, in document order.
std::vector<const CDictObj *> objectsOfType(CProjDoc *doc, int typeId)
{
    std::vector<const CDictObj *> found;
    for (const auto &obj : doc->GetObjList()) {
        auto *dict = dynamic_cast<const CDictObj *>(obj.get());
        if (dict && isOfType(dict, typeId))
            found.push_back(dict);
    }
    return found;
}

// The object a diagram symbol shows, when it may stand as an activity: a
// dictionary object that is not a diagram.
const CDictObj *activityShownBy(const CObj *symbol)
{
    // A null symbol, or one that shows no dictionary object, gives null here, and WriteProcess
    // passes over it. An object without a type is accepted.
    CDict *shown = symbol ? symbol->GetShownElement() : nullptr;
    auto *obj = dynamic_cast<const CDictObj *>(shown);
    if (!obj || (obj->type() && obj->type()->m_typeCode == 2))
        return nullptr;
    return obj;
}
} // namespace

// The activity type is not handed to m_ids, since the form of an activity's id depends on the type
// of the object itself.
XpdlPackage::XpdlPackage(CProjDoc *doc)
    : m_doc(doc),
      m_ids(FindObjTypeById(TypeApplication), FindObjTypeById(TypeParticipant),
            FindObjTypeById(TypeActivityDiagram), FindObjTypeById(TypeTransition))
{}

// The order of the list decides which id is reported when several are missing. The two relation
// types, 40 and 52, are not asked for: without them no relation matches, and activities are
// written with "No" as their tool and without a performer.
int XpdlPackage::MissingType()
{
    for (int id : {int(TypeParticipant), int(TypeActivity), int(TypeActivityDiagram),
                   int(TypeApplication), int(TypeTransition)}) {
        if (!FindObjTypeById(id))
            return id;
    }
    return 0;
}

// Numbers go in without padding, so the time 09:07:02 reads 9:7:2.
QString XpdlPackage::CreatedText(const QDateTime &when)
{
    const QDate d = when.date();
    const QTime t = when.time();
    return QStringLiteral("%1/%2/%3 %4:%5:%6")
        .arg(d.month())
        .arg(d.day())
        .arg(d.year())
        .arg(t.hour())
        .arg(t.minute())
        .arg(t.second());
}

void XpdlPackage::line(int level, const QString &text)
{
    m_text += QString(level, QLatin1Char('\t')) + text + QLatin1Char('\n');
}

// An object with an empty text gets no Description element at all.
void XpdlPackage::writeDescription(int level, const CDictObj *obj)
{
    if (!obj->seldomText(CDictObj::Text61).isEmpty())
        line(level, QStringLiteral("<Description>") + esc(obj->seldomText(CDictObj::Text61))
                        + QStringLiteral("</Description>"));
}

// Leaves Package and WorkflowProcesses open; the processes go between them and WriteTail closes
// both.
void XpdlPackage::WriteHead(const QDateTime &created)
{
    line(0, QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    line(0,
         QStringLiteral("<Package xmlns=\"%1\" xmlns:xpdl=\"%1\" xmlns:xsi=\"%2\" "
                        "xsi:schemaLocation=\"%1 %3\" Id=\"0\" Name=\"sample workflow process\">")
             .arg(Namespace, SchemaInstance, PublishedSchema));
    line(1, QStringLiteral("<PackageHeader>"));
    line(2, QStringLiteral("<XPDLVersion>1.0</XPDLVersion>"));
    line(2, QStringLiteral("<Vendor>Quillbrae</Vendor>"));
    line(2, QStringLiteral("<Created>") + CreatedText(created) + QStringLiteral("</Created>"));
    line(1, QStringLiteral("</PackageHeader>"));
    line(1, QStringLiteral("<ConformanceClass GraphConformance=\"NON_BLOCKED\"/>"));

    // The schema wants the participants before the applications.
    line(1, QStringLiteral("<Participants>"));
    for (const CDictObj *participant : objectsOfType(m_doc, TypeParticipant)) {
        // Both values go in with a single arg() call, so a name that itself holds "%1" or "%2" is
        // written as it is; chained calls would replace the marker inside the name.
        line(2, QStringLiteral("<Participant Id=\"%1\" Name=\"%2\">")
                    .arg(m_ids.idOf(participant, XpdlIds::Participant), esc(participant->m_name)));
        line(3, QStringLiteral("<ParticipantType Type=\"ROLE\"/>"));
        writeDescription(3, participant);
        line(2, QStringLiteral("</Participant>"));
    }
    line(1, QStringLiteral("</Participants>"));

    line(1, QStringLiteral("<Applications>"));
    for (const CDictObj *application : objectsOfType(m_doc, TypeApplication)) {
        line(2, QStringLiteral("<Application Id=\"%1\" Name=\"%2\">")
                    .arg(m_ids.idOf(application, XpdlIds::Application), esc(application->m_name)));
        writeDescription(3, application);
        line(3, QStringLiteral("<ExtendedAttributes>"));
        line(4, QStringLiteral("<ExtendedAttribute Name=\"PROG_MODULE\" Value=\"%1\"/>")
                    .arg(esc(application->GetAtrValueText(AtrProgModule))));
        line(4, QStringLiteral("<ExtendedAttribute Name=\"PROG_PARAMETERS\" Value=\"%1\"/>")
                    .arg(esc(application->GetAtrValueText(AtrProgParameters))));
        line(3, QStringLiteral("</ExtendedAttributes>"));
        line(2, QStringLiteral("</Application>"));
    }
    line(1, QStringLiteral("</Applications>"));
    line(1, QStringLiteral("<WorkflowProcesses>"));
}

// Goes over the symbols twice: the first pass collects the activities, the second checks the ends
// of the transitions against them. With one pass, a relation that stands before its ends in
// m_elements would be taken for one that joins nothing.
void XpdlPackage::WriteProcess(CDictVwObj *diagram)
{
    line(2, QStringLiteral("<WorkflowProcess Id=\"%1\" Name=\"%2\" AccessLevel=\"PUBLIC\">")
                .arg(m_ids.idOf(diagram, XpdlIds::Process), esc(diagram->m_name)));
    line(3, QStringLiteral("<ProcessHeader/>"));

    // A transition may only join activities of its own process. An object
    // shown twice is one activity: its id names one element.
    QHash<const CDictObj *, QString> activities;
    line(3, QStringLiteral("<Activities>"));
    for (const CObj *symbol : diagram->m_elements) {
        const CDictObj *activity = activityShownBy(symbol);
        if (!activity || activities.contains(activity))
            continue;
        // Records the activity before it is written; the stored id also serves as From and To of
        // the transitions below.
        activities.insert(activity, m_ids.idOf(activity, XpdlIds::Activity));
        writeActivity(activity);
    }
    line(3, QStringLiteral("</Activities>"));

    line(3, QStringLiteral("<Transitions>"));
    for (const CObj *symbol : diagram->m_elements) {
        auto *rel = dynamic_cast<const CDictRel *>(symbol ? symbol->GetShownElement() : nullptr);
        // The transition's id is made from the intermediate object, so a relation without one is
        // passed over, and without a note.
        if (!rel || !rel->m_intermediate)
            continue;
        // Taken before the ends are checked, because the note about a left-out transition names it
        // too.
        const QString id = m_ids.idOf(rel->m_intermediate, XpdlIds::Transition);
        // A null end is caught here as well: activityShownBy's null never enters the table, so it
        // is not found.
        if (!activities.contains(rel->m_source) || !activities.contains(rel->m_target)) {
            m_notes.append(QStringLiteral("Transition %1 of %2 is left out: it does not join two "
                                          "activities of the process.")
                               .arg(id, diagram->m_name));
            continue;
        }
        line(4, QStringLiteral("<Transition Id=\"%1\" From=\"%2\" To=\"%3\"/>")
                    .arg(id, activities.value(rel->m_source), activities.value(rel->m_target)));
    }
    line(3, QStringLiteral("</Transitions>"));
    line(2, QStringLiteral("</WorkflowProcess>"));
}

// An object of the activity type gets an Implementation with its tool and then its performer, if
// it has one. Other objects shown in the diagram become a Route, a step that does no work itself,
// so that transitions can still join them.
void XpdlPackage::writeActivity(const CDictObj *activity)
{
    line(4, QStringLiteral("<Activity Id=\"%1\" Name=\"%2\">")
                .arg(m_ids.idOf(activity, XpdlIds::Activity), esc(activity->m_name)));
    writeDescription(5, activity);
    if (isOfType(activity, TypeActivity)) {
        line(5, QStringLiteral("<Implementation>"));
        writeTool(activity);
        line(5, QStringLiteral("</Implementation>"));
        writePerformer(activity);
    } else {
        line(5, QStringLiteral("<Route/>"));
    }
    line(4, QStringLiteral("</Activity>"));
}

// The first matching relation in m_outgoing wins and ends the search, so an activity names at most
// one tool. Without a match "No" is written, so Implementation is never left empty.
void XpdlPackage::writeTool(const CDictObj *activity)
{
    for (const CDictRel *rel : activity->m_outgoing) {
        // Only an application listed in the package can be named.
        if (!isOfType(rel, TypeToolRelation) || !isOfType(rel->m_target, TypeApplication))
            continue;
        line(6, QStringLiteral("<Tool Id=\"%1\" Type=\"APPLICATION\">")
                    .arg(m_ids.idOf(rel->m_target, XpdlIds::Application)));
        line(6, QStringLiteral("</Tool>"));
        return;
    }
    line(6, QStringLiteral("<No/>"));
}

// The participant is the source of an incoming relation, and its role is an attribute of the
// relation's intermediate object. The first relation whose role is 3 gives the performer and ends
// the search; with none, nothing is written.
void XpdlPackage::writePerformer(const CDictObj *activity)
{
    for (const CDictRel *rel : activity->m_incoming) {
        if (!isOfType(rel, TypeParticipationRelation) || !rel->m_intermediate
            || !isOfType(rel->m_source, TypeParticipant))
            continue;
        Variant value;
        const CAtrType *role = ObjAtr(rel->m_intermediate, AtrRole);
        if (!role || !rel->m_intermediate->GetAtrValue(role, value))
            continue;
        // Starts at 0, which is not the performer's value, so a conversion that sets nothing
        // cannot pass as a performer.
        uint32_t number = 0;
        VarToUInt(value, number);
        if (number != RolePerformer)
            continue;
        line(5, QStringLiteral("<Performer>%1</Performer>")
                    .arg(m_ids.idOf(rel->m_source, XpdlIds::Participant)));
        return;
    }
}

// Closes what WriteHead opened, the inner element first.
void XpdlPackage::WriteTail()
{
    line(1, QStringLiteral("</WorkflowProcesses>"));
    line(0, QStringLiteral("</Package>"));
}

// Clearing the buffer makes each piece go out once; a call with nothing new written gives an empty
// array.
QByteArray XpdlPackage::TakeText()
{
    const QByteArray bytes = m_text.toUtf8();
    m_text.clear();
    return bytes;
}

QStringList XpdlPackage::TakeNotes()
{
    QStringList notes = std::move(m_notes);
    // A list that was moved from is valid but its content is unspecified; clearing it makes sure
    // that no note is handed out twice.
    m_notes.clear();
    return notes;
}
