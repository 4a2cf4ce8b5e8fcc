#pragma once

#include <QStringView>

struct _xmlNode;

// The shape of content: its elements, each by name and surface number, how
// they nest, and where text stands (not what it says). The surface reports
// an element's content as its engine writes HTML; our reader, following
// HTML's rules, may read the same text into another shape (a list or a
// quote the engine put inside a paragraph ends the paragraph). Comparing
// the two shapes tells whether the tree holds what the surface shows.
namespace HtmlSurfaceShape {

// Whether the nodes from `first` on (its following siblings, and all they
// hold) have the shape of `content`, HTML as the surface's engine writes it
// with every element's number in a "data-kid" attribute. A node's number is
// its own "data-kid" attribute, else the number the tree gave it. Comments,
// and text made only of white space, which the reader may drop, do not
// count; nor does what script and style elements hold.
bool holds(const _xmlNode *first, QStringView content);

} // namespace HtmlSurfaceShape
