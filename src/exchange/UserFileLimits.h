#pragma once

#include <QtGlobal>

// How much of a user's file a reader takes whole. Past these a file is
// refused with its limit named (a device, a pipe or a file beyond reason
// would otherwise fill memory).
constexpr qint64 MaxTemplateBytes = qint64(64) * 1024 * 1024;
// A site's pages are read whole for the site's analysis, its update and a
// drag of its items; a generated index of a very large project is tens of MB.
constexpr qint64 MaxSitePageBytes = qint64(256) * 1024 * 1024;
