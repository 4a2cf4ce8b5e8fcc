// The view's framesets: the sizes the user drags the frames to are kept in
// the frameset's COLS and ROWS, so that the page is saved with its new
// layout. And an element of one of its documents that the site functions
// ask it to show, selected.
#include "CHtmlEditViewZun2.h"

#include "HtmlEditEngine.h"
#include "HtmlFrameResize.h"

#include <HtmlElement.h>

void CHtmlEditViewZun2::OnResizeFrames(const QString &document, const QString &frameset,
                                       const QVariantList &frames)
{
    HtmlSubDoc *sub = m_bLoadFailed
                          ? nullptr
                          : subDoc(HtmlEditEngine::pathOfUrl(*this, QLatin1Char('/') + document));
    _xmlNode *node = sub ? HtmlSurfaceIds::find(*sub->tree, frameset.toULongLong()) : nullptr;
    HtmlElement element(node);
    if (element.isNull() || element.tagName() != QLatin1String("FRAMESET"))
        return;
    QList<QSize> sizes;
    for (const QVariant &frame : frames) {
        const QVariantList size = frame.toList();
        if (size.size() != 2)
            return;
        sizes.append(QSize(size[0].toInt(), size[1].toInt()));
    }
    const QString cols = QStringLiteral("cols");
    const QString rows = QStringLiteral("rows");
    HtmlFrameResize::Specs now;
    if (!HtmlFrameResize::Resized({element.attribute(cols), element.attribute(rows)}, sizes, &now))
        return;
    m_undo.closeBurst();
    // Only the frameset's attributes change: the surface keeps its frames.
    changeTree(*sub, node, [&] {
        bool changed = false;
        for (const auto &[name, value] : {std::pair{cols, now.cols}, std::pair{rows, now.rows}}) {
            if (element.attribute(name) != value) {
                element.setAttribute(name, value);
                changed = true;
            }
        }
        return changed;
    });
}

bool CHtmlEditViewZun2::SelectElement(const QString &path, const QString &tag,
                                      const QString &attribute, const QString &value,
                                      int occurrence)
{
    if (m_bLoadFailed || m_surfaceLost)
        return false;
    if (!m_ready) {
        // The element is selected when the page is shown.
        connect(
            this, &CHtmlEditViewZun2::ready, this,
            [this, path, tag, attribute, value, occurrence] {
                SelectElement(path, tag, attribute, value, occurrence);
            },
            Qt::SingleShotConnection);
        return true;
    }
    HtmlSubDoc *sub = subDoc(path);
    if (!sub)
        return false;
    const bool byName = attribute.compare(QLatin1String("name"), Qt::CaseInsensitive) == 0;
    int seen = 0;
    for (const HtmlElement &element : sub->tree->tags(tag)) {
        const QString written = element.attribute(attribute).trimmed();
        if (byName ? written.compare(value, Qt::CaseInsensitive) != 0 : written != value.trimmed())
            continue;
        if (seen++ != occurrence)
            continue;
        HtmlSurfaceIds::assign(*sub->tree, &sub->nextId);
        SetSelectedHTMLEl(sub->path, HtmlSurfaceIds::idOf(element.node()), true);
        FocusAtCaret();
        return true;
    }
    return false;
}
