#pragma once

#include <CDlgGen.h>

class QRadioButton;

// "Group actions" (template 1552): which objects (the whole project, the
// list's rows, the selected rows) and which action (Set or Reset 'Selected').
class CDlgGroupAction : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 1552,
        IdFirstScope = 1041,
        IdFirstAction = 1415
    };
    enum Scope : int {
        ScopeProject = 0,
        ScopeList = 1,
        ScopeSelected = 2
    };

    // hasSelection: "Selected objects" is offered.
    CDlgGroupAction(bool hasSelection, QWidget *parent = nullptr);

    int scope() const;
    void setScope(int scope);
    // True for Set, false for Reset.
    bool setAction() const;
    void setSetAction(bool set);

private:
    QRadioButton *m_scope[3];
    QRadioButton *m_action[2];
};
