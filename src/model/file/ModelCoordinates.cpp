/*
 * Reads rectangles and points from an archive, passing each number through one range check before
 * it becomes geometry; the first one out of range ends the read by exception.
 */
#include "ModelCoordinates.h"

#include "ProjectLoadContext.h"

#include "ArchiveException.h"

namespace ModelCoordinates {

int32_t check(Archive &ar, int32_t value)
{
    if (value >= -MaxModelCoordinate && value <= MaxModelCoordinate)
        return value;
    // Set before the throw, because ProjectLoadScope carries this text past its own end.
    ProjectLoadContext::setErrorText(
        QStringLiteral("The project file is damaged: the coordinate %1 lies outside any "
                       "diagram (at most %2 either way). It is not opened.")
            .arg(value)
            .arg(MaxModelCoordinate));
    throw ArchiveException(ArchiveException::BadIndex, ar.fileName());
}

Rect readRect(Archive &ar)
{
    Rect r;
    r.left = check(ar, ar.read<int32_t>());
    r.top = check(ar, ar.read<int32_t>());
    r.right = check(ar, ar.read<int32_t>());
    r.bottom = check(ar, ar.read<int32_t>());
    return r;
}

Point readPoint(Archive &ar)
{
    // Separate statements fix the order: as arguments of one call, y might be read first.
    const int32_t x = check(ar, ar.read<int32_t>());
    const int32_t y = check(ar, ar.read<int32_t>());
    return Point(x, y);
}

} // namespace ModelCoordinates
