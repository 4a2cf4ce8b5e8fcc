#pragma once

#include <Document.h>

// The document of the project templates until the project document joins the
// document/view layer: it makes new, empty windows, and refuses to open or
// save a project file (rather than pretend it read or wrote one).
class ProjectDocSeam : public Document
{
public:
    bool OnOpenDocument(const QString &path) override;
    bool OnSaveDocument(const QString &path) override;
};
