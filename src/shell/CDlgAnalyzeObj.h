#pragma once

#include <AnalysisContext.h>

#include <CDlgGen.h>

#include <array>

class QButtonGroup;
class QCheckBox;
class QRadioButton;

// The analyze-objects dialog ("Analyze Objects (structure and contents)"):
// the scope and rules of a consistency analysis. It works on an analysis
// context, which on OK holds the choices with its scope applied.
class CDlgAnalyzeObj : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 176,
        IdActivityRule = 1001,
        IdSimulation = 1002,
        IdFlowRule = 1003,
        IdIncremental = 1005,
        IdScopeAll = 1069,
        IdScopeListView = 1070,
        IdScopeSelected = 1071,
        IdScopeMetadata = 1072,
        IdScopeInternal = 1074,
    };

    // ctx is not owned and must outlive the dialog. hasListView and
    // internalUse decide which scopes are offered.
    CDlgAnalyzeObj(AnalysisContext &ctx, bool hasListView, bool internalUse,
                   QWidget *parent = nullptr);

    bool OnInitDialog() override;
    void OnOK();

private:
    AnalysisContext &m_ctx;
    bool m_hasListView;
    bool m_internalUse;
    QButtonGroup *m_scope = nullptr;
    std::array<QRadioButton *, 5> m_scopes{};
    QCheckBox *m_activityRule = nullptr;
    QCheckBox *m_simulation = nullptr;
    QCheckBox *m_flowRule = nullptr;
    QCheckBox *m_incremental = nullptr;
};
