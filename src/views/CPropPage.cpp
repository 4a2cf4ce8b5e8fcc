/*
 * Shows the properties or defaults of one type in a grid, with combos to choose that type. Control
 * runs from fillTypes() to showType(), on layout pages by way of fillSymbols(), and ends in
 * reload(), which fills the grid. Application and Project pages have a fixed type and skip the
 * combos. The combos hold plain pointers to types owned by the TypeDictionary, so those types must
 * outlive the page.
 */
#include "CPropPage.h"

#include "CListCtrlEx.h"

#include "AtrHooks.h"
#include "CAtrType.h"
#include "CDiagRelLineType.h"
#include "CDiagRelRectType.h"
#include "CDiagRelType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CDictVwObjType.h"
#include "CObjType.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include "StringTable.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

bool isViewType(const CObjType *type)
{
    return type->isKindOf(CDictVwObjType::staticClass());
}
bool isObjectType(const CObjType *type)
{
    // A diagram type can also pass the object test, so it is excluded here to keep the two kinds
    // apart.
    return type->isKindOf(CDictObjType::staticClass()) && !isViewType(type);
}
bool isRelationType(const CObjType *type)
{
    return type->isKindOf(CDictRelType::staticClass());
}
bool isSymbolType(const CObjType *type)
{
    return type->isKindOf(CDiagRelType::staticClass());
}

// Collects the symbol types that draw the given type, in dictionary order. One type can have
// several, for instance one for each diagram type it appears on.
const std::vector<CObjType *> symbolTypesOf(const CObjType *drawn)
{
    std::vector<CObjType *> found;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        if (isSymbolType(type.get())
            && static_cast<const CDiagRelType *>(type.get())->m_dictType == drawn)
            found.push_back(type.get());
    }
    return found;
}

QString relationText(const CDictRelType *rel)
{
    // A relation with an end missing still gets a text, with empty quotes at that end. Ends
    // "Person" and "Unit" with the name "belongs to" give 'Person' belongs to 'Unit'.
    const auto nameOf = [](const CObjType *t) { return t ? t->m_name : QString(); };
    return QStringLiteral("'%1' %2 '%3'")
        .arg(nameOf(rel->m_ref), rel->m_name, nameOf(rel->m_isRef));
}
} // namespace

QString CPropPage::captionText(int captionId)
{
    // The string table comes first; the fixed texts serve only when it has no entry. The default
    // case covers the relation layout.
    const QString text = StringTable::lookup(unsigned(captionId));
    if (!text.isEmpty())
        return text;
    switch (captionId) {
    case Application:
        return QStringLiteral("Application");
    case Project:
        return QStringLiteral("Project");
    case Diagram:
        return QStringLiteral("Diagram");
    case Objects:
        return QStringLiteral("Objects");
    case Relations:
        return QStringLiteral("Relations");
    case ObjectLayout:
        return QStringLiteral("Object layout");
    default:
        return QStringLiteral("Relation layout");
    }
}

int CPropPage::pageFor(const CObjType *type)
{
    if (!type)
        return Application;
    // The project type is recognised by its id before the class tests, so it gets its own page
    // whatever class it has.
    if (type->m_id == TypeId::Project)
        return Project;
    if (isViewType(type))
        return Diagram;
    if (isObjectType(type))
        return Objects;
    if (isRelationType(type))
        return Relations;
    if (type->isKindOf(CDiagRelRectType::staticClass()))
        return ObjectLayout;
    if (type->isKindOf(CDiagRelLineType::staticClass()))
        return RelationLayout;
    // Reached by a type that fits none of the tests, such as a symbol type that is neither a
    // rectangle nor a line.
    return Application;
}

CPropPage::CPropPage(int captionId, const CObjType *current, QWidget *parent)
    : CDictPPg(TemplateId, parent),
      m_grid(new CListCtrlEx(this)),
      m_note(new QLabel(this)),
      m_show(new QComboBox(this)),
      m_types(new QComboBox(this)),
      m_symbols(new QComboBox(this)),
      m_nCaptionId(captionId)
{
    m_grid->setObjectName(QStringLiteral("1022"));
    m_show->setObjectName(QStringLiteral("1024"));
    m_types->setObjectName(QStringLiteral("1025"));
    m_symbols->setObjectName(QStringLiteral("1029"));
    auto *layout = new QVBoxLayout(this);
    auto *choices = new QFormLayout;
    choices->addRow(QStringLiteral("Show"), m_show);
    choices->addRow(QStringLiteral("of Type"), m_types);
    choices->addRow(QStringLiteral("on Diagram"), m_symbols);
    layout->addWidget(m_note);
    layout->addLayout(choices);
    layout->addWidget(m_grid, 1);
    m_note->hide();

    m_show->addItem(StringTable::lookup(8206, QStringLiteral("Defaults")), Defaults);
    m_show->addItem(StringTable::lookup(8207, QStringLiteral("Type properties")), TypeProperties);
    // Index 1 is "Type properties". Setting it in code does not emit activated, and the handler
    // that changes m_nMode is not connected yet either.
    m_show->setCurrentIndex(1);

    if (captionId == Application || captionId == Project) {
        // One type only: its properties.
        for (int i = 0; i < choices->rowCount(); ++i)
            choices->setRowVisible(i, false);
        m_note->setText(QStringLiteral("Only properties available"));
        m_note->show();
        showType(FindObjTypeById(captionId == Project ? TypeId::Project : TypeId::System));
        return;
    }
    // Row 0 is "Show" and row 2 is "on Diagram": layout pages choose a symbol, the others choose
    // between defaults and properties.
    if (isLayoutPage())
        choices->setRowVisible(0, false);
    else
        choices->setRowVisible(2, false);
    fillTypes(current);

    connect(m_show, &QComboBox::activated, this, [this] {
        // The editor has to end while the grid still shows the old content, since the reload
        // replaces the rows it belongs to. The two handlers below do the same before the type
        // changes.
        m_grid->EndEditIfAny();
        m_nMode = m_show->currentData().toInt();
        reload();
    });
    connect(m_types, &QComboBox::activated, this, [this] {
        m_grid->EndEditIfAny();
        auto *type = static_cast<const CObjType *>(m_types->currentData().value<const void *>());
        // On a layout page the grid shows a symbol type, so a new type first needs its symbols
        // listed.
        if (isLayoutPage())
            fillSymbols(type, nullptr);
        else
            showType(type);
    });
    connect(m_symbols, &QComboBox::activated, this, [this] {
        m_grid->EndEditIfAny();
        showType(static_cast<const CObjType *>(m_symbols->currentData().value<const void *>()));
    });
}

bool CPropPage::isLayoutPage() const
{
    return m_nCaptionId == ObjectLayout || m_nCaptionId == RelationLayout;
}

void CPropPage::fillTypes(const CObjType *current)
{
    // When the user works with a symbol, the type it draws is the one to preselect; the symbol
    // itself is matched later in fillSymbols().
    const CObjType *drawn = current && isSymbolType(current)
                                ? static_cast<const CDiagRelType *>(current)->m_dictType
                                : current;
    // The first entry stays chosen when the current type is not listed on this page.
    int chosen = 0;
    for (const auto &owned : TypeDictionary::current().ObjTypeList) {
        const CObjType *type = owned.get();
        bool listed = false;
        QString text = type->m_name;
        switch (m_nCaptionId) {
        case Diagram:
            listed = isViewType(type);
            break;
        case Objects:
        case ObjectLayout:
            // Hidden types are left out, and the layout page also drops types without a symbol, as
            // it would have nothing to show for them.
            listed = isObjectType(type) && type->m_typeCode != TypeCode::Hidden
                     && (m_nCaptionId == Objects || !symbolTypesOf(type).empty());
            break;
        case Relations:
        case RelationLayout:
            // Only relation types without supertypes are listed, with the same symbol condition on
            // the layout page.
            listed = isRelationType(type) && type->m_superTypes.empty()
                     && (m_nCaptionId == Relations || !symbolTypesOf(type).empty());
            if (listed)
                text = relationText(static_cast<const CDictRelType *>(type));
            break;
        default:
            break;
        }
        if (!listed)
            continue;
        // The count before adding is the index the new entry will get: with two entries listed,
        // the match becomes index 2.
        if (type == drawn)
            chosen = m_types->count();
        // Stored as const void *, the exact type the handlers read back; value() with another
        // pointer type would not match.
        m_types->addItem(text, QVariant::fromValue(static_cast<const void *>(type)));
    }
    if (m_types->count() == 0)
        return;
    m_types->setCurrentIndex(chosen);
    auto *type = static_cast<const CObjType *>(m_types->currentData().value<const void *>());
    if (isLayoutPage())
        fillSymbols(type, current);
    else
        showType(type);
}

void CPropPage::fillSymbols(const CObjType *drawn, const CObjType *current)
{
    m_symbols->clear();
    int chosen = 0;
    for (CObjType *symbol : symbolTypesOf(drawn)) {
        const auto *diagType = static_cast<const CDiagRelType *>(symbol)->m_diagType;
        if (symbol == current)
            chosen = m_symbols->count();
        // The entry is named after the diagram type the symbol belongs to, because the combo asks
        // on which diagram; the symbol's own name stands in when there is none.
        m_symbols->addItem(diagType ? diagType->m_name : symbol->m_name,
                           QVariant::fromValue(static_cast<const void *>(symbol)));
    }
    if (m_symbols->count() == 0) {
        // Without symbols the grid is given no element, so it does not go on showing the previous
        // type.
        showType(nullptr);
        return;
    }
    m_symbols->setCurrentIndex(chosen);
    showType(static_cast<const CObjType *>(m_symbols->currentData().value<const void *>()));
}

void CPropPage::showType(const CObjType *type)
{
    // The grid takes an element it can edit, while the page passes types around as const.
    m_grid->setElement(const_cast<CObjType *>(type), nullptr);
    reload();
}

void CPropPage::reload()
{
    // The mode decides between the two views of the same element, so a mode change needs no new
    // setElement().
    m_grid->FillGrid(true, m_nMode == Defaults);
}

void CPropPage::setResetCallback(std::function<void(bool)> callback)
{
    m_grid->setResetCallback(std::move(callback));
}

void CPropPage::OnSetActive()
{
    m_grid->setFocus(Qt::OtherFocusReason);
}

// Removes the stored default of the attribute in the current row and fills the grid anew. It does
// nothing without a current row or when the grid's element is not a type.
void CPropPage::ResetDefault()
{
    const int row = m_grid->currentRow();
    auto *type = m_grid->element() && m_grid->element()->isKindOf(CObjType::staticClass())
                     ? static_cast<CObjType *>(m_grid->element())
                     : nullptr;
    if (row < 0 || !type)
        return;
    m_grid->EndEdit();
    // The id is kept because reload() rebuilds the rows, after which the old row index need not
    // name the same attribute.
    const int32_t atrId = m_grid->rows()[size_t(row)].atr->m_id;
    // The options count as modified only when a default was really removed.
    if (RemoveObjTypeAtrDefault(type, atrId, CListCtrlEx::DefaultKind))
        ModelState::setOptionsModified(true);
    const int listRow = m_grid->listRowOf(atrId);
    reload();
    // Filling the grid anew can lose the current item, so the row is selected again and a further
    // reset can follow directly.
    if (listRow >= 0)
        m_grid->setCurrentItem(m_grid->topLevelItem(listRow));
}
