/*
 * Asks for the two projects, the object types and the options of an import, and lets the dialog
 * close with OK only when they can be used together. Run fills the controls from the remembered
 * m_params, projects first, because the type list depends on the source combo. While the dialog is
 * open, checking a diagram or matrix type also checks the types it needs. On OK, accept verifies
 * the choices and then writes source, target and options back to m_params. Combo rows are matched
 * to projects by position in m_projects, and type rows carry their type pointer as item data.
 */
#include "CDlgImpParam.h"

#include "ObjKeyIndex.h"

#include <CDiagObjType.h>
#include <CDiagRelType.h>
#include <CMatObj.h>

#include <CDictObj.h>
#include <CDictVwObjType.h>
#include <CMatObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <TypeDictionary.h>

#include <CCheckListBoxNot.h>
#include <DlgItem.h>
#include <NameClash.h>
#include <NumberedMessages.h>

#include <Prompt.h>
#include <Variant.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// Hands the widget back with its own class, so that creating it, numbering it and storing it fit
// in one expression.
template <class W>
W *withId(W *widget, int id)
{
    SetDlgItemId(widget, id);
    return widget;
}

// A null type is no view type. checkRow uses this to keep diagram and matrix types from being
// pulled in as a need of another type.
bool isViewType(const CObjType *type)
{
    return type && type->isKindOf(CDictVwObjType::staticClass());
}
} // namespace

CDlgImpParam::CDlgImpParam(QWidget *parent) : CDlgGen(IDD, parent)
{
    setWindowTitle(
        QStringLiteral("Enter parameters to Import data from the source into the target-project"));
    setObjectName(QString::number(IDD));
    m_source = withId(new QComboBox(this), IdSource);
    m_target = withId(new QComboBox(this), IdTarget);
    m_types = withId(new CCheckListBoxNot(this), IdTypes);
    auto *selectAll = withId(new QPushButton(QStringLiteral("Select All"), this), IdSelectAll);
    auto *deselectAll =
        withId(new QPushButton(QStringLiteral("Deselect All"), this), IdDeselectAll);
    m_deleteMissing =
        withId(new QCheckBox(
                   QStringLiteral("Delete missing target objects? (Alternative: 'select')"), this),
               IdDeleteMissing);
    m_onlySelected = withId(
        new QCheckBox(QStringLiteral("Only match relations between selected ObjectTypes?"), this),
        IdOnlySelected);
    m_checkDates = withId(
        new QCheckBox(
            QStringLiteral("Also check for differences in Creation- and Modification-Date?"), this),
        IdCheckDates);
    m_copyDates = withId(
        new QCheckBox(QStringLiteral("Copy Creation- and Modification-Date?"), this), IdCopyDates);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Source Project"), this), 0, 0);
    grid->addWidget(m_source, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Target Project"), this), 1, 0);
    grid->addWidget(m_target, 1, 1);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(selectAll);
    buttons->addWidget(deselectAll);
    buttons->addStretch();
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(box);
    // Given the dialog as parent, this layout becomes the dialog's own; the grid and the button
    // row pass to it through addLayout.
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(new QLabel(QStringLiteral("Available ObjectTypes in Source:"), this));
    layout->addWidget(m_types);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(QStringLiteral("Options:"), this));
    for (QCheckBox *option : {m_deleteMissing, m_onlySelected, m_checkDates, m_copyDates})
        layout->addWidget(option);
    auto *note =
        new QLabel(QStringLiteral("When you press OK, a list will be displayed with the "
                                  "possible actions. Note that you can always undo actions!"),
                   this);
    note->setWordWrap(true);
    layout->addWidget(note);
    layout->addWidget(box);

    // OK arrives at the overridden accept, which keeps the dialog open simply by returning before
    // it calls the base class.
    connect(box, &QDialogButtonBox::accepted, this, &CDlgImpParam::accept);
    connect(box, &QDialogButtonBox::rejected, this, &CDlgImpParam::reject);
    const auto checkAll = [this, box](bool checked) {
        for (int row = 0; row < m_types->count(); ++row)
            m_types->SetCheck(row, checked);
        box->button(QDialogButtonBox::Ok)->setFocus();
    };
    connect(selectAll, &QPushButton::clicked, this, [checkAll] { checkAll(true); });
    connect(deselectAll, &QPushButton::clicked, this, [checkAll] { checkAll(false); });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex. So
    // fillProjects can preset the combo without wiping the remembered types through
    // fillTypeList(true).
    connect(m_source, &QComboBox::activated, this, [this] { fillTypeList(true); });
    connect(m_types, &CCheckListBoxNot::checkClicked, this, [this] { checkDependencies(false); });
}

// setOpenProjects has to come before this call, since the combos are filled from m_projects.
int CDlgImpParam::Run()
{
    // Every use starts from the remembered values.
    fillProjects();
    m_deleteMissing->setChecked(m_params.deleteMissing);
    m_onlySelected->setChecked(m_params.onlySelectedRelations);
    m_checkDates->setChecked(m_params.checkDates);
    m_copyDates->setChecked(m_params.copyDates);
    // Passing false keeps the remembered types; only a new source chosen by the user drops them.
    fillTypeList(false);
    return DoModal();
}

// The pointer is only compared here, never followed. The const_cast merely fits the list's element
// type.
void CDlgImpParam::forgetProject(const CProjDoc *doc)
{
    if (m_params.source == doc)
        m_params.source = nullptr;
    if (m_params.target == doc)
        m_params.target = nullptr;
    m_projects.removeAll(const_cast<CProjDoc *>(doc));
}

// Both combos get the same labels in the order of m_projects, so that row i is project i;
// projectAt relies on this.
void CDlgImpParam::fillProjects()
{
    m_source->clear();
    m_target->clear();
    QStringList names, files;
    for (const CProjDoc *doc : m_projects) {
        names.append(doc->projectName());
        files.append(doc->GetPathName());
    }
    const QStringList labels = LabelsTellingClashesApart(names, files);
    m_source->addItems(labels);
    m_target->addItems(labels);
    // A remembered project that is no longer open is forgotten.
    const int source = int(m_projects.indexOf(m_params.source));
    const int target = int(m_projects.indexOf(m_params.target));
    if (source < 0)
        m_params.source = nullptr;
    if (target < 0)
        m_params.target = nullptr;
    // Without a remembered project the source falls to the first row and the target to the second.
    // With one open project the target stays at -1 and accept asks for it. If row 1 is the
    // remembered source and the target was forgotten, both show row 1 and accept demands two
    // different projects.
    m_source->setCurrentIndex(source >= 0 ? source : (m_projects.isEmpty() ? -1 : 0));
    m_target->setCurrentIndex(target >= 0 ? target : (m_projects.size() > 1 ? 1 : -1));
}

// Answers null when nothing is chosen (row -1) or the row lies beyond the list.
CProjDoc *CDlgImpParam::projectAt(const QComboBox *combo) const
{
    const int row = combo->currentIndex();
    return row >= 0 && row < m_projects.size() ? m_projects.at(row) : nullptr;
}

// The item holds the type as a void pointer, stored by fillTypeList; it does not own the type. A
// row that does not exist gives null.
CObjType *CDlgImpParam::typeAt(int row) const
{
    QListWidgetItem *item = m_types->item(row);
    return item ? static_cast<CObjType *>(item->data(Qt::UserRole).value<void *>()) : nullptr;
}

// Rebuilds the list for the chosen source and extends m_params.types directly. Each offered type
// with at least one object in the source is added and so starts checked. Remembered types without
// such objects stay checked too, unless the source changed.
void CDlgImpParam::fillTypeList(bool sourceChanged)
{
    CProjDoc *source = projectAt(m_source);
    if (sourceChanged)
        m_params.types.clear();
    m_types->clear();
    if (!source)
        return;
    for (const auto &obj : source->GetObjList()) {
        CObjType *type = obj->type();
        // Many objects share a type; the isSelected test keeps it from being added more than once.
        if (obj->isKindOf(CDictObj::staticClass()) && IsImportOfferedType(type)
            && !m_params.isSelected(type))
            m_params.types.push_back(type);
    }
    // The rows follow the dictionary's order, not that of the objects, and include offered types
    // of which the source has no object.
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (!IsImportOfferedType(type.get()))
            continue;
        QListWidgetItem *item =
            m_types->addCheckItem(type->GetTypeName(1), m_params.isSelected(type.get()));
        item->setData(Qt::UserRole, QVariant::fromValue<void *>(type.get()));
    }
    // checkDependencies(false) works on the current row, so each checked row is made current in
    // turn. A type it checks further down is reached later by the same loop.
    for (int row = 0; row < m_types->count(); ++row) {
        if (m_types->GetCheck(row)) {
            m_types->setCurrentRow(row);
            checkDependencies(false);
        }
    }
    if (m_types->count() > 0)
        m_types->setCurrentRow(0);
}

// Verifying stops at the first row that lacks something, so the user gets one message at a time.
// Completing does nothing when the current row is unchecked, so unchecking a type does not check
// others.
bool CDlgImpParam::checkDependencies(bool verifying)
{
    if (verifying) {
        for (int row = 0; row < m_types->count(); ++row) {
            if (m_types->GetCheck(row) && !checkRow(row, true))
                return false;
        }
        return true;
    }
    const int row = m_types->currentRow();
    if (row < 0 || !m_types->GetCheck(row))
        return false;
    return checkRow(row, false);
}

// Collects the unchecked types that this row needs, then either checks them or reports them. A
// diagram type's needs come from its symbol types, a matrix type's from the matrices that exist in
// the source. Types of other kinds need nothing and pass.
bool CDlgImpParam::checkRow(int row, bool verifying)
{
    CObjType *type = typeAt(row);
    std::vector<CObjType *> needed;
    if (const auto *diagramType = dynamic_cast<const CDiagObjType *>(type)) {
        for (int other = 0; other < m_types->count(); ++other) {
            CObjType *candidate = typeAt(other);
            if (!m_types->GetCheck(other) && !isViewType(candidate)
                && FindDiagRelType(diagramType->m_diagSymbolTypes, type, candidate))
                needed.push_back(candidate);
        }
    } else if (dynamic_cast<const CMatObjType *>(type)) {
        if (CProjDoc *source = projectAt(m_source)) {
            for (const auto &obj : source->GetObjList()) {
                const auto *matrix = dynamic_cast<const CMatObj *>(obj.get());
                // Only matrices of this very type count, so a matrix type without a matrix in the
                // source needs nothing.
                if (!matrix || matrix->type() != type)
                    continue;
                for (int other = 0; other < m_types->count(); ++other) {
                    CObjType *candidate = typeAt(other);
                    // Two matrices with the same row type push it twice; that does no harm, as the
                    // list is only searched and its first element named.
                    if (!m_types->GetCheck(other) && !isViewType(candidate)
                        && (candidate == matrix->rowType() || candidate == matrix->colType()))
                        needed.push_back(candidate);
                }
            }
        }
    }
    if (needed.empty())
        return true;
    // Here type cannot be null: something is needed only after one of the casts above succeeded.
    // The message names just the first need found.
    if (verifying) {
        const QString what = type->isKindOf(CMatObjType::staticClass()) ? QStringLiteral("matrix")
                                                                        : QStringLiteral("diagram");
        Prompt::current().messageBox(
            QStringLiteral("Error: In order to import type '%1', you should all objectTypes that "
                           "appear on this %2 (like '%3')!")
                .arg(type->GetTypeName(1), what, needed.front()->GetTypeName(1)),
            MsgBox::Ok | MsgBox::IconError, 0);
        return false;
    }
    for (int other = 0; other < m_types->count(); ++other) {
        if (std::find(needed.begin(), needed.end(), typeAt(other)) != needed.end())
            m_types->SetCheck(other, true);
    }
    return true;
}

bool CDlgImpParam::FindDuplicateKey(const CProjDoc *doc, const CDictObj **first,
                                    const CDictObj **second)
{
    // One pass with an index keeps this linear; the rule is the matching's.
    ObjKeyIndex seen;
    for (const auto &obj : doc->GetObjList()) {
        if (!obj->isKindOf(CDictObj::staticClass()))
            continue;
        auto *dictObj = static_cast<CDictObj *>(obj.get());
        // The index is asked before the object is added, otherwise each object would find itself.
        // With keys A, B, A the third object finds the first, and the search ends there. Without a
        // duplicate both out parameters keep their values.
        if (const CDictObj *earlier = seen.counterpart(dictObj)) {
            *first = earlier;
            *second = dictObj;
            return true;
        }
        seen.add(dictObj);
    }
    return false;
}

// Answers true when the keys are unique. Differences are found by matching keys, so two objects
// sharing one would leave it open which is the counterpart.
bool CDlgImpParam::checkDuplicates(CProjDoc *doc)
{
    const CDictObj *first = nullptr;
    const CDictObj *second = nullptr;
    if (!FindDuplicateKey(doc, &first, &second))
        return true;
    const QString typeName = first->type()->GetTypeName(1);
    // The message shows what identifies the object: its number for types keyed by number, its key
    // text for the others.
    const bool byNumber = KeyedByNumber(first->type());
    if (byNumber)
        ShowMsg2(30, Variant::fromString(QString::number(first->m_number)),
                 Variant::fromString(typeName), 0, true, true);
    else
        ShowMsg2(31, Variant::fromString(first->key()), Variant::fromString(typeName), 0, true,
                 true);
    // The project name goes in front because accept checks both projects, and the message text by
    // itself does not name one.
    Prompt::current().messageBox(
        QStringLiteral("Project '") + doc->projectName() + QStringLiteral("': ")
            + PendingMsgPrefix() + PendingMsgText()
            + QStringLiteral("\n\nUse the Analyze-function to find errors!"),
        MsgBox::Ok | MsgBox::IconError, 0);
    if (byNumber)
        doc->OnTree();
    return false;
}

// Each failed check returns with the dialog still open. Both combos are tested for a choice first,
// so that source and target are not null when the target is asked whether it is read-only.
void CDlgImpParam::accept()
{
    if (m_source->currentIndex() < 0) {
        ShowFieldMsg(this, IdSource, QStringLiteral("Project"));
        return;
    }
    if (m_target->currentIndex() < 0) {
        ShowFieldMsg(this, IdTarget, QStringLiteral("Project"));
        return;
    }
    CProjDoc *source = projectAt(m_source);
    CProjDoc *target = projectAt(m_target);
    if (source == target) {
        Prompt::current().messageBox(QStringLiteral("Select 2 different projects!"), MsgBox::Ok, 0);
        return;
    }
    if (target->IsReadOnly()) {
        Prompt::current().messageBox(
            QStringLiteral("The target-project is Read Only: no data can be imported!"), MsgBox::Ok,
            0);
        return;
    }
    // Verified again because the user may have unchecked a needed type after it was checked for
    // him.
    if (!checkDependencies(true))
        return;
    m_params.types.clear();
    for (int row = 0; row < m_types->count(); ++row) {
        if (m_types->GetCheck(row))
            m_params.types.push_back(typeAt(row));
    }
    // The source is checked first; if it has a duplicate, the target is not looked at and only one
    // message appears.
    if (!checkDuplicates(source) || !checkDuplicates(target))
        return;
    m_params.source = source;
    m_params.target = target;
    m_params.deleteMissing = m_deleteMissing->isChecked();
    m_params.onlySelectedRelations = m_onlySelected->isChecked();
    m_params.checkDates = m_checkDates->isChecked();
    m_params.copyDates = m_copyDates->isChecked();
    // The base class closes the dialog, so it comes last: params() is complete when Run returns.
    CDlgGen::accept();
}
