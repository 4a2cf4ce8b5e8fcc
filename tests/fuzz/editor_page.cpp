// A page of a site opened in the editor: read only when every byte belongs
// to the encoding a browser reads it in, stamped with the program that edits
// it, its elements numbered for the surface and handed to it as UTF-8, its
// own elements bound to the project's objects, and saved without an edit.
// A page that was read whole is written so that it reads whole again.

#include "FuzzSite.h"
#include "FuzzSupport.h"

#include "HtmlOwnElement.h"
#include "HtmlSurfaceIds.h"
#include "OwnElementTag.h"

#include "HtmlDocument.h"
#include "HtmlGenerator.h"
#include "HtmlPageEncoding.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    Fuzz::processSite();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::SiteProject &project = Fuzz::processSite();
    const QByteArray bytes = Fuzz::bytes(data, size);
    QString why;
    if (!HtmlPageReadsWhole(bytes, &why))
        return 0;
    std::unique_ptr<HtmlDocument> tree = HtmlDocument::fromBytes(bytes, &why);
    if (!tree)
        return 0;
    tree->setKeepsPageCopies(false);
    UpdateGenerator(*tree, project.root, project.root + QStringLiteral("/html_gen"), true);
    uint64_t nextId = 1;
    HtmlSurfaceIds::assign(*tree, &nextId);
    HtmlDocument::fromBytes(HtmlSurfaceIds::surfaceBytes(*tree));
    const QHash<uint64_t, _xmlNode *> index = HtmlSurfaceIds::index(*tree);
    int owned = 0;
    for (const HtmlElement &element : tree->all()) {
        if (!index.contains(HtmlSurfaceIds::idOf(element.node())))
            std::abort(); // every element is numbered and found by its number
        const HtmlElement own = HtmlOwnElement::around(element);
        if (!own.isNull() && ++owned < 50) {
            HtmlOwnElement::objectOf(project.doc.get(), own);
            GetZunTagNodig(element);
        }
    }
    const QByteArray saved = tree->toBytes();
    if (!HtmlPageReadsWhole(saved, &why)) {
        std::fprintf(stderr, "fuzz: a page read whole is saved so that it cannot be read: %s\n",
                     qPrintable(why));
        std::abort();
    }
    return 0;
}
