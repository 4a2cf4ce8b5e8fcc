#pragma once

class QIcon;

// The tree's item images, 16 pixels square, by image number (a type's image
// number + 1; 0 is no image). Drawn once per number and kept.
namespace TreeIcons {

QIcon icon(int image);

} // namespace TreeIcons
