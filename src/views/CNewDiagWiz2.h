#pragma once

#include "CNewDiagWizPage.h"

class QCheckBox;
class QSpinBox;

// The organisation chart's page: how many levels, and how positions are
// shown. Also the tree of levels (page 4), which has the levels alone.
class CNewDiagWiz2 : public CNewDiagWizPage
{
    Q_OBJECT

public:
    // With options: the organisation chart's page (dialog 171); without:
    // the tree of levels (page 4, dialog 174).
    CNewDiagWiz2(int number, bool withOptions, CProjDoc *doc, CNewDiagWiz1 *first,
                 QWidget *parent = nullptr);

    int levels() const;
    void setLevels(int levels);
    bool includeManager() const;
    bool addPositions() const;
    bool lastLevelVertical() const;

    QSpinBox *levelsBox() const { return m_levels; }

private:
    void updateControls();

    QSpinBox *m_levels;                       // 1051
    QCheckBox *m_includeManager = nullptr;    // 1084
    QCheckBox *m_addPositions = nullptr;      // 1081
    QCheckBox *m_lastLevelVertical = nullptr; // 1082
};
