/*
 * Builds the HTML links and page paths by which generated pages refer to project objects. The
 * templates are attribute defaults of the settings type: LinkFieldNames collects the keys they
 * name, LinkFieldsOf fills those keys from one object, and FillAtrTags puts the values into a
 * template. The LinkFieldsMemo made last on a thread is in force there through currentMemo until
 * it is destroyed, and saves reading templates, view values and view links again. While it lives,
 * changes to the settings or to views already linked do not show in the links.
 */
#include "ObjectLink.h"

#include "AtrMarkup.h"
#include "HtmlTagScan.h"
#include "HtmlText.h"
#include "ObjectXml.h"
#include "TypeId.h"

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CAtrTypeDef.h>
#include <CDictObj.h>
#include <CDictRel.h>
#include <CDictVwObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <PathUtil.h>
#include <VarConv.h>

#include <Variant.h>

#include <atomic>

namespace {

// True when the relation's type, or the type its GetSingleListItem gives, has the id 56 or 42. A
// null relation or one without a type is no flow.
bool isFlowRelation(const CDictRel *rel)
{
    const CObjType *type = rel ? rel->type() : nullptr;
    if (!type)
        return false;
    const CObjType *family = type->GetSingleListItem();
    for (const int32_t id : {56, 42}) {
        if (type->m_id == id || (family && family->m_id == id))
            return true;
    }
    return false;
}

// Empty when the settings type, the attribute or its default is missing.
QString readSettingsText(int32_t atrId)
{
    const CObjType *settings = FindObjTypeById(TypeId::System);
    const CAtrType *atr = settings ? FindAtrTypeById(atrId, settings) : nullptr;
    Variant value;
    int32_t defType = 0;
    QString text;
    if (atr && GetObjTypeAtrDefault(settings, atr, value, defType))
        VarToStr(value, text);
    return text;
}

// The innermost memo of this thread. Each memo restores the one before it, so memos must end in
// reverse order of their making and on the thread that made them.
thread_local LinkFieldsMemo *currentMemo = nullptr;

// The link templates: while a memo is in force (an export, during which the
// settings stay as they are) each is read once.
QString settingsText(int32_t atrId)
{
    // Any memo in force will do, whatever its project and site, because the templates are read
    // from the settings type and not from a project.
    return currentMemo ? currentMemo->settingsText(atrId, readSettingsText)
                       : readSettingsText(atrId);
}

} // namespace

QString FilledLinkTemplate(int32_t settingsAtr, const CDictObj *obj, const AttrList &fields)
{
    QString text = settingsText(settingsAtr);
    FillAtrTags(obj, text, fields, false, nullptr, true);
    return text;
}

LinkFieldsMemo::LinkFieldsMemo(const CProjDoc *doc, const CDictObj *site)
    : m_doc(doc), m_site(site), m_outer(currentMemo)
{
    // Counting starts at 1, which leaves 0 free to mean "no memo" in LinkFieldNames. A serial is
    // compared rather than an address, since a later memo can be made at the address of an ended
    // one. The counter is atomic because it is shared by the threads.
    static std::atomic<uint64_t> memos{0};
    m_serial = ++memos;
    currentMemo = this;
}

QString LinkFieldsMemo::settingsText(int32_t atrId, QString (*read)(int32_t))
{
    auto it = m_settings.find(atrId);
    // An empty text is kept as well, so a missing template is not looked up again either.
    if (it == m_settings.end())
        it = m_settings.emplace(atrId, read(atrId)).first;
    return it->second;
}

LinkFieldsMemo::~LinkFieldsMemo()
{
    currentMemo = m_outer;
}

LinkFieldsMemo *LinkFieldsMemo::current(const CProjDoc *doc, const CDictObj *site)
{
    LinkFieldsMemo *memo = currentMemo;
    // Both must match, as the values depend on the site too. Only the innermost memo is asked; an
    // outer one that would match is not found.
    return memo && memo->m_doc == doc && memo->m_site == site ? memo : nullptr;
}

const AttrList *LinkFieldsMemo::find(const CDictObj *obj) const
{
    // The pointer stays good while the memo lives: entries are not erased, and an unordered_map
    // does not move its elements when it grows.
    const auto it = m_fields.find(obj);
    return it == m_fields.end() ? nullptr : &it->second;
}

// The reference is to a list of this thread that a later call may rebuild, so a caller that fills
// in values needs its own copy, as LinkFieldsOf makes.
const AttrList &LinkFieldNames()
{
    // A page makes many links from the same templates: their names are read
    // again only when a template changed, and not looked at while the memo
    // they were read in is in force.
    thread_local QString namedBy;
    thread_local AttrList names;
    thread_local uint64_t namedInMemo = 0;
    // After a nested memo the serial differs again, so the outer memo's templates are joined and
    // compared once more.
    if (currentMemo && currentMemo->serial() == namedInMemo && !names.empty())
        return names;
    namedInMemo = currentMemo ? currentMemo->serial() : 0;
    QString templates;
    // The null character keeps the borders visible: without it "ab" and "c" would join to the same
    // text as "a" and "bc". It also lets the text be split again below.
    for (const int32_t atrId : {1108, 1109, 1110, 1113})
        templates += settingsText(atrId) + QChar(0);
    if (templates != namedBy || names.empty()) {
        names.clear();
        for (const QString &text : templates.split(QChar(0)))
            CollectAtrTagTypes(text, names);
        // Added last and whatever the templates say, so that the list is not empty even when all
        // templates are.
        for (const char *name : {"objextid", "descname", "href1", "href2"})
            SetListAttr(names, QLatin1String(name), QString(), 0, 0, false, false);
        namedBy = templates;
    }
    return names;
}

AttrList LinkFieldsOf(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site)
{
    // Only views go through the memo, and only when it was made for this project and site.
    LinkFieldsMemo *memo = obj && obj->isKindOf(CDictVwObj::staticClass())
                               ? LinkFieldsMemo::current(doc, site)
                               : nullptr;
    if (memo) {
        if (const AttrList *known = memo->find(obj))
            return *known;
    }
    // Only the values that a link can show: those its templates name.
    AttrList fields = LinkFieldNames();
    // Without an object this is skipped and the entries come back with empty values.
    ObjectXmlArgs args;
    args.onlyExisting = true;
    args.onlyExistingAttributes = true;
    args.doc = doc;
    args.type = obj ? obj->type() : nullptr;
    args.obj = obj;
    args.fields = &fields;
    args.full = false;
    args.site = site;
    if (obj)
        WriteObjectXml(args);
    if (memo)
        memo->keep(obj, fields);
    return fields;
}

QString LinkFieldsMemo::viewLink(const CDictObj *view, const std::function<QString()> &make)
{
    auto it = m_viewLinks.find(view);
    // The view alone is the key, so the first `make` decides the link for the memo's life. `make`
    // may add to the memo's fields and settings, but must not add to m_viewLinks.
    if (it == m_viewLinks.end())
        it = m_viewLinks.emplace(view, make()).first;
    return it->second;
}

// The view must not be null: its display name is read without a check.
QString ViewLink(const CProjDoc *doc, const CDictObj *view, const CDictObj *site)
{
    const auto make = [&] {
        const AttrList fields = LinkFieldsOf(doc, view, site);
        return QLatin1String("<a href=\"") + FilledLinkTemplate(1108, view, fields)
               + QLatin1String("\">") + HtmlEscape(view->GetDisplayName(2)) + QLatin1String("</A>");
    };
    LinkFieldsMemo *memo = LinkFieldsMemo::current(doc, site);
    return memo ? memo->viewLink(view, make) : make();
}

QString MakeObjectLink(const CProjDoc *doc, const CDictObj *obj, const CDictRel *rel,
                       const CDictObj *site, const QString &linkNumber)
{
    // Anything but "2" counts as "1", an empty text included.
    const QString number = linkNumber == QLatin1String("2") ? linkNumber : QStringLiteral("1");
    const QString linkTemplate = QLatin1Char('<') + AtrElementName()
                                 + QLatin1String(" atrtype=\"descname\" href=") + number
                                 + QLatin1String("></") + AtrElementName() + QLatin1Char('>');
    QString link;
    if (obj) {
        // A copy, so the bookmark added below does not reach the values a memo keeps.
        AttrList fields = LinkFieldsOf(doc, obj, site);
        link = linkTemplate;
        FillAtrTags(obj, link, fields, false, site, true);
        if (obj->typeId() == TypeId::DocumentRef && rel) {
            const CAtrType *atr = FindAtrTypeByCode(QStringLiteral("DOC_BOOKMARK"), rel->type());
            Variant value;
            if (atr && rel->GetAtrValue(atr, value)) {
                const QString bookmark = VarToString(value);
                if (!bookmark.isEmpty()) {
                    // With a bookmark, the link is made a second time from a fresh template with
                    // the bookmark among the fields. With none, or an empty one, the first link
                    // stands.
                    SetListAttr(fields, QStringLiteral("zun:") + atr->m_code, HtmlEscape(bookmark),
                                0, 0, true, false);
                    link = linkTemplate;
                    FillAtrTags(obj, link, fields, false, site, true);
                }
            }
        }
    }
    // A flow relation without an intermediate object adds nothing. The shown text is "Flow" and
    // the object's number, as in "Flow7".
    if (isFlowRelation(rel) && rel->m_intermediate) {
        const CDictObj *flow = rel->m_intermediate;
        const AttrList fields = LinkFieldsOf(doc, flow, site);
        link += QLatin1String(" (<a href=\"") + FilledLinkTemplate(1109, flow, fields)
                + QLatin1String("\">Flow") + QString::number(flow->m_number)
                + QLatin1String("</a>)");
    }
    return link;
}

QString MakeHtmlFilePath(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site,
                         const QString &suffix)
{
    // MakeObjectPicture names its GIF from the same PageBaseName, so a page without a suffix and
    // its picture differ only in the extension.
    QString name = PageBaseName(obj);
    if (!suffix.isEmpty())
        name += QLatin1Char('_') + SafeFileNamePart(suffix);
    name += QStringLiteral(".htm");
    return site ? JoinPath(GetSiteGenFolder(doc, site, 1), name) : name;
}
