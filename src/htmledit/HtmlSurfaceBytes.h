#pragma once

#include <QByteArray>

#include <optional>

struct _xmlDoc;

// The page as the surface gets it: the tree written as it is saved, UTF-8,
// with each numbered element bearing its number as the "data-kid" attribute
// (HtmlSurfaceIds), last among its attributes, or as the value of the page's
// own attribute of that name.
//
// The tree is only read. The surface's engine starts its processes by fork
// between a page's reading and its first request: every memory page of the
// tree is then shared with a child until it is written again, and the first
// write to each costs a fault. Numbers written into the tree as attributes
// for the while of the writing wrote to every element, and on a page of 1 MB
// took several times the writing itself.
namespace HtmlSurfaceBytes {

QByteArray written(_xmlDoc *doc);

// The numbers put into `bytes`, the tree's own writing, at the start tags of
// its elements, found by following the tree's nodes through the bytes; none
// when the bytes do not follow the tree as this expects (a kind of node it
// does not know), where `written` numbers the tree's elements while it is
// written instead.
std::optional<QByteArray> numbered(const _xmlDoc *doc, const QByteArray &bytes);

} // namespace HtmlSurfaceBytes
