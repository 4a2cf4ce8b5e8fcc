/*
 * Builds a dialog from a table of properties and two radio groups, and on OK turns the choices
 * into one HtmlCopyProps::Copy() call. The source decides which targets and which properties are
 * enabled: UpdateSourceTarget() settles source and target, then UpdateWhat() settles the check
 * boxes. The boxes table drives the creation, the enabling and the reading of the check boxes. A
 * row as the source goes together with the whole table as the target.
 */
#include "CDlgCopyHtmlProps.h"

#include "CHtmlEditViewZun2.h"
#include "HtmlCopyProps.h"

#include <DlgItem.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One entry ties a check box's dialog id and label to the flag that accept() adds to its mask, so
// a new property needs an entry here and an id in the header.
struct Box
{
    int id;
    const char *text;
    HtmlCopyProps::What what;
    // Set for the properties that need a cell as the source; UpdateWhat() disables their boxes
    // while Row is chosen.
    bool cellOnly;
};
const Box boxes[] = {
    {CDlgCopyHtmlProps::IdWidth, "Width", HtmlCopyProps::Width, true},
    {CDlgCopyHtmlProps::IdHeight, "Height", HtmlCopyProps::Height, true},
    {CDlgCopyHtmlProps::IdAlignHorz, "Align Horz.", HtmlCopyProps::AlignHorz, false},
    {CDlgCopyHtmlProps::IdAlignVert, "Align Vert", HtmlCopyProps::AlignVert, false},
    {CDlgCopyHtmlProps::IdBorderColor, "Border color", HtmlCopyProps::BorderColor, false},
    {CDlgCopyHtmlProps::IdBgColor, "Background color", HtmlCopyProps::BgColor, false},
    {CDlgCopyHtmlProps::IdBgImage, "Background Image", HtmlCopyProps::BgImage, true},
};

// The same number becomes the dialog item id and the group's id, so checkedId() can be compared
// with the Id constants directly.
QRadioButton *radio(QButtonGroup *group, QLayout *layout, const QString &text, int id)
{
    auto *button = new QRadioButton(text);
    SetDlgItemId(button, id);
    group->addButton(button, id);
    layout->addWidget(button);
    return button;
}

} // namespace

CDlgCopyHtmlProps::CDlgCopyHtmlProps(CHtmlEditViewZun2 *view, bool inCell, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_pView(view),
      m_bInCell(inCell),
      m_source(new QButtonGroup(this)),
      m_target(new QButtonGroup(this))
{
    setWindowTitle(QStringLiteral("Copy HTML Properties"));
    auto *source = new QGroupBox(QStringLiteral("Source"), this);
    auto *sourceLayout = new QVBoxLayout(source);
    radio(m_source, sourceLayout, QStringLiteral("Cell"), IdSourceCell)->setChecked(true);
    radio(m_source, sourceLayout, QStringLiteral("Row"), IdSourceRow);
    auto *target = new QGroupBox(QStringLiteral("Target"), this);
    auto *targetLayout = new QVBoxLayout(target);
    radio(m_target, targetLayout, QStringLiteral("Row"), IdTargetRow)->setChecked(true);
    radio(m_target, targetLayout, QStringLiteral("Column"), IdTargetColumn);
    radio(m_target, targetLayout, QStringLiteral("Table"), IdTargetTable);
    auto *what = new QGroupBox(QStringLiteral("Copy what?"), this);
    auto *whatLayout = new QVBoxLayout(what);
    for (const Box &box : boxes) {
        auto *check = new QCheckBox(QString::fromLatin1(box.text), what);
        SetDlgItemId(check, box.id);
        whatLayout->addWidget(check);
    }
    // QButtonGroup emits idClicked for clicks, not for setChecked(), so the buttons that
    // UpdateSourceTarget() checks do not call back here and UpdateWhat() has to be called after
    // it.
    connect(m_source, &QButtonGroup::idClicked, this, [this] {
        UpdateSourceTarget();
        UpdateWhat();
    });
    connect(m_target, &QButtonGroup::idClicked, this, [this] { UpdateWhat(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgCopyHtmlProps::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgCopyHtmlProps::reject);
    auto *groups = new QHBoxLayout;
    groups->addWidget(source);
    groups->addWidget(target);
    groups->addWidget(what);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(groups);
    layout->addWidget(buttons);
}

bool CDlgCopyHtmlProps::OnInitDialog()
{
    const bool done = CDlgGen::OnInitDialog();
    // This comes first because it may move the source from Cell to Row, which UpdateWhat() then
    // reads.
    UpdateSourceTarget();
    UpdateWhat();
    return done;
}

bool CDlgCopyHtmlProps::sourceIsCell() const
{
    return m_source->checkedId() == IdSourceCell;
}

void CDlgCopyHtmlProps::UpdateSourceTarget()
{
    if (!m_bInCell)
        m_source->button(IdSourceRow)->setChecked(true);
    m_source->button(IdSourceCell)->setEnabled(m_bInCell);
    const bool cell = sourceIsCell();
    // Only Table is left for a row. Going back to Cell enables Row and Column again, but the
    // target stays on Table until another one is clicked.
    if (!cell)
        m_target->button(IdTargetTable)->setChecked(true);
    m_target->button(IdTargetRow)->setEnabled(cell);
    m_target->button(IdTargetColumn)->setEnabled(cell);
}

void CDlgCopyHtmlProps::UpdateWhat()
{
    const bool cell = sourceIsCell();
    for (const Box &box : boxes) {
        // Disabling a box keeps its check mark, which counts again once Cell is chosen.
        if (box.cellOnly)
            GetDlgItem(this, box.id)->setEnabled(cell);
    }
}

void CDlgCopyHtmlProps::accept()
{
    unsigned what = 0;
    for (const Box &box : boxes) {
        auto *check = GetDlgItemAs<QCheckBox>(this, box.id);
        // The enabled state is tested too: Width checked for a cell stays checked after a change
        // to Row, but must not be copied then.
        if (check && check->isChecked() && check->isEnabled())
            what |= box.what;
    }
    const HtmlCopyProps::Source source =
        sourceIsCell() ? HtmlCopyProps::FromCell : HtmlCopyProps::FromRow;
    // Table is the starting value, so the tests below need to name only the two other targets.
    HtmlCopyProps::Target target = HtmlCopyProps::ToTable;
    if (m_target->checkedId() == IdTargetRow)
        target = HtmlCopyProps::ToRow;
    else if (m_target->checkedId() == IdTargetColumn)
        target = HtmlCopyProps::ToColumn;
    // The cell or row at a caret or in selected text: the copy is one step.
    if (m_pView && m_pView->selection().type != HtmlEditSelection::Control) {
        // Outside a table the context has no table; nothing is copied then, and the dialog still
        // closes.
        const HtmlTableEdit::Context at = HtmlTableEdit::ContextOf(m_pView->GetSelectedEl().node());
        if (HtmlSubDoc *sub = m_pView->subDocument(m_pView->activeDocumentPath()); sub && at.table)
            m_pView->changeTree(*sub, at.table,
                                [&] { return HtmlCopyProps::Copy(at, source, target, what); });
    }
    CDlgGen::accept();
}
