#pragma once

#include "CNewDiagWizPage.h"

class CDictObj;
class CDictVwObj;
class QButtonGroup;
class QLabel;
class QPushButton;

// The flow and input/output page: an empty diagram, the flow of the child
// activities of activity1 (with the flows of diagram1 only, or all), or the
// inputs and outputs of activity1.
class CNewDiagWiz3 : public CNewDiagWizPage
{
    Q_OBJECT

public:
    enum Content : int {
        Empty = 0,
        Flow = 1,
        FlowOfDiagram = 2,
        InputOutput = 3
    };

    CNewDiagWiz3(CProjDoc *doc, CNewDiagWiz1 *first, QWidget *parent = nullptr);

    void initializePage() override;
    bool isComplete() const override;

    int content() const { return m_content; }
    void setContent(int content);
    CDictObj *activity1() const { return m_activity1; }
    CDictVwObj *diagram1() const { return m_diagram1; }
    void setActivity1(CDictObj *activity);

private:
    void updateControls();
    void onSelectActivity();
    void onSelectDiagram();

    int m_content = Empty;
    CDictObj *m_rootActivity = nullptr; // from page 1
    CDictVwObj *m_presetDiagram = nullptr;
    CDictObj *m_activity1 = nullptr;
    CDictVwObj *m_diagram1 = nullptr;
    CDictObj *m_seenRoot = nullptr;

    QButtonGroup *m_group;
    QLabel *m_related;
    QLabel *m_activityLabel;
    QLabel *m_diagramLabel;
    QPushButton *m_select1; // 1056
    QPushButton *m_select2; // 1057
};
