/*
 * Turns a finding of a site's analysis into a line of the output bar and a check message, and a
 * kept check message back into its line. Reporting and relisting share SiteFindingParams() and
 * writeLine(), so both give the same wording for the same data. SiteFindingOf() reads the fields
 * that ReportSiteFinding() files through AddCheckMessage(), so a change to one mapping needs the
 * same change in the other.
 */
#include "SiteFinding.h"

#include <CDictObj.h>
#include <CObj.h>

#include <COutputBar.h>
#include <CheckTally.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <Variant.h>

namespace {
// The text after the element's tag.
QString elementName(const SiteFinding &finding)
{
    // Only the first blank separates: "A Chapter one" gives "Chapter one", and a tag alone gives
    // an empty name.
    const qsizetype blank = finding.element.indexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : finding.element.mid(blank + 1);
}

QString displayName(const CProjDoc *doc, int32_t id)
{
    // An id that finds no object, or a null project, gives an empty name, and the message is still
    // written.
    const CObj *obj = doc ? doc->FindObjInListById(id) : nullptr;
    return obj ? obj->GetDisplayName(1) : QString();
}

Variant param(const QStringList &params, int i)
{
    // The parameter lists hold one to three texts, while the message call takes three; the rest
    // are passed as empty variants.
    return i < params.size() ? Variant::fromString(params[i]) : Variant();
}

// Makes the finding's message pending and writes its line; the line's index.
int writeLine(COutputBar *bar, const QStringList &params, uint32_t number)
{
    ShowNumberedMessage(number, param(params, 0), param(params, 1), param(params, 2), 0, false,
                        true);
    // The type and text are read back from the message just made pending, so the call above must
    // come first. Types above 3 are shown as 3.
    const int type = PendingMsgType() <= 3 ? PendingMsgType() : 3;
    return bar ? bar->AddLine(PendingMsgLine(), type) : -1;
}
} // namespace

QString ElementKindLabel(const QString &tag)
{
    const QString upper = tag.toUpper();
    if (upper == QLatin1String("A"))
        return QStringLiteral("Anchors (<A>)");
    if (upper == QLatin1String("MAP"))
        return QStringLiteral("Maps (<MAP>)");
    // Any tag other than A and MAP is labelled as a picture.
    return QStringLiteral("Pictures (<IMG>)");
}

SiteFinding SiteFindingOf(const CProjDoc::CCheckMsg &msg)
{
    SiteFinding finding;
    finding.number = uint32_t(msg.msgNr);
    finding.objId = msg.objId;
    finding.page = msg.text1;
    finding.element = msg.text2;
    finding.index = msg.value2;
    finding.index2 = msg.value3;
    finding.variant = msg.code1;
    return finding;
}

QStringList SiteFindingParams(const CProjDoc *doc, const CDictObj *site, const SiteFinding &finding)
{
    const QString name = elementName(finding);
    switch (finding.number) {
    case 112:
    case 113:
    case 114:
        return {finding.page, name};
    case 117:
        // The name comes before the page here, the reverse of 112 to 114.
        return {name, finding.page};
    case 118:
        // "MAP Main" gives "2 or more Maps (<MAP>)" and "Main".
        return {QStringLiteral("2 or more ")
                    + ElementKindLabel(finding.element.section(QLatin1Char(' '), 0, 0)),
                name, finding.page};
    case 123: {
        // The picture's file name lacks the prefix of the element's name: "ZUN_Plan" leads to
        // "Plan.gif".
        const QString picture =
            name.startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive) ? name.mid(4) : name;
        return {JoinPath(GetSiteGenFolder(doc, site, 3), picture + QStringLiteral(".gif")),
                finding.page};
    }
    case 124:
        return {displayName(doc, finding.objId),
                finding.variant == 1 ? QStringLiteral("MAP") : QStringLiteral("IMG"), finding.page};
    case 138:
        return {displayName(doc, finding.objId), finding.page};
    case 139: // the page and why it cannot be read
        return {finding.page, finding.element};
    default:
        return {finding.page};
    }
}

void ReportSiteFinding(CProjDoc *doc, COutputBar *bar, const CDictObj *site,
                       const SiteFinding &finding, CheckTally &tally)
{
    // Written first, because the check message stores the line's index, which is -1 without a bar.
    const int line = writeLine(bar, SiteFindingParams(doc, site, finding), finding.number);
    if (doc)
        doc->AddCheckMessage(line, int32_t(finding.number), finding.variant, 0, finding.objId,
                             site ? site->id() : 0, finding.page, finding.element, 0, finding.index,
                             finding.index2);
    CountLastMsg(tally, false);
}

void RelistSiteFinding(CProjDoc *doc, COutputBar *bar, CProjDoc::CCheckMsg &msg)
{
    // The site's id was filed as the second object; if it no longer finds a dictionary object, the
    // parameters are built with a null site.
    const auto *site =
        doc ? dynamic_cast<const CDictObj *>(doc->FindObjInListById(msg.obj2Id)) : nullptr;
    const SiteFinding finding = SiteFindingOf(msg);
    // Only the line index changes; no check message is added and nothing is counted again.
    msg.lineNr = writeLine(bar, SiteFindingParams(doc, site, finding), finding.number);
}
