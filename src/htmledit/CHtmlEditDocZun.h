#pragma once

#include <Document.h>

// The HTML editor template's own document. Its views belong to a project
// and save their pages themselves, so it never asks to be saved.
class CHtmlEditDocZun : public Document
{
public:
    bool SaveModified() override { return true; }
};
