// The view's framesets: the sizes the user drags the frames to are kept in
// the frameset's COLS and ROWS, so that the page is saved with its new
// layout.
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
