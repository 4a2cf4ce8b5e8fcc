/*
 * Edits the user-defined attributes of dictionary types while holding the changes back until they
 * are applied. SelectType is the hub: it loads one type into the list and resets the buttons and
 * the modified flag. OnNew, OnDetails and OnDelete then record their work in m_changes, as added,
 * changed or doomed attributes, and keep the list and m_rows in step. ApplyChanges hands m_changes
 * over in one call, from accept or when the user switches type and answers Yes; DiscardChanges
 * drops them.
 */
#include "CDlgObjAtr.h"

#include "CDlgAtrDetails.h"

#include <CAtrType.h>
#include <CDiagObjType.h>
#include <CDictObjType.h>
#include <CDictRelType.h>
#include <CMatObjType.h>
#include <CObjType.h>
#include <TypeDictionary.h>

#include <DlgItem.h>
#include <ListUtil.h>
#include <StringTable.h>

#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLineEdit *makeField(int id, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    SetDlgItemId(field, id);
    field->setReadOnly(true);
    return field;
}

// The prefix of a type's entry in the combo; empty for kinds not offered.
QString kindPrefix(const CObjType *type)
{
    if (type->isKindOf(CDiagObjType::staticClass()) || type->isKindOf(CMatObjType::staticClass()))
        return QStringLiteral("DIA - ");
    if (type->isKindOf(CDictRelType::staticClass()))
        return QStringLiteral("REL - ");
    // A CDictVwObjType that gets this far is left without a prefix, and FillTypeCombo skips types
    // with an empty one.
    if (type->isKindOf(CDictObjType::staticClass())
        && !type->isKindOf(CDictVwObjType::staticClass()))
        return QStringLiteral("OBJ - ");
    return QString();
}

// An attribute gets a row only if it is no type property, is not a pointer and has a heading to
// show. Pointer attributes still take up their codes, which is why IsCodeFree looks at them
// separately.
bool listsAtr(const CAtrType *atr)
{
    return !(atr->m_bin & CAtrType::FlagTypeProperty) && atr->m_dataType != CAtrType::DtPointer
           && !atr->m_rowHead.isEmpty();
}

} // namespace

CDlgObjAtr::CDlgObjAtr(std::vector<CProjDoc *> openDocs, std::function<bool()> saveOptions,
                       QWidget *parent)
    : CDlgGen(IDD, parent),
      m_openDocs(std::move(openDocs)),
      m_saveOptions(std::move(saveOptions)),
      m_types(new QComboBox(this)),
      m_list(new QListWidget(this)),
      m_code(makeField(IdCode, this)),
      m_shortCode(makeField(IdShortCode, this)),
      m_sourceName(makeField(IdSourceName, this)),
      m_targetName(makeField(IdTargetName, this)),
      m_details(MakeDlgButton(QStringLiteral("Details..."), IdDetails, this)),
      m_sourceType(MakeDlgButton(QStringLiteral("-> Object"), IdSourceType, this)),
      m_targetType(MakeDlgButton(QStringLiteral("-> Object"), IdTargetType, this)),
      m_new(MakeDlgButton(QStringLiteral("New..."), IdNew, this)),
      m_delete(MakeDlgButton(QStringLiteral("Delete..."), IdDelete, this))
{
    setWindowTitle(QStringLiteral("Objects with attributes"));
    SetDlgItemId(m_types, IdType);
    SetDlgItemId(m_list, IdList);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto *note = new QLabel(this);
    SetDlgItemId(note, IdNote);
    note->setWordWrap(true);

    auto *fields = new QGridLayout;
    fields->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    fields->addWidget(m_types, 0, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Code"), this), 1, 0);
    fields->addWidget(m_code, 1, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Short code"), this), 2, 0);
    fields->addWidget(m_shortCode, 2, 1, 1, 2);
    fields->addWidget(new QLabel(QStringLiteral("Source"), this), 3, 0);
    fields->addWidget(m_sourceName, 3, 1);
    fields->addWidget(m_sourceType, 3, 2);
    fields->addWidget(new QLabel(QStringLiteral("Target"), this), 4, 0);
    fields->addWidget(m_targetName, 4, 1);
    fields->addWidget(m_targetType, 4, 2);

    auto *actions = new QHBoxLayout;
    for (QPushButton *b : {m_details, m_new, m_delete})
        actions->addWidget(b);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgObjAtr::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(fields);
    layout->addWidget(new QLabel(QStringLiteral("Attributes"), this));
    layout->addWidget(m_list, 1);
    layout->addLayout(actions);
    layout->addWidget(buttons);

    // activated is sent for a choice made by the user, not for setCurrentIndex. SelectType can
    // therefore move the combo without setting off the "Save Modifications?" question.
    connect(m_types, &QComboBox::activated, this, &CDlgObjAtr::OnSelChangeType);
    connect(m_list, &QListWidget::itemSelectionChanged, this, &CDlgObjAtr::selectionChanged);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &CDlgObjAtr::OnDetails);
    connect(m_details, &QPushButton::clicked, this, &CDlgObjAtr::OnDetails);
    connect(m_new, &QPushButton::clicked, this, &CDlgObjAtr::OnNew);
    connect(m_delete, &QPushButton::clicked, this, &CDlgObjAtr::OnDelete);
    // The type is looked up at the time of the click, so one connection serves whichever relation
    // is shown. m_ref is the source side and m_isRef the target side, as in showTypeFields.
    connect(m_sourceType, &QPushButton::clicked, this, [this] {
        if (auto *rel = dynamic_cast<CDictRelType *>(m_type))
            SelectType(rel->m_ref);
    });
    connect(m_targetType, &QPushButton::clicked, this, [this] {
        if (auto *rel = dynamic_cast<CDictRelType *>(m_type))
            SelectType(rel->m_isRef);
    });
    resize(460, 520);
}

// Cancel goes straight to QDialog::reject, which knows nothing of m_changes, so changes still
// pending are dropped here.
CDlgObjAtr::~CDlgObjAtr()
{
    DiscardChanges();
}

bool CDlgObjAtr::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    if (auto *note = qobject_cast<QLabel *>(GetDlgItem(this, IdNote)))
        note->setText(StringTable::lookup(NoteString));
    // The combo must be filled and have a current entry before SelectType(nullptr), which reads
    // the type from it.
    FillTypeCombo();
    if (m_types->count() > 0)
        m_types->setCurrentIndex(0);
    SelectType(nullptr);
    return true;
}

QPushButton *CDlgObjAtr::button(int id) const
{
    return GetDlgButton(this, id);
}

void CDlgObjAtr::FillTypeCombo()
{
    m_types->clear();
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        const QString prefix = kindPrefix(type.get());
        if (prefix.isEmpty())
            continue;
        // A relation is listed by GetTypeName(1) instead of its m_name. The id stored with each
        // entry is what SelectType later searches for and resolves, so the text may change freely.
        const bool relation = type->isKindOf(CDictRelType::staticClass());
        m_types->addItem(prefix + (relation ? type->GetTypeName(1) : type->m_name), type->m_id);
    }
}

void CDlgObjAtr::SelectType(CObjType *type)
{
    if (type) {
        const int index = m_types->findData(type->m_id);
        // A type the combo does not offer changes nothing: the current type, its rows and its
        // pending edits stay.
        if (index < 0)
            return;
        m_types->setCurrentIndex(index);
    }
    // Both ways in meet here: whether a type was passed or picked, it is resolved again from the
    // id of the current combo entry.
    m_type = FindObjTypeById(m_types->currentData().toInt());
    m_list->clear();
    // List and m_rows are emptied and refilled together, because row n of the list stands for
    // m_rows[n]. Any code that adds or removes a row must do it in both.
    m_rows.clear();
    if (m_type) {
        for (CAtrType *atr : m_type->m_atrTypes) {
            if (listsAtr(atr))
                addRow(atr);
        }
    }
    const bool relation = m_type && m_type->isKindOf(CDictRelType::staticClass());
    // Adding and deleting are open only to a CDictObjType; with no type at all they are shut as
    // well. Details is not bound by this flag.
    m_bNoAddDelete = !(m_type && m_type->isKindOf(CDictObjType::staticClass()));
    m_sourceType->setEnabled(relation);
    m_targetType->setEnabled(relation);
    m_new->setEnabled(!m_bNoAddDelete);
    // A freshly loaded list has no selection; selectionChanged enables these two again once a row
    // is picked.
    m_details->setEnabled(false);
    m_delete->setEnabled(false);
    // The modified flag belongs to the type now shown. m_bApplied is deliberately not reset here,
    // since accept must still save what was applied for an earlier type.
    m_bModified = false;
    showTypeFields();
}

void CDlgObjAtr::showTypeFields()
{
    auto *relation = dynamic_cast<CDictRelType *>(m_type);
    m_code->setText(m_type ? m_type->m_code : QString());
    m_shortCode->setText(m_type ? m_type->m_codeShort : QString());
    m_sourceName->setText(relation && relation->m_ref ? relation->m_ref->m_name : QString());
    m_targetName->setText(relation && relation->m_isRef ? relation->m_isRef->m_name : QString());
}

void CDlgObjAtr::addRow(CAtrType *atr)
{
    m_list->addItem(atr->m_rowHead);
    m_rows.push_back(atr);
}

// The row keeps its place; only the attribute behind it and its text change. The row must be
// valid, as neither line checks it.
void CDlgObjAtr::replaceAtr(int row, CAtrType *atr)
{
    m_rows[size_t(row)] = atr;
    m_list->item(row)->setText(atr->m_rowHead);
}

CAtrType *CDlgObjAtr::atrAt(int row) const
{
    return ListItemAt(m_rows, row);
}

// Gives -1 when nothing is selected, which atrAt receives as it is; the handlers then test the
// attribute for null.
int CDlgObjAtr::selectedRow() const
{
    const QList<QListWidgetItem *> items = m_list->selectedItems();
    return items.isEmpty() ? -1 : m_list->row(items.first());
}

void CDlgObjAtr::selectionChanged()
{
    const CAtrType *atr = atrAt(selectedRow());
    m_details->setEnabled(atr != nullptr);
    // Attributes that are not user-defined can be opened with Details but not deleted. OnDelete
    // repeats the same conditions.
    m_delete->setEnabled(atr && atr->isUserDefined() && !m_bNoAddDelete);
}

std::vector<const CAtrType *> CDlgObjAtr::listedAtrs() const
{
    return std::vector<const CAtrType *>(m_rows.begin(), m_rows.end());
}

void CDlgObjAtr::OnNew()
{
    if (m_bNoAddDelete || !m_type)
        return;
    std::unique_ptr<CAtrType> atr = NewUserAtr(listedAtrs());
    // The mode is set only while the details dialog runs. It tells IsSeqNrFree and IsCodeFree
    // whether the selected row is the one being edited; for a new attribute it is not, and its
    // values count as taken.
    m_nMode = ModeNew;
    CDlgAtrDetails details(atr.get(), this, this);
    const int answer = details.DoModal();
    m_nMode = ModeNone;
    // On Cancel the unique_ptr deletes the new attribute, and neither the list nor m_changes has
    // seen it.
    if (answer != QDialog::Accepted)
        return;
    m_bModified = true;
    // The row is added before the move, because atr is null afterwards. The list holds a plain
    // pointer; m_changes.added owns the attribute.
    addRow(atr.get());
    m_changes.added.push_back(std::move(atr));
}

void CDlgObjAtr::OnDetails()
{
    const int row = selectedRow();
    CAtrType *selected = atrAt(row);
    if (!selected)
        return;
    // The user edits a copy, so the listed attribute is untouched on Cancel, and comparing the two
    // afterwards shows whether anything changed.
    std::unique_ptr<CAtrType> copy(selected->CopyTo(nullptr));
    m_nMode = ModeDetails;
    CDlgAtrDetails details(copy.get(), this, this);
    const int answer = details.DoModal();
    m_nMode = ModeNone;
    if (answer != QDialog::Accepted || copy->IsEqual(*selected))
        return;
    m_bModified = true;
    // Kept as a plain pointer because each branch below moves copy away, while the row still needs
    // the address.
    CAtrType *shown = copy.get();
    // An attribute added or copied earlier in this dialog is replaced (and
    // deleted); an attribute of the type gets a copy in the changed list.
    if (TakeFromList(m_changes.added, selected)) {
        m_changes.added.push_back(std::move(copy));
    } else if (TakeFromList(m_changes.changed, selected)) {
        m_changes.changed.push_back(std::move(copy));
    } else {
        // The copy remembers the id of the attribute it stands for. Say the type's attribute has
        // id 12: its first edit puts a copy with m_idDom 12 into the changed list, and OnDelete
        // can later find the original through that number.
        copy->m_idDom = selected->m_id;
        m_changes.changed.push_back(std::move(copy));
    }
    // If selected came from one of the two lists, it was deleted when the test above ended, so the
    // row must be pointed at the new attribute and selected not used again.
    replaceAtr(row, shown);
    m_list->setCurrentRow(row);
}

void CDlgObjAtr::OnDelete()
{
    const int row = selectedRow();
    CAtrType *atr = atrAt(row);
    if (m_bNoAddDelete || !atr || !atr->isUserDefined())
        return;
    if (Prompt::current().messageBox(QStringLiteral("Do you really want to delete this attribute?"),
                                     MsgBox::YesNo | MsgBox::IconQuestion, 0)
        != MsgBox::IdYes)
        return;
    // takeItem hands the item over to the caller, so it has to be deleted here. The matching entry
    // of m_rows goes next, or all later rows would stand for the wrong attribute.
    delete m_list->takeItem(row);
    m_rows.erase(m_rows.begin() + row);
    m_bModified = true;
    // An attribute added in this dialog is not yet part of the type, so taking it off the added
    // list is all that deleting it needs.
    if (TakeFromList(m_changes.added, atr))
        return;
    // For an edited attribute the row stood for the copy. The copy is dropped, and the original,
    // found by m_idDom, is marked for deletion instead.
    if (std::unique_ptr<CAtrType> copy = TakeFromList(m_changes.changed, atr)) {
        if (CAtrType *original = m_type->findAtr(copy->m_idDom))
            m_changes.doomed.push_back(original);
        return;
    }
    // An unedited attribute of the type is only noted here; it goes when the changes are applied.
    m_changes.doomed.push_back(atr);
}

void CDlgObjAtr::OnSelChangeType()
{
    // The combo already shows the new choice, but m_type is still the old type. The pending
    // changes belong to that one, so they must be applied or discarded before SelectType replaces
    // m_type.
    if (m_type && m_bModified) {
        const int answer = Prompt::current().messageBox(QStringLiteral("Save Modifications?"),
                                                        MsgBox::YesNo | MsgBox::IconQuestion, 0);
        if (answer == MsgBox::IdYes) {
            ApplyChanges();
            m_bApplied = true;
        } else {
            DiscardChanges();
        }
    }
    SelectType(nullptr);
}

void CDlgObjAtr::ApplyChanges()
{
    ApplyUserAtrChanges(m_type, m_changes, m_openDocs);
}

void CDlgObjAtr::DiscardChanges()
{
    m_changes.discard();
}

bool CDlgObjAtr::IsSeqNrFree(const CAtrType *atr) const
{
    // When editing, atr is a copy and the original is still in its row, so the selected row is
    // left out of the comparison. With rows numbered 10 and 20, editing the second may keep 20,
    // whereas a new attribute with 20 is refused.
    const CAtrType *edited = m_nMode == ModeDetails ? atrAt(selectedRow()) : nullptr;
    return std::none_of(m_rows.begin(), m_rows.end(), [&](const CAtrType *listed) {
        return listed != edited && listed != atr && listed->m_seqNr == atr->m_seqNr;
    });
}

bool CDlgObjAtr::IsCodeFree(const CAtrType *atr) const
{
    // A new attribute's code must differ from every listed one, the selected
    // one's too.
    const CAtrType *edited = m_nMode == ModeDetails ? atrAt(selectedRow()) : nullptr;
    for (const CAtrType *listed : m_rows) {
        if (listed != edited && listed != atr && listed->m_code == atr->m_code)
            return false;
    }
    // Pointer attributes have no row, so the loop above cannot see them; their codes are checked
    // on the type itself.
    if (m_type) {
        for (const CAtrType *other : m_type->m_atrTypes) {
            if (other->m_dataType == CAtrType::DtPointer && !other->isTypeProperty()
                && other->m_code == atr->m_code)
                return false;
        }
    }
    return true;
}

void CDlgObjAtr::accept()
{
    // Pending changes are applied first so that the save below includes them.
    if (m_bModified) {
        ApplyChanges();
        m_bApplied = true;
        m_bModified = false;
    }
    // Saving also happens when only an earlier type was applied and the current one is unchanged.
    // The result is not looked at: the dialog closes either way.
    if (m_bApplied && m_saveOptions)
        m_saveOptions();
    QDialog::accept();
}
