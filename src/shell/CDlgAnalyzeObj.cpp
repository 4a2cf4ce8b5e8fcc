/*
 * Lets the user choose the scope and rules of an analysis and carries them to and from an
 * AnalysisContext. The constructor only builds the controls; OnInitDialog then loads the context
 * into them and limits the scopes on offer. OnOK writes the controls back and applies the scope
 * before the dialog closes. Cancel goes straight to reject, so the context keeps its old choices.
 */
#include "CDlgAnalyzeObj.h"

#include <DlgItem.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
QCheckBox *makeCheck(const QString &text, int id, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    SetDlgItemId(box, id);
    return box;
}
} // namespace

CDlgAnalyzeObj::CDlgAnalyzeObj(AnalysisContext &ctx, bool hasListView, bool internalUse,
                               QWidget *parent)
    : CDlgGen(IDD, parent), m_ctx(ctx), m_hasListView(hasListView), m_internalUse(internalUse)
{
    setWindowTitle(QStringLiteral("Analyze Objects (structure and contents)"));
    auto *group = new QGroupBox(QStringLiteral("Analyze what?"), this);
    auto *groupLayout = new QVBoxLayout(group);
    m_scope = new QButtonGroup(this);
    // The order of the rows matters: a row's position becomes its button id in m_scope, its index
    // in m_scopes and the number stored in m_ctx.scope. "Selected object" is the third row and so
    // gets 2. The order must agree with the Scope constants of AnalysisContext; the dialog item
    // ids play no part in it.
    const std::array<std::pair<const char *, int>, 5> scopes{{
        {"All objects in project", IdScopeAll},
        {"Objects in ListView", IdScopeListView},
        {"Selected object", IdScopeSelected},
        {"Metadata (internal use only)", IdScopeMetadata},
        {"Internal data (internal use only)", IdScopeInternal},
    }};
    for (int i = 0; i < int(scopes.size()); ++i) {
        auto *radio = new QRadioButton(QString::fromLatin1(scopes[size_t(i)].first), group);
        SetDlgItemId(radio, scopes[size_t(i)].second);
        m_scope->addButton(radio, i);
        groupLayout->addWidget(radio);
        m_scopes[size_t(i)] = radio;
    }
    m_activityRule =
        makeCheck(QStringLiteral("Activity without Responsible Prosition or Org.Unit is error"),
                  IdActivityRule, this);
    m_simulation =
        makeCheck(QStringLiteral("Also analyze Simulation-data of objects"), IdSimulation, this);
    m_flowRule = makeCheck(QStringLiteral("Flows without begin or end refer to higher level"),
                           IdFlowRule, this);
    m_incremental = makeCheck(QStringLiteral("Incremental Analysis"), IdIncremental, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAnalyzeObj::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(m_activityRule);
    layout->addWidget(m_simulation);
    layout->addWidget(m_flowRule);
    layout->addWidget(m_incremental);
    layout->addWidget(buttons);
}

bool CDlgAnalyzeObj::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // button() gives null for an id without a button, so an unknown scope in the context leaves
    // the radio buttons as they are.
    if (QAbstractButton *chosen = m_scope->button(m_ctx.scope))
        chosen->setChecked(true);
    m_activityRule->setChecked(m_ctx.activityRule);
    m_simulation->setChecked(m_ctx.simulation);
    m_flowRule->setChecked(m_ctx.flowRule);
    m_incremental->setChecked(m_ctx.incremental);
    // The two scopes that depend on the current state stay visible but greyed; the internal ones
    // disappear altogether.
    m_scopes[AnalysisContext::ScopeListView]->setEnabled(m_hasListView);
    m_scopes[AnalysisContext::ScopeSelected]->setEnabled(m_ctx.selected != nullptr);
    m_scopes[AnalysisContext::ScopeMetadata]->setVisible(m_internalUse);
    m_scopes[AnalysisContext::ScopeInternal]->setVisible(m_internalUse);
    return true;
}

void CDlgAnalyzeObj::OnOK()
{
    // The buttons' ids are the scope numbers, so no translation is needed; checkedId is -1 when no
    // button is checked.
    m_ctx.scope = m_scope->checkedId();
    m_ctx.activityRule = m_activityRule->isChecked();
    m_ctx.simulation = m_simulation->isChecked();
    m_ctx.flowRule = m_flowRule->isChecked();
    m_ctx.incremental = m_incremental->isChecked();
    // Must follow the assignments above, since it works on the scope just stored in the context.
    m_ctx.ApplyScope();
    accept();
}
