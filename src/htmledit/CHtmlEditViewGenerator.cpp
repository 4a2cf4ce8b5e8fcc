// The program's stamp on the pages it edits: the GENERATOR meta tag names
// this program in this version, and style sheets and scripts that are no
// longer where a page points find their file again elsewhere in the site.
// The top page is stamped when it has been read, every page before it is
// written.
#include "CHtmlEditViewZun2.h"

#include "HtmlTreeTransaction.h"

#include <HtmlGenerator.h>

#include <QFileInfo>

void CHtmlEditViewZun2::stampPage(HtmlDocument &tree, const QString &path) const
{
    UpdateGenerator(tree, m_strRootDir, QFileInfo(path).path(), !m_bNoSite);
}

void CHtmlEditViewZun2::stampBeforeSaving(HtmlSubDoc &sub)
{
    QList<_xmlNode *> stamped;
    for (const char *tag : {"META", "LINK", "SCRIPT"}) {
        for (const HtmlElement &element : sub.tree->tags(QLatin1String(tag)))
            stamped.append(element.node());
    }
    // The surface shows what is written: a stamp or a repaired reference
    // made now is patched in, not recorded (the history ends with the save).
    HtmlTreeTransaction stamp;
    if (!stamped.isEmpty() && stamp.stepAsAnnounced(sub, stamped, [&] {
            stampPage(*sub.tree, sub.path);
            return true;
        }))
        patchSurface(stamp.take());
}
