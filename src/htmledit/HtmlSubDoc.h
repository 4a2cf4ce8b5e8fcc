#pragma once

#include "HtmlSurfaceOwed.h"

#include <HtmlDocument.h>

#include <QString>

#include <cstdint>
#include <memory>

// One document an editor view holds: the top document or a frame's. The
// tree is the document; the surface only shows it.
struct HtmlSubDoc
{
    QString path; // absolute
    std::unique_ptr<HtmlDocument> tree;
    uint64_t nextId = 1;  // the next element id of the tree
    int reportsTaken = 0; // the number of the surface's last report read
    // What the screen shows otherwise than the tree holds, until it is
    // given the tree's reading.
    HtmlSurfaceOwed owed;

    // The surface loads the document anew: its reports count from the
    // start, and it shows what the tree holds.
    void surfaceShownAnew()
    {
        reportsTaken = 0;
        owed.reset();
    }
};
