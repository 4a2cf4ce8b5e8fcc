// New diagrams and matrices: the document's command and its entry for the
// views and automation.

#include "CProjDoc.h"

#include "NewDiagramService.h"

#include "CDictObj.h"
#include "CObjType.h"
#include "TypeId.h"

#include "NumberedMessages.h"

#include <CmdUI.h>
#include <CommandState.h>

// Null means that the document is read-only, that no service is installed, or that the service
// itself returned null; the caller cannot tell which.
CDictVwObj *CProjDoc::NewDiagram(const NewDiagramPresets &presets)
{
    if (IsReadOnly())
        return nullptr;
    NewDiagramService *service = NewDiagramService::installed();
    return service ? service->newDiagram(this, presets) : nullptr;
}

void CProjDoc::registerNewDiagramCommand()
{
    onCommand(CmdNewDiagram, [this] {
        // The update handler below uses the same test, so the two must change together. On refusal
        // the command is marked unhandled and no message is filed.
        if (IsReadOnly() || !NewDiagramService::installed()) {
            CommandState::setHandled(false);
            return;
        }
        NewDiagram(NewDiagramPresets());
    });
    onUpdate(CmdNewDiagram,
             [this](CmdUI &ui) { ui.enable(!IsReadOnly() && NewDiagramService::installed()); });
}

bool CProjDoc::AutoGenDiaOrg(int32_t number, const QString &key, const QString &name, short levels)
{
    if (IsReadOnly()) {
        SetPendingMsg(0, QString(), QStringLiteral("Action not allowed: Project is ReadOnly!"));
        return false;
    }
    CObjType *unitType = FindObjTypeById(TypeId::OrgUnit);
    CObjType *chartType = FindObjTypeById(TypeId::OrgChart);
    if (!unitType || !chartType)
        return false;
    // Number, key and name are tried in that order, and the first to find a unit wins.
    // FindObjByKey ignores the number for a type identified by key text, so with the empty key
    // passed here such a type yields nothing.
    CDictObj *unit = number > 0 ? FindObjByKey(this, unitType, QString(), number) : nullptr;
    // With -1, FindObjByKey reads the number from the key text if the type is numbered, so "12"
    // finds unit 12.
    if (!unit && !key.isEmpty())
        unit = FindObjByKey(this, unitType, key, -1);
    if (!unit && !name.isEmpty()) {
        // The first unit in list order with exactly this name is taken, even if others share it.
        for (const auto &obj : GetObjList()) {
            auto *dict = dynamic_cast<CDictObj *>(obj.get());
            if (dict && dict->type() == unitType && dict->m_name == name) {
                unit = dict;
                break;
            }
        }
    }
    if (!unit) {
        SetPendingMsg(0, QString(), QStringLiteral("Organisation unit not found!"));
        return false;
    }
    NewDiagramPresets presets;
    presets.type = chartType;
    presets.root = unit;
    presets.typeFixed = true;
    presets.finishAtOnce = true;
    presets.levels = levels;
    return NewDiagram(presets) != nullptr;
}
