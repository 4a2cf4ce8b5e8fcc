/*
 * Shows the settings of one matrix in edits, combos and check boxes, and writes a change back as
 * soon as a control reports it. OnSetActive picks the matrix up from the view, fills the combos
 * and then loads the values, in that order, because a value is selected by looking it up among the
 * combo entries. The store methods pass a small function to CommitChange, which guards, opens the
 * undo step, checks the edits, runs the function and reloads the page. The two field tables tie
 * control ids to attributes and drive building, loading and storing alike. m_loading keeps a
 * commit from starting while the page itself is setting controls.
 */
#include "CPropPageGrm.h"
#include "MessageIds.h"

#include "CDictEdit.h"
#include "CMatObj.h"
#include "AtrValueCombo.h"
#include "CPropVw2.h"
#include "MatrixRelTypes.h"

#include "AtrHooks.h"
#include "AtrTypeLookup.h"
#include "AtrId.h"
#include "CAtrType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CObj.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "UndoTransaction.h"
#include "ViewHint.h"
#include "TypeId.h"

#include "DlgItem.h"
#include "TextUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include "Prompt.h"
#include "Variant.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The test is a range over the attribute ids, so an id numbered between ColStart and ColWidth is
// treated as a length here: it is read as a number, shown with two decimals and stored as a float.
bool isLengthAtr(int32_t atrId)
{
    return atrId >= AtrId::ColStart && atrId <= AtrId::ColWidth;
}

// An attribute without m_rowHead is left out because that text is its entry in the combo; type
// properties and pointer attributes are not offered either.
bool listsAtr(const CAtrType *atr)
{
    return !atr->isTypeProperty() && atr->m_dataType != CAtrType::DtPointer
           && !atr->m_rowHead.isEmpty();
}
} // namespace

// The tables must be complete before the body runs, since the body looks into m_combos to decide
// what kind of control to build and walks both tables to connect the signals.
CPropPageGrm::CPropPageGrm(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent),
      m_view(view),
      m_edits{{IdWidthFirstCol, AtrId::FirstColWidth},
              {IdColWidth, AtrId::ColWidth},
              {IdHeightFirstRow, AtrId::FirstRowHeight},
              {IdRowHeight, AtrId::RowHeight},
              {IdStartFirstCol, AtrId::ColStart},
              {IdSelValue, AtrId::SelValue},
              {IdRefText, AtrId::CellRef},
              {IdRefByText, AtrId::CellIsRef}},
      m_combos{{IdUnits, AtrId::Unit},
               {IdRelType, AtrId::MatRelType},
               {IdSelAtr, AtrId::SelAttr},
               {IdShowAtr, AtrId::ShowAttr}}
{
    // Controls are created from this list alone, so an id in m_edits or m_combos also needs a line
    // here, or edit() and combo() have nothing to find. The order is the order on the page.
    const std::vector<std::pair<int, const char *>> labels = {
        {IdUnits, "Diagram units"},
        {IdWidthFirstCol, "Width first column"},
        {IdColWidth, "Other columns"},
        {IdHeightFirstRow, "Height first row"},
        {IdRowHeight, "Other rows"},
        {IdStartFirstCol, "Start of the first column"},
        {IdRelType, "RelationType"},
        {IdSelAtr, "Attribute for selection"},
        {IdSelValue, "equals"},
        {IdShowAtr, "Show attribute"},
        {IdRefText, "Default 'references':"},
        {IdRefByText, "Default 'is referenced by':"},
    };
    auto *form = new QFormLayout;
    for (const auto &[id, label] : labels) {
        // An id that is not in m_combos becomes an edit, so a new combo has to be entered in that
        // table first.
        const bool isCombo = std::any_of(m_combos.begin(), m_combos.end(),
                                         [id = id](const Field &f) { return f.id == id; });
        QWidget *control = nullptr;
        if (isCombo) {
            auto *combo = new QComboBox(this);
            control = combo;
        } else {
            control = new CDictEdit(this);
        }
        SetDlgItemId(control, id);
        form->addRow(QString::fromLatin1(label), control);
    }
    auto *nameCol = new QCheckBox(QStringLiteral("Show Name column"), this);
    SetDlgItemId(nameCol, IdShowNameCol);
    auto *nameRow = new QCheckBox(QStringLiteral("Show Name row"), this);
    SetDlgItemId(nameRow, IdShowNameRow);
    form->addRow(QString(), nameCol);
    form->addRow(QString(), nameRow);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *save = buttons->addButton(QStringLiteral("Save"), QDialogButtonBox::AcceptRole);
    SetDlgItemId(save, IdSave);
    QPushButton *cancel =
        buttons->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
    SetDlgItemId(cancel, IdCancel);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addLayout(form);
    layout->addStretch(1);
    layout->addWidget(buttons);

    // The field is captured by value because the handler outlives the loop.
    for (const Field &field : m_edits) {
        connect(edit(field.id), &CDictEdit::committed, this, [this, field] { storeEdit(field); });
    }
    // activated comes only from a choice by the user, not from setCurrentIndex, so loading the
    // page does not store anything through it. The same holds for clicked on the check boxes
    // below.
    for (const Field &field : m_combos) {
        connect(combo(field.id), &QComboBox::activated, this, [this, field] { storeCombo(field); });
    }
    connect(nameCol, &QCheckBox::clicked, this, [this](bool on) { storeCheck(NameColumnBit, on); });
    connect(nameRow, &QCheckBox::clicked, this, [this](bool on) { storeCheck(NameRowBit, on); });
    // Values are already stored when a control reports them. Save therefore only checks the edits,
    // and Cancel only reloads what the matrix holds; it does not take back changes stored earlier.
    connect(save, &QPushButton::clicked, this, [this] { UpdateData(true); });
    connect(cancel, &QPushButton::clicked, this, [this] { UpdateData(false); });
}

CDictEdit *CPropPageGrm::edit(int id) const
{
    return GetDlgItemAs<CDictEdit>(this, id);
}

QComboBox *CPropPageGrm::combo(int id) const
{
    return GetDlgItemAs<QComboBox>(this, id);
}

QCheckBox *CPropPageGrm::check(int id) const
{
    return GetDlgItemAs<QCheckBox>(this, id);
}

// Looks the matrix up afresh on activation, as the view may show another element by then. For an
// element that is not a matrix m_pMatrix becomes null, and UpdateData and CommitChange then leave
// everything alone.
void CPropPageGrm::OnSetActive()
{
    m_view->noteActivePage(this);
    SerialObject *element = m_view->shownElement();
    m_pMatrix = element && element->isKindOf(CMatObj::staticClass())
                    ? static_cast<CMatObj *>(element)
                    : nullptr;
    const CObjType *type = m_pMatrix ? m_pMatrix->type() : nullptr;
    for (const Field &field : m_edits)
        edit(field.id)->SubclassAttrCtrl(FindAtrTypeById(field.atrId, type), false);
    SetEditContext(m_view->projDoc(), m_pMatrix);
    fillCombos();
    UpdateData(false);
}

// Rebuilds the entries of the four combos but does not select the stored values; a call of
// UpdateData(false) has to follow, as clearing a combo loses its selection.
void CPropPageGrm::fillCombos()
{
    m_loading = true;
    const CObjType *type = m_pMatrix ? m_pMatrix->type() : nullptr;
    FillAtrValueCombo(combo(IdUnits), FindAtrTypeById(AtrId::Unit, type));

    QComboBox *relTypes = combo(IdRelType);
    relTypes->clear();
    // The entry data 0 stands for no restriction, so it must not collide with the id of a relation
    // type.
    relTypes->addItem(QStringLiteral("All Relations"), 0);
    const CObjType *rows = m_pMatrix ? m_pMatrix->rowType() : nullptr;
    const CObjType *cols = m_pMatrix ? m_pMatrix->colType() : nullptr;
    for (const MatrixRelType &rel : MatrixRelTypesBetween(rows, cols)) {
        // Hidden types are not offered, and findData keeps a type that comes up twice from getting
        // a second entry.
        if (rel.type->m_typeCode != TypeCode::Hidden && relTypes->findData(rel.type->m_id) < 0)
            relTypes->addItem(rel.type->GetTypeName(1), rel.type->m_id);
    }

    // The filter and the shown attribute read the cells' relations, so they
    // are chosen among the relation type's attributes.
    const CObjType *owner = m_pMatrix ? MatrixAttributeOwner(m_pMatrix->relType()) : nullptr;
    for (int id : {int(IdSelAtr), int(IdShowAtr)}) {
        QComboBox *atrs = combo(id);
        atrs->clear();
        atrs->addItem(QStringLiteral("No selection"), 0);
        // Without an owning type both combos keep just "No selection".
        if (owner) {
            for (const CAtrType *atr : owner->m_atrTypes) {
                if (listsAtr(atr))
                    atrs->addItem(atr->m_rowHead, atr->m_id);
            }
        }
    }
    m_loading = false;
}

// Saving only checks the edits and writes nothing to the matrix; storing is left to the function
// given to CommitChange. Loading goes the other way, from the matrix into the controls. Without a
// matrix both directions succeed and do nothing.
bool CPropPageGrm::UpdateData(bool save)
{
    if (!m_pMatrix)
        return true;
    if (save) {
        for (const Field &field : m_edits) {
            CDictEdit *control = edit(field.id);
            double number = 0;
            // The number test comes first so that a length that cannot be read gets its own
            // message. The first field that fails receives the focus and ends the check.
            if (isLengthAtr(field.atrId) && !ReadUserNumber(control->text(), &number)) {
                Prompt::current().messageBox(QStringLiteral("Please enter a number."),
                                             MsgBox::Ok | MsgBox::IconWarning, 0);
                control->setFocus();
                return false;
            }
            if (!control->ValidateValue(true)) {
                control->setFocus();
                return false;
            }
        }
        m_bModified = false;
        return true;
    }
    m_loading = true;
    const CObjType *type = m_pMatrix->type();
    for (const Field &field : m_edits) {
        Variant value;
        m_pMatrix->GetAtrValue(FindAtrTypeById(field.atrId, type), value);
        QString text = VarToString(value);
        if (isLengthAtr(field.atrId)) {
            double number = 0;
            VarToDouble(value, number);
            // The text follows the user's locale: 2.5 becomes "2.50" with a decimal point or
            // "2,50" with a comma. ReadUserNumber must be able to read this form back, because a
            // later commit checks the untouched length fields too. Their rounding is not stored,
            // since only the field that was committed is written.
            text = QLocale().toString(number, 'f', 2);
        }
        edit(field.id)->setText(text);
    }
    for (const Field &field : m_combos) {
        Variant value;
        m_pMatrix->GetAtrValue(FindAtrTypeById(field.atrId, type), value);
        int32_t data = 0;
        VarToLong(value, data);
        QComboBox *control = combo(field.id);
        // A value that has no entry gives -1 from findData, which leaves the combo without a
        // selection instead of showing a wrong entry.
        control->setCurrentIndex(control->findData(data));
    }
    // The boxes are read straight from m_flags, while storeCheck changes the bits through the
    // OwnSettings attribute.
    check(IdShowNameCol)->setChecked(m_pMatrix->m_flags & NameColumnBit);
    check(IdShowNameRow)->setChecked(m_pMatrix->m_flags & NameRowBit);
    m_loading = false;
    m_bModified = false;
    return true;
}

// True means that the call reported a change, which CommitChange uses to decide whether the views
// are told.
bool CPropPageGrm::setAtr(CProjDoc *doc, int32_t atrId, const Variant &value)
{
    const CAtrType *atr = FindAtrTypeById(atrId, m_pMatrix->type());
    return SetAtrValueAndFollowUp(doc, m_pMatrix, atr, value) > 0;
}

// Runs store between a check of the page and a reload. store must read its control itself, since
// the reload afterwards overwrites what the user entered.
void CPropPageGrm::CommitChange(const std::function<bool(CProjDoc *, CMatObj *)> &store)
{
    CProjDoc *doc = m_view->projDoc();
    if (m_loading || !m_pMatrix || !doc || doc->IsReadOnly())
        return;
    UndoTransaction trx(doc);
    if (trx.refused())
        return;
    // A field that refuses its text takes the whole change back.
    if (!UpdateData(true)) {
        // Undo comes before the reload so that the page shows the restored values; the refused
        // text is replaced by the stored one.
        trx.undoOwn();
        UpdateData(false);
        return;
    }
    bool changed = false;
    // An exception from store must not leave a half-made change, so it is undone and reported here
    // and does not reach the signal handler.
    try {
        changed = store(doc, m_pMatrix);
    } catch (...) {
        trx.undoOwn();
        ShowMsg(MessageId::Unexpected);
        UpdateData(false);
        return;
    }
    // Reloading even when nothing changed brings the text into its stored form: a width typed as
    // 3.456 is then shown as 3.46.
    UpdateData(false);
    if (changed)
        doc->UpdateViews(m_view, HintAll, m_pMatrix);
}

void CPropPageGrm::storeEdit(const Field &field)
{
    CommitChange([this, field](CProjDoc *doc, CMatObj *) {
        const QString text = edit(field.id)->text();
        if (!isLengthAtr(field.atrId))
            return setAtr(doc, field.atrId, Variant::fromString(text));
        double number = 0;
        // The result need not be tested, because UpdateData(true) has just read the same text
        // successfully within CommitChange.
        ReadUserNumber(text, &number);
        return setAtr(doc, field.atrId, Variant::fromFloat(float(number)));
    });
}

void CPropPageGrm::storeCombo(const Field &field)
{
    CommitChange([this, field](CProjDoc *doc, CMatObj *) {
        return setAtr(doc, field.atrId, Variant::fromLong(combo(field.id)->currentData().toInt()));
    });
    // Another relation type brings other attributes to choose from.
    if (field.atrId == AtrId::MatRelType && m_pMatrix) {
        // The lists depend on the relation type just stored, so they are built after the commit,
        // and the values are selected again because filling cleared them.
        fillCombos();
        UpdateData(false);
    }
}

// Reads the present flags first and changes one bit, so that the others survive: with flags 0x5,
// switching 0x2 on gives 0x7, and switching 0x1 off gives 0x4.
void CPropPageGrm::storeCheck(uint32_t bit, bool on)
{
    CommitChange([this, bit, on](CProjDoc *doc, CMatObj *matrix) {
        Variant value;
        matrix->GetAtrValue(FindAtrTypeById(AtrId::OwnSettings, matrix->type()), value);
        int32_t flags = 0;
        VarToLong(value, flags);
        const uint32_t updated = on ? uint32_t(flags) | bit : uint32_t(flags) & ~bit;
        return setAtr(doc, AtrId::OwnSettings, Variant::fromLong(int32_t(updated)));
    });
}
