#pragma once

#include "ObjKeyIndex.h"

#include <QString>

#include <cstdint>
#include <vector>

class CDictObj;

// One row of the difference view: an object that differs between the source
// and the target project, and what would bring the difference into the
// target. The entry holds the keys of its objects, never pointers, so that a
// project closing or changing under the view leaves nothing dangling; the
// row's texts are taken when the entry is made.
struct DiffEntry
{
    enum Status : int32_t {
        StatusNone = 0,
        StatusNew = 1,
        StatusOld = 2,
        StatusAttributes = 4,
        StatusRelations = 8,
        StatusLayout = 16,
    };
    enum Action : int32_t {
        ActionNone = 0,
        ActionHandled = 1, // handled in the running execution
        ActionDone = 2,
        ActionAddObject = 4,
        ActionDelete = 8,
        ActionSelect = 16,
        ActionAttributes = 32,
        ActionRelations = 64,
        ActionLayout = 128,
        ActionAddView = 256,
    };

    ObjKey source; // null: only in the target
    ObjKey target; // null: only in the source
    int32_t status = StatusNone;
    int32_t action = ActionNone;

    // The shown object's texts: the source object with the source project,
    // else the target object with the target project.
    QString projectName;
    QString name;
    QString typeName;
    int32_t extNumber = 0;
    QString extText;
    bool shownExists = false;

    // The action that the status asks for (viewSource: the source object is
    // a diagram or matrix).
    static int32_t ActionFor(int32_t status, bool viewSource, bool deleteMissing);
    // "New", "Old", "Modified Attributes, Layout", ...
    static QString StatusText(int32_t status);
    // "Add to Target", "Delete from Target", "Done", ...
    static QString ActionText(int32_t action);
    QString numberText() const;
    QString keyText() const;

    void describe(const CDictObj *shown, const QString &project);
};

using DiffEntryList = std::vector<DiffEntry>;
