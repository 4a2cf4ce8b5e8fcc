/*
 * Shows, for the element picked in the view and one site chosen in a combo, the state of four
 * documents on disk and opens or creates them. Activation takes the element from the view, refills
 * the sites and then redraws the rows; choosing another site or pressing a row's button leads back
 * to the same redraw. Paths are worked out anew from element, site and row suffix whenever they
 * are needed, so nothing about the files is kept between redraws.
 */
#include "CPropPageTxt.h"

#include "CPropVw2.h"
#include "DescriptionServices.h"

#include "CDictObj.h"
#include "CProjDoc.h"
#include "SiteService.h"
#include "TypeId.h"

#include "DlgItem.h"
#include "StringTable.h"

#include <QComboBox>
#include <QDateTime>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Row numbers index this string range and both arrays below, so the three must stay in the same
// order.
constexpr unsigned FirstSuffixString = 8290; // "LD", "IN", "RM", "DN"
const char *const DefaultLabels[] = {"Long Description", "Instructions", "Remarks", "Design Notes"};
const char *const DefaultSuffixes[] = {"LD", "IN", "RM", "DN"};

// The string table wins over the built-in suffix: row 2 looks up string 8292 and falls back to
// "RM" when that is empty. The row must be 0 to 3, as the array access is unchecked.
QString suffixOf(int row)
{
    const QString text = StringTable::lookup(FirstSuffixString + unsigned(row));
    return text.isEmpty() ? QString::fromLatin1(DefaultSuffixes[row]) : text;
}
} // namespace

CPropPageTxt::CPropPageTxt(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent), m_view(view), m_sites(new QComboBox(this))
{
    SetDlgItemId(m_sites, IdSite);
    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Choose a site:"), this), 0, 0);
    grid->addWidget(m_sites, 0, 1, 1, 3);
    for (int row = 0; row < Kinds; ++row) {
        m_labels[size_t(row)] = new QLabel(QString::fromLatin1(DefaultLabels[row]), this);
        SetDlgItemId(m_labels[size_t(row)], IdFirstLabel + row);
        // Control ids run in blocks of four: the buttons take 1359 to 1362 and the states start at
        // 1363, so a fifth row would collide with the next block.
        m_buttons[size_t(row)] =
            MakeDlgButton(QStringLiteral("Edit / Create"), IdFirstButton + row, this);
        m_states[size_t(row)] = new QLabel(this);
        SetDlgItemId(m_states[size_t(row)], IdFirstState + row);
        m_times[size_t(row)] = new QLabel(this);
        SetDlgItemId(m_times[size_t(row)], IdFirstTime + row);
        connect(m_buttons[size_t(row)], &QPushButton::clicked, this,
                [this, row] { OpenDescription(row); });
        // Grid row 0 holds the site chooser, hence row + 1.
        grid->addWidget(m_labels[size_t(row)], row + 1, 0);
        grid->addWidget(m_buttons[size_t(row)], row + 1, 1);
        grid->addWidget(m_states[size_t(row)], row + 1, 2);
        grid->addWidget(m_times[size_t(row)], row + 1, 3);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 7);
    layout->addLayout(grid);
    layout->addStretch(1);
    // Another site shows that site's documents.
    connect(m_sites, &QComboBox::activated, this, [this] { UpdateData(false); });
}

void CPropPageTxt::OnSetActive()
{
    SerialObject *element = m_view->modelElement();
    // The kind is checked before the cast; any other selection leaves null, which gives empty
    // paths and stops UpdateData early.
    m_pObj = element && element->isKindOf(CDictObj::staticClass())
                 ? static_cast<CDictObj *>(element)
                 : nullptr;
    m_view->noteActivePage(this);
    if (DescriptionServices *services = DescriptionServices::installed()) {
        const QStringList names = services->descriptionNames();
        for (int row = 0; row < Kinds; ++row) {
            // value() yields an empty string past the end of the list, so a short list falls back
            // to the default label.
            const QString name = names.value(row);
            m_labels[size_t(row)]->setText(name.isEmpty() ? QString::fromLatin1(DefaultLabels[row])
                                                          : name);
        }
    }
    fillSites();
    // Filling the combo from code does not emit activated, so the rows are refreshed here, after
    // fillSites has settled which site is chosen.
    UpdateData(false);
}

void CPropPageTxt::fillSites()
{
    m_sites->clear();
    CProjDoc *doc = m_view->projDoc();
    if (!doc)
        return;
    for (const auto &obj : doc->GetObjList()) {
        if (obj->typeId() == TypeId::Site)
            m_sites->addItem(obj->GetName(), obj->id());
    }
    const CObj *current = doc->GetSite();
    const int index = current ? m_sites->findData(current->id()) : -1;
    // The project's current site is preselected if listed, otherwise the first one; with no sites
    // the index is -1 and chosenSite returns null.
    m_sites->setCurrentIndex(index >= 0 ? index : (m_sites->count() > 0 ? 0 : -1));
}

CDictObj *CPropPageTxt::chosenSite() const
{
    CProjDoc *doc = m_view->projDoc();
    if (!doc || m_sites->currentIndex() < 0)
        return nullptr;
    // The combo carries ids, not pointers, so the site is looked up again on each call and an id
    // that is no longer found gives null.
    CObj *site = doc->FindObjInListById(m_sites->currentData().toInt());
    return site && site->isKindOf(CDictObj::staticClass()) ? static_cast<CDictObj *>(site)
                                                           : nullptr;
}

QString CPropPageTxt::documentPath(int row) const
{
    DescriptionServices *services = DescriptionServices::installed();
    CDictObj *site = chosenSite();
    if (!services || !site || !m_pObj)
        return QString();
    return services->descriptionPath(m_view->projDoc(), m_pObj, site, suffixOf(row));
}

bool CPropPageTxt::UpdateData(bool save)
{
    if (save)
        return true;
    // Without an element or a site the rows stay as they were drawn.
    if (!m_pObj || !chosenSite())
        return true;
    CProjDoc *doc = m_view->projDoc();
    for (int row = 0; row < Kinds; ++row) {
        // A new QFileInfo per redraw reads the disk afresh. An empty path, as when no description
        // services are installed, counts as not existing.
        const QFileInfo file(documentPath(row));
        // A read-only project opens what exists and makes nothing.
        m_buttons[size_t(row)]->setEnabled(SiteService::installed()
                                           && (file.exists() || (doc && !doc->IsReadOnly())));
        if (file.exists()) {
            m_states[size_t(row)]->setText(QStringLiteral("Exists"));
            m_times[size_t(row)]->setText(
                QLocale().toString(file.lastModified(), QLocale::ShortFormat));
        } else {
            m_states[size_t(row)]->setText(QStringLiteral("Does not exist!"));
            m_times[size_t(row)]->setText(QStringLiteral("-"));
        }
    }
    return true;
}

void CPropPageTxt::OpenDescription(int row)
{
    CProjDoc *doc = m_view->projDoc();
    // The site the rows show, which need not be the project's current one.
    CDictObj *site = chosenSite();
    SiteService *sites = SiteService::installed();
    const QString path = documentPath(row);
    // An empty path also covers a missing element or missing description services, so m_pObj is
    // set beyond this point.
    if (!doc || !site || !sites || path.isEmpty())
        return;
    // The generation folder is split into its parent and its last part: "out/web" gives root "out"
    // and relative "web". The document itself is passed by file name alone.
    const QFileInfo generated(GetSiteGenFolder(doc, site, 1));
    const QString root = generated.path();
    const QString relative = generated.fileName();
    const QString name = QFileInfo(path).fileName();
    if (QFileInfo::exists(path))
        sites->OpenSiteDocument(doc, site, root, relative, name);
    else if (!doc->IsReadOnly())
        sites->NewSiteFolderOrDocument(doc, root, relative, name, m_pObj);
    // The rows are redrawn after either branch, so that a document just made can show up with its
    // time.
    UpdateData(false);
}
