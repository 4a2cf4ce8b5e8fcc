/*
 * Shows the layout templates of one symbol type and lets the user edit them or, in choose mode,
 * pick one. Edits go to m_edits and reach the type dictionary only through applyEdits. m_rows runs
 * parallel to the list widget and points either at a dictionary template or at a pending one held
 * by m_edits, whose original() leads back to the dictionary. reload rebuilds both from the
 * dictionary and drops pending edits, so code that wants to keep them must apply them first.
 * m_bModified tells whether there is anything to ask the user about.
 */
#include "CDlgLayTemplList.h"

#include "CDlgLayTempl.h"

#include "CDiagRel.h"

#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDescriptor.h"
#include "CDiagRelLineType.h"
#include "CDiagRelType.h"
#include "CDictType.h"
#include "CDictVwObjType.h"
#include "CDrawTech.h"
#include "CLayTempl.h"
#include "CLayTemplObj.h"
#include "CProjDoc.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "DlgItem.h"

#include "DocManager.h"
#include "MdiMainWindow.h"
#include "Prompt.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Added to the row text only, never to the template's name.
const QString DefaultMark = QStringLiteral(" (Default)");

// Whether a symbol of any open project is drawn with the template.
bool usedByOpenProject(const CLayTempl *templ)
{
    // Goes from the main windows to their open documents and on to each project's objects.
    // Templates are compared by address, so the caller must pass the dictionary's own template; a
    // pending copy would never match.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        auto *main = qobject_cast<MdiMainWindow *>(top);
        if (!main || !main->docManager())
            continue;
        for (Document *doc : main->docManager()->documents()) {
            auto *proj = dynamic_cast<CProjDoc *>(doc);
            if (!proj)
                continue;
            for (const auto &obj : proj->GetObjList()) {
                auto *symbol = dynamic_cast<const CDiagRel *>(obj.get());
                if (symbol && symbol->layTempl() == templ)
                    return true;
            }
        }
    }
    return false;
}

QString lineContents(const CLayTemplObj &line, const CLayTempl &templ)
{
    // Builds text such as "Type: Heading (Atr)". An attribute wins over a descriptor; a line with
    // neither shows just the type part, which is empty if the line refers to no type.
    const CObjType *type = line.GetRefObj(templ);
    const QString typePart = type ? type->GetTypeName(1) + QStringLiteral(": ") : QString();
    if (const CAtrType *atr = line.m_idAttr.get())
        return typePart + atr->m_rowHead + QStringLiteral(" (Atr)");
    if (const CDescriptor *desc = line.m_idDesr.get())
        return typePart + desc->m_name + QStringLiteral(" (Desc)");
    return typePart;
}

} // namespace

// The combo boxes are not connected here but at the end of OnInitDialog, so that their first
// filling does not count as a choice by the user.
CDlgLayTemplList::CDlgLayTemplList(QWidget *parent)
    : CDlgGen(TemplateId, parent),
      m_techCombo(new QComboBox(this)),
      m_typeCombo(new QComboBox(this)),
      m_list(new QListWidget(this)),
      m_contents(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)),
      m_new(new QPushButton(QStringLiteral("New..."), this)),
      m_details(new QPushButton(QStringLiteral("Details..."), this)),
      m_delete(new QPushButton(QStringLiteral("Delete..."), this)),
      m_copy(new QPushButton(QStringLiteral("Copy"), this)),
      m_setDefault(new QPushButton(QStringLiteral("Set Default"), this))
{
    setWindowTitle(QStringLiteral("Layout Templates"));
    SetDlgItemId(m_list, IdList);
    SetDlgItemId(m_techCombo, IdTechnique);
    SetDlgItemId(m_typeCombo, IdSymbolType);
    SetDlgItemId(m_contents, IdContents);
    SetDlgItemId(m_new, IdNew);
    SetDlgItemId(m_details, IdDetails);
    SetDlgItemId(m_delete, IdDelete);
    SetDlgItemId(m_copy, IdCopy);
    SetDlgItemId(m_setDefault, IdSetDefault);
    m_contents->setWordWrap(true);
    addHelpButton(m_buttons);

    auto *layout = new QVBoxLayout(this);
    auto *combos = new QGridLayout;
    auto *techLabel = new QLabel(QStringLiteral("Drawing Technique"), this);
    SetDlgItemId(techLabel, 1390);
    combos->addWidget(techLabel, 0, 0);
    combos->addWidget(m_techCombo, 0, 1);
    combos->addWidget(m_typeCombo, 1, 1);
    layout->addLayout(combos);
    auto *middle = new QHBoxLayout;
    middle->addWidget(m_list, 1);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {m_new, m_details, m_delete, m_copy, m_setDefault})
        side->addWidget(b);
    side->addStretch();
    middle->addLayout(side);
    layout->addLayout(middle, 1);
    layout->addWidget(m_contents);
    layout->addWidget(m_buttons);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &CDlgLayTemplList::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &CDlgLayTemplList::reject);
    connect(m_new, &QPushButton::clicked, this, &CDlgLayTemplList::OnNew);
    connect(m_details, &QPushButton::clicked, this, &CDlgLayTemplList::OnDetails);
    connect(m_delete, &QPushButton::clicked, this, &CDlgLayTemplList::OnDelete);
    connect(m_copy, &QPushButton::clicked, this, &CDlgLayTemplList::OnCopy);
    connect(m_setDefault, &QPushButton::clicked, this, &CDlgLayTemplList::OnSetDefault);
    connect(m_list, &QListWidget::itemSelectionChanged, this,
            &CDlgLayTemplList::onSelectionChanged);
    // A double click means OK only in choose mode; while editing it does nothing, so it cannot
    // close the dialog by accident.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (m_bChoose)
            accept();
    });
}

bool CDlgLayTemplList::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // Both calls settle the technique and type when the caller left them open, so they must come
    // before the title and reload, which use them.
    fillTechniques();
    fillTypes();
    // Choose mode fixes the type and hides the editing buttons. Set Default stays unless the
    // dialog was opened to pick a new default.
    if (m_bChoose) {
        for (QPushButton *b : {m_new, m_details, m_delete, m_copy})
            b->hide();
        m_setDefault->setVisible(!m_bNewDefault);
        m_typeCombo->hide();
        m_list->setMinimumHeight(m_list->minimumHeight() + 80);
        setWindowTitle((m_bNewDefault ? QStringLiteral("Choose a new default template")
                                      : QStringLiteral("Choose one of the available templates"))
                       + QStringLiteral(" for ") + (m_pType ? m_pType->GetTypeName(1) : QString()));
    }
    reload();
    connect(m_techCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_reloading)
            return;
        // Must come before the technique changes and before reload, which would throw the pending
        // edits away without asking.
        saveOrDiscard();
        m_pDrawTech = FindDrawTechById(m_techCombo->currentData().toInt());
        reload();
    });
    connect(m_typeCombo, &QComboBox::currentIndexChanged, this, [this] {
        if (m_reloading)
            return;
        saveOrDiscard();
        // The combo carries the type's id as item data. If the id leads to no symbol type, m_pType
        // becomes null and reload shows an empty list.
        m_pType = dynamic_cast<CDiagRelType *>(FindObjTypeById(m_typeCombo->currentData().toInt()));
        reload();
    });
    return true;
}

void CDlgLayTemplList::fillTechniques()
{
    const auto &techs = TypeDictionary::current().DrawTechList;
    // The preset technique is kept only if the dictionary still lists it. Otherwise technique 1 is
    // tried, then the first in the list; with an empty list the pointer stays null, and later code
    // tests for that.
    if (!m_pDrawTech || std::none_of(techs.begin(), techs.end(), [this](const auto &t) {
            return t.get() == m_pDrawTech;
        }))
        m_pDrawTech = FindDrawTechById(1);
    if (!m_pDrawTech && !techs.empty())
        m_pDrawTech = techs.front().get();
    // Adding items moves the combo's current index, and this flag keeps its change handler from
    // taking that for a choice.
    m_reloading = true;
    for (const auto &tech : techs) {
        m_techCombo->addItem(tech->m_name, tech->m_id);
        if (tech.get() == m_pDrawTech)
            m_techCombo->setCurrentIndex(m_techCombo->count() - 1);
    }
    m_reloading = false;
}

void CDlgLayTemplList::fillTypes()
{
    const TypeDictionary &dict = TypeDictionary::current();
    m_reloading = true;
    for (const auto &type : dict.ObjTypeList) {
        auto *symbolType = dynamic_cast<CDiagRelType *>(type.get());
        if (!symbolType)
            continue;
        const bool hasTemplates =
            std::any_of(dict.LayTemplList.begin(), dict.LayTemplList.end(),
                        [symbolType](const auto &t) { return t->m_idDrt == symbolType->m_id; });
        // Types without templates are left out, except the one preset by the caller, which must
        // stay visible so that a first template can be made for it.
        if (!hasTemplates && symbolType != m_pType)
            continue;
        // Without a preset, the first type that passes the filter is taken.
        if (!m_pType)
            m_pType = symbolType;
        m_typeCombo->addItem(symbolType->GetTypeName(1), symbolType->m_id);
        if (symbolType == m_pType)
            m_typeCombo->setCurrentIndex(m_typeCombo->count() - 1);
    }
    m_reloading = false;
}

QString CDlgLayTemplList::itemText(const CLayTempl *templ) const
{
    // The default is looked up by the dictionary template behind the row, so an edited copy keeps
    // the mark of its original. A row with no dictionary template gets no mark.
    const CLayTempl *dictTempl = m_edits.original(templ);
    const bool isDefault =
        m_pDrawTech && dictTempl && m_pDrawTech->DefaultTemplateFor(m_pType) == dictTempl;
    return templ->m_name + (isDefault ? DefaultMark : QString());
}

void CDlgLayTemplList::appendRow(CLayTempl *templ, bool select)
{
    // The pointer goes in before the list item: selecting the item calls onSelectionChanged, which
    // reads m_rows at the new row.
    m_rows.push_back(templ);
    auto *item = new QListWidgetItem(itemText(templ), m_list);
    if (select) {
        m_list->setCurrentItem(item);
        item->setSelected(true);
    }
}

void CDlgLayTemplList::reload()
{
    m_reloading = true;
    // The list and the row pointers are emptied before the edits, since rows may point at
    // templates that m_edits owns.
    m_list->clear();
    m_rows.clear();
    m_edits.clear();
    setModified(false);
    if (m_pType) {
        for (const auto &templ : TypeDictionary::current().LayTemplList) {
            if (templ->m_idDrt != m_pType->m_id)
                continue;
            // When choosing, only templates marked for display are offered, so a preset without
            // that mark leaves the list with no selection.
            if (m_bChoose && !(templ->m_bin & CLayTempl::FlagShowInLists))
                continue;
            appendRow(templ.get(), templ.get() == m_pPreset);
        }
    }
    m_reloading = false;
    // Called even when no row was selected, because the buttons and the contents text must then be
    // reset too.
    onSelectionChanged();
}

void CDlgLayTemplList::setModified(bool modified)
{
    m_bModified = modified;
    // The star marks unsaved edits. Choose mode keeps its own title.
    if (!m_bChoose)
        setWindowTitle(QStringLiteral("Layout Templates")
                       + (modified ? QStringLiteral(" *") : QString()));
}

int CDlgLayTemplList::selectedRow() const
{
    QListWidgetItem *item = m_list->currentItem();
    // The current item can be unselected; that counts as no selection and gives -1.
    return item && item->isSelected() ? m_list->row(item) : -1;
}

CLayTempl *CDlgLayTemplList::selected() const
{
    const int row = selectedRow();
    return row >= 0 ? m_rows[size_t(row)] : nullptr;
}

void CDlgLayTemplList::onSelectionChanged()
{
    const CLayTempl *templ = selected();
    // Delete is enabled for built-in templates too; OnDelete then explains why it refuses.
    m_details->setEnabled(templ);
    m_copy->setEnabled(templ);
    m_setDefault->setEnabled(templ);
    m_delete->setEnabled(templ);
    QStringList parts;
    if (templ) {
        for (const auto &line : templ->m_objects)
            parts.append(lineContents(*line, *templ));
    }
    m_contents->setText(QStringLiteral("Contents of the selected Layout Template: ")
                        + parts.join(QStringLiteral("; ")));
}

QString CDlgLayTemplList::contextText() const
{
    if (!m_bChoose)
        return m_pDrawTech ? m_pDrawTech->m_name : QString();
    const QString dictType =
        m_pType && m_pType->m_dictType ? m_pType->m_dictType->GetTypeName(1) : QString();
    const QString diagType =
        m_pType && m_pType->m_diagType ? m_pType->m_diagType->GetTypeName(1) : QString();
    return dictType + QStringLiteral(" ON ") + diagType;
}

// The details dialog writes straight into copy, so the caller must pass a template that neither
// the list nor the dictionary shows yet, and use it only when the result is true.
bool CDlgLayTemplList::editDetails(CLayTempl &copy)
{
    CDlgLayTempl details(copy, this);
    details.m_pType = m_pType;
    details.m_pDrawTech = m_pDrawTech;
    details.m_contextText = contextText();
    for (const CLayTempl *other : m_rows) {
        if (m_edits.original(other) != m_edits.original(&copy) || !m_edits.original(other))
            details.m_otherNumbers.push_back(other->m_seqNrLt);
    }
    return details.DoModal() == QDialog::Accepted;
}

void CDlgLayTemplList::OnNew()
{
    if (!m_pType)
        return;
    // The draft stays local until OK; cancelling the details frees it and leaves the rows and
    // edits untouched.
    auto templ = std::make_unique<CLayTempl>();
    templ->m_idDrt = m_pType->m_id;
    // The user-defined flag opens the name and number fields in the details dialog, and the list
    // flag makes the template available in choose mode.
    templ->m_bin = CLayTempl::FlagUserDefined | CLayTempl::FlagShowInLists;
    // Numbers are taken from the rows, not from the dictionary, so those of pending templates
    // count as used as well.
    std::vector<int32_t> numbers;
    for (const CLayTempl *row : m_rows)
        numbers.push_back(row->m_seqNrLt);
    templ->AssignNewNr(numbers);
    // A line type starts with symbol 5, any other with symbol 2. The references are resolved after
    // the id is set and before the details dialog needs a symbol to draw.
    const bool line = m_pType->isKindOf(CDiagRelLineType::staticClass());
    if (line)
        templ->setSymbolId(5);
    else
        templ->setSymbolId(2);
    templ->ResolveRefs();
    // Linking the current technique means it starts out ticked where the details dialog lists it.
    if (m_pDrawTech)
        templ->m_drawTechs.push_back(m_pDrawTech);
    if (!editDetails(*templ))
        return;
    // m_edits takes ownership, and the row keeps the plain pointer that addNew returns.
    appendRow(m_edits.addNew(std::move(templ)), true);
    setModified(true);
}

void CDlgLayTemplList::OnDetails()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    CLayTempl *shown = m_rows[size_t(row)];
    std::unique_ptr<CLayTempl> copy = shown->CopyTo(true);
    // Cancel, or OK without a real change, drops the copy, so the dialog does not become modified
    // for nothing.
    if (!editDetails(*copy) || copy->IsEqual(*shown))
        return;
    // The row must switch to the pointer returned here; it stands for the template from now on,
    // and further edits start from it.
    CLayTempl *replaced = m_edits.replace(shown, std::move(copy));
    m_rows[size_t(row)] = replaced;
    m_list->item(row)->setText(itemText(replaced));
    setModified(true);
}

void CDlgLayTemplList::OnDelete()
{
    const int row = selectedRow();
    if (row < 0)
        return;
    CLayTempl *shown = m_rows[size_t(row)];
    if (!(shown->m_bin & CLayTempl::FlagUserDefined)) {
        Prompt::current().messageBox(
            QStringLiteral("This is not a User-Defined LayoutTemplate: you cannot delete it!"),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    // A template that exists only as a pending edit has no original and cannot be in use yet, so
    // the search through the projects is skipped for it.
    if (CLayTempl *dictTempl = m_edits.original(shown); dictTempl && usedByOpenProject(dictTempl)) {
        Prompt::current().messageBox(
            QStringLiteral("This LayoutTemplate is used by an open project! Close all open "
                           "projects and try again!"),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return;
    }
    if (Prompt::current().messageBox(
            QStringLiteral("Do you really want to delete this Layout Template?"),
            MsgBox::YesNo | MsgBox::IconQuestion, 0)
        != MsgBox::IdYes)
        return;
    // The dictionary itself stays unchanged until the edits are applied, so answering No to saving
    // brings the template back.
    m_edits.remove(shown);
    m_rows.erase(m_rows.begin() + row);
    // takeItem hands the item over to the caller, so it has to be deleted here.
    delete m_list->takeItem(row);
    setModified(true);
}

void CDlgLayTemplList::OnCopy()
{
    const CLayTempl *shown = selected();
    if (!shown)
        return;
    std::unique_ptr<CLayTempl> copy = shown->CopyTo(true);
    // The copy must not share its source's id, or the two would count as the same template.
    copy->m_id = 0;
    // The prefix can push a long name past the limit, so the end is cut off.
    copy->m_name = (QStringLiteral("Copy of ") + shown->m_name).left(NameLimit);
    // Makes a copy of a built-in template fully editable and deletable, even though its source is
    // not.
    copy->m_bin |= CLayTempl::FlagUserDefined;
    std::vector<int32_t> numbers;
    for (const CLayTempl *row : m_rows)
        numbers.push_back(row->m_seqNrLt);
    copy->AssignNewNr(numbers);
    appendRow(m_edits.addNew(std::move(copy)), true);
    setModified(true);
}

void CDlgLayTemplList::OnSetDefault()
{
    // The default mark is set on dictionary templates, so pending edits must be saved first;
    // reload would lose them anyway.
    if (m_bModified) {
        const int answer = Prompt::current().messageBox(
            QStringLiteral("There are modifications! These modifications should be saved first, "
                           "and then try again.\n\nDo you want to save the modifications?"),
            MsgBox::YesNo | MsgBox::IconQuestion, 0);
        if (answer != MsgBox::IdYes)
            return;
        // The name is remembered because the selected row may point at a pending template, and
        // such pointers do not outlast the save and reload. The first row with that name is
        // selected again.
        const QString name = selected() ? selected()->m_name : QString();
        applyEdits();
        reload();
        for (size_t i = 0; i < m_rows.size(); ++i) {
            if (m_rows[i]->m_name == name) {
                m_list->setCurrentRow(int(i));
                break;
            }
        }
        if (m_bModified || !selected())
            return;
    }
    CLayTempl *templ = selected();
    if (!templ || !m_pDrawTech)
        return;
    const QString name = templ->m_name;
    // The options count as modified only if the mark really moved; choosing the current default
    // again leaves them as they were.
    if (m_pDrawTech->MoveDefaultMark(templ, m_pType))
        ModelState::setOptionsModified(true);
    // The reload moves the default mark in the row texts. templ is a dictionary template here and
    // outlives the reload, so its row can be found by address.
    reload();
    for (size_t i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i] == templ)
            m_list->setCurrentRow(int(i));
    }
}

// There is no way to cancel: any answer but Yes discards the edits. The callers go on to change
// the technique or type and reload, which replaces the rows that pointed at the edits.
void CDlgLayTemplList::saveOrDiscard()
{
    if (!m_bModified)
        return;
    const int answer = Prompt::current().messageBox(QStringLiteral("Save Modifications?"),
                                                    MsgBox::YesNo | MsgBox::IconQuestion, 0);
    if (answer == MsgBox::IdYes)
        applyEdits();
    else
        m_edits.clear();
    setModified(false);
}

// After this the rows may hold pointers that are no longer valid, so a caller must reload or close
// the dialog. m_bApplied stays set for the rest of the dialog's life, even if later edits are
// discarded.
void CDlgLayTemplList::applyEdits()
{
    if (m_edits.empty())
        return;
    m_edits.Apply();
    ModelState::setOptionsModified(true);
    m_bApplied = true;
    setModified(false);
}

void CDlgLayTemplList::accept()
{
    // In choose mode OK without a selection keeps the dialog open. The result is the dictionary's
    // template, so it remains usable after the dialog and its edits are gone.
    if (m_bChoose) {
        CLayTempl *templ = selected();
        if (!templ)
            return;
        m_pResult = m_edits.original(templ);
    }
    // OK saves without asking; the question in saveOrDiscard is only for a change of technique or
    // type.
    if (m_bModified)
        applyEdits();
    CDlgGen::accept();
}
