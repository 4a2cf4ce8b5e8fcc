/*
 * Lets the user choose what the new diagram starts with and which activity and diagram it draws
 * on. Each time the page is entered, initializePage takes the root and the preset diagram from the
 * first page. Later choices change m_content, m_activity1 and m_diagram1 and end in
 * updateControls, which redraws the controls from that state and notifies the wizard. Picking an
 * activity or a diagram by hand clears the other one if the activity has no symbol on that
 * diagram. Unless the content is empty, isComplete holds the wizard back until there is an
 * activity.
 */
#include "CNewDiagWiz3.h"

#include "CNewDiagWiz1.h"

#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"
#include "TypeId.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// True if at least one symbol of the object is held by the diagram. A null on either side gives
// false, so clearing the activity through setActivity1 clears the diagram as well.
bool showsOn(const CDictObj *obj, const CDictVwObj *diagram)
{
    return obj && diagram
           && std::any_of(obj->m_symbols.begin(), obj->m_symbols.end(),
                          [diagram](const CObj *s) { return s->GetHoldingView() == diagram; });
}
} // namespace

CNewDiagWiz3::CNewDiagWiz3(CProjDoc *doc, CNewDiagWiz1 *first, QWidget *parent)
    : CNewDiagWizPage(3, 173, doc, first, parent),
      m_group(new QButtonGroup(this)),
      m_related(new QLabel(QStringLiteral("Related objects:"), this)),
      m_activityLabel(new QLabel(this)),
      m_diagramLabel(new QLabel(this)),
      m_select1(new QPushButton(QStringLiteral("Select 1"), this)),
      m_select2(new QPushButton(QStringLiteral("Select 2"), this))
{
    setTitle(QStringLiteral("New Diagram Wizard: flow and input/output"));
    auto *layout = new QGridLayout(this);
    struct Radio
    {
        int id;
        int value;
        const char *text;
    };
    // The value, not the dialog id, becomes the button's id in the group, so a click can go
    // straight to setContent. 1055 stands before 1054 because its text refers to the line above
    // it.
    const Radio radios[] = {
        {1052, Empty, "Empty diagram"},
        {1053, Flow, "Flow diagram: All child activities of activity1"},
        {1055, FlowOfDiagram, "Flow diagram: As above, but with the I/O of diagram1"},
        {1054, InputOutput, "Input/Output diagram: All I/O of activity1"},
    };
    int row = 0;
    for (const Radio &r : radios) {
        auto *radio = new QRadioButton(QLatin1String(r.text), this);
        radio->setObjectName(QString::number(r.id));
        m_group->addButton(radio, r.value);
        layout->addWidget(radio, row++, 0, 1, 2);
    }
    m_select1->setObjectName(QStringLiteral("1056"));
    m_select2->setObjectName(QStringLiteral("1057"));
    layout->addWidget(m_related, row++, 0, 1, 2);
    layout->addWidget(m_activityLabel, row, 0);
    layout->addWidget(m_select1, row++, 1);
    layout->addWidget(m_diagramLabel, row, 0);
    layout->addWidget(m_select2, row++, 1);
    connect(m_group, &QButtonGroup::idClicked, this, [this](int id) { setContent(id); });
    connect(m_select1, &QPushButton::clicked, this, [this] { onSelectActivity(); });
    connect(m_select2, &QPushButton::clicked, this, [this] { onSelectDiagram(); });
}

void CNewDiagWiz3::initializePage()
{
    // The first page's root is the root activity only when it was chosen
    // there; a changed root clears activity1.
    if (m_first->rootChoice() == CNewDiagWiz1::ExistingRoot) {
        // Comparing with m_seenRoot lets the user go back and return without losing activity1 as
        // long as the root is the same. Once another root choice has reset m_seenRoot, choosing
        // the same root again counts as a change.
        if (m_first->root() != m_seenRoot) {
            m_rootActivity = m_first->root();
            m_seenRoot = m_rootActivity;
            m_activity1 = nullptr;
        }
        m_presetDiagram = m_first->presetDiagram();
    } else {
        m_rootActivity = nullptr;
        m_seenRoot = nullptr;
        m_presetDiagram = nullptr;
    }
    updateControls();
}

// For the flow contents a root activity replaces activity1, as Select 1 is disabled then. For
// input/output it only fills an empty activity1, since the user may pick another one there. The
// switch to NoRoot also reaches the first page's name proposal, so a name the user has not touched
// changes with it.
void CNewDiagWiz3::setContent(int content)
{
    m_content = content;
    if (content == Flow || content == FlowOfDiagram) {
        if (m_rootActivity)
            m_activity1 = m_rootActivity;
        if (content == FlowOfDiagram && m_presetDiagram)
            m_diagram1 = m_presetDiagram;
    } else if (content == InputOutput && !m_activity1) {
        m_activity1 = m_rootActivity;
    }
    // An input/output diagram has no root of its own.
    if (content == InputOutput)
        m_first->setRootChoice(CNewDiagWiz1::NoRoot);
    updateControls();
}

void CNewDiagWiz3::setActivity1(CDictObj *activity)
{
    m_activity1 = activity;
    if (m_diagram1 && !showsOn(activity, m_diagram1))
        m_diagram1 = nullptr;
    updateControls();
}

void CNewDiagWiz3::updateControls()
{
    // Checking a button from code does not send idClicked, so this cannot lead back into
    // setContent.
    if (QAbstractButton *radio = m_group->button(m_content))
        radio->setChecked(true);
    const bool related = m_content != Empty;
    m_related->setVisible(related);
    m_activityLabel->setVisible(related);
    m_select1->setVisible(related);
    const bool withDiagram = m_content == FlowOfDiagram;
    m_diagramLabel->setVisible(withDiagram);
    m_select2->setVisible(withDiagram);
    m_activityLabel->setText(
        QStringLiteral("Activity1: ")
        + (m_activity1 ? m_activity1->GetName() : QStringLiteral("No selection")));
    m_diagramLabel->setText(
        QStringLiteral("Diagram1: ")
        + (m_diagram1 ? m_diagram1->GetDisplayName(1) : QStringLiteral("No selection")));
    // A root activity from the first page fixes activity1, except for input/output, where any
    // activity may be picked. A preset diagram likewise locks the choice of diagram1.
    m_select1->setEnabled(!m_rootActivity || m_content == InputOutput);
    m_select2->setEnabled(!m_presetDiagram);
    Q_EMIT completeChanged();
}

bool CNewDiagWiz3::isComplete() const
{
    return m_content == Empty || m_activity1 != nullptr;
}

void CNewDiagWiz3::onSelectActivity()
{
    CObjType *type = FindObjTypeById(TypeId::Activity);
    SelObjRequest request;
    request.mode = SelObjRequest::ExistingOnly;
    int status = SelObjRequest::ExistingOnly;
    if (CDictObj *chosen = PromptNewDictObj(m_doc, true, &status, type, &request))
        setActivity1(chosen);
}

void CNewDiagWiz3::onSelectDiagram()
{
    CObjType *type = FindObjTypeById(TypeId::FlowDiagram);
    SelObjRequest request;
    request.mode = SelObjRequest::ExistingOnly;
    int status = SelObjRequest::ExistingOnly;
    auto *chosen =
        dynamic_cast<CDictVwObj *>(PromptNewDictObj(m_doc, true, &status, type, &request));
    if (!chosen)
        return;
    m_diagram1 = chosen;
    // Clearing the activity makes the page incomplete again, which updateControls then reports to
    // the wizard.
    if (m_activity1 && !showsOn(m_activity1, chosen))
        m_activity1 = nullptr;
    updateControls();
}
