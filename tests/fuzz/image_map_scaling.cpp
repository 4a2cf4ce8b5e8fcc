// A picture of a page resized in the editor: its image map's areas scaled
// by the ratio of the new to the old size, each by its shape. The first
// eight bytes are the old and the new size (two bytes a side), the rest the
// page; each picture of the page is resized in turn.

#include "FuzzSupport.h"

#include "PictureResize.h"

#include "HtmlDocument.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size < 8)
        return 0;
    const auto side = [data](int i) { return int(data[i]) | int(data[i + 1]) << 8; };
    const QSize from(side(0), side(2));
    const QSize to(side(4), side(6));
    std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(Fuzz::bytes(data + 8, size - 8));
    if (!page)
        return 0;
    int pictures = 0;
    for (const HtmlElement &img : page->tags(QStringLiteral("img"))) {
        if (++pictures > 20)
            break;
        if (IsMappedPicture(img)) {
            ResizePicture(*page, img, from, to);
            // And back, as Undo's resize would not: the areas scaled twice.
            ResizePicture(*page, img, to, from);
        }
    }
    page->toBytes();
    return 0;
}
