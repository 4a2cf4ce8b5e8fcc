/*
 * Runs the specification list as a front end to the dictionary's own list: rows hold plain
 * pointers to specifications that the dictionary owns. New and Modify pass an object outside that
 * list to CDlgTextFormat and add it only when the user accepts. Whatever removes a specification
 * first drops its row and redirects the current specification in ExchangeState, so that neither is
 * left pointing at a deleted object. Changes to the list mark the options as modified, while OK
 * merely sets the current specification.
 */
#include "CDlgFileSpecList.h"

#include "CDlgExp.h"
#include "CDlgTextFormat.h"
#include "ExchangeState.h"

#include <CIEFileSpec.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <Prompt.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int SpecRole = Qt::UserRole;

// The pointer travels as void *, so the cast here must name the same type that appendItem stored.
// A null item gives null.
CIEFileSpec *specOf(const QListWidgetItem *item)
{
    return item ? static_cast<CIEFileSpec *>(item->data(SpecRole).value<void *>()) : nullptr;
}

OwnedList<CIEFileSpec> &specList()
{
    return TypeDictionary::current().FileSpecList;
}

// Takes a specification out of the dictionary's list and deletes it.
void deleteFromList(const CIEFileSpec *spec)
{
    auto &list = specList();
    // Matches by address, not by name, so two specifications of the same name stay distinct. The
    // loop ends right after the erase because the iterator is no longer valid.
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == spec) {
            list.erase(it);
            return;
        }
    }
}
} // namespace

CDlgFileSpecList::CDlgFileSpecList(CDlgExp *exchange, QWidget *parent)
    : CDlgGen(IDD, parent ? parent : exchange), m_exchange(exchange)
{
    setWindowTitle(QStringLiteral("List of file specifications"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Existing specifications:"), this));
    m_list = new QListWidget(this);
    layout->addWidget(m_list);
    // Both signals are needed: clearing the selection can leave the current row unchanged, and the
    // buttons must still follow.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] { applySelection(); });
    connect(m_list, &QListWidget::itemSelectionChanged, this, [this] { applySelection(); });

    auto *buttons = new QDialogButtonBox(this);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel);
    addHelpButton(buttons);
    m_delete = buttons->addButton(QStringLiteral("Delete"), QDialogButtonBox::ActionRole);
    auto *add = buttons->addButton(QStringLiteral("New..."), QDialogButtonBox::ActionRole);
    m_modify = buttons->addButton(QStringLiteral("Modify..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(m_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(add, &QPushButton::clicked, this, [this] { OnNew(); });
    connect(m_modify, &QPushButton::clicked, this, [this] { OnModify(); });
}

CDlgFileSpecList::~CDlgFileSpecList() = default;

bool CDlgFileSpecList::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    fill();
    return true;
}

int CDlgFileSpecList::Run()
{
    // On the first run OnInitDialog does the filling; later runs have to do it here.
    if (!ensureInitializedOnce())
        fill();
    return runModal(*this);
}

bool CDlgFileSpecList::ensureInitializedOnce()
{
    const bool first = !m_initDone;
    m_initDone = true;
    ensureInitialized();
    return first;
}

void CDlgFileSpecList::fill()
{
    // The old rows go first, unread, since their pointers may be stale by now.
    m_list->clear();
    CIEFileSpec *current = ExchangeState::currentFileSpec();
    for (const auto &spec : specList()) {
        appendItem(spec.get());
        if (spec.get() == current)
            m_list->setCurrentRow(m_list->count() - 1);
    }
    if (!current)
        m_list->setCurrentRow(-1);
    // Called directly because setCurrentRow emits nothing when the row stays the same, as from -1
    // to -1.
    applySelection();
}

void CDlgFileSpecList::appendItem(CIEFileSpec *spec)
{
    // Passing the list as parent appends the item and makes the list its owner.
    auto *item = new QListWidgetItem(spec->m_name, m_list);
    item->setData(SpecRole, QVariant::fromValue(static_cast<void *>(spec)));
}

CIEFileSpec *CDlgFileSpecList::selectedSpec() const
{
    const QList<QListWidgetItem *> selected = m_list->selectedItems();
    return selected.isEmpty() ? nullptr : specOf(selected.first());
}

void CDlgFileSpecList::applySelection()
{
    const bool any = selectedSpec() != nullptr;
    for (QPushButton *button : {m_ok, m_delete, m_modify})
        button->setEnabled(any);
}

bool CDlgFileSpecList::edit(CIEFileSpec *spec)
{
    // The dialog writes into the object it is given, so callers pass a new one or a copy, not one
    // from the list.
    CDlgTextFormat dialog(spec, m_exchange, this);
    return dialog.DoModal() == QDialog::Accepted;
}

void CDlgFileSpecList::OnNew()
{
    auto spec = std::make_unique<CIEFileSpec>();
    if (!edit(spec.get()))
        return; // cancelled: the new one goes
    // Taken before the move, which leaves the unique_ptr null; the object's address stays the
    // same.
    CIEFileSpec *added = spec.get();
    specList().push_back(std::move(spec));
    appendItem(added);
    m_list->setCurrentRow(m_list->count() - 1);
    ModelState::setOptionsModified(true);
    applySelection();
}

void CDlgFileSpecList::OnModify()
{
    CIEFileSpec *old = selectedSpec();
    if (!old)
        return;
    std::unique_ptr<CIEFileSpec> copy = old->CopyTo();
    if (!edit(copy.get()))
        return; // the old one stays as it was
    // takeItem hands the item over to the caller, hence the delete. The row goes before its
    // specification does.
    delete m_list->takeItem(m_list->row(m_list->selectedItems().first()));
    // Must precede deleteFromList, after which old is a dangling pointer.
    if (ExchangeState::currentFileSpec() == old)
        ExchangeState::setCurrentFileSpec(copy.get());
    deleteFromList(old);
    CIEFileSpec *changed = copy.get();
    // The changed specification moves to the end of the dictionary's list, and its row likewise to
    // the end of the widget.
    specList().push_back(std::move(copy));
    appendItem(changed);
    m_list->setCurrentRow(m_list->count() - 1);
    ModelState::setOptionsModified(true);
    applySelection();
}

void CDlgFileSpecList::OnDelete()
{
    CIEFileSpec *spec = selectedSpec();
    if (!spec)
        return;
    if (Prompt::current().messageBox(QStringLiteral("Do you want to delete filespecification ")
                                         + spec->m_name + QLatin1Char('?'),
                                     MsgBox::YesNo | MsgBox::IconQuestion, 0)
        != MsgBox::IdYes)
        return;
    delete m_list->takeItem(m_list->row(m_list->selectedItems().first()));
    if (ExchangeState::currentFileSpec() == spec)
        ExchangeState::setCurrentFileSpec(nullptr);
    deleteFromList(spec);
    // Taking a row out can make a neighbour current; clearing both leaves nothing selected, so
    // another Delete needs a fresh choice.
    m_list->clearSelection();
    m_list->setCurrentRow(-1);
    applySelection();
    ModelState::setOptionsModified(true);
}

void CDlgFileSpecList::OnOK()
{
    // Without a selection the dialog simply stays open.
    if (CIEFileSpec *spec = selectedSpec()) {
        ExchangeState::setCurrentFileSpec(spec);
        accept();
    }
}
