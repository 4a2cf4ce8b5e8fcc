/*
 * Builds the wizard's opening page and keeps type, root, root choice, name and technique
 * consistent with one another. The starting values come from preset, which has to run before
 * initializePage fills the combos once and hands over to setType. From then on a change of type,
 * root or root choice runs updateControls first and proposeName second, because updateControls may
 * correct the root choice that the proposal is built from. On leaving, validatePage checks the
 * input, while finishesHere and nextId settle whether the wizard ends here or which page follows.
 */
#include "CNewDiagWiz1.h"

#include "CDictCombo.h"

#include "AtrId.h"
#include "AtrTypeLookup.h"
#include "CAtrTypeDef.h"
#include "CDiagObjType.h"
#include "CDictObj.h"
#include "CDictVwObj.h"
#include "CDictVwObjType.h"
#include "CDrawTech.h"
#include "CMatObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "SelObjRequest.h"
#include "TypeDictionary.h"

#include "AppHelp.h"
#include "NumberedMessages.h"
#include "VarConv.h"

#include "Prompt.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
enum : uint32_t {
    MsgNoRootSelected = 20
};

// The type's default technique, or 1.
int32_t typeDefaultTech(const CObjType *type)
{
    const int32_t id = CDictVwObj::TypeDefaultLong(type, AtrId::DrawTech);
    return id > 0 ? id : 1;
}
} // namespace

// Kinds 2 and 3 break the pattern of kind plus one: they lead to pages 4 and 3. An unknown kind,
// such as the 0 that genKind gives for no type, yields -1, which QWizard takes as no next page.
int CNewDiagWiz1::pageOfKind(int genKind)
{
    switch (genKind) {
    case 1:
        return 2;
    case 2:
        return 4;
    case 3:
        return 3;
    case 4:
        return 5;
    case 5:
        return 6;
    default:
        return -1;
    }
}

CNewDiagWiz1::CNewDiagWiz1(CProjDoc *doc, QWidget *parent)
    : QWizardPage(parent),
      m_doc(doc),
      m_typeCombo(new QComboBox(this)),
      m_nameEdit(new QLineEdit(this)),
      m_rootGroup(new QButtonGroup(this)),
      m_selectExisting(new QPushButton(QStringLiteral("Select existing"), this)),
      m_rootLabel(new QLabel(this)),
      m_selectedLabel(new QLabel(this)),
      m_techLabel(new QLabel(QStringLiteral("Drawing Technique"), this)),
      m_techCombo(new CDictCombo(this))
{
    setTitle(QStringLiteral("New Diagram Wizard"));
    setProperty("dialogId", int(DialogId));
    m_typeCombo->setObjectName(QStringLiteral("1029"));
    m_nameEdit->setObjectName(QStringLiteral("1050"));
    m_selectExisting->setObjectName(QStringLiteral("1067"));
    m_techCombo->setObjectName(QStringLiteral("1190"));
    // Enter in the choice presses Next or Finish, as in the other fields.
    m_techCombo->BindAttr(FindAtrTypeById(AtrId::DrawTech, nullptr), false);
    auto *layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type"), this), 0, 0);
    layout->addWidget(m_typeCombo, 0, 1);
    layout->addWidget(m_rootLabel, 1, 0, 1, 2);
    const char *const texts[] = {"New root", "Existing root", "No root"};
    // The button ids 0, 1 and 2 are the RootChoice values, so the clicked id can be stored as the
    // choice directly. The order of the texts must therefore match the enum.
    for (int i = 0; i < 3; ++i) {
        auto *radio = new QRadioButton(QLatin1String(texts[i]), this);
        radio->setObjectName(QString::number(1063 + i));
        m_rootGroup->addButton(radio, i);
        layout->addWidget(radio, 2 + i, 0);
    }
    layout->addWidget(m_selectExisting, 3, 1);
    layout->addWidget(m_selectedLabel, 5, 0, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Name"), this), 6, 0);
    layout->addWidget(m_nameEdit, 6, 1);
    layout->addWidget(m_techLabel, 7, 0);
    layout->addWidget(m_techCombo, 7, 1);

    // The activated signal comes from the user's choice alone, so the setCurrentIndex call inside
    // setType does not lead back into setType. The same holds for idClicked below and the
    // setChecked calls in updateControls.
    connect(m_typeCombo, &QComboBox::activated, this,
            [this](int index) { setType(FindObjTypeById(m_typeCombo->itemData(index).toInt())); });
    connect(m_rootGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_rootChoice = id;
        updateControls();
        proposeName();
    });
    connect(m_selectExisting, &QPushButton::clicked, this, [this] { onSelectExisting(); });
    connect(m_techCombo, &QComboBox::activated, this,
            [this](int index) { m_drawTech = m_techCombo->itemData(index).toInt(); });
}

// Values are only stored here, and the combos follow in initializePage. A given root also
// preselects the existing-root choice. A given name differs from the still empty m_lastProposal,
// so proposeName treats it like a typed one and keeps it.
void CNewDiagWiz1::preset(CObjType *type, CDictObj *root, CDictVwObj *diagram, bool typeFixed,
                          const QString &name)
{
    m_type = type;
    m_root = root;
    m_presetDiagram = diagram;
    m_typeFixed = typeFixed;
    m_rootChoice = root ? ExistingRoot : NewRoot;
    if (!name.isEmpty())
        m_nameEdit->setText(name);
}

int CNewDiagWiz1::genKind() const
{
    const auto *type = dynamic_cast<const CDictVwObjType *>(m_type);
    return type ? type->m_genKind : 0;
}

bool CNewDiagWiz1::isMatrixType() const
{
    return m_type && m_type->isKindOf(CMatObjType::staticClass());
}

CObjType *CNewDiagWiz1::rootType() const
{
    const auto *type = dynamic_cast<const CDiagObjType *>(m_type);
    return type ? type->m_refType : nullptr;
}

QString CNewDiagWiz1::name() const
{
    return m_nameEdit->text();
}

void CNewDiagWiz1::initializePage()
{
    if (m_initialised)
        return; // Back from a later page keeps the user's choices
    m_initialised = true;
    m_drawTech = 1;
    // The types come first because fillTypes picks the first one offered when none was preset, and
    // setType needs the filled combo to select its entry.
    fillTypes();
    setType(m_type);
    m_nameRequired = true;
}

void CNewDiagWiz1::fillTypes()
{
    m_typeCombo->clear();
    for (const auto &owned : TypeDictionary::current().ObjTypeList) {
        CObjType *type = owned.get();
        const bool viewType = type->isKindOf(CDiagObjType::staticClass())
                              || type->isKindOf(CMatObjType::staticClass());
        if (!viewType || (m_typeFixed && type != m_type))
            continue;
        m_typeCombo->addItem(type->m_namePl.isEmpty() ? type->m_name : type->m_namePl, type->m_id);
    }
    if (!m_type && m_typeCombo->count() > 0)
        m_type = FindObjTypeById(m_typeCombo->itemData(0).toInt());
}

// When no technique has the id in m_drawTech, the first entry is shown; m_drawTech itself keeps
// its value until the user picks one or validatePage reads the combo.
void CNewDiagWiz1::fillTechniques()
{
    m_techCombo->clear();
    int current = 0;
    for (const auto &tech : TypeDictionary::current().DrawTechList) {
        if (tech->m_id == m_drawTech)
            current = m_techCombo->count();
        m_techCombo->addItem(tech->m_name, tech->m_id);
    }
    m_techCombo->setCurrentIndex(current);
}

// The current root survives a change of type if its own type equals the new root type or
// IncludesType accepts it, and also if a diagram type names no root type. A matrix type drops it
// in any case.
void CNewDiagWiz1::setType(CObjType *type)
{
    m_type = type;
    const int index = m_typeCombo->findData(type ? type->m_id : 0);
    if (index >= 0)
        m_typeCombo->setCurrentIndex(index);
    // A root of another type no longer fits.
    if (m_root
        && (isMatrixType()
            || (rootType() && m_root->type() != rootType()
                && !m_root->type()->IncludesType(rootType()))))
        m_root = nullptr;
    const CObjType *root = rootType();
    m_rootLabel->setText(isMatrixType() || !root ? QString()
                                                 : QStringLiteral("Root ") + root->m_name);
    // Changing the type puts the technique back to that type's default, even if the user had
    // picked another. For a matrix m_drawTech stays as it was.
    if (!isMatrixType()) {
        m_drawTech = typeDefaultTech(type);
        fillTechniques();
    }
    updateControls();
    proposeName();
}

void CNewDiagWiz1::setRoot(CDictObj *root)
{
    m_root = root;
    updateControls();
    proposeName();
}

void CNewDiagWiz1::setRootChoice(int choice)
{
    m_rootChoice = choice;
    updateControls();
    proposeName();
}

void CNewDiagWiz1::updateControls()
{
    const bool matrix = isMatrixType();
    const int kind = genKind();
    // A matrix has no root, and kinds 1 and 2 cannot do without one. Going from a matrix to a
    // diagram of kind 1 thus turns NoRoot into NewRoot, while going to kind 3 leaves NoRoot
    // standing.
    if (matrix) {
        m_rootChoice = NoRoot;
    } else if ((kind == 1 || kind == 2) && m_rootChoice == NoRoot) {
        m_rootChoice = NewRoot;
    }
    for (int i = 0; i < 3; ++i) {
        QAbstractButton *radio = m_rootGroup->button(i);
        const bool shown = !matrix && (i != NoRoot || (kind != 1 && kind != 2));
        radio->setVisible(shown);
        radio->setChecked(i == m_rootChoice);
    }
    m_selectExisting->setVisible(!matrix);
    m_selectExisting->setEnabled(!matrix && m_rootChoice == ExistingRoot);
    m_techCombo->setVisible(!matrix);
    m_techLabel->setVisible(!matrix);
    setFinalPage(finishesHere());
    // The page is complete at all times; the signal is sent to make the wizard work out its Next
    // and Finish buttons again after the choice has changed.
    if (wizard())
        Q_EMIT completeChanged();
}

namespace {

// A type's default name for new objects, followed by the number (none for
// 0); where the dictionary gives the type none, its own name, so that no
// proposal is a bare number.
QString defaultName(const CObjType *type, int32_t number)
{
    const QString name = MakeDefaultObjName(type, 0);
    const QString base = !name.isEmpty() ? name : type ? type->m_name : QString();
    return number ? QStringLiteral("%1 %2").arg(base.trimmed()).arg(number) : base.trimmed();
}

} // namespace

QString CNewDiagWiz1::newRootName() const
{
    const CObjType *type = rootType();
    return defaultName(type, m_doc && type ? m_doc->GetTypeCounter(type, false) + 1 : 1);
}

// The label is refreshed on each call, the name only while the field still holds the last
// proposal. At first both are empty, so the first proposal goes in. A field the user has emptied
// later differs from the proposal and stays empty, which validatePage then refuses.
void CNewDiagWiz1::proposeName()
{
    if (isMatrixType())
        m_selectedLabel->clear();
    else if (m_root)
        m_selectedLabel->setText(QStringLiteral("Selected: ") + m_root->GetName());
    else
        m_selectedLabel->setText(QStringLiteral("No existing root selected"));
    // A name the user typed stays.
    if (m_nameEdit->text() != m_lastProposal)
        return;
    const auto counter = [this](const CObjType *type) {
        return m_doc && type ? m_doc->GetTypeCounter(type, false) + 1 : 1;
    };
    const CObjType *root = rootType();
    const QString t = defaultName(m_type, 0);
    QString proposal;
    // With a type counter of 2 a matrix is proposed as "Matrixdiagram3", and a diagram whose root
    // type has the default name "Unit" as "Unit Contextdiagram3".
    if (m_rootChoice == NoRoot) {
        proposal = isMatrixType() ? QStringLiteral("Matrixdiagram%1").arg(counter(m_type))
                                  : QStringLiteral("%1 Contextdiagram%2")
                                        .arg(defaultName(root, 0))
                                        .arg(counter(m_type))
                                        .trimmed();
    } else if (m_rootChoice == ExistingRoot) {
        // Passing both strings to one arg call fills the markers in a single pass, so a "%1"
        // within an object's name is not taken for a marker.
        proposal = m_root ? QStringLiteral("%1 %2").arg(t, m_root->GetDisplayName(1))
                          : defaultName(m_type, counter(m_type));
    } else {
        proposal = QStringLiteral("%1 %2").arg(t, newRootName());
    }
    // A type without a default name leaves no blank in front of the rest.
    proposal = proposal.trimmed();
    m_nameEdit->setText(proposal);
    m_lastProposal = proposal;
}

void CNewDiagWiz1::onSelectExisting()
{
    CObjType *type = rootType();
    if (!m_doc || !type)
        return;
    SelObjRequest request;
    request.mode = SelObjRequest::ExistingOnly;
    request.allowedTypes.push_back(type);
    int status = SelObjRequest::ExistingOnly;
    // Messages left from before are cleared, so what is shown after the prompt belongs to this
    // selection. If nothing is chosen the earlier root stays.
    ResetMsg();
    CDictObj *chosen = PromptNewDictObj(m_doc, true, &status, type, &request);
    // None fitting, or the only one taken unasked: the user is told.
    ShowPendingMsg();
    if (chosen)
        setRoot(chosen);
}

bool CNewDiagWiz1::validatePage()
{
    if (m_nameRequired && m_nameEdit->text().trimmed().isEmpty()) {
        Prompt::current().messageBox(QStringLiteral("Field is required!"),
                                     MsgBox::Ok | MsgBox::IconWarning, 0);
        return false;
    }
    // Filling the combo from code sends no activated signal, so the entry shown is read once more
    // before the page is left.
    if (!isMatrixType() && m_techCombo->currentIndex() >= 0)
        m_drawTech = m_techCombo->currentData().toInt();
    if (!finishesHere() && m_rootChoice == ExistingRoot && !m_root) {
        ShowMsg(MsgNoRootSelected);
        return false;
    }
    if (finishesHere())
        finishingPage = 1;
    return true;
}

bool CNewDiagWiz1::finishesHere() const
{
    const int kind = genKind();
    return m_rootChoice == NewRoot && (kind == 1 || kind == 2);
}

// With kind 2 a new root gives -1 and the wizard ends here, whereas an existing root leads on to
// page 4.
int CNewDiagWiz1::nextId() const
{
    if (finishesHere())
        return -1;
    return pageOfKind(genKind());
}
