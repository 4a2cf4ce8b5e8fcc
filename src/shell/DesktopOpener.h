#pragma once

class QUrl;

// Whether the desktop has a program that opens the URL: the default
// application of the file's type (or of the address's scheme), as xdg-mime
// answers, else for web pages the browser named in $BROWSER or the system's
// x-www-browser. Without one the desktop's opener would fail where nobody
// sees it (on its error output).
bool DesktopCanOpen(const QUrl &url);
