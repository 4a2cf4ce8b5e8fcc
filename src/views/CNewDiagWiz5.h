#pragma once

#include "CNewDiagWizPage.h"

class QButtonGroup;

// The communication diagram's page: an empty diagram, the communication of
// organisation unit 1, or that of activity diagram 1.
class CNewDiagWiz5 : public CNewDiagWizPage
{
    Q_OBJECT

public:
    CNewDiagWiz5(CProjDoc *doc, CNewDiagWiz1 *first, QWidget *parent = nullptr);

    int content() const;

private:
    QButtonGroup *m_group;
};
