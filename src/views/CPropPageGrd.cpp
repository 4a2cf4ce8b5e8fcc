/*
 * Edits the size, units, drawing technique, grid, ruler and colour attributes of the shown
 * diagram. Tables built in the constructor pair each control id with an attribute id, and loops
 * over them connect, load and store the controls. Every write passes through store(), which
 * refuses while the page is loading or not writable and notifies the document's views after a
 * change. OnSetActive has to pick the diagram, bind the controls and fill the combos before
 * UpdateData(false) can show the values.
 */
#include "CPropPageGrd.h"

#include "CDictButton.h"
#include "CDictCombo.h"
#include "CDictEdit.h"
#include "CPropVw2.h"

#include "CDiagObj.h"
#include "ChooseColour.h"

#include "AtrHooks.h"
#include "AtrTypeLookup.h"
#include "AtrId.h"
#include "CAtrType.h"
#include "CDrawTech.h"
#include "DrawTechCombo.h"
#include "CObjType.h"
#include "CObj.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "ViewHint.h"

#include "DlgItem.h"
#include "TextUtil.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include "Prompt.h"
#include "Variant.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
enum : int32_t {
    AtrRulerTop = AtrId::RulerTop,
    AtrShowGrid = AtrId::ShowGrid,
    AtrUnits = AtrId::Unit,
    AtrGridLines = AtrId::GridLines,
    AtrPageLines = AtrId::PageLines,
    AtrRulerLeft = AtrId::RulerLeft,
    AtrWidth = AtrId::Width,
    AtrHeight = AtrId::Height,
    AtrSnap = AtrId::Snap,
    AtrBackground = AtrId::BackColor,
    AtrFirstGrid = AtrId::GridColor1,
    AtrOtherGrid = AtrId::GridColor2,
    AtrDrawTech = AtrId::DrawTech,
};
// The highest choice in the grid line combo, which offers 1 to 10.
constexpr int MaxGridLines = 10;

} // namespace

CPropPageGrd::CPropPageGrd(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent),
      m_view(view),
      m_edits{{IdWidth, AtrWidth}, {IdHeight, AtrHeight}},
      m_combos{{IdUnits, AtrUnits}, {IdDrawTech, AtrDrawTech}, {IdGridLines, AtrGridLines}},
      m_checks{{IdShowGrid, AtrShowGrid},
               {IdPageLines, AtrPageLines},
               {IdSnap, AtrSnap},
               {IdRulerTop, AtrRulerTop},
               {IdRulerLeft, AtrRulerLeft}},
      m_colours{
          {IdBackground, AtrBackground}, {IdFirstGrid, AtrFirstGrid}, {IdOtherGrid, AtrOtherGrid}}
{
    auto *grid = new QGridLayout;
    int row = 0;
    // The helpers share row by reference, so each call places its control below the previous one
    // and the order of the calls is the order on the page.
    const auto addEdit = [&](int id, const char *label) {
        auto *edit = new CDictEdit(this);
        SetDlgItemId(edit, id);
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(edit, row++, 1);
    };
    const auto addCombo = [&](int id, const char *label) {
        auto *combo = new CDictCombo(this);
        SetDlgItemId(combo, id);
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(combo, row++, 1);
    };
    const auto addCheck = [&](int id, const char *label) {
        auto *check = new CDictButton(QString::fromLatin1(label), this);
        SetDlgItemId(check, id);
        grid->addWidget(check, row++, 1);
    };
    const auto addColour = [&](int id, const char *label) {
        grid->addWidget(new QLabel(QString::fromLatin1(label), this), row, 0);
        grid->addWidget(MakeDlgButton(QStringLiteral("Set..."), id, this), row, 1);
        auto *swatch = new QLabel(this);
        swatch->setFixedSize(24, 16);
        m_swatches.push_back(swatch);
        grid->addWidget(swatch, row++, 2);
    };
    addEdit(IdWidth, "Width");
    addEdit(IdHeight, "Height");
    addCombo(IdUnits, "Units");
    addCombo(IdDrawTech, "Drawing technique");
    addCheck(IdShowGrid, "Show Grid?");
    addCombo(IdGridLines, "#Gridlines");
    addCheck(IdPageLines, "Show Pagelines?");
    addCheck(IdSnap, "Snap?");
    addCheck(IdRulerTop, "Show Ruler Top?");
    addCheck(IdRulerLeft, "Show Ruler Left?");
    // These calls must follow the order of m_colours. Each appends one swatch, and swatch() and
    // UpdateData pair the two lists by index.
    addColour(IdBackground, "Background color");
    addColour(IdFirstGrid, "Grid Color: First gridline");
    addColour(IdOtherGrid, "Grid Color: 2 or more gridlines");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addLayout(grid);
    layout->addStretch(1);

    // Each lambda keeps its own copy of the field, since the loop variable is gone when the signal
    // arrives. The controls are found by id, so they must have been added before these loops.
    for (const Field &field : m_edits)
        connect(edit(field.id), &CDictEdit::committed, this, [this, field] { storeEdit(field); });
    for (const Field &field : m_combos) {
        // activated reports a choice by the user and not a change of index from code, so loading
        // the page does not trigger a store.
        connect(combo(field.id), &QComboBox::activated, this, [this, field] {
            if (store(field.atrId, Variant::fromLong(combo(field.id)->currentData().toInt())))
                UpdateData(false); // the units change what the sizes read
        });
    }
    for (const Field &field : m_checks) {
        CDictButton *button = check(field.id);
        button->setOnClick([this, field, button] {
            // The reload follows whether or not the store worked, so a refused click puts the box
            // back to the stored state.
            store(field.atrId, Variant::fromLong(button->isChecked() ? 1 : 0));
            UpdateData(false);
        });
    }
    for (const Field &field : m_colours)
        connect(button(field.id), &QPushButton::clicked, this,
                [this, field] { chooseColour(field); });
}

CDictEdit *CPropPageGrd::edit(int id) const
{
    return GetDlgItemAs<CDictEdit>(this, id);
}

CDictCombo *CPropPageGrd::combo(int id) const
{
    return GetDlgItemAs<CDictCombo>(this, id);
}

CDictButton *CPropPageGrd::check(int id) const
{
    return GetDlgItemAs<CDictButton>(this, id);
}

QPushButton *CPropPageGrd::button(int id) const
{
    return GetDlgButton(this, id);
}

// Takes the id of the colour button beside the swatch; any other id gives null.
QLabel *CPropPageGrd::swatch(int buttonId) const
{
    for (size_t i = 0; i < m_colours.size(); ++i) {
        if (m_colours[i].id == buttonId)
            return m_swatches[i];
    }
    return nullptr;
}

bool CPropPageGrd::writable() const
{
    CProjDoc *doc = m_view->projDoc();
    return m_pDiag && doc && !doc->IsReadOnly();
}

// Needs m_pDiag to be set, so callers test it or writable() first. The number starts at 0, which
// stands for a value that cannot be read as an integer.
int32_t CPropPageGrd::value(int32_t atrId) const
{
    Variant stored;
    m_pDiag->GetAtrValue(FindAtrTypeById(atrId, m_pDiag->type()), stored);
    int32_t number = 0;
    VarToLong(stored, number);
    return number;
}

void CPropPageGrd::OnSetActive()
{
    m_view->noteActivePage(this);
    SerialObject *shown = m_view->shownElement();
    // Any other kind of element leaves the page without a diagram: the lookups below then get a
    // null type, and UpdateData returns without doing anything.
    m_pDiag = shown && shown->isKindOf(CDiagObj::staticClass()) ? static_cast<CDiagObj *>(shown)
                                                                : nullptr;
    const CObjType *type = m_pDiag ? m_pDiag->type() : nullptr;
    for (const Field &field : m_edits)
        edit(field.id)->SubclassAttrCtrl(FindAtrTypeById(field.atrId, type), false);
    for (const Field &field : m_checks)
        check(field.id)->SubclassAttrCtrl(FindAtrTypeById(field.atrId, type), false);
    SetEditContext(m_view->projDoc(), m_pDiag);
    fillCombos();
    UpdateData(false);
}

void CPropPageGrd::fillCombos()
{
    // store() refuses while this is set, so filling the lists cannot write to the diagram.
    m_loading = true;
    const CObjType *type = m_pDiag ? m_pDiag->type() : nullptr;
    // The units combo gets no items in this method beyond what this call gives it. The other two
    // are bound with BindAttr and then filled explicitly.
    combo(IdUnits)->SubclassAttrCtrl(FindAtrTypeById(AtrUnits, type), false);
    combo(IdDrawTech)->BindAttr(FindAtrTypeById(AtrDrawTech, type), false);
    FillDrawTechCombo(combo(IdDrawTech), type ? type->m_id : 0);
    CDictCombo *gridLines = combo(IdGridLines);
    gridLines->BindAttr(FindAtrTypeById(AtrGridLines, type), false);
    // This runs on each activation; without the clear, the ten entries would be added again every
    // time.
    gridLines->clear();
    // The number is also the item's data, which is what UpdateData selects by and what the
    // activated handler stores.
    for (int n = 1; n <= MaxGridLines; ++n)
        gridLines->addItem(QString::number(n), n);
    m_loading = false;
}

bool CPropPageGrd::UpdateData(bool save)
{
    if (!m_pDiag)
        return true;
    if (save) {
        for (const Field &field : m_edits) {
            CDictEdit *control = edit(field.id);
            double number = 0;
            // Text that is not a number stops the save even if the user never touched it: the
            // field gets the focus and the caller gets false.
            if (!ReadUserNumber(control->text(), &number)) {
                Prompt::current().messageBox(QStringLiteral("Please enter a number."),
                                             MsgBox::Ok | MsgBox::IconWarning, 0);
                control->setFocus();
                return false;
            }
            // Untouched fields are skipped because they show only two decimals: a stored 2.126
            // reads as 2.13, and saving that text would change the value.
            if (control->isModified())
                storeEdit(field);
        }
        m_bModified = false;
        return true;
    }
    m_loading = true;
    for (const Field &field : m_edits) {
        Variant stored;
        // Sizes are read as doubles here because value() returns an integer and could not carry
        // the fraction.
        m_pDiag->GetAtrValue(FindAtrTypeById(field.atrId, m_pDiag->type()), stored);
        double number = 0;
        VarToDouble(stored, number);
        edit(field.id)->setText(QLocale().toString(number, 'f', 2));
        edit(field.id)->setModified(false);
    }
    for (const Field &field : m_combos) {
        CDictCombo *control = combo(field.id);
        // Combos and check boxes have no part in the save branch, since their handlers store at
        // once. Here they only take over the stored value and the current write permission.
        control->SetCurItemData(value(field.atrId));
        control->SetReadOnly(!writable());
    }
    for (const Field &field : m_checks) {
        CDictButton *control = check(field.id);
        control->setChecked(value(field.atrId) != 0);
        control->SetReadOnly(!writable());
    }
    for (size_t i = 0; i < m_colours.size(); ++i)
        PaintRgbSwatch(m_swatches[i], uint32_t(value(m_colours[i].atrId)));
    m_loading = false;
    m_bModified = false;
    return true;
}

bool CPropPageGrd::store(int32_t atrId, const Variant &newValue)
{
    if (m_loading || !writable())
        return false;
    CProjDoc *doc = m_view->projDoc();
    const CAtrType *atr = FindAtrTypeById(atrId, m_pDiag->type());
    // Only a result above 0 counts as a change. Otherwise the views are not notified and the
    // caller gets false.
    if (!atr || SetAtrValueAndFollowUp(doc, m_pDiag, atr, newValue) <= 0)
        return false;
    doc->UpdateViews(m_view, HintAll, m_pDiag);
    return true;
}

void CPropPageGrd::storeEdit(const Field &field)
{
    double number = 0;
    // Text that is not a number stores nothing, and the reload replaces it with the stored size. A
    // valid 7 is stored as a float and comes back with two decimals, as 7.00 where the locale uses
    // a point.
    if (ReadUserNumber(edit(field.id)->text(), &number))
        store(field.atrId, Variant::fromFloat(float(number)));
    UpdateData(false);
}

void CPropPageGrd::chooseColour(const Field &field)
{
    if (!writable())
        return;
    const uint32_t current = uint32_t(value(field.atrId));
    uint32_t colour = current;
    // Cancelling, or picking the colour already set, ends here, so neither reaches store().
    if (!ChooseRgbColour(this, &colour) || colour == current)
        return;
    if (store(field.atrId, Variant::fromLong(int32_t(colour))))
        UpdateData(false);
}
