// A frameset's COLS and ROWS written anew after the user dragged its
// borders: the first two lines of the input are the specifications as a
// page wrote them, the bytes after them the sizes the surface reported for
// the frames (two bytes each for width and height), as the bridge hands
// them over.

#include "FuzzSupport.h"

#include "HtmlFrameResize.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input = Fuzz::bytes(data, size);
    const qsizetype colsEnd = input.indexOf('\n');
    const qsizetype rowsEnd = colsEnd < 0 ? -1 : input.indexOf('\n', colsEnd + 1);
    if (rowsEnd < 0)
        return 0;
    HtmlFrameResize::Specs was;
    was.cols = QString::fromUtf8(input.left(colsEnd));
    was.rows = QString::fromUtf8(input.mid(colsEnd + 1, rowsEnd - colsEnd - 1));
    QList<QSize> frames;
    for (qsizetype at = rowsEnd + 1; at + 4 <= input.size() && frames.size() < 64; at += 4) {
        const auto word = [&](qsizetype i) {
            return int(uint8_t(input[i])) | int(uint8_t(input[i + 1])) << 8;
        };
        // The surface reports whole pixels; a negative size stands for what
        // a page's script could make the bridge report.
        frames.append(QSize(int(int16_t(word(at))), int(int16_t(word(at + 2)))));
    }
    HtmlFrameResize::Specs now;
    if (!HtmlFrameResize::Resized(was, frames, &now))
        return 0;
    // What was written is read again the same way: the same sizes give the
    // same specifications.
    HtmlFrameResize::Specs again;
    if (HtmlFrameResize::Resized(now, frames, &again)
        && (again.cols != now.cols || again.rows != now.rows)) {
        std::fprintf(stderr, "fuzz: COLS \"%s\" ROWS \"%s\" written again as \"%s\" \"%s\"\n",
                     qPrintable(now.cols), qPrintable(now.rows), qPrintable(again.cols),
                     qPrintable(again.rows));
        std::abort();
    }
    return 0;
}
