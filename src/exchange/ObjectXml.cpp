/*
 * Turns one model object, or a bare type, into either the lines of an XML element or a list of
 * named page fields, as the xml flag asks. WriteObjectXml runs a Generator, whose run() settles
 * the type first and then takes the steps in the order the element needs them: attributes, page
 * name, links, relations, picture. Both forms go through the same steps, since line() acts only
 * for XML and field() only for the page form. Attribute values, page name and descriptive name are
 * also gathered in m_own, so they must be complete before linkFields() fills its templates. The
 * functions at the end make page names and URL text, which the Generator uses too.
 */
#include "ObjectXml.h"

#include "AtrMarkup.h"
#include "HtmlText.h"
#include "LinkItemName.h"
#include "ObjectLink.h"
#include "ObjectPicture.h"
#include "RefElement.h"

#include <AtrTypeLookup.h>
#include <CAtrType.h>
#include <CAtrTypeDef.h>
#include <CDiagObjType.h>
#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObjType.h>
#include <CMatObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <VarConv.h>

#include <Variant.h>

#include <QFileInfo>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <iterator>

namespace {

// Ids compared with m_id. Object and relation types share one number range, as both are looked up
// with FindObjTypeById; RoleAtr is an attribute id and is looked up within a type.
enum : int32_t {
    PositionType = 1,
    ActivityType = 2,
    OrgUnitType = 3,
    GenericType = 20,
    DocumentType = 101,
    ApplicationType = 33,
    FlowObjType = 34,
    CommunicationObjType = 41,
    RoleRelType = 52,
    ToolRelType = 40,
    DocumentationRelType = 104,
    FlowRelType = 56,
    CommunicationRelType = 139,
    FlowProductRelType = 39,
    CommunicationProductRelType = 43,
    RoleAtr = 1042,
};

// A relation type counts as another when it is that type or its one family.
bool isOfRelType(const CObjType *type, int32_t id)
{
    // A relation without a type matches nothing, so callers may pass rel->type() unchecked.
    if (!type)
        return false;
    if (type->m_id == id)
        return true;
    // With a type 900 whose single list item is type 52, a test for 52 succeeds here although the
    // ids differ.
    const CObjType *family = type->GetSingleListItem();
    return family && family->m_id == id;
}

// Narrows the attributes when run() has fallen back to the generic type: those of meta type 1
// pass, and so do the listed ids whatever their meta type.
bool isGenericShown(const CAtrType *atr)
{
    static const int32_t ids[] = {61, 62, 63, 108, 119, 120, 123};
    return atr->m_metaType == 1
           || std::find(std::begin(ids), std::end(ids), atr->m_id) != std::end(ids);
}

// Gives an empty string for a null object or one without a type, which lets relation ends and
// diagram roots that are not there be written as empty values.
QString shortCode(const CObj *obj)
{
    return obj && obj->type() ? obj->type()->m_codeShort : QString();
}

// Opening and closing tags must both get their name from here, or they would differ in case or in
// replaced characters.
QString elementName(const QString &code)
{
    return XmlNameOf(code.toLower());
}

// Escapes neither name nor content: the caller passes a name from elementName() or a literal, and
// content that is already escaped or a plain number.
QString xmlTextElement(const QString &name, const QString &content)
{
    return QLatin1Char('<') + name + QLatin1Char('>') + content + QLatin1String("</") + name
           + QLatin1Char('>');
}

QString indent(int blanks)
{
    return QString(blanks, QLatin1Char(' '));
}

// The text of an attribute value as a page shows it, escaped.
QString atrValueText(const CDictObj *obj, const CAtrType *atr)
{
    if (!obj)
        return QString();
    Variant value;
    obj->GetAtrValue(atr, value);
    // For these kinds of value list the attribute holds a number and the page shows the text of
    // the matching list entry. A number without an entry gives an empty string, not the number.
    if (atr->m_lovType >= 2 && atr->m_lovType <= 4) {
        int32_t number = 0;
        VarToLong(value, number);
        const CAtrTypeVal *domain = atr->FindValByNum(number);
        return domain ? HtmlEscape(GetAtrTypeValText(atr, domain)) : QString();
    }
    return HtmlEscape(VarToString(value));
}

// The escaped display text of the role an intermediate object of a role
// relation stands for; empty without one.
QString roleText(const CDictRel *rel)
{
    // The role is not on the relation itself but in an attribute of its intermediate object, so a
    // missing object, type, attribute or list entry each ends in an empty text.
    const CDictObj *role = rel->m_intermediate;
    if (!role || !role->type())
        return QString();
    const CAtrType *atr = FindAtrTypeById(RoleAtr, role->type());
    if (!atr)
        return QString();
    Variant value;
    role->GetAtrValue(atr, value);
    uint32_t number = 0;
    VarToUInt(value, number);
    const CAtrTypeVal *domain = atr->FindValByNum(int32_t(number));
    return domain ? HtmlEscape(GetAtrTypeValText(atr, domain)) : QString();
}

// The work on a single object. run() sets m_type, m_obj and m_typeId before it calls the steps,
// which rely on them; m_type is not null from then on, while m_obj may be.
class Generator
{
public:
    Generator(const ObjectXmlArgs &args, QString *error) : a(args), m_error(error) {}
    int run();

private:
    // Does nothing in the field form, so callers need no test for correctness. Its arguments are
    // still built, which is why callers in frequent steps test a.xml first.
    void line(int blanks, const QString &text)
    {
        if (a.xml && a.xmlOut)
            *a.xmlOut += indent(blanks) + text + QLatin1Char('\n');
    }
    // A field; `always` for the attribute fields, which the list takes even
    // when it holds only the names a template uses.
    void field(const QString &name, const QString &value, const QString &caption = QString(),
               int32_t number = 0, bool replace = true, bool always = false)
    {
        if (!a.xml && a.fields)
            SetListAttrCaption(*a.fields, name, value, number, caption, replace,
                               a.onlyExisting && !always);
    }
    // Tells whether making a field's value is worth the work: without onlyExisting each name is
    // wanted, with it only those already in the list. It is false in the XML form, so it must not
    // guard XML output.
    bool wantsField(const QString &name) const
    {
        return !a.xml && a.fields && (!a.onlyExisting || FindListAttr(*a.fields, name));
    }
    // Needs an object that is not null: shortCode() would accept null, but the number and the name
    // are read directly. Callers check first.
    QString objRefAttrs(const CDictObj *other) const
    {
        return XmlAttr(QStringLiteral("ref_objtype"), shortCode(other))
               + XmlAttr(QStringLiteral("ref_extid_num"), QString::number(other->m_number))
               + XmlAttr(QStringLiteral("ref_name"), other->GetDisplayName(1));
    }
    QString link(const CDictObj *other, const CDictRel *rel = nullptr,
                 const QString &number = QStringLiteral("1")) const
    {
        return MakeObjectLink(a.doc, other, rel, a.site, number);
    }
    void attributes(bool generic);
    void linkFields();
    void descriptionLinks(const QString &base);
    void relationEnds();
    void roles();
    void diagramsOf(bool roots);
    void otherRelations();
    void emptyRelationFields();
    bool viewPart();

    // A reference, not a copy: the arguments must live until run() returns.
    const ObjectXmlArgs &a;
    QString *m_error;
    const CObjType *m_type = nullptr;
    const CDictObj *m_obj = nullptr;
    int32_t m_typeId = 0;
    AttrList m_own; // the values the link templates are filled from
};

// Writes each attribute to the asked form and to m_own. The values in m_own are needed even where
// no page field shows them, because link templates may name them.
void Generator::attributes(bool generic)
{
    for (const CAtrType *atr : m_type->m_atrTypes) {
        // Type properties and pointer values are left out in both forms.
        if (!atr || atr->isTypeProperty() || atr->m_dataType == CAtrType::DtPointer)
            continue;
        if (generic && !isGenericShown(atr))
            continue;
        // An attribute skipped here is missing from m_own as well, so with this flag the list must
        // already hold the names that the link templates use.
        if (a.onlyExistingAttributes && !wantsField(atr->m_code))
            continue;
        const QString value = atrValueText(m_obj, atr);
        if (a.xml)
            line(2, xmlTextElement(elementName(atr->m_code), value));
        // The last argument lifts the onlyExisting limit: an attribute that got this far enters
        // the list even if the list did not hold its name.
        field(atr->m_code, value, QString(), atr->m_id, true, true);
        SetListAttr(m_own, atr->m_code, value, atr->m_id, 0, true, false);
    }
}

// Fills href1 and, for two object types, href2. Each value is only the opening anchor tag; the
// link's text and the closing tag are left to the page that uses the field.
void Generator::linkFields()
{
    // Views and ordinary objects use different templates; a type that is neither has no link
    // fields.
    const bool view = m_type->isKindOf(CDictVwObjType::staticClass());
    if (!view && !m_type->isKindOf(CDictObjType::staticClass()))
        return;
    if (!wantsField(QStringLiteral("href1")) && !wantsField(QStringLiteral("href2")))
        return; // filling templates nobody shows costs an object's whole link
    const QString first = FilledLinkTemplate(view ? 1108 : 1109, m_obj, m_own);
    field(QStringLiteral("href1"), QLatin1String("<a href=\"") + first + QLatin1String("\">"));
    // Stays 0 for types other than document and application, and then no href2 is set.
    int32_t second = 0;
    if (m_typeId == DocumentType)
        second = 1110;
    else if (m_typeId == ApplicationType)
        second = 1113;
    if (second) {
        const QString text = FilledLinkTemplate(second, m_obj, m_own);
        field(QStringLiteral("href2"), QLatin1String("<a href=\"") + text + QLatin1String("\">"));
    }
}

void Generator::descriptionLinks(const QString &base)
{
    // The order must match the captions and DescriptionSuffixes, since name, caption and page are
    // joined by index alone.
    static const char *const names[4] = {"desc_ld", "desc_in", "desc_rm", "desc_dn"};
    if (std::none_of(std::begin(names), std::end(names),
                     [this](const char *name) { return wantsField(QLatin1String(name)); }))
        return; // finding the pages looks at the disk
    const QStringList captions = LoadDescriptionNames();
    // Without an object or a site there are no pages. With the listed file names the lookup needs
    // only the base name; otherwise the disk is asked for each page.
    const QStringList pages = !m_obj || !a.site ? QStringList()
                              : a.pageFiles     ? DescriptionPageNames(base, *a.pageFiles)
                                                : DescriptionPages(a.doc, m_obj, a.site);
    // value(i) gives an empty string past the end of a list, so an empty page list still produces
    // the four fields, with captions and empty values.
    for (int i = 0; i < 4; ++i) {
        const QString caption = captions.value(i);
        QString value;
        if (!pages.value(i).isEmpty()) {
            value = QLatin1String("<A href=\"javascript:top.showDesc(self.document,'")
                    + UrlOfPath(pages.value(i)) + QLatin1String("');\">") + HtmlEscape(caption)
                    + QLatin1String("</A>");
        }
        field(QLatin1String(names[i]), value, caption);
    }
}

// A flow or communication object is carried by a relation, and the ends of the first carrying
// relation are the ones shown. If no relation carries it, both ends are null.
void Generator::relationEnds()
{
    const CDictRel *rel = m_obj && !m_obj->m_carried.empty() ? m_obj->m_carried.front() : nullptr;
    const CDictObj *ends[2] = {rel ? rel->m_source : nullptr, rel ? rel->m_target : nullptr};
    static const char *const prefixes[2] = {"src", "trg"};
    // The a.xml test in the condition keeps the loop from running in the field form. Missing ends
    // still write their three elements, empty, so the element has the same children for each
    // object.
    for (int i = 0; a.xml && i < 2; ++i) {
        const CDictObj *end = ends[i];
        const QString prefix = QLatin1String(prefixes[i]);
        line(2, xmlTextElement(prefix + QLatin1String("_name"),
                               end ? HtmlEscape(end->GetDisplayName(1)) : QString()));
        line(2, xmlTextElement(prefix + QLatin1String("_objtype"), HtmlEscape(shortCode(end))));
        line(2, xmlTextElement(prefix + QLatin1String("_extid_num"),
                               end ? QString::number(end->m_number) : QString()));
    }
    // One wanted name is enough to make both; field() passes the onlyExisting limit on, so the
    // list can refuse the other.
    if (wantsField(QStringLiteral("srcobj")) || wantsField(QStringLiteral("trgobj"))) {
        field(QStringLiteral("srcobj"), link(ends[0]), QStringLiteral("Source Object"));
        field(QStringLiteral("trgobj"), link(ends[1]), QStringLiteral("Target Object"));
    }
}

// Role relations run towards an activity and away from positions and organization units, so the
// direction read and the end shown both depend on isActivity.
void Generator::roles()
{
    const CObjType *roleType = FindObjTypeById(RoleRelType);
    const bool isActivity = m_typeId == ActivityType;
    QStringList entries;
    if (m_obj) {
        for (const CDictRel *rel : isActivity ? m_obj->m_incoming : m_obj->m_outgoing) {
            if (!isOfRelType(rel->type(), RoleRelType))
                continue;
            const CDictObj *other = isActivity ? rel->m_source : rel->m_target;
            if (!other)
                continue;
            const QString role = roleText(rel);
            if (a.xml) {
                // The relation type carries a text for each reading direction: m_name2 is used
                // when seen from the activity, m_relName from the other end.
                const auto *relType = dynamic_cast<const CDictRelType *>(roleType);
                const QString desc =
                    relType ? (isActivity ? relType->m_name2 : relType->m_relName) : QString();
                // The role text was escaped by roleText(), so it is put into its attribute
                // directly instead of through XmlAttr.
                line(3, QLatin1Char('<')
                            + elementName(roleType ? roleType->m_code : QStringLiteral("role"))
                            + XmlAttr(QStringLiteral("rel"),
                                      isActivity ? QStringLiteral("isref") : QStringLiteral("ref"))
                            + XmlAttr(QStringLiteral("reldesc"), desc) + objRefAttrs(other)
                            + QLatin1String(" roletype_desc=\"") + role + QLatin1String("\"/>"));
            } else if (wantsField(QStringLiteral("actroleinv"))) {
                // The words follow the reading direction: an activity shows the link and then the
                // role, the other types the role and then the link.
                entries << (isActivity ? link(other) + QLatin1Char(' ') + role
                                       : role + QLatin1Char(' ') + link(other));
            }
        }
    }
    // Set even without entries, so that a type's field list contains the name and caption.
    field(QStringLiteral("actroleinv"), entries.join(QLatin1String(", ")),
          QStringLiteral("Involved Roles"));
}

// The diagrams whose root the object is (roots), or that show it.
void Generator::diagramsOf(bool roots)
{
    const QString name = roots ? QStringLiteral("objroots") : QStringLiteral("objdiagrams");
    std::vector<const CObj *> views;
    if (m_obj && roots) {
        views.assign(m_obj->rootedViews().begin(), m_obj->rootedViews().end());
    } else if (m_obj) {
        // Flow and communication objects are looked up through the relation that carries them, as
        // its symbols are the ones counted as their place on a diagram. Without such a relation no
        // diagrams are listed.
        const CDict *shown = m_obj;
        if (m_typeId == FlowObjType || m_typeId == CommunicationObjType)
            shown = m_obj->m_carried.empty() ? nullptr : m_obj->m_carried.front();
        if (shown) {
            // Each symbol adds its view, so an object with two symbols on one diagram gets two
            // entries. Symbols without a holding view add none.
            for (const CObj *symbol : shown->symbols()) {
                if (const CObj *view = symbol ? symbol->GetHoldingView() : nullptr)
                    views.push_back(view);
            }
        }
    }
    QStringList links;
    // Asked once before the loop, because the answer stays the same and making a link for each
    // view is wasted when nobody shows it.
    const bool wanted = wantsField(name);
    for (const CObj *view : views) {
        const auto *diagram = dynamic_cast<const CDictObj *>(view);
        if (!diagram)
            continue;
        if (a.xml)
            line(3, (roots ? QLatin1String("<objroot") : QLatin1String("<objdiagram"))
                        + XmlAttr(QStringLiteral("rel"), QString()) + objRefAttrs(diagram)
                        + QLatin1String("/>"));
        if (wanted)
            links << ViewLink(a.doc, diagram, a.site);
    }
    field(name, links.join(QLatin1String(", ")),
          roots ? QStringLiteral("Is root of Diagram") : QStringLiteral("Placed on Diagrams"));
}

// Goes through the outgoing relations first and then the incoming ones. Needs m_obj; run() calls
// emptyRelationFields() instead when there is none.
void Generator::otherRelations()
{
    for (int pass = 0; pass < 2; ++pass) {
        const bool outgoing = pass == 0;
        for (const CDictRel *rel : outgoing ? m_obj->m_outgoing : m_obj->m_incoming) {
            const CObjType *relType = rel->type();
            // Role relations are left to roles() and would otherwise appear a second time.
            if (!relType || isOfRelType(relType, RoleRelType))
                continue;
            const CDictObj *other = outgoing ? rel->m_target : rel->m_source;
            if (a.xml) {
                if (a.xmlOut)
                    *a.xmlOut += RefElementText(a.doc, outgoing, other, rel);
                continue;
            }
            // The direction is part of the name: a relation type with code "ABC" gives "abcref"
            // outgoing and "abcisref" incoming. emptyRelationFields() builds the same names and
            // must change along with this.
            const QString name = relType->m_code.toLower()
                                 + (outgoing ? QLatin1String("ref") : QLatin1String("isref"));
            // Several relations of one type share a name, so replace is false here and in the
            // fields below; otherwise a later link would take the place of an earlier one.
            if (wantsField(name))
                field(name, link(other, rel), QString(), relType->m_id, false);
            // Tool and documentation relations offer a second link under the same name with a "2"
            // added, such as "abcref2".
            if ((isOfRelType(relType, ToolRelType) || isOfRelType(relType, DocumentationRelType))
                && wantsField(name + QLatin1Char('2')))
                field(name + QLatin1Char('2'), link(other, rel, QStringLiteral("2")), QString(),
                      relType->m_id, false);
            const bool carriesProducts =
                isOfRelType(relType, FlowRelType) || isOfRelType(relType, CommunicationRelType);
            if (!carriesProducts || !rel->m_intermediate)
                continue;
            // The products hang on the flow's intermediate object, not on the relation. Their
            // fields add the product's short code: "abcref" and a product of code "XY" give
            // "abcref_xy".
            for (const CDictRel *product : rel->m_intermediate->m_outgoing) {
                if (!isOfRelType(product->type(), FlowProductRelType)
                    && !isOfRelType(product->type(), CommunicationProductRelType))
                    continue;
                const QString productName =
                    name + QLatin1Char('_') + shortCode(product->m_target).toLower();
                if (wantsField(productName))
                    field(productName, link(product->m_target),
                          outgoing ? QStringLiteral("Products Out") : QStringLiteral("Products In"),
                          relType->m_id, false);
            }
        }
    }
}

void Generator::emptyRelationFields()
{
    const auto *dictType = dynamic_cast<const CDictObjType *>(m_type);
    if (!dictType)
        return;
    for (int pass = 0; pass < 2; ++pass) {
        const auto &list = pass == 0 ? dictType->m_refRelTypes : dictType->m_isRefRelTypes;
        for (const CDictRelType *relType : list) {
            if (!relType || isOfRelType(relType, RoleRelType))
                continue;
            field(relType->m_code.toLower()
                      + (pass == 0 ? QLatin1String("ref") : QLatin1String("isref")),
                  QString(), QString(), relType->m_id, false);
        }
    }
}

// Root, picture and map of a diagram or matrix. False when the picture
// failed.
bool Generator::viewPart()
{
    const bool diagramType = m_type->isKindOf(CDiagObjType::staticClass());
    // For a bare type only the names and captions are listed; nothing is measured or painted.
    if (!m_obj) {
        if (diagramType)
            field(QStringLiteral("diaroot"), QString(), QStringLiteral("Root Object"));
        field(QStringLiteral("dg_image"), QString(), QStringLiteral("Graphic Image"));
        return true;
    }
    if (diagramType) {
        // The cast is needed because a.doc is const here and ViewRootObj is called with a plain
        // pointer. A diagram may have no root; the XML element is then written with empty
        // attributes and the field with an empty value.
        const auto *root =
            dynamic_cast<const CDictObj *>(ViewRootObj(const_cast<CProjDoc *>(a.doc), m_obj));
        if (a.xml) {
            line(
                2,
                QLatin1String("<diaroot")
                    + XmlAttr(QStringLiteral("dr_name"), root ? root->GetDisplayName(1) : QString())
                    + XmlAttr(QStringLiteral("dr_filename"), root ? PageBaseName(root) : QString())
                    + XmlAttr(QStringLiteral("dr_objtype"), shortCode(root))
                    + XmlAttr(QStringLiteral("dr_extid_num"),
                              root ? QString::number(root->m_number) : QString())
                    + QLatin1String("/>"));
        }
        if (wantsField(QStringLiteral("diaroot"))) {
            QString value;
            if (root) {
                // The root's own values are gathered for its link, since m_own describes the
                // diagram.
                AttrList rootFields = LinkFieldsOf(a.doc, root, a.site);
                value = QLatin1String("<a href=\"") + FilledLinkTemplate(1109, root, rootFields)
                        + QLatin1String("\">") + HtmlEscape(root->GetDisplayName(1))
                        + QLatin1String("</a>\n");
            }
            field(QStringLiteral("diaroot"), value, QStringLiteral("Root Object"));
        }
    }
    // Pictures are costly, so a restricted field list must hold "dg_image" to get one. The XML
    // form and an unrestricted list get it without that test.
    const bool wanted =
        a.full && (a.xml || !a.onlyExisting || wantsField(QStringLiteral("dg_image")));
    if (!wanted)
        return true;
    PictureRequest request;
    request.doc = a.doc;
    request.view = m_obj;
    request.imageFolder = a.imageFolder;
    request.pageFolder = a.pageFolder;
    // When clear, the picture is only measured, which is enough for the size and map that the page
    // needs.
    request.write = a.xml || a.writePicture;
    request.xml = a.xml;
    request.site = a.site;
    request.writer = a.pictures;
    request.deferred = a.deferredPicture;
    PictureResult picture;
    if (!MakeObjectPicture(request, &picture, m_error))
        return false;
    if (!picture.made) { // a view without symbols: nothing to show
        field(QStringLiteral("dg_image"), QString(), QStringLiteral("Graphic Image"));
        return true;
    }
    if (a.xml) {
        line(2, QLatin1String("<dg_file") + XmlAttr(QStringLiteral("dg_filename"), picture.src)
                    + XmlAttr(QStringLiteral("dg_width"), QString::number(picture.width))
                    + XmlAttr(QStringLiteral("dg_height"), QString::number(picture.height))
                    + QLatin1String("/>"));
    }
    // The map is a finished piece of text and is appended as it is, without the indent that line()
    // adds.
    if (a.xml && a.xmlOut)
        *a.xmlOut += picture.map + QLatin1Char('\n');
    // A picture left to the writer: the page's value is made with its size.
    const bool deferred = a.deferredPicture && *a.deferredPicture;
    field(QStringLiteral("dg_image"), deferred ? QString() : PictureImageElement(picture),
          QStringLiteral("Graphic Image"));
    return true;
}

int Generator::run()
{
    m_obj = a.obj;
    // A type given by the caller takes precedence over the object's own.
    m_type = a.type ? a.type : (m_obj ? m_obj->type() : nullptr);
    // Only the field form falls back to the generic type. XML without a type ends with 0 below,
    // and the error text is not set in that case.
    const bool generic = !m_type && !a.xml;
    if (generic)
        m_type = FindObjTypeById(GenericType);
    if (!m_type)
        return 0;
    m_typeId = m_type->m_id;
    // The element's lines are made in the XML form alone: a page's fields are
    // made for tens of thousands of objects.
    const QString typeElement = a.xml ? elementName(m_type->m_codeShort) : QString();
    line(1, QLatin1Char('<') + typeElement + QLatin1Char('>'));
    // Kept ready because each path from here on, early return and failed picture included, must
    // close the element.
    const QString closing = QLatin1String("</") + typeElement + QLatin1Char('>');

    attributes(generic);
    const QString base = m_obj ? PageBaseName(m_obj) : QString();
    if (a.xml)
        line(2, xmlTextElement(QStringLiteral("objextid"), HtmlEscape(base)));
    // The page name takes two forms: HTML-escaped as XML text above, percent-encoded for the field
    // and for m_own, whose value ends up in links.
    const QString url = UrlOfPath(base);
    field(QStringLiteral("objextid"), url, QStringLiteral("External ID"));
    SetListAttr(m_own, QStringLiteral("objextid"), url, 0, 0, true, false);
    const QString descName = m_obj ? HtmlEscape(m_obj->GetDisplayName(3)) : QString();
    if (a.xml)
        line(2, xmlTextElement(QStringLiteral("descname"), descName));
    field(QStringLiteral("descname"), descName, QStringLiteral("Name (descriptor)"));
    SetListAttr(m_own, QStringLiteral("descname"), descName, 0, 0, true, false);
    if (m_obj && !a.xml)
        linkFields();
    // The short form stops here, and so does the generic type even when the full form was asked
    // for.
    if (!a.full || generic) {
        line(1, closing);
        return 1;
    }

    if (!a.xml)
        descriptionLinks(base);
    if (m_typeId == FlowObjType || m_typeId == CommunicationObjType)
        relationEnds();
    line(2, QStringLiteral("<relations>"));
    if (m_typeId == PositionType || m_typeId == ActivityType || m_typeId == OrgUnitType)
        roles();
    // Only these two types list the diagrams they are the root of; positions do not, though they
    // do list roles.
    if (m_typeId == ActivityType || m_typeId == OrgUnitType)
        diagramsOf(true);
    diagramsOf(false);
    if (m_obj)
        otherRelations();
    else
        emptyRelationFields();
    line(2, QStringLiteral("</relations>"));

    int result = 1;
    if (m_type->isKindOf(CDiagObjType::staticClass())
        || m_type->isKindOf(CMatObjType::staticClass())) {
        // A failure is only remembered, so that the closing line below is still written.
        result = viewPart() ? 1 : 0;
    }
    line(1, closing);
    return result;
}

} // namespace

// Every page name here comes from this one call; pages, links and description lookups find each
// other only while its arguments stay the same.
QString PageBaseName(const CDictObj *obj)
{
    return MakeHtmlFileName(obj, 1, nullptr, true, true);
}

// Works on the UTF-8 bytes and spares "/", so "a b/ä" becomes "a%20b/%C3%A4". The result is plain
// ASCII, which makes the conversion from Latin-1 lossless.
QString UrlOfPath(const QString &path)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(path, QByteArrayLiteral("/")));
}

namespace {
const char *const DescriptionSuffixes[4] = {"LD", "IN", "RM", "DN"};
} // namespace

// With pageFiles given, doc and site are not used and the disk is not touched.
QStringList DescriptionPages(const CProjDoc *doc, const CDictObj *obj, const CDictObj *site,
                             const QSet<QString> *pageFiles)
{
    if (pageFiles)
        return DescriptionPageNames(PageBaseName(obj), *pageFiles);
    QStringList pages;
    for (const char *suffix : DescriptionSuffixes) {
        const QString path = MakeHtmlFilePath(doc, obj, site, QLatin1String(suffix));
        // A missing page adds an empty string instead of being skipped, because callers tell the
        // four pages apart by position.
        pages << (QFileInfo::exists(path) ? QFileInfo(path).fileName() : QString());
    }
    return pages;
}

QStringList DescriptionPageNames(const QString &baseName, const QSet<QString> &pageFiles)
{
    QStringList pages;
    for (const char *suffix : DescriptionSuffixes) {
        // The file name of the page's path (MakeHtmlFilePath), which lies in
        // the site's folder.
        QString name = baseName + QLatin1Char('_') + QLatin1String(suffix) + QLatin1String(".htm");
        // Cuts the name down to what follows the last slash, as the set holds bare file names:
        // "x/AC_1_LD.htm" becomes "AC_1_LD.htm". Without a slash lastIndexOf gives -1 and nothing
        // is removed.
        name.remove(0, name.lastIndexOf(QLatin1Char('/')) + 1);
        // The set compares names exactly, including case, whereas the disk lookup in
        // DescriptionPages() follows the file system's own rules.
        pages << (pageFiles.contains(name) ? name : QString());
    }
    return pages;
}

int WriteObjectXml(const ObjectXmlArgs &args, QString *error)
{
    // A new Generator for each call, so no values in m_own carry over from one object to the next.
    return Generator(args, error).run();
}
