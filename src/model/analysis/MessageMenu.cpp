/*
 * Builds the menu entries of a finding and carries out its navigation commands. An output-bar line
 * is first turned into an index in the document's check messages, that index becomes the chosen
 * message, and the analysis services make the menu for it. OpenMessageTarget then works on the
 * chosen message and not on a line, so the choice must come before the command. Both sides look
 * the message's objects up by id again and pick the diagram by the same rule; a change to that
 * rule must be made in both.
 */
#include "MessageMenu.h"

#include <algorithm>

#include "AnalysisServices.h"

#include "CDict.h"
#include "CDictRel.h"
#include "CDictVwObj.h"
#include "CObj.h"
#include "CProjDoc.h"

namespace {
bool isView(const CObj *obj)
{
    return obj && obj->isKindOf(CDictVwObj::staticClass());
}

// "Select ..." for an object, a relation or a symbol.
QString selectText(const CObj *obj)
{
    // Tested before the relation class, so that anything standing on a view gets a symbol's text.
    // A symbol that shows no element still gets an entry, with nothing between the quotes.
    if (obj->GetHoldingView()) {
        if (obj->IsLineSymbol())
            return QStringLiteral("Select diagramrelation");
        const CDict *shown = obj->GetShownElement();
        return QStringLiteral("Select diagramobject '")
               + (shown ? shown->GetDisplayName(1) : QString()) + QLatin1Char('\'');
    }
    if (obj->isKindOf(CDictRel::staticClass()))
        return QStringLiteral("Select relation ") + obj->GetDisplayName(1);
    return QStringLiteral("Select ") + obj->GetDisplayName(1);
}
// The repairs of a site's finding: that one finding (its element or page
// named in the text) and every finding of its number.
void appendSiteRepairs(const CProjDoc::CCheckMsg &msg, QList<MessageMenuEntry> &entries)
{
    // One row per finding number: the command and text for the single finding, then those for
    // every finding of that number. A "%1" in oneText is filled with the name.
    struct Repair
    {
        int number;
        int one;
        const char *oneText;
        int all;
        const char *allText;
    };
    static const Repair repairs[] = {
        {113, 33317, "Update 1 diagram", 33318, "Update all diagrams"},
        {114, 33319, "Delete 1 Map (%1)", 33320, "Delete All Maps"},
        {116, 33322, "Make 1 doc (%1) Up-to-date", 33323, "Make All docs Up-to-date"},
        {118, 33327, "Delete 1 Dup. Object (%1)", 33328, "Delete All Dup. Objects"},
    };
    static const int pageFindings[] = {112, 113, 114, 115, 116, 117, 118, 123, 124, 137, 138, 139};
    // Only for these numbers is text1 taken as a page path. The entry shows what follows the last
    // slash: "a/b/index.html" gives "index.html". Without a slash lastIndexOf gives -1, so mid(0)
    // keeps the whole text.
    if (!msg.text1.isEmpty()
        && std::find(std::begin(pageFindings), std::end(pageFindings), msg.msgNr)
               != std::end(pageFindings))
        entries.append({CProjDoc::CmdMsgSelectDoc,
                        QStringLiteral("Select Doc. ")
                            + msg.text1.mid(msg.text1.lastIndexOf(QLatin1Char('/')) + 1)});
    // The element the finding names, taken to in the page: the link that
    // leads nowhere, the picture or map bound to nothing, the elements that
    // share a NAME.
    const QString named = msg.text2.mid(msg.text2.indexOf(QLatin1Char(' ')) + 1);
    if (msg.msgNr == 112 && !msg.text1.isEmpty())
        entries.append({CmdMsgEditLink, QStringLiteral("Edit Link")});
    // Finding 118 is about two elements and gets commands 33324 and 33325; 113 and 114 get 33324
    // alone.
    const int elements = msg.msgNr == 118 ? 2 : (msg.msgNr == 113 || msg.msgNr == 114) ? 1 : 0;
    for (int n = 0; n < elements && !msg.text1.isEmpty(); ++n)
        entries.append(
            {CmdMsgSelectElement + n, QStringLiteral("Select %1 - %2").arg(named).arg(n + 1)});
    for (const Repair &repair : repairs) {
        if (repair.number != msg.msgNr)
            continue;
        // Finding 116 is named by its page's file name, the others by what follows the first space
        // of text2: "MAP main" gives "main".
        const QString named = repair.number == 116
                                  ? msg.text1.mid(msg.text1.lastIndexOf(QLatin1Char('/')) + 1)
                                  : msg.text2.mid(msg.text2.indexOf(QLatin1Char(' ')) + 1);
        QString one = QString::fromLatin1(repair.oneText);
        // A text without "%1", such as that of 113, passes through replace() unchanged, where
        // arg() would warn about a missing place marker.
        one.replace(QLatin1String("%1"), named);
        entries.append({repair.one, one});
        entries.append({repair.all, QString::fromLatin1(repair.allText)});
    }
}
} // namespace

int CheckMessageOfLine(const CProjDoc *doc, int line)
{
    // A negative line is turned away before the search, so it cannot match a message whose lineNr
    // is negative too.
    if (!doc || line < 0)
        return -1;
    const CProjDoc::CheckMsgList &list = doc->checkMessages();
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i]->lineNr == line)
            return int(i);
    return -1;
}

QList<MessageMenuEntry> MessageMenuEntries(const CProjDoc *doc, int message)
{
    QList<MessageMenuEntry> entries;
    if (!doc || message < 0 || message >= int(doc->checkMessages().size()))
        return entries;
    const CProjDoc::CCheckMsg &msg = *doc->checkMessages()[size_t(message)];
    // An id may lead to no object, so each of these three can be null and is tested before use.
    const CObj *first = doc->FindObjInListById(msg.objId);
    const CObj *second = doc->FindObjInListById(msg.obj2Id);
    const CObj *diagram = doc->FindObjInListById(msg.value1);
    // value1 counts as a diagram's id only when the object found is a view. Otherwise the first
    // object serves, if it is a view itself.
    if (!isView(diagram))
        diagram = isView(first) ? first : nullptr;

    if (msg.msgNr > 0)
        entries.append({CProjDoc::CmdMsgHelp, QStringLiteral("&Help")});
    if (diagram)
        entries.append(
            {CProjDoc::CmdMsgDiagram, QStringLiteral("Open ") + diagram->GetDisplayName(1)});
    if (isView(second))
        entries.append(
            {CProjDoc::CmdMsgRelatedDiagram, QStringLiteral("Open ") + second->GetDisplayName(1)});
    // A first object that is the diagram already has its "Open" entry.
    if (first && first != diagram)
        entries.append({CProjDoc::CmdMsgObject, selectText(first)});
    if (second && !isView(second))
        entries.append({CProjDoc::CmdMsgRelatedObject, selectText(second)});
    appendSiteRepairs(msg, entries);
    return entries;
}

// The choice changes only once both the finding and the services are there; on a null return the
// earlier chosen message stays. A null document ends here too, as CheckMessageOfLine gives -1 for
// it.
QMenu *MessageMenuOfLine(CProjDoc *doc, int line, QWidget *parent)
{
    const int message = CheckMessageOfLine(doc, line);
    AnalysisServices *services = AnalysisServices::installed();
    if (message < 0 || !services)
        return nullptr;
    doc->SetChosenMessage(message);
    return services->messageMenu(doc, message, parent);
}

bool OpenMessageTarget(CProjDoc *doc, int command)
{
    const CProjDoc::CCheckMsg *msg = doc ? doc->chosenMessage() : nullptr;
    AnalysisServices *services = AnalysisServices::installed();
    if (!msg || !services)
        return false;
    CObj *first = doc->FindObjInListById(msg->objId);
    CObj *second = doc->FindObjInListById(msg->obj2Id);
    // Gives the object back only if it stands on that very view. The test for a holding view comes
    // first, so an object on no view never matches a null view.
    const auto symbolOn = [](CObj *obj, const CObj *view) {
        return obj && obj->GetHoldingView() && obj->GetHoldingView() == view ? obj : nullptr;
    };
    switch (command) {
    case CProjDoc::CmdMsgDiagram: {
        CObj *diagram = doc->FindObjInListById(msg->value1);
        if (!isView(diagram))
            diagram = isView(first) ? first : nullptr;
        if (!diagram)
            return false;
        // The second object is preferred to the first as the symbol to select.
        CObj *symbol = symbolOn(second, diagram);
        if (!symbol)
            symbol = symbolOn(first, diagram);
        // The first object may be a dictionary element and not a symbol. The loop runs to its end,
        // so of several symbols on the diagram the last is taken.
        if (!symbol && first && first != diagram && first->isKindOf(CDict::staticClass())) {
            // The element's symbol on that diagram.
            for (CObj *s : static_cast<CDict *>(first)->symbols())
                if (symbolOn(s, diagram))
                    symbol = s;
        }
        // The symbol may still be null here; the diagram is opened all the same.
        return services->openDiagramAt(doc, static_cast<CDictVwObj *>(diagram), symbol);
    }
    case CProjDoc::CmdMsgRelatedDiagram:
        return isView(second)
               && services->openDiagramAt(doc, static_cast<CDictVwObj *>(second), nullptr);
    case CProjDoc::CmdMsgObject:
    case CProjDoc::CmdMsgRelatedObject: {
        CObj *obj = command == CProjDoc::CmdMsgObject ? first : second;
        // An object that stands on no view gives a null view, and the result is false.
        auto *view = obj ? dynamic_cast<CDictVwObj *>(obj->GetHoldingView()) : nullptr;
        return view && services->openDiagramAt(doc, view, obj);
    }
    default:
        return false;
    }
}
