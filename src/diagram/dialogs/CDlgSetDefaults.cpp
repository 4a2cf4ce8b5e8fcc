/*
 * Offers the layout attributes that can go back to the template's value and collects the ids of
 * those left checked. OnInitDialog picks the candidates, either those the symbol has set itself or
 * all of them when there is no symbol. Each list row has its attribute id at the same index in
 * m_candidates, and accept uses that to build m_result.
 */
#include "CDlgSetDefaults.h"

#include "CDiagRel.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CObj.h"

#include "CCheckListBoxNot.h"
#include "DlgItem.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

CDlgSetDefaults::CDlgSetDefaults(QWidget *parent)
    : CDlgGen(TemplateId, parent), m_list(new CCheckListBoxNot(this))
{
    setWindowTitle(QStringLiteral("Set Defaults"));
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    auto *selectAll = new QPushButton(QStringLiteral("Select All"), this);
    auto *deselectAll = new QPushButton(QStringLiteral("Deselect All"), this);
    SetDlgItemId(selectAll, IdSelectAll);
    SetDlgItemId(deselectAll, IdDeselectAll);
    SetDlgItemId(m_list, IdList);
    auto *layout = new QVBoxLayout(this);
    for (const char *text :
         {"Layoutdefaults are stored in the LayoutTemplates.",
          "If a layout-attribute (e.g. line-color) is default, the value is always retrieved "
          "from the LayoutTemplate. This enables you to make global layout changes!",
          "Attributes that can be set to default:"}) {
        auto *label = new QLabel(QString::fromLatin1(text), this);
        label->setWordWrap(true);
        layout->addWidget(label);
    }
    layout->addWidget(m_list, 1);
    auto *row = new QHBoxLayout;
    row->addWidget(selectAll);
    row->addWidget(deselectAll);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgSetDefaults::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgSetDefaults::reject);
    // The focus moves to OK, so the choice can be confirmed from the keyboard straight away.
    connect(selectAll, &QPushButton::clicked, this, [this, buttons] {
        checkAll(true);
        buttons->button(QDialogButtonBox::Ok)->setFocus();
    });
    connect(deselectAll, &QPushButton::clicked, this, [this, buttons] {
        checkAll(false);
        buttons->button(QDialogButtonBox::Ok)->setFocus();
    });
}

bool CDlgSetDefaults::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    struct Candidate
    {
        int32_t atrId;
        uint32_t ownBit; // 0: the own shape decides
    };
    // The order here is the order of the rows and of the result. The shape has no flag bit, so its
    // 0 sends the test below to shapeId instead.
    static constexpr std::array<Candidate, 5> candidates{{
        {CDiagRel::AtrShape, 0},
        {CDiagRel::AtrLineWidth, CDiagRel::OwnLineWidth},
        {CDiagRel::AtrLineColour, CDiagRel::OwnLineColour},
        {CDiagRel::AtrFillColour, CDiagRel::OwnFillColour},
        {CDiagRel::AtrShadow, CDiagRel::OwnShadow},
    }};
    for (const Candidate &c : candidates) {
        // Values that already come from the template are left out. A symbol with shape id 0 and
        // only the OwnShadow bit set gets a single row, the shadow.
        if (m_pSymbol) {
            const bool own =
                c.ownBit ? (m_pSymbol->m_flags & c.ownBit) != 0 : m_pSymbol->shapeId() != 0;
            if (!own)
                continue;
        }
        // The label comes from the symbol's own attribute if there is a symbol, otherwise from a
        // lookup by id. When neither finds one, the bare id is shown.
        const CAtrType *atr =
            m_pSymbol ? ObjAtr(m_pSymbol, c.atrId) : FindAtrTypeById(c.atrId, nullptr);
        const QString text = atr ? atr->m_rowHead : QString::number(c.atrId);
        // Rows start checked, so pressing OK at once returns every candidate. Text and id must be
        // added together, or accept would read the wrong id for a row.
        m_list->addCheckItem(text, true);
        m_candidates.push_back(c.atrId);
    }
    return true;
}

void CDlgSetDefaults::checkAll(bool checked)
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->SetCheck(row, checked);
}

// Rebuilds the result from the check marks. With rows for shape, fill colour and shadow and the
// middle one unchecked, it holds the shape and shadow ids; with none checked it is empty and
// changed() is false.
void CDlgSetDefaults::accept()
{
    m_result.clear();
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->GetCheck(row))
            m_result.push_back(m_candidates[size_t(row)]);
    }
    CDlgGen::accept();
}
