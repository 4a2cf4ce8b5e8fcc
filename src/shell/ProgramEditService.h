#pragma once

#include <EditService.h>

class QWidget;

// The editing services the project document asks for, over the diagram
// layer's delete dialog and clipboard and the views' object list.
class ProgramEditService : public EditService
{
public:
    int runDeleteDialog(CProjDoc *doc, DeleteRequest &request) override;
    bool listFind(CProjDoc *doc) override;
    bool hasListView(const CProjDoc *doc) override;
    std::vector<CObj *> listViewRows(const CProjDoc *doc) override;
    void forgetDocument(CProjDoc *doc) override;

    // The one instance the program installs.
    static ProgramEditService &instance();
};
