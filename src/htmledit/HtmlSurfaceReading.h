#pragma once

#include "HtmlSurfaceIds.h"

#include <optional>

class HtmlDocument;
struct _xmlNode;

// How a change the surface reports comes into the tree. The content is read
// where the element stands, as the saved page will be read again; where
// HTML's rules read it into another shape than the surface shows (the
// engine's list or quote inside a paragraph, which ends the paragraph), the
// element cannot hold it as shown, and the element around it is read anew
// with it, up to the body if need be. The surface is then given what the
// tree holds, so that the screen shows what is saved.
namespace HtmlSurfaceReading {

struct Taken
{
    _xmlNode *element = nullptr; // the reported element, or one around it
    HtmlSurfaceIds::ElementState before;
    HtmlSurfaceIds::ElementState after;
    // The tree holds another shape than the surface: the surface must be
    // given `after`.
    bool surfaceDiffers = false;
};

// A page as it is opened: libxml2's reader keeps nestings in its body that
// a browser's reader ends (a heading right inside a heading, a link in a
// link, an item in an item, a table's part astray, a block in a paragraph
// through an inline element), and the surface, served the tree, would show
// them otherwise than the tree holds them. The tree takes the shape that
// `take` gives such content when the surface reports it.
void readAsShown(HtmlDocument &doc);

// Takes the reported state of an element into the tree; nothing when the
// content could not be read.
std::optional<Taken> take(HtmlDocument &doc, _xmlNode *element,
                          const HtmlSurfaceIds::ElementState &reported, uint64_t *next);

} // namespace HtmlSurfaceReading
