#pragma once

#include <QString>

class HtmlSurfaceSource;
struct _xmlNode;

// Content the engine moves by itself (HTML dragged within one page of the
// surface) comes back with its references resolved to the surface's own
// addresses ("kalv://<view>/<path below the root>"), which lead nowhere
// outside the editor. They are written again relative to the document at
// `documentPath`, as every other drop writes them: a link into that document
// keeps only its "#" part. Answers how many references of the element and
// its descendants were rewritten.
int RelativeEngineReferences(_xmlNode *element, const HtmlSurfaceSource &source,
                             const QString &host, const QString &documentPath);
