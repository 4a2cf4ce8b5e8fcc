/*
 * Edits the attributes of a picture, and of the link around it, in a palette page. load() fills
 * the fields from the picture, and write() takes one field's value, picks the attribute or the
 * helper for it and alters the tree inside change(). Width and height depend on each other:
 * writeSize() uses the loaded sizes to keep the proportions and to scale the picture's map, and
 * m_sizeOf with the two typed flags remembers which sides were set by hand for which picture. The
 * button handlers call CommitActiveEditor() first and stop when it fails.
 */
#include "CHtmlPPImage.h"

#include "PictureResize.h"

#include "CHtmlEditViewZun2.h"
#include "DocumentReferences.h"
#include "HtmlEditSelection.h"
#include "HtmlPageControls.h"
#include "HtmlSubDoc.h"
#include "HtmlSurfaceIds.h"
#include "ImageMapAreas.h"
#include "ImageMapLookup.h"
#include "InlineStyle.h"

#include <HtmlDocument.h>

#include <CDiagDropSource.h>

#include <DlgItem.h>

#include <libxml/tree.h>

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The entry of the Align and Target lists that load() shows for a missing attribute and ownValue()
// turns back into an empty value.
const QString Default = QStringLiteral("default");

// The link around the picture, or null.
HtmlElement linkOf(const HtmlElement &img)
{
    return HtmlElement(img.isNull() || !img.node()->parent
                           ? nullptr
                           : HtmlEditSelect::enclosing(img.node()->parent, QStringLiteral("a")));
}

// "default" stands for no value of its own.
QString ownValue(const QString &value)
{
    return value == Default ? QString() : value;
}

// A size as the page shows it: the number of a style's pixel value or of
// an attribute, or a percentage as written; empty for none.
QString sizeText(const HtmlElement &img, const QString &name)
{
    // The style is asked first because it overrides the attribute on the page: a style width of
    // 120px beside WIDTH=80 gives "120".
    QString value = InlineStyle::read(img, name);
    if (value.isEmpty())
        value = img.attribute(name);
    if (value.endsWith(QLatin1String("px"), Qt::CaseInsensitive))
        value.chop(2);
    return value.trimmed();
}

bool isPercent(const QString &size)
{
    return size.endsWith(QLatin1Char('%'));
}

// The text of a size field: a percentage stays one (its pixels depend on
// the window), else the pixels, empty when none are known.
QString sizeField(const HtmlElement &img, const QString &name, int pixels)
{
    // A written 50% is returned as "50%"; a picture with no size of its own shows the pixels
    // handed in, and 0 pixels give an empty field.
    const QString written = sizeText(img, name);
    if (isPercent(written))
        return written;
    return pixels > 0 ? QString::number(pixels) : QString();
}

} // namespace

CHtmlPPImage::CHtmlPPImage(QWidget *parent)
    : HtmlPalettePage(IDD, parent), m_dropSource(new CDiagDropSource(this))
{
    const auto edit = [this](int id) {
        auto *field = new QLineEdit(this);
        SetDlgItemId(field, id);
        addField(field);
        return field;
    };
    // Align takes only the listed values, while Target is editable because a frame can have any
    // name.
    const auto list = [this](int id, bool editable, const QStringList &entries) {
        auto *field = new QComboBox(this);
        SetDlgItemId(field, id);
        field->setEditable(editable);
        field->addItems(entries);
        addField(field);
        return field;
    };
    m_name = edit(IdName);
    m_alt = edit(IdAlt);
    m_align =
        list(IdAlign, false,
             {Default, QStringLiteral("bottom"), QStringLiteral("middle"), QStringLiteral("top"),
              QStringLiteral("absmiddle"), QStringLiteral("abstop"), QStringLiteral("texttop"),
              QStringLiteral("baseline"), QStringLiteral("left"), QStringLiteral("right")});
    m_source = edit(IdSource);
    m_width = edit(IdWidth);
    m_height = edit(IdHeight);
    m_link = edit(IdLink);
    m_target = list(IdTarget, true,
                    {Default, QStringLiteral("_blank"), QStringLiteral("_parent"),
                     QStringLiteral("_self"), QStringLiteral("_top")});
    QPushButton *browseSource = MakeDlgButton(QStringLiteral("..."), IdBrowseSource, this);
    QPushButton *browseLink = MakeDlgButton(QStringLiteral("..."), IdBrowseLink, this);
    QPushButton *resetSize = MakeDlgButton(QStringLiteral("Reset size"), IdResetSize, this);
    connect(browseSource, &QPushButton::clicked, this, &CHtmlPPImage::OnBrowseSrc);
    connect(browseLink, &QPushButton::clicked, this, &CHtmlPPImage::OnBrowseImgLink);
    connect(resetSize, &QPushButton::clicked, this, &CHtmlPPImage::OnResetSize);
    // A target is picked by dragging only for a picture to write it to.
    const auto pictureShown = [this] { return !element().isNull(); };
    QToolButton *dragSource =
        HtmlPageControls::dragButton(this, IdDragSource, IdSource, m_dropSource, pictureShown);
    QToolButton *dragLink =
        HtmlPageControls::dragButton(this, IdDragLink, IdLink, m_dropSource, pictureShown);
    HtmlPageControls::takePictureFiles(this, m_source);

    auto *grid = new QGridLayout(this);
    // A caption and its field take two neighbouring columns. A pair that starts in column 0
    // therefore leaves columns 2 and 3 of its row free for the buttons.
    const auto label = [&](const QString &text, QWidget *field, int row, int column) {
        auto *caption = new QLabel(text, this);
        caption->setBuddy(field);
        grid->addWidget(caption, row, column);
        grid->addWidget(field, row, column + 1);
    };
    label(QStringLiteral("Name"), m_name, 0, 0);
    label(QStringLiteral("Alt"), m_alt, 0, 2);
    label(QStringLiteral("Align"), m_align, 0, 4);
    label(QStringLiteral("Source"), m_source, 1, 0);
    grid->addWidget(dragSource, 1, 2);
    grid->addWidget(browseSource, 1, 3);
    label(QStringLiteral("Width"), m_width, 2, 0);
    label(QStringLiteral("Height"), m_height, 2, 2);
    grid->addWidget(resetSize, 2, 4);
    label(QStringLiteral("Link"), m_link, 3, 0);
    grid->addWidget(dragLink, 3, 2);
    grid->addWidget(browseLink, 3, 3);
    label(QStringLiteral("Target"), m_target, 3, 4);
}

QString CHtmlPPImage::caption() const
{
    return captionText(8243, "Picture properties");
}

QString CHtmlPPImage::reservedNameMessage()
{
    return QStringLiteral("The name of a picture cannot start with \"ZUN_\"!");
}

// Uses the picture's own width and height when both are positive pixel numbers, and otherwise
// fills the missing sides from the picture file. A side that stays unknown is 0.
QSize CHtmlPPImage::shownSize(const HtmlElement &img) const
{
    const QString width = sizeText(img, QStringLiteral("width"));
    const QString height = sizeText(img, QStringLiteral("height"));
    // toInt() gives 0 for an empty text and for a percentage, so both fail the test below and are
    // told apart later by isPercent().
    QSize size(width.toInt(), height.toInt());
    if (size.width() > 0 && size.height() > 0)
        return size;
    // Without a size of its own a picture shows at the size of its file; a
    // percentage has no size in pixels here.
    const QString source = ShownReference(img.attribute(QStringLiteral("src")));
    // The file is looked up from the folder of the document that holds the picture, so only a
    // relative reference can be resolved here.
    const HtmlSubDoc *sub = subDocument();
    if (sub && !source.isEmpty() && QUrl(source).isRelative()) {
        const QSize natural =
            QImageReader(QDir(QFileInfo(sub->path).path()).filePath(source)).size();
        // QImageReader reports -1 by -1 for a file it cannot read; the lower bound turns that into
        // 0, which sizeField() shows as empty.
        if (size.width() <= 0 && !isPercent(width))
            size.setWidth(std::max(natural.width(), 0));
        if (size.height() <= 0 && !isPercent(height))
            size.setHeight(std::max(natural.height(), 0));
    }
    return size;
}

void CHtmlPPImage::load(const HtmlElement &img)
{
    // The sides typed count for one picture.
    if (m_sizeOf != qMakePair(documentPath(), elementId())) {
        // Loading the same picture of the same document again keeps the flags, so a side typed
        // earlier is still not overwritten by the proportions.
        m_sizeOf = qMakePair(documentPath(), elementId());
        m_widthTyped = m_heightTyped = false;
    }
    const QSize size = img.isNull() ? QSize() : shownSize(img);
    const HtmlElement link = linkOf(img);
    setLoaded(m_name, img.isNull() ? QString() : img.attribute(QStringLiteral("name")));
    setLoaded(m_alt, img.isNull() ? QString() : img.attribute(QStringLiteral("alt")));
    setLoaded(m_source,
              img.isNull() ? QString() : ShownReference(img.attribute(QStringLiteral("src"))));
    // The field gets the size as shown, so a picture without a WIDTH still displays its file's
    // width, and writeSize() can work out proportions from it.
    setLoaded(m_width,
              img.isNull() ? QString() : sizeField(img, QStringLiteral("width"), size.width()));
    setLoaded(m_height,
              img.isNull() ? QString() : sizeField(img, QStringLiteral("height"), size.height()));
    const QString align = img.isNull() ? QString() : img.attribute(QStringLiteral("align"));
    // The list entries are in lower case, so an ALIGN written as Left is shown as left. Without a
    // picture the field is empty rather than "default".
    setLoaded(m_align, img.isNull() ? QString() : align.isEmpty() ? Default : align.toLower());
    setLoaded(m_link,
              link.isNull() ? QString() : ShownReference(link.attribute(QStringLiteral("href"))));
    const QString target = link.attribute(QStringLiteral("target"));
    // The target belongs to the link: with no link the field is empty, and with a link that names
    // no target it shows "default".
    setLoaded(m_target, link.isNull() ? QString() : target.isEmpty() ? Default : target);
    // The program's own diagram pictures keep their names.
    m_name->setReadOnly(m_name->text().startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive));
}

// Returns false, with the message set, only for a value that is refused; having no picture or no
// link to write to counts as accepted.
bool CHtmlPPImage::write(QWidget *field, const QString &value, QString *errorMessage)
{
    HtmlElement img = element();
    if (img.isNull())
        return true;
    if (field == m_name) {
        // load() makes the field read-only for a name that already has this prefix. This test
        // keeps the user from giving it to another picture, in any case of letters.
        if (value.startsWith(QLatin1String("ZUN_"), Qt::CaseInsensitive)) {
            *errorMessage = reservedNameMessage();
            return false;
        }
        change(img.node(), [&] {
            writeAttribute(img, QStringLiteral("name"), value);
            return true;
        });
    } else if (field == m_width || field == m_height) {
        return writeSize(img, field == m_width, value, errorMessage);
    } else if (field == m_source) {
        change(img.node(), [&] {
            img.setAttribute(QStringLiteral("src"), WrittenReference(value));
            return true;
        });
    } else if (field == m_alt) {
        change(img.node(), [&] {
            writeAttribute(img, QStringLiteral("alt"), value);
            return true;
        });
    } else if (field == m_align) {
        change(img.node(), [&] {
            writeAttribute(img, QStringLiteral("align"), ownValue(value));
            return true;
        });
    } else if (field == m_target) {
        // TARGET is written to the enclosing link, not to the picture, so without a link the value
        // is dropped.
        const HtmlElement link = linkOf(img);
        if (!link.isNull()) {
            change(link.node(), [&] {
                writeAttribute(link, QStringLiteral("target"), ownValue(value));
                return true;
            });
        }
    } else if (field == m_link) {
        // The result is ignored, since false from writeLink() means that nothing changed and not
        // that the value was refused.
        writeLink(img, value);
    }
    return true;
}

// Checks the value, works out the other side where the proportions apply, then writes the sides
// and scales the map within one change. An empty value removes the side and clears its typed flag;
// any other accepted value sets the flag.
bool CHtmlPPImage::writeSize(HtmlElement img, bool width, const QString &value,
                             QString *errorMessage)
{
    const QString name = width ? QStringLiteral("width") : QStringLiteral("height");
    const QString number = value.trimmed();
    bool numeric = true;
    // One character is cut off a percentage before the conversion, so 50% is tested as 50. A lone
    // percent sign, a negative number and a text are refused; 0 passes.
    if (!number.isEmpty()
        && (number.chopped(isPercent(number) ? 1 : 0).toInt(&numeric) < 0 || !numeric)) {
        // A text would make the picture 0 pixels wide and vanish.
        *errorMessage =
            QStringLiteral("The %1 of a picture is a whole number of pixels or a percentage!")
                .arg(name);
        return false;
    }
    // A percentage or an empty field converts to 0, which turns off both the proportions and the
    // scaling of the map below.
    const QSize before(loadedValue(m_width).toInt(), loadedValue(m_height).toInt());
    // A size in pixels typed for one side keeps the picture's proportions,
    // until the user has typed the other side of this picture too.
    const QString otherName = width ? QStringLiteral("height") : QStringLiteral("width");
    const int thisBefore = width ? before.width() : before.height();
    const int otherBefore = width ? before.height() : before.width();
    // For a picture of 200 by 100, typing the width 300 gives the height 300 * 100 / 200 = 150.
    // For 400 by 2, typing 50 gives 0.25, which rounds to 0 and is raised to 1 so that the picture
    // does not vanish. It stays empty when the other side is to be left alone.
    QString other;
    if (!number.isEmpty() && !isPercent(number) && !(width ? m_heightTyped : m_widthTyped)
        && thisBefore > 0 && otherBefore > 0 && !isPercent(sizeText(img, otherName)))
        other = QString::number(
            std::max(1, int(std::lround(double(number.toInt()) * otherBefore / thisBefore))));
    // The picture's map follows its size.
    const HtmlSubDoc *sub = subDocument();
    const HtmlElement map = sub ? MapOfPicture(*sub->tree, img) : HtmlElement();
    // The picture and its map are named together because the same change may alter both.
    change({img.node(), map.node()}, [&] {
        // Writes a side where it is already kept: 300 becomes 300px in a style that has the side,
        // and plain 300 in the attribute otherwise. Setting the attribute beside such a style
        // would have no effect, as the style wins. An empty value has to clear both places, or the
        // one left would still set the size.
        const auto put = [&img](const QString &side, const QString &value) {
            if (value.isEmpty()) {
                InlineStyle::write(img, side, QString());
                if (img.hasAttribute(side))
                    img.removeAttribute(side);
            } else if (InlineStyle::of(img).has(side)) {
                InlineStyle::write(img, side,
                                   isPercent(value) ? value : value + QStringLiteral("px"));
            } else {
                img.setAttribute(side, value);
            }
        };
        put(name, number);
        if (!other.isEmpty())
            put(otherName, other);
        // The size is read again after writing, because a removed side falls back to the file's
        // size. Going from 200 to 300 pixels wide scales the map's areas by 1.5 across.
        const QSize after = shownSize(img);
        if (!map.isNull() && before.width() > 0 && before.height() > 0 && after.width() > 0
            && after.height() > 0 && after != before)
            ScaleImageMapAreas(map, float(after.width()) / float(before.width()),
                               float(after.height()) / float(before.height()));
        return true;
    });
    (width ? m_widthTyped : m_heightTyped) = !number.isEmpty();
    return true;
}

// A link and a value change the HREF, a value alone puts a new link around the picture, and a link
// alone is taken away. With neither there is nothing to do.
bool CHtmlPPImage::writeLink(HtmlElement img, const QString &value)
{
    HtmlElement link = linkOf(img);
    if (!link.isNull() && !value.isEmpty()) {
        return change(link.node(), [&] {
            link.setAttribute(QStringLiteral("href"), WrittenReference(value));
            return true;
        });
    }
    if (link.isNull() && value.isEmpty())
        return false;
    // The link is put around the picture or taken away, the picture itself
    // staying the same element (and selected).
    _xmlNode *picture = img.node();
    // Adding or removing the link alters the children of the node above, so the change has to
    // cover the parent of the picture or of the link, not the picture itself.
    _xmlNode *scope = (link.isNull() ? img : link).parent().node();
    const bool changed = change(scope, [&] {
        if (link.isNull()) {
            xmlNodePtr anchor = xmlNewDocNode(picture->doc, nullptr, BAD_CAST "a", nullptr);
            // xmlSetProp() copies the text, so the temporary UTF-8 buffer needs to live only for
            // this call.
            xmlSetProp(anchor, BAD_CAST "href",
                       BAD_CAST WrittenReference(value).toUtf8().constData());
            // The anchor is inserted while the picture is still in the tree, since the picture
            // marks the place; only then is it unlinked and moved inside.
            xmlAddPrevSibling(picture, anchor);
            xmlUnlinkNode(picture);
            xmlAddChild(anchor, picture);
        } else {
            HtmlEditSelect::unwrap(link.node());
        }
        return true;
    });
    // The nodes around the picture have changed, so it is selected again through its document path
    // and element id.
    if (changed && view())
        view()->SetSelectedHTMLEl(documentPath(), elementId(), true);
    return changed;
}

// Selects the shown picture again by its id, then has the view take the focus.
void CHtmlPPImage::selectAgain()
{
    if (!view())
        return;
    view()->SetSelectedHTMLEl(documentPath(), elementId(), true);
    view()->FocusAtCaret();
}

void CHtmlPPImage::OnResetSize()
{
    if (!CommitActiveEditor())
        return;
    // An empty value makes writeSize() remove the side from both the style and the attribute. The
    // sides are committed one after the other, each as its own field.
    for (QLineEdit *field : {m_width, m_height}) {
        field->clear();
        commit(field);
    }
    // At its own size again, a side typed keeps its proportions.
    m_widthTyped = m_heightTyped = false;
}

// Both browse buttons come here. The chosen file is committed like a typed value, and an empty
// result from BrowseFile() commits nothing.
void CHtmlPPImage::browse(QLineEdit *field, int controlId)
{
    if (!CommitActiveEditor() || !view())
        return;
    if (!view()->BrowseFile(field, controlId).isEmpty())
        commit(field);
}

void CHtmlPPImage::OnBrowseSrc()
{
    browse(m_source, IdSource);
}

void CHtmlPPImage::OnBrowseImgLink()
{
    browse(m_link, IdLink);
}
