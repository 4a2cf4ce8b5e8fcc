#pragma once

#include <DocTemplate.h>

#include <memory>
#include <vector>

class HtmlEditorLoader;

// The program's eight document templates, in the order the application adds
// them: tree (the main template, first), diagram, list, matrix, property,
// site, HTML editor and difference. Each names its menu and accelerators by
// its resource id.
//
// projectDocument makes the project documents of the project templates; the
// HTML editor's template makes its parts through the editor's module.
// The frame and view classes belong to the subsystems that show projects;
// until a subsystem provides its classes, its template makes plain, empty
// frames and views.
std::vector<std::unique_ptr<DocTemplate>> CreateZunDocTemplates(
    const DocTemplate::DocumentFactory &projectDocument, HtmlEditorLoader &htmlEditor);
