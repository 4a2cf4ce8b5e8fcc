/*
 * Lets the user describe a matrix through combos that depend on each other, and hands the result
 * over as one MatrixWizardChoices. The row type narrows the column types, both types together give
 * the relation types, and the relation type decides which attributes can be chosen. Combo entries
 * hold ids rather than pointers, and the small lookup methods turn the current id back into a
 * type, attribute or diagram when it is needed. User actions go through refill(), which rebuilds
 * the dependent combos in that order, while initializePage() does a full fill and checkPage()
 * refuses an incomplete choice.
 */
#include "CNewDiagWiz6.h"

#include "MatrixRelTypes.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrType.h"
#include "CDictObjType.h"
#include "CDictRelType.h"
#include "CDictVwObj.h"
#include "CDictVwObjType.h"
#include "CDiagRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "TypeDictionary.h"
#include "TypeId.h"

#include "Prompt.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include <algorithm>

namespace {
// Bits of CAtrType::m_bin that fillAttributes() tests: one of the first two lets an attribute in,
// the third keeps it out.
constexpr uint32_t AtrFlag4 = 0x04;
constexpr uint32_t AtrFlag8 = 0x08;
constexpr uint32_t AtrFlagHidden = 0x100;

// Combo entries carry the ids of what they name.
QVariant itemOf(const CObjType *type)
{
    // Id 0 stands for "none" throughout the page: currentId() also returns it for an empty
    // selection, and choose() refuses it.
    return type ? type->m_id : 0;
}
QVariant itemOf(const CAtrType *atr)
{
    return atr ? atr->m_id : 0;
}
QVariant itemOf(const CObj *obj)
{
    return obj ? obj->id() : 0;
}

void refuse(const QString &text)
{
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconWarning, 0);
}

// The diagrams of the project on which objects of the type may stand.
std::vector<CDictVwObj *> diagramsFor(const CProjDoc *doc, const CObjType *type)
{
    // With a null type the symbol check is skipped and every diagram of the project is returned;
    // initializePage() uses that to learn whether there are diagrams at all.
    std::vector<CDictVwObj *> out;
    if (!doc)
        return out;
    for (const auto &obj : doc->GetObjList()) {
        auto *view = dynamic_cast<CDictVwObj *>(obj.get());
        const auto *viewType = view ? dynamic_cast<const CDictVwObjType *>(view->type()) : nullptr;
        if (!viewType || !obj->IsDiagram())
            continue;
        // A diagram qualifies when its type has a symbol type for the wanted object type, whether
        // or not such an object stands on it yet.
        if (!type || FindDiagRelType(viewType->m_diagSymbolTypes, viewType, type))
            out.push_back(view);
    }
    return out;
}
} // namespace

// Builds the controls but checks no source radio and fills no type combo. That is left to
// initializePage(), so until it has run checkedId() is -1 and the type lookups have no id to work
// with.
CNewDiagWiz6::CNewDiagWiz6(CProjDoc *doc, CNewDiagWiz1 *first, std::vector<CObj *> listObjects,
                           QWidget *parent)
    : CNewDiagWizPage(6, DialogId, doc, first, parent),
      m_listObjects(std::move(listObjects)),
      m_rowSource(new QButtonGroup(this)),
      m_colSource(new QButtonGroup(this)),
      m_rowType(new QComboBox(this)),
      m_rowDiagram(new QComboBox(this)),
      m_colType(new QComboBox(this)),
      m_colDiagram(new QComboBox(this)),
      m_relType(new QComboBox(this)),
      m_selAtr(new QComboBox(this)),
      m_showAtr(new QComboBox(this)),
      m_selValue(new QLineEdit(this)),
      m_refText(new QLineEdit(QStringLiteral(">"), this)),
      m_refByText(new QLineEdit(QStringLiteral("<"), this)),
      m_colNames(new QCheckBox(QStringLiteral("Show Name?"), this)),
      m_rowNames(new QCheckBox(QStringLiteral("Show Name?"), this))
{
    setTitle(QStringLiteral("Specify parameters for the Matrix contents"));
    const std::pair<QWidget *, int> ids[] = {
        {m_rowType, 1226}, {m_rowDiagram, 1227}, {m_colType, 1235},  {m_colDiagram, 1228},
        {m_relType, 1236}, {m_selAtr, 1238},     {m_showAtr, 1241},  {m_selValue, 1000},
        {m_refText, 1209}, {m_refByText, 1210},  {m_colNames, 1002}, {m_rowNames, 1001}};
    for (const auto &[widget, id] : ids)
        widget->setObjectName(QString::number(id));
    // The default cell texts are limited to one character, as the preset ">" and "<" are.
    m_refText->setMaxLength(1);
    m_refByText->setMaxLength(1);
    m_colNames->setChecked(true);
    m_rowNames->setChecked(true);

    auto *layout = new QGridLayout(this);
    // Builds the same box for rows and columns. The radios get consecutive object names from
    // firstId, so 1229 gives 1229 to 1231 and the column box goes on at 1232. Their group ids are
    // 0 to 2, which are the source values that typeOffered() and checkPage() compare with
    // MatrixWizardChoices.
    const auto sourceBox = [this](const QString &title, QButtonGroup *group, int firstId,
                                  QComboBox *type, QComboBox *diagram, QCheckBox *names) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        const char *const texts[] = {"All objects in Project", "Objects in ListView",
                                     "Objects on Diagram:"};
        for (int i = 0; i < 3; ++i) {
            auto *radio = new QRadioButton(QLatin1String(texts[i]), box);
            radio->setObjectName(QString::number(firstId + i));
            group->addButton(radio, i);
            grid->addWidget(radio, i, 0);
        }
        // Grid row 2 is that of the third radio, so the diagram combo stands beside "Objects on
        // Diagram:".
        grid->addWidget(diagram, 2, 1);
        grid->addWidget(new QLabel(QStringLiteral("Type"), box), 3, 0);
        grid->addWidget(type, 3, 1);
        grid->addWidget(names, 4, 0);
        return box;
    };
    layout->addWidget(sourceBox(QStringLiteral("Select Objects vertical"), m_rowSource, 1229,
                                m_rowType, m_rowDiagram, m_rowNames),
                      0, 0);
    layout->addWidget(sourceBox(QStringLiteral("Select Objects horizontal"), m_colSource, 1232,
                                m_colType, m_colDiagram, m_colNames),
                      0, 1);
    layout->addWidget(new QLabel(QStringLiteral("RelationType"), this), 1, 0);
    layout->addWidget(m_relType, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Attribute for selection"), this), 2, 0);
    layout->addWidget(m_selAtr, 2, 1);
    layout->addWidget(new QLabel(QStringLiteral("equals"), this), 3, 0);
    layout->addWidget(m_selValue, 3, 1);
    layout->addWidget(new QLabel(QStringLiteral("Show attribute"), this), 4, 0);
    layout->addWidget(m_showAtr, 4, 1);
    layout->addWidget(new QLabel(QStringLiteral("Default 'references':"), this), 5, 0);
    layout->addWidget(m_refText, 5, 1);
    layout->addWidget(new QLabel(QStringLiteral("Default 'is referenced by':"), this), 6, 0);
    layout->addWidget(m_refByText, 6, 1);

    // activated and idClicked report user actions and not changes made in code. The fill methods
    // can therefore clear and reselect combos without starting another refill.
    connect(m_rowType, &QComboBox::activated, this, [this] { refill(true, false, false); });
    connect(m_colType, &QComboBox::activated, this, [this] { refill(false, true, false); });
    connect(m_relType, &QComboBox::activated, this, [this] { refill(false, false, true); });
    // A new diagram can change which types are offered on its own side, so only that type combo is
    // rebuilt.
    connect(m_rowDiagram, &QComboBox::activated, this, [this] { fillRowTypes(); });
    connect(m_colDiagram, &QComboBox::activated, this, [this] { fillColTypes(); });
    for (QButtonGroup *group : {m_rowSource, m_colSource})
        connect(group, &QButtonGroup::idClicked, this, [this] { refill(false, false, false); });
}

int32_t CNewDiagWiz6::currentId(const QComboBox *combo)
{
    // Gives 0 when nothing is selected, and also for an entry without data such as the "No
    // Diagrams" placeholder, since an invalid QVariant converts to 0.
    return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt();
}

CObjType *CNewDiagWiz6::rowType() const
{
    return FindObjTypeById(currentId(m_rowType));
}

CObjType *CNewDiagWiz6::colType() const
{
    return FindObjTypeById(currentId(m_colType));
}

CDictRelType *CNewDiagWiz6::relType() const
{
    // Null when the id leads to something other than a relation type. A null relation type stands
    // for "All Relations".
    return dynamic_cast<CDictRelType *>(FindObjTypeById(currentId(m_relType)));
}

const CObjType *CNewDiagWiz6::atrOwner() const
{
    return MatrixAttributeOwner(relType());
}

CAtrType *CNewDiagWiz6::atrOf(const QComboBox *combo) const
{
    const int32_t id = currentId(combo);
    // An attribute is looked up within its owner, so the result depends on the relation type
    // chosen at the time of the call.
    return id && atrOwner() ? FindAtrTypeById(id, atrOwner()) : nullptr;
}

CDictVwObj *CNewDiagWiz6::diagramOf(const QComboBox *combo) const
{
    const int32_t id = currentId(combo);
    // The id is resolved through the project at each call, and an object that is not a diagram
    // view gives null.
    return id && m_doc ? dynamic_cast<CDictVwObj *>(m_doc->FindObjInListById(id)) : nullptr;
}

bool CNewDiagWiz6::choose(QComboBox *combo, int32_t id)
{
    // Returns false and leaves the combo alone when the id is 0 or not among the entries, so a
    // preset that the project's types do not offer is simply skipped.
    if (!id)
        return false;
    const int index = combo->findData(id);
    if (index < 0)
        return false;
    combo->setCurrentIndex(index);
    // setCurrentIndex() does not emit activated, so it is emitted by hand. Without it the
    // dependent combos would not be refilled after the choice.
    Q_EMIT combo->activated(index);
    return true;
}

void CNewDiagWiz6::initializePage()
{
    // The presets apply on each entry until checkPage() has passed once. After that a return to
    // the page keeps what the user chose, as far as it is still offered.
    const bool first = m_applyInitial;
    if (first) {
        m_rowSource->button(0)->setChecked(true);
        m_colSource->button(0)->setChecked(true);
    }
    // Sources with nothing behind them are disabled: the list radio without list objects, the
    // diagram radio and its combo without diagrams.
    m_rowSource->button(1)->setEnabled(!m_listObjects.empty());
    m_colSource->button(1)->setEnabled(!m_listObjects.empty());
    m_hasDiagrams = !diagramsFor(m_doc, nullptr).empty();
    for (QWidget *w : {static_cast<QWidget *>(m_rowSource->button(2)),
                       static_cast<QWidget *>(m_colSource->button(2)),
                       static_cast<QWidget *>(m_rowDiagram), static_cast<QWidget *>(m_colDiagram)})
        w->setEnabled(m_hasDiagrams);
    // The order matters: the column types are filtered by the row type, and the relation types
    // need both. choose() already runs refill() for the dependents, but it does nothing when the
    // preset is missing, so the fills are also called here.
    fillRowTypes();
    if (first)
        choose(m_rowType, 2);
    fillDiagrams(m_rowDiagram, rowType());
    fillColTypes();
    if (first)
        choose(m_colType, 1);
    fillDiagrams(m_colDiagram, colType());
    fillRelTypes();
    // Choosing the relation refills the attribute combos, so the Role attribute can only be picked
    // afterwards, and only if the relation was found.
    if (first && choose(m_relType, 52))
        choose(m_showAtr, AtrId::Role);
}

bool CNewDiagWiz6::typeOffered(const CObjType *type, int source, const CDictVwObj *diagram) const
{
    // Only types of dictionary objects can head rows or columns; diagram types and the
    // participation type are left out, whatever the source.
    if (!dynamic_cast<const CDictObjType *>(type) || dynamic_cast<const CDictVwObjType *>(type)
        || type->m_id == TypeId::Participation)
        return false;
    if (source == MatrixWizardChoices::ListObjects) {
        // The type must match exactly: an object of a derived type does not make its supertype
        // available.
        return std::any_of(m_listObjects.begin(), m_listObjects.end(),
                           [type](const CObj *obj) { return obj->type() == type; });
    }
    // With the diagram source but no diagram chosen yet, the test falls through and the type is
    // offered. checkPage() later insists on a diagram.
    if (source == MatrixWizardChoices::DiagramObjects && diagram)
        return diagram->ShowsObjOfType(type);
    return true;
}

void CNewDiagWiz6::fillRowTypes()
{
    // The selection is remembered by id because clear() drops it and positions may shift as types
    // come and go.
    const int32_t chosen = currentId(m_rowType);
    const int source = m_rowSource->checkedId();
    const CDictVwObj *diagram = diagramOf(m_rowDiagram);
    m_rowType->clear();
    for (const auto &owned : TypeDictionary::current().ObjTypeList) {
        if (typeOffered(owned.get(), source, diagram))
            m_rowType->addItem(owned->GetTypeName(1), itemOf(owned.get()));
    }
    // Adding the first entry to an empty combo selects it. Setting the index from findData()
    // undoes that: if the old type is gone the index becomes -1, nothing is selected, and
    // checkPage() asks for a type instead of taking the first one.
    m_rowType->setCurrentIndex(m_rowType->findData(chosen));
}

void CNewDiagWiz6::fillColTypes()
{
    const int32_t chosen = currentId(m_colType);
    const CObjType *rows = rowType();
    const int source = m_colSource->checkedId();
    const CDictVwObj *diagram = diagramOf(m_colDiagram);
    m_colType->clear();
    for (const auto &owned : TypeDictionary::current().ObjTypeList) {
        // Besides passing the source filter, a column type must have at least one relation type
        // with the row type, or the matrix could have no cells to fill. The row type must
        // therefore be settled before this runs.
        if (typeOffered(owned.get(), source, diagram)
            && !MatrixRelTypesBetween(rows, owned.get()).empty())
            m_colType->addItem(owned->GetTypeName(1), itemOf(owned.get()));
    }
    m_colType->setCurrentIndex(m_colType->findData(chosen));
}

void CNewDiagWiz6::fillDiagrams(QComboBox *combo, const CObjType *type)
{
    const int32_t chosen = currentId(combo);
    combo->clear();
    for (CDictVwObj *diagram : diagramsFor(m_doc, type))
        combo->addItem(diagram->GetDisplayName(1), itemOf(diagram));
    // The placeholder carries no id, so diagramOf() returns null for it and checkPage() refuses
    // the diagram source while it is shown.
    if (combo->count() == 0)
        combo->addItem(QStringLiteral("No Diagrams for selected Type"));
    const int index = combo->findData(chosen);
    // Unlike the type combos, this one falls back to its first entry when the earlier diagram is
    // no longer listed.
    combo->setCurrentIndex(index >= 0 ? index : 0);
}

void CNewDiagWiz6::fillRelTypes()
{
    const int32_t chosen = currentId(m_relType);
    m_relType->clear();
    // Id 0 makes relType() null, the choice of no particular relation. Being first, this entry is
    // also the fallback when the earlier relation no longer fits the two types.
    m_relType->addItem(QStringLiteral("All Relations"), 0);
    for (const MatrixRelType &rel : MatrixRelTypesBetween(rowType(), colType())) {
        // A relation type can come up more than once, for example in both directions between the
        // same types. The first occurrence wins and its direction decides the text: m_relName
        // forward, m_name2 backward.
        if (m_relType->findData(rel.type->m_id) >= 0)
            continue;
        m_relType->addItem(rel.forward ? rel.type->m_relName : rel.type->m_name2, rel.type->m_id);
    }
    const int index = m_relType->findData(chosen);
    m_relType->setCurrentIndex(index >= 0 ? index : 0);
    // The attributes hang on the relation type, which may just have changed, so they are refreshed
    // in every case.
    fillAttributes();
}

void CNewDiagWiz6::fillAttributes()
{
    const CObjType *owner = atrOwner();
    for (QComboBox *combo : {m_selAtr, m_showAtr}) {
        const int32_t chosen = currentId(combo);
        combo->clear();
        if (owner) {
            for (CAtrType *atr : owner->m_atrTypes) {
                // A string or number attribute with m_bin 0x04 or 0x08 is listed, but one with
                // 0x104 is not, because the hidden bit overrules. Role needs neither flag, yet
                // still has to pass the hidden and data type tests. ShortDesc is left out whatever
                // its flags.
                const bool flagged =
                    (atr->m_bin & (AtrFlag4 | AtrFlag8)) || atr->m_id == AtrId::Role;
                const bool dataType =
                    atr->m_dataType == CAtrType::DtString || atr->m_dataType == CAtrType::DtNumber;
                if (!(atr->m_bin & AtrFlagHidden) && flagged && dataType
                    && atr->m_id != AtrId::ShortDesc)
                    combo->addItem(atr->m_rowHead, itemOf(atr));
            }
        }
        // An attribute that the new owner lacks leaves the combo without a selection, which
        // choices() reports as a null attribute.
        combo->setCurrentIndex(combo->findData(chosen));
    }
}

// Rebuilds what depends on the control that changed; the first flag set wins, and no flag means
// that a source radio was clicked. A new row type affects the column types and, through them, the
// column diagrams and the relations. A new column type leaves the row types unfiltered by it, so
// they are refilled by source alone. The fill methods keep earlier selections by id, so choices
// that still fit survive.
void CNewDiagWiz6::refill(bool rowChanged, bool colChanged, bool relChanged)
{
    if (rowChanged) {
        fillDiagrams(m_rowDiagram, rowType());
        fillColTypes();
        fillDiagrams(m_colDiagram, colType());
        fillRelTypes();
    } else if (colChanged) {
        fillRowTypes();
        fillDiagrams(m_rowDiagram, rowType());
        fillDiagrams(m_colDiagram, colType());
        fillRelTypes();
    } else if (relChanged) {
        fillAttributes();
    } else {
        fillRowTypes();
        fillColTypes();
    }
}

// Reports the first missing choice and keeps the wizard on the page. A diagram is required only
// where the diagram source is checked; relation and attributes may stay open.
bool CNewDiagWiz6::checkPage()
{
    if (!rowType()) {
        refuse(QStringLiteral("Select Vertical Type!"));
        return false;
    }
    if (!colType()) {
        refuse(QStringLiteral("Select Horizontal Type!"));
        return false;
    }
    if (m_rowSource->checkedId() == MatrixWizardChoices::DiagramObjects
        && !diagramOf(m_rowDiagram)) {
        refuse(QStringLiteral("Select Vertical Diagram!"));
        return false;
    }
    if (m_colSource->checkedId() == MatrixWizardChoices::DiagramObjects
        && !diagramOf(m_colDiagram)) {
        refuse(QStringLiteral("Select Horizontal Diagram!"));
        return false;
    }
    // Set only after the checks pass, so a refused page still counts as new when it is entered
    // again.
    m_applyInitial = false;
    return true;
}

MatrixWizardChoices CNewDiagWiz6::choices() const
{
    MatrixWizardChoices c;
    // checkedId() is -1 while no radio is checked, which is turned into source 0, all objects in
    // the project.
    c.rowSource = std::max(0, m_rowSource->checkedId());
    c.colSource = std::max(0, m_colSource->checkedId());
    c.rowType = rowType();
    c.colType = colType();
    c.relType = relType();
    // Null means that no attribute is selected. The diagrams below are passed on whatever the
    // source is, so a reader has to look at rowSource and colSource first.
    c.selAtr = atrOf(m_selAtr);
    c.showAtr = atrOf(m_showAtr);
    c.rowDiagram = diagramOf(m_rowDiagram);
    c.colDiagram = diagramOf(m_colDiagram);
    c.selText = m_selValue->text();
    c.refText = m_refText->text();
    c.refByText = m_refByText->text();
    c.colNames = m_colNames->isChecked();
    c.rowNames = m_rowNames->isChecked();
    c.listObjects = m_listObjects;
    return c;
}
