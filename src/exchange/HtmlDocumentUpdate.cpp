#include "HtmlDocumentUpdate.h"

#include "AtrMarkup.h"
#include "AttrList.h"
#include "HtmlDocument.h"
#include "HtmlModelLookup.h"
#include "HtmlParser.h"
#include "HtmlTagScan.h"
#include "HtmlText.h"
#include "ObjectLinkTag.h"
#include "ObjectXml.h"
#include "PicturePresentation.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CProjDoc.h>
#include <AtrTypeLookup.h>
#include <ExchangeLookups.h>

#include <PathUtil.h>
#include <VarConv.h>

#include <OleDate.h>
#include <Variant.h>

#include <libxml/tree.h>

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

namespace {
const QString PictureKey = QStringLiteral("dg_image");
constexpr int32_t AtrModified = 57;

QString ownAttr(const QString &html, const char *name)
{
    return HtmlUnescape(GetTagAttr(html, QStringLiteral("atr"), QLatin1String(name)));
}

// Whether the picture file must be written: missing, or older than the
// object's last change (both to the second, in local time).
bool pictureDue(const CDictObj *obj, const QString &file)
{
    const QFileInfo info(file);
    if (!info.exists())
        return true;
    Variant modified;
    obj->GetAtrValue(FindAtrTypeById(AtrModified, obj->type()), modified);
    const OleDate changed = VarToDateTime(modified);
    if (!changed.isValid())
        return false;
    const QDateTime fileTime = info.lastModified().toLocalTime();
    return changed.toDateTime().toSecsSinceEpoch() > fileTime.toSecsSinceEpoch();
}

// Whether the regenerated markup is the element as the page writes it,
// but for the quotes that the markup's texts write as entities and the page
// writes plainly: the same element, found without parsing the markup. The
// markup's tags hold no unescaped angle brackets, so what lies between them
// is text.
bool sameButForQuotes(const QString &markup, const QString &written)
{
    QString plain;
    plain.reserve(markup.size());
    bool inTag = false;
    for (qsizetype i = 0; i < markup.size(); ++i) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('<'))
            inTag = true;
        else if (c == QLatin1Char('>'))
            inTag = false;
        if (!inTag && c == QLatin1Char('&')) {
            const QStringView rest = QStringView(markup).mid(i);
            if (rest.startsWith(QLatin1String("&quot;"))) {
                plain += QLatin1Char('"');
                i += 5;
                continue;
            }
            if (rest.startsWith(QLatin1String("&#39;"))) {
                plain += QLatin1Char('\'');
                i += 4;
                continue;
            }
        }
        plain += c;
    }
    return plain == written;
}

// The first picture of that name among the elements between `prev` and
// `next` under `parent` (those that took a replaced element's place) or
// inside them, or null.
HtmlElement imageBetween(xmlNode *parent, xmlNode *prev, xmlNode *next, const QString &name)
{
    HtmlElement found;
    const auto visit = [&](xmlNode *node) {
        const HtmlElement candidate(node);
        if (found.isNull() && candidate.tagName() == QLatin1String("IMG")
            && candidate.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0)
            found = candidate;
    };
    for (xmlNode *node = prev ? prev->next : parent->children; node && node != next;
         node = node->next) {
        if (node->type != XML_ELEMENT_NODE)
            continue;
        visit(node);
        ForEachHtmlElement(node->children, visit);
    }
    return found;
}
// Removes every map of that name that stands outside an own element, when
// one inside an own element has it.
void removeMapsOutsideOwnElements(HtmlDocument &page, const QString &mapName)
{
    QList<HtmlElement> outside;
    bool wrapped = false;
    for (const HtmlElement &map : page.tags(QStringLiteral("MAP"))) {
        if (map.attribute(QStringLiteral("name")).compare(mapName, Qt::CaseInsensitive) != 0)
            continue;
        if (GetParentElWithTag(map, QStringLiteral("atr")).isNull())
            outside.append(map);
        else
            wrapped = true;
    }
    if (!wrapped)
        return;
    for (HtmlElement &map : outside)
        map.setOuterHtml(QString());
}
} // namespace

bool Update1Tag(CProjDoc *proj, HtmlElement element, const QString &atrType, CDictObj *obj,
                QString &elementHtml, const QString &pictureFolder, const QString &documentFolder,
                const CDictObj *site)
{
    if (!obj || element.isNull())
        return false;
    AttrList list;
    SetListAttr(list, atrType, QString(), 0, 0, true, false);
    const QString href = ownAttr(elementHtml, "href");
    if (!href.isEmpty())
        SetListAttr(list, QStringLiteral("href") + href, QString(), 0, 0, true, false);
    for (const char *name : {"aname", "desctype"}) {
        const QString value = ownAttr(elementHtml, name);
        if (!value.isEmpty())
            SetListAttr(list, QLatin1String(name), value, 0, 0, true, false);
    }

    const bool picture = atrType == PictureKey;
    QString pictureName;
    QString pictureFile;
    bool writePicture = false;
    // What the user set on the picture, and the size of the picture it was
    // set for.
    PicturePresentation presentation;
    QSize naturalBefore;
    if (picture) {
        const QString base = PageBaseName(obj);
        pictureName = QStringLiteral("ZUN_") + base;
        pictureFile = JoinPath(pictureFolder, base + QStringLiteral(".gif"));
        writePicture = pictureDue(obj, pictureFile);
        if (writePicture)
            QDir().mkpath(pictureFolder);
        presentation = PicturePresentationOf(element, pictureName);
        if (writePicture && presentation.found)
            naturalBefore = QImageReader(pictureFile).size();
    }

    ObjectXmlArgs args;
    args.doc = proj;
    args.type = obj->type();
    args.obj = obj;
    args.fields = &list;
    args.imageFolder = pictureFolder;
    args.pageFolder = documentFolder;
    args.writePicture = writePicture;
    args.onlyExisting = true;
    args.site = site;
    WriteObjectXml(args);

    const QString before = elementHtml;
    FillAtrTags(obj, elementHtml, list, true, site, false);
    if (picture)
        elementHtml =
            KeepPicturePresentation(elementHtml, pictureName, presentation, naturalBefore);
    // Written differently (entities where the page has plain characters)
    // is not changed: the element stays, and the page is not modified.
    if (elementHtml == before || sameButForQuotes(elementHtml, before))
        return writePicture;
    // The new nodes come between the element's neighbours.
    xmlNode *parent = element.node()->parent;
    xmlNode *prev = element.node()->prev;
    xmlNode *next = element.node()->next;
    if (!element.updateOuterHtml(elementHtml))
        return writePicture;
    // The picture to point at the file is the one of the new element: a
    // picture of that name elsewhere in the page is not this element's.
    if (picture) {
        HtmlElement img = imageBetween(parent, prev, next, pictureName);
        if (!img.isNull()) {
            QString src = pictureFile;
            MakeRelativePath(&src, documentFolder);
            img.setAttribute(QStringLiteral("src"), UrlOfPath(src));
        }
    }
    return true;
}

bool UpdateDocumentTags(CProjDoc *proj, HtmlDocument &page, const QString &documentFolder,
                        const CDictObj *site, QString *errorText)
{
    return UpdateDocumentTags(proj, page, page.tags(QStringLiteral("atr")), documentFolder, site,
                              errorText);
}

bool UpdateDocumentTags(CProjDoc *proj, HtmlDocument &page, const QList<HtmlElement> &own,
                        const QString &documentFolder, const CDictObj *site, QString *errorText)
{
    if (page.documentElement().isNull()) {
        if (errorText)
            *errorText = QStringLiteral("The document has no elements.");
        return false;
    }
    const QString pictureFolder = GetSiteGenFolder(proj, site, 3);
    const HtmlDocument::ChangeGroup group(page); // one undo step for the whole update
    const ImportTargetIndex targets(proj);
    for (qsizetype i = own.size() - 1; i >= 0; --i) {
        const HtmlElement &element = own.at(i);
        QString html = element.outerHtml();
        StripXmlProlog(html);
        ObjectLink link;
        auto *type = dynamic_cast<CDictObjType *>(ParseObjectLinkTag(html, link));
        if (!type)
            continue;
        CDictObj *obj = targets.find(type, QString(), link.number, link.key, nullptr);
        if (!obj)
            continue;
        if (link.atrType.isEmpty())
            continue;
        Update1Tag(proj, element, link.atrType, obj, html, pictureFolder, documentFolder, site);
    }
    return true;
}

bool UpdateDiagramPicture(CProjDoc *proj, HtmlDocument &page, const HtmlElement &img,
                          const QString &documentFolder, const CDictObj *site, QString *errorText)
{
    HtmlElement own;
    QString html;
    auto *diagram = dynamic_cast<CDictObj *>(GetDcOFromHTMLEl(proj, img, &own, &html, errorText));
    if (!diagram)
        return false;
    HtmlElement element = own;
    if (html.isEmpty()) {
        element = img;
        html = MakeAtrStartTag(diagram, diagram->type(), PictureKey, QString(), true)
               + MakeAtrEndTag();
    }
    const bool bare = element == img;
    const HtmlDocument::ChangeGroup group(page);
    Update1Tag(proj, element, PictureKey, diagram, html, GetSiteGenFolder(proj, site, 3),
               documentFolder, site);
    // A bare picture's old map stood beside it; the wrapped picture brings
    // its own, so the old one goes and exactly one map keeps the name.
    if (bare)
        removeMapsOutsideOwnElements(page, QStringLiteral("ZUN_") + PageBaseName(diagram)
                                               + QStringLiteral("_MAP"));
    return true;
}
