/*
 * Lets the user choose a site, the checks to run on its HTML documents and an optional object
 * listing. The constructor builds the controls, OnInitDialog fills them from the caller's
 * SiteAnalysisOptions, and OnOK writes the choices back into that same object. The options are
 * held by reference, so they must outlive the dialog; they stay unchanged on Cancel and while no
 * site is chosen. The combo boxes carry plain object pointers as item data, and an entry without
 * data reads back as null, which stands for no site or for all types.
 */
#include "CDlgAnalyzeHtml.h"

#include "LinkItemName.h"
#include "TypeId.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <TypeDictionary.h>

#include <DlgItem.h>
#include <StringTable.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Control must have a constructor taking a text and a parent, as Qt's buttons do. The parent owns
// the result, so callers never delete it.
template <class Control>
Control *makeControl(const QString &text, int id, QWidget *parent)
{
    auto *control = new Control(text, parent);
    SetDlgItemId(control, id);
    return control;
}

QComboBox *makeCombo(int id, QWidget *parent)
{
    auto *combo = new QComboBox(parent);
    SetDlgItemId(combo, id);
    return combo;
}

// Types whose objects may have pages: dictionary object types but 87, whose
// type code is neither 3 nor 4 (34 and 41 are listed although theirs is 3).
bool listedType(const CObjType *type)
{
    if (!dynamic_cast<const CDictObjType *>(type) || type->m_id == 87 || type->m_typeCode == 4)
        return false;
    return type->m_typeCode != 3 || type->m_id == 34 || type->m_id == 41;
}
} // namespace

CDlgAnalyzeHtml::CDlgAnalyzeHtml(CProjDoc *doc, SiteAnalysisOptions &options, QWidget *parent)
    : CDlgGen(IDD, parent), m_doc(doc), m_options(options)
{
    setWindowTitle(QStringLiteral("Analyze HTML Documents"));
    m_site = makeCombo(IdSite, this);
    auto *which = new QGroupBox(this);
    auto *whichLayout = new QHBoxLayout(which);
    m_all =
        makeControl<QRadioButton>(QStringLiteral("All Documents in Site"), IdAllDocuments, which);
    m_one = makeControl<QRadioButton>(QStringLiteral("1 Document"), IdOneDocument, which);
    // Makes the two choices exclusive, so reading m_one alone tells which of them is set.
    auto *group = new QButtonGroup(this);
    group->addButton(m_all, 0);
    group->addButton(m_one, 1);
    whichLayout->addWidget(m_all);
    whichLayout->addWidget(m_one);
    m_relation = makeControl<QCheckBox>(
        QStringLiteral("Relation with Kalvenorium objects (consistency, up-to-date)"), IdRelation,
        this);
    m_brokenLinks = makeControl<QCheckBox>(QStringLiteral("Broken links"), IdBrokenLinks, this);
    m_nonUnique = makeControl<QCheckBox>(
        QStringLiteral("Non-unique elements (identical Anchors, Maps, Diagrams); per document!"),
        IdNonUnique, this);
    m_orphans = makeControl<QCheckBox>(QStringLiteral("Orphan documents"), IdOrphans, this);
    m_crossReference =
        makeControl<QCheckBox>(QStringLiteral("List Cross Reference "), IdCrossReference, this);
    m_listObjects =
        makeControl<QCheckBox>(QStringLiteral("List Objects of type"), IdListObjects, this);
    m_type = makeCombo(IdType, this);
    m_description = makeCombo(IdDescription, this);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    // OK goes to OnOK rather than straight to accept, so the dialog can stay open when the site is
    // lacking.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgAnalyzeHtml::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // One document has no others to be linked from.
    connect(m_one, &QRadioButton::toggled, m_orphans,
            [this](bool one) { m_orphans->setEnabled(!one); });

    auto *listing = new QHBoxLayout;
    listing->addWidget(m_listObjects);
    listing->addWidget(m_type);
    listing->addWidget(m_description);
    // Layouts created without a parent, such as listing and form, get their owner when they are
    // added to this one.
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Site"), m_site);
    layout->addLayout(form);
    layout->addWidget(which);
    for (QWidget *check :
         {static_cast<QWidget *>(m_relation), static_cast<QWidget *>(m_brokenLinks),
          static_cast<QWidget *>(m_nonUnique), static_cast<QWidget *>(m_orphans),
          static_cast<QWidget *>(m_crossReference)})
        layout->addWidget(check);
    layout->addLayout(listing);
    layout->addWidget(buttons);
}

bool CDlgAnalyzeHtml::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // The prompt is added only when no site is preset. It has no item data, so OnOK treats it as
    // no choice.
    if (!m_options.site)
        m_site->addItem(QStringLiteral("Select a Site!"));
    if (m_doc) {
        for (const auto &obj : m_doc->GetObjList()) {
            auto *site = dynamic_cast<CDictObj *>(obj.get());
            // Both tests are needed: the cast gives access to the dictionary object's methods, and
            // the type id keeps out dictionary objects that are not sites.
            if (!site || obj->typeId() != TypeId::Site)
                continue;
            m_site->addItem(site->GetDisplayName(1), QVariant::fromValue<void *>(site));
            // The item just added is the last one, so its index is the count less one.
            if (site == m_options.site)
                m_site->setCurrentIndex(m_site->count() - 1);
        }
    }
    // A count of 2 here means the prompt and a single site, which is then preselected. With two
    // sites the count is 3 and the prompt stays current, so the user has to choose.
    if (!m_options.site && m_site->count() == 2)
        m_site->setCurrentIndex(1);

    // Added without data, so that choosing it gives a null listType in OnOK.
    m_type->addItem(QStringLiteral("All Types"));
    for (const auto &type : TypeDictionary::current().ObjTypeList)
        if (listedType(type.get()))
            m_type->addItem(type->m_name, QVariant::fromValue<void *>(type.get()));
    // Index 0 is the exported description; the loaded names follow from index 1, and OnOK relies
    // on this order to find the suffix.
    m_description->addItem(QStringLiteral("Exported Description"));
    m_description->addItems(LoadDescriptionNames());

    (m_options.oneDocument ? m_one : m_all)->setChecked(true);
    // A single document can be picked only when the caller supplied its path.
    m_one->setEnabled(!m_options.documentPath.isEmpty());
    // Set here as well as in the toggled handler, because that signal comes only on a change: if
    // m_one starts out unchecked and stays so, the handler does not run.
    m_orphans->setEnabled(!m_options.oneDocument);
    m_relation->setChecked(m_options.relation);
    m_brokenLinks->setChecked(m_options.brokenLinks);
    m_nonUnique->setChecked(m_options.nonUnique);
    m_orphans->setChecked(m_options.orphans);
    m_listObjects->setChecked(m_options.listObjects);
    m_crossReference->setVisible(false);
    return true;
}

void CDlgAnalyzeHtml::OnOK()
{
    // The data was stored from a CDictObj pointer and must be cast back to exactly that type,
    // since a void pointer keeps no type. An empty combo box also gives null here.
    auto *site = static_cast<CDictObj *>(m_site->currentData().value<void *>());
    if (!site) {
        ShowFieldMsg(this, IdSite, QStringLiteral("Site"));
        return;
    }
    // Nothing is written before this point, so a refused OK leaves the caller's options as they
    // were.
    m_options.site = site;
    m_options.oneDocument = m_one->isChecked();
    m_options.relation = m_relation->isChecked();
    m_options.brokenLinks = m_brokenLinks->isChecked();
    m_options.nonUnique = m_nonUnique->isChecked();
    m_options.orphans = m_orphans->isChecked();
    m_options.listObjects = m_listObjects->isChecked();
    // The type and the suffix are stored whether or not the listing is ticked; listObjects tells
    // whether it was asked for.
    m_options.listType = static_cast<const CObjType *>(m_type->currentData().value<void *>());
    static const unsigned suffixIds[] = {8290, 8291, 8292, 8293};
    const int description = m_description->currentIndex();
    // Maps indexes 1 to 4 to the string ids in order: index 1 looks up 8290 and index 4 looks up
    // 8293. Index 0, a later index or no selection (-1) gives an empty suffix, and the range test
    // also keeps the array access within bounds.
    m_options.suffix = description >= 1 && description <= 4
                           ? StringTable::lookup(suffixIds[description - 1])
                           : QString();
    accept();
}
