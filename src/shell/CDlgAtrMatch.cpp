/*
 * Works two lists and four buttons over a matching session, which holds the pairs and decides what
 * is allowed. FillLists copies the session's lines into the lists, so a row number means the same
 * line in both. A change of selection goes to the session, and UpdateButtons then asks it which
 * actions are possible. Match and create change the session first and then refresh only the lines
 * affected, while reset fills both lists anew. OnOK asks before stored data is dropped and hands
 * the result over.
 */
#include "CDlgAtrMatch.h"

#include <CObjType.h>

#include <Prompt.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *makeButton(const QString &text, int id, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    button->setAutoDefault(false);
    return button;
}

// The row of the selected line, or -1 when none is selected. It goes by the selection and not by
// the current row, because a list can have a current line that isn't selected.
int selectedRow(const QListWidget *list)
{
    const QList<QListWidgetItem *> items = list->selectedItems();
    return items.isEmpty() ? -1 : list->row(items.first());
}
} // namespace

// A null type only leaves the name out of the texts here, but it is passed on to the session as
// well. toCreate is kept as a reference and must live until the dialog is done.
CDlgAtrMatch::CDlgAtrMatch(CObjType *type, AtrTranslationList &records,
                           std::vector<AtrCreation> &toCreate, QWidget *parent)
    : CDlgGen(IDD, parent), m_type(type), m_session(type, records), m_toCreate(toCreate)
{
    const QString typeName = type ? type->m_name : QString();
    setWindowTitle(QStringLiteral("Match Attributes of ") + typeName);

    auto *warning = new QLabel(
        QStringLiteral("Warning: The project has been saved with another definition-file. Try to "
                       "match the Project-attributes to known Kalvenorium attributes or create a "
                       "new attribute. See Help for a detailed description."),
        this);
    warning->setWordWrap(true);

    m_currentList = new QListWidget(this);
    m_currentList->setObjectName(QString::number(IdCurrentList));
    m_currentList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_projectList = new QListWidget(this);
    m_projectList->setObjectName(QString::number(IdProjectList));
    m_projectList->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *projectLabel = new QLabel(QStringLiteral("Project attributes of ") + typeName, this);
    projectLabel->setObjectName(QString::number(IdProjectLabel));

    m_clear = makeButton(QStringLiteral("Clear selection"), IdClearSelection, this);
    m_match = makeButton(QStringLiteral("Match 2 attribtes"), IdMatch, this);
    m_create = makeButton(QStringLiteral("Create in Kalvenorium"), IdCreate, this);
    m_reset = makeButton(QStringLiteral("Reset"), IdReset, this);

    auto *lists = new QGridLayout;
    lists->addWidget(new QLabel(QStringLiteral("Kalvenorium attributes"), this), 0, 0);
    lists->addWidget(projectLabel, 0, 1);
    lists->addWidget(m_currentList, 1, 0);
    lists->addWidget(m_projectList, 1, 1);
    auto *actions = new QHBoxLayout;
    for (QPushButton *b : {m_clear, m_match, m_create, m_reset})
        actions->addWidget(b);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAtrMatch::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_match, &QPushButton::clicked, this, &CDlgAtrMatch::OnMatch);
    connect(m_create, &QPushButton::clicked, this, &CDlgAtrMatch::OnCreateNew);
    connect(m_clear, &QPushButton::clicked, this, &CDlgAtrMatch::OnClearSelection);
    connect(m_reset, &QPushButton::clicked, this, &CDlgAtrMatch::OnReset);
    connect(m_currentList, &QListWidget::itemSelectionChanged, this,
            &CDlgAtrMatch::selectionChanged);
    connect(m_projectList, &QListWidget::itemSelectionChanged, this,
            &CDlgAtrMatch::selectionChanged);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(warning);
    layout->addLayout(lists);
    layout->addLayout(actions);
    layout->addWidget(buttons);
}

bool CDlgAtrMatch::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    FillLists();
    return true;
}

QPushButton *CDlgAtrMatch::button(int id) const
{
    switch (id) {
    case IdMatch:
        return m_match;
    case IdCreate:
        return m_create;
    case IdClearSelection:
        return m_clear;
    case IdReset:
        return m_reset;
    default:
        return nullptr;
    }
}

// Rebuilds both lists from the session. m_filling keeps selectionChanged from passing on
// selections while the lists are half built.
void CDlgAtrMatch::FillLists()
{
    m_filling = true;
    m_currentList->clear();
    m_projectList->clear();
    for (int line = 0; line < m_session.leftCount(); ++line)
        m_currentList->addItem(m_session.leftText(line));
    for (int line = 0; line < m_session.rightCount(); ++line)
        m_projectList->addItem(m_session.rightText(line));
    m_filling = false;
    // The handler was muted and the new lines are unselected, so the session has to be told by
    // hand that nothing is selected; the buttons are then set from that state.
    m_session.select(-1, -1);
    UpdateButtons();
}

// Serves both lists and sends both rows each time, so the session always gets the pair and not
// just the side that changed.
void CDlgAtrMatch::selectionChanged()
{
    if (m_filling)
        return;
    m_session.select(selectedRow(m_currentList), selectedRow(m_projectList));
    UpdateButtons();
}

void CDlgAtrMatch::UpdateButtons()
{
    m_match->setEnabled(m_session.canMatch());
    m_create->setEnabled(m_session.canCreate());
}

void CDlgAtrMatch::OnMatch()
{
    // Taken before the session acts, to know which project line to rewrite afterwards. If match()
    // refuses, the lists stay as they are.
    const int right = m_session.rightSelection();
    if (!m_session.match())
        return;
    // The line is renamed in place and stays selected.
    m_projectList->item(right)->setText(m_session.rightText(right));
    UpdateButtons();
}

void CDlgAtrMatch::OnCreateNew()
{
    const int right = m_session.rightSelection();
    if (!m_session.createNew())
        return;
    m_filling = true;
    // The session adds the new attribute at the end of its left side, so its text is at
    // leftCount() - 1: with four lines before, the count is now five and the index 4. Adding the
    // line at the end of the list as well keeps rows and session lines in step.
    m_currentList->addItem(m_session.leftText(m_session.leftCount() - 1));
    m_filling = false;
    m_projectList->item(right)->setText(m_session.rightText(right));
    UpdateButtons();
}

// Clears the left list only; the chosen project attribute stays selected, ready for another
// partner or for a new attribute.
void CDlgAtrMatch::OnClearSelection()
{
    m_filling = true;
    m_currentList->clearSelection();
    // clearSelection leaves the current row in place; -1 removes that too.
    m_currentList->setCurrentRow(-1);
    m_filling = false;
    // Replaces the call that selectionChanged would have made, had it not been muted above.
    m_session.clearLeftSelection();
    UpdateButtons();
}

void CDlgAtrMatch::OnReset()
{
    // The session must go back first, since FillLists shows whatever it holds.
    m_session.reset();
    FillLists();
}

void CDlgAtrMatch::OnOK()
{
    // The question comes up only when something is still unmatched. Any answer but Yes returns
    // with the dialog open and toCreate unchanged, so the user can go on matching.
    if (m_session.hasUnmatched()
        && Prompt::current().messageBox(QStringLiteral("Projectdata will be lost! Continue?"),
                                        MsgBox::YesNo | MsgBox::IconQuestion, 0)
               != MsgBox::IdYes)
        return;
    m_session.accept(m_toCreate);
    accept();
}
