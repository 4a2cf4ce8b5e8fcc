#pragma once

#include <QString>

// The text the site browser's Properties shows for a file or a folder of a
// site: its path, its size and when it changed. A folder's size is the total
// of the files in it and below it (symbolic links to folders are not
// followed), with how many files and folders it holds.
QString SiteItemPropertiesText(const QString &path);
