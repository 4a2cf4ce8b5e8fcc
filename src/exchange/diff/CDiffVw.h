#pragma once

#include "DiffEntry.h"
#include "DiffRunState.h"
#include "DiffTableModel.h"
#include "ImportParams.h"

#include <View.h>

#include <QString>

#include <vector>

class CmdUI;
class QTimer;
class QTreeView;

// The difference view: one row per object that differs between the source
// and the target project of the import parameters, with what would bring the
// difference into the target; its commands display the differences and
// execute them, all at once or kind by kind. The view has no document of its
// own. Its rows hold keys, not objects: when either project changes under it
// (an undo, an edit) it builds the differences again, and when either closes
// the view closes.
class CDiffVw : public View
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 223,
        ContextMenuId = 225,
        CmdDisplaySelected = 33363,
        CmdDisplayAll = 33365,
        CmdPropertiesSource = 33361,
        CmdPropertiesTarget = 33362,
        CmdNewSelection = 33219,
        CmdImportFromProject = 33357,
        CmdProperties = 33023,
        CmdHelp = 57670,
    };

    explicit CDiffVw(QWidget *parent = nullptr);
    ~CDiffVw() override;

    // Takes the parameters and builds the differences anew. Answers the
    // number of rows.
    int FindDifferences(const ImportParams &params);
    const ImportParams &params() const { return m_params; }
    // A project is going: a view on it closes (its rows go at once).
    void ForgetProject(const CProjDoc *doc);
    // Rebuilds when either project changed since the rows were made (an
    // undo, another edit); true when it did.
    bool RefreshIfStale();

    // "ImportView - Source: '...'; Target: '...'".
    QString frameTitle() const { return m_title; }
    DiffEntryList &entries() { return m_entries; }
    const DiffRunState &runState() const { return m_state; }
    QTreeView *list() const { return m_list; }
    DiffTableModel *model() { return &m_model; }
    // The enabling routine of the execute commands: collects the entries the
    // command would execute into *collected.
    bool CanExecute(int command, std::vector<DiffEntry *> *collected, bool *checked);

    void OnInitialUpdate() override;

protected:
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    struct Stamp
    {
        size_t undoRecords = 0;
        int32_t trxId = 0;
        size_t objects = 0;
        bool operator==(const Stamp &) const = default;
    };
    static Stamp stampOf(const CProjDoc *doc);
    void registerCommands();
    void Execute(int command);
    void Display(bool selectedOnly);
    void ShowProperties(bool source);
    void NewSelection();
    std::vector<DiffEntry *> selectedEntries() const;
    void restamp();
    void sortRows();

    DiffTableModel m_model;
    QTreeView *m_list = nullptr; // owned through the widget tree
    QTimer *m_watch = nullptr;   // owned through the object tree
    ImportParams m_params;
    DiffEntryList m_entries;
    DiffRunState m_state;
    Stamp m_sourceStamp;
    Stamp m_targetStamp;
    QString m_title;
    int m_sortColumn = 0;
    bool m_ascending = true;
};
