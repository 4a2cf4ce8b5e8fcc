/*
 * Carries what a user set on a diagram picture over to the IMG element of newly generated HTML.
 * PicturePresentationOf comes first and copies the attribute texts out of the old element.
 * KeepPicturePresentation then parses the new HTML into a scratch page, lets keepSize settle the
 * size and scale the map, and rebuilds the attribute list in the kept order. That order of steps
 * matters: the rebuild reads width and height back from the element, so keepSize must have written
 * them by then.
 */
#include "PicturePresentation.h"

#include "HtmlDocument.h"
#include "HtmlParser.h"
#include "ImageMapAreas.h"

#include <libxml/tree.h>

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// Names, in whatever case, whose renewed value wins over the kept one. Width and height belong
// here because keepSize has already worked the user's size into the renewed element.
bool isModelGiven(const QString &name)
{
    const QString lower = name.toLower();
    return lower == QLatin1String("src") || lower == QLatin1String("name")
           || lower == QLatin1String("usemap") || lower == QLatin1String("width")
           || lower == QLatin1String("height");
}

// The tag is compared exactly, so this counts on tagName() answering in upper case; the NAME may
// differ in case.
bool isPicture(const HtmlElement &element, const QString &name)
{
    return element.tagName() == QLatin1String("IMG")
           && element.attribute(QStringLiteral("name")).compare(name, Qt::CaseInsensitive) == 0;
}

// Tests the element itself before its descendants; a null element comes back as null.
HtmlElement pictureIn(const HtmlElement &within, const QString &name)
{
    if (within.isNull() || isPicture(within, name))
        return within;
    HtmlElement found;
    // The callback returns nothing that could end the walk, so the isNull test is what keeps the
    // first match from being replaced by a later one.
    ForEachHtmlElement(within.node()->children, [&](xmlNode *node) {
        if (found.isNull() && isPicture(HtmlElement(node), name))
            found = HtmlElement(node);
    });
    return found;
}

// A size written as whole pixels; false for a percentage or any other text.
bool pixels(const QString &text, int *value)
{
    // "50%" fails to convert and leaves 0 in *value, while " 120 " gives 120. A negative number is
    // refused although *value then holds it.
    bool ok = false;
    *value = text.trimmed().toInt(&ok);
    return ok && *value >= 0;
}

// Applies the user's old ratio to the new natural size: natural 300, user 100, naturalBefore 200
// gives 150. Without a former size there is no ratio, and the user's number stands.
int scaled(int natural, int user, int naturalBefore)
{
    if (naturalBefore <= 0)
        return user;
    return int(std::lround(double(natural) * double(user) / double(naturalBefore)));
}

// A negative `shown` asks for the kept text as written; a side the user's picture did not have is
// removed.
void writeSize(HtmlElement img, const char *name, bool has, const QString &kept, int shown)
{
    if (!has)
        img.removeAttribute(QLatin1String(name));
    else
        img.setAttribute(QLatin1String(name), shown < 0 ? kept : QString::number(shown));
}

// The size the user chose put on the renewed picture, its map scaled to it.
void keepSize(HtmlDocument &page, HtmlElement img, const QString &pictureName,
              const PicturePresentation &kept, const QSize &naturalBefore)
{
    // The renewed element still carries the model's size here. A missing or non-numeric side reads
    // as 0, which makes `natural` empty and leads to the branch that keeps the texts.
    const QSize natural(img.attribute(QStringLiteral("width")).toInt(),
                        img.attribute(QStringLiteral("height")).toInt());
    int userWidth = 0;
    int userHeight = 0;
    // A side the user's picture lacks passes as pixels, so that it does not block scaling by the
    // other one.
    const bool widthPixels = !kept.hasWidth || pixels(kept.width, &userWidth);
    const bool heightPixels = !kept.hasHeight || pixels(kept.height, &userHeight);
    if (!widthPixels || !heightPixels || natural.isEmpty()) {
        // A percentage scales with the page, not with the picture: kept as
        // written, and the map cannot follow it.
        writeSize(img, "width", kept.hasWidth, kept.width, -1);
        writeSize(img, "height", kept.hasHeight, kept.height, -1);
        return;
    }
    // With the former size unknown, the ratio becomes 1 and the user's numbers come through
    // unchanged.
    const QSize before =
        naturalBefore.isValid() && !naturalBefore.isEmpty() ? naturalBefore : natural;
    // Before 200x100, user 100x50, natural now 400x100: shown is 200x50, and the map factors are
    // both 0.5. With only the width given, it becomes 200 and the height follows as 100 * 200 /
    // 400 = 50.
    QSize shown = natural;
    if (kept.hasWidth)
        shown.setWidth(scaled(natural.width(), userWidth, before.width()));
    if (kept.hasHeight)
        shown.setHeight(scaled(natural.height(), userHeight, before.height()));
    // One side given: the browser shows the other in the picture's proportion.
    if (!kept.hasWidth && kept.hasHeight)
        shown.setWidth(scaled(natural.width(), shown.height(), natural.height()));
    else if (!kept.hasHeight && kept.hasWidth)
        shown.setHeight(scaled(natural.height(), shown.width(), natural.width()));
    // A side worked out from the other one serves the map alone; writeSize leaves it off the
    // element.
    writeSize(img, "width", kept.hasWidth, kept.width, shown.width());
    writeSize(img, "height", kept.hasHeight, kept.height, shown.height());
    // At natural size the map already fits, and a side of 0 would collapse its areas.
    if (shown == natural || shown.isEmpty())
        return;
    const QString mapName = pictureName + QStringLiteral("_MAP");
    for (const HtmlElement &map : page.tags(QStringLiteral("MAP"))) {
        if (map.attribute(QStringLiteral("name")).compare(mapName, Qt::CaseInsensitive) == 0) {
            // Factors of single precision, as the palette scales a map.
            ScaleImageMapAreas(map, float(shown.width()) / float(natural.width()),
                               float(shown.height()) / float(natural.height()));
            break;
        }
    }
}

} // namespace

PicturePresentation PicturePresentationOf(const HtmlElement &within, const QString &pictureName)
{
    PicturePresentation kept;
    const HtmlElement img = pictureIn(within, pictureName);
    if (img.isNull())
        return kept;
    kept.found = true;
    // libxml2's own attribute list is walked because it gives the order that the rebuild later
    // follows.
    for (xmlAttr *attr = img.node()->properties; attr; attr = attr->next) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char *>(attr->name));
        kept.attributes.append({name, img.attribute(name)});
    }
    kept.hasWidth = img.hasAttribute(QStringLiteral("width"));
    kept.hasHeight = img.hasAttribute(QStringLiteral("height"));
    kept.width = img.attribute(QStringLiteral("width"));
    kept.height = img.attribute(QStringLiteral("height"));
    return kept;
}

QString KeepPicturePresentation(const QString &html, const QString &pictureName,
                                const PicturePresentation &kept, const QSize &naturalBefore)
{
    if (!kept.found)
        return html;
    // The renewed HTML as the content of a page of its own, where it can be
    // changed without touching the real page.
    const std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(
        QByteArrayLiteral("<html><head><meta charset=\"utf-8\"></head><body>") + html.toUtf8()
        + QByteArrayLiteral("</body></html>"));
    // Stays null when parsing fails or the picture is not found, and the HTML is then handed back
    // untouched.
    HtmlElement img;
    if (page) {
        for (const HtmlElement &candidate : page->tags(QStringLiteral("IMG"))) {
            if (isPicture(candidate, pictureName)) {
                img = candidate;
                break;
            }
        }
    }
    if (img.isNull())
        return html;
    keepSize(*page, img, pictureName, kept, naturalBefore);
    // The attributes in the order the user's picture has them, so that a
    // picture the model did not change reads as it stands.
    QList<QPair<QString, QString>> renewed;
    // A model attribute the renewed element lacks is dropped. Kept alt, src, width and renewed
    // src, name, width give alt, src, width, name.
    for (const auto &[name, value] : kept.attributes) {
        if (!isModelGiven(name))
            renewed.append({name, value});
        else if (img.hasAttribute(name))
            renewed.append({name, img.attribute(name)});
    }
    // The names are copied first, since removing attributes changes the list being walked.
    QStringList names;
    for (xmlAttr *attr = img.node()->properties; attr; attr = attr->next)
        names.append(QString::fromUtf8(reinterpret_cast<const char *>(attr->name)));
    for (const QString &name : std::as_const(names)) {
        const bool placed = std::any_of(renewed.begin(), renewed.end(), [&](const auto &entry) {
            return entry.first.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!placed)
            renewed.append({name, img.attribute(name)});
    }
    // Emptying the element first lets the order of the setAttribute calls decide the order of the
    // attributes.
    for (const QString &name : std::as_const(names))
        img.removeAttribute(name);
    for (const auto &[name, value] : renewed)
        img.setAttribute(name, value);
    return page->body().innerHtml();
}
