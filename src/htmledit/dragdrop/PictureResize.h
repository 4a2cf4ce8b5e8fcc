#pragma once

#include <HtmlElement.h>

#include <QSize>

class HtmlDocument;

// A picture resized in the editor takes its image map along: the areas are
// scaled by the ratio of the new to the old size, each by its shape.

// Whether a picture's size matters to an image map: it uses one, or it is
// one of the program's diagram pictures (NAME "ZUN_...", in any case).
bool IsMappedPicture(const HtmlElement &img);

// Writes the picture's new WIDTH and HEIGHT and scales its map's areas from
// `from` to `to`. A size with a zero side leaves the map as it is: nothing
// can be scaled from nothing, and areas scaled to nothing could never be had
// back. False when nothing changed.
bool ResizePicture(const HtmlDocument &doc, HtmlElement img, const QSize &from, const QSize &to);
