/*
 * Asks for the name and root folder of a new site and makes the folders on disk. Run() is the way
 * in: it initialises the dialog, then either ends at once on the caller's values or goes modal.
 * The public fields carry the state: showFields() copies them into the controls during
 * initialisation and CheckInput() reads them back, so a field set after that does not reach the
 * screen. OnOK() runs CheckInput() before finish(), because finish() works from the fields and
 * sets the folder that siteFolder() returns.
 */
#include "CDlgNewSite.h"

#include <CFolderPicker.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <Prompt.h>
#include <Variant.h>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

// CreateSiteFolders() walks this whole array, so a name listed here becomes a folder under the
// root it makes.
const char *const CDlgNewSite::GenFolderNames[3] = {"html_gen", "xml_gen", "img_gen"};

namespace {
// The labels and the refusals in CheckInput() draw on the same two texts, so a message names the
// field as the screen does.
const QString SiteNameLabel = QStringLiteral("New site name");
const QString NewFolderLabel = QStringLiteral("Name of the new folder");
} // namespace

// An empty newFolderName falls back to the site name: site "Shop" without a folder name proposes
// the folder "Shop". The controls are built without values here; OnInitDialog() fills them.
CDlgNewSite::CDlgNewSite(CProjDoc *doc, const QString &siteName, const QString &folder, bool show,
                         const QString &newFolderName, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_siteName(siteName),
      m_folder(folder),
      m_newFolderName(newFolderName.isEmpty() ? siteName : newFolderName),
      m_show(show),
      m_doc(doc)
{
    setWindowTitle(QStringLiteral("New site"));
    setObjectName(QString::number(IDD));
    m_nameEdit = new QLineEdit(this);
    m_createCheck = new QCheckBox(QStringLiteral("Create new site root-folder"), this);
    m_folderLabel = new QLabel(this);
    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setMinimumWidth(360);
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    // Push buttons in a QDialog are auto-default; without this, Enter could press Browse instead
    // of OK.
    m_browse->setAutoDefault(false);
    m_newFolderEdit = new QLineEdit(this);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(SiteNameLabel, this), 0, 0, 1, 2);
    grid->addWidget(m_nameEdit, 1, 0, 1, 2);
    grid->addWidget(m_createCheck, 2, 0, 1, 2);
    grid->addWidget(m_folderLabel, 3, 0, 1, 2);
    grid->addWidget(m_folderEdit, 4, 0);
    grid->addWidget(m_browse, 4, 1);
    grid->addWidget(new QLabel(NewFolderLabel, this), 5, 0, 1, 2);
    grid->addWidget(m_newFolderEdit, 6, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgNewSite::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_createCheck, &QCheckBox::toggled, this, &CDlgNewSite::OnCreateToggled);
    connect(m_browse, &QPushButton::clicked, this, &CDlgNewSite::OnBrowse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CDlgNewSite::~CDlgNewSite() = default;

bool CDlgNewSite::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // A root that exists already is taken as it is, not made again.
    m_create = !QFileInfo::exists(JoinPath(m_folder, m_newFolderName));
    showFields();
    return true;
}

int CDlgNewSite::Run()
{
    ensureInitialized();
    if (!m_show) {
        finish();
        return QDialog::Accepted;
    }
    return DoModal();
}

void CDlgNewSite::showFields()
{
    m_nameEdit->setText(m_siteName);
    m_folderEdit->setText(m_folder);
    m_newFolderEdit->setText(m_newFolderName);
    {
        // setChecked() emits toggled only on a change, and a new check box starts cleared, so the
        // signal would not come for a cleared flag. It is blocked here and OnCreateToggled() is
        // called directly below, which then runs exactly once for either state.
        const QSignalBlocker block(m_createCheck);
        m_createCheck->setChecked(m_create);
    }
    OnCreateToggled(m_create);
}

void CDlgNewSite::OnCreateToggled(bool create)
{
    m_create = create;
    m_newFolderEdit->setEnabled(create);
    m_folderLabel->setText(create ? QStringLiteral("Folder where the new root-folder should be "
                                                   "created:")
                                  : QStringLiteral("Existing root-folder of the new site:"));
}

void CDlgNewSite::OnBrowse()
{
    CFolderPicker picker;
    picker.setTitle(QStringLiteral("Select a folder"));
    // The picker starts from the text in the edit, which may be newer than m_folder: typing does
    // not update the field until CheckInput().
    picker.setPreselectedFolder(m_folderEdit->text());
    if (!picker.Browse())
        return;
    m_folder = picker.chosenFolder();
    m_folderEdit->setText(m_folder);
}

bool CDlgNewSite::CheckInput()
{
    // The fields are overwritten before the checks, so they hold the trimmed input even after a
    // refusal.
    m_siteName = m_nameEdit->text().trimmed();
    m_create = m_createCheck->isChecked();
    m_folder = m_folderEdit->text().trimmed();
    m_newFolderName = m_newFolderEdit->text().trimmed();
    const auto refuse = [](QLineEdit *edit, uint32_t number, const QString &param) {
        edit->setFocus();
        ShowMsg1(number, Variant::fromString(param));
        return false;
    };
    if (m_siteName.isEmpty())
        return refuse(m_nameEdit, 107, FieldMsgParam(SiteNameLabel));
    if (m_folder.isEmpty())
        return refuse(m_folderEdit, 107, FieldMsgParam(QStringLiteral("Folder")));
    // Needed with and without the create flag: the chosen folder is either the parent of the new
    // root or the root itself, and has to exist in both cases.
    if (!QFileInfo(m_folder).isDir())
        return refuse(m_folderEdit, 110, m_folder);
    if (m_create && m_newFolderName.isEmpty())
        return refuse(m_newFolderEdit, 107, FieldMsgParam(NewFolderLabel));
    return true;
}

void CDlgNewSite::OnOK()
{
    // The order keeps finish() from making folders on input that failed the checks, and accept()
    // from closing the dialog on a folder that could not be made.
    if (CheckInput() && finish())
        accept();
}

bool CDlgNewSite::FinishUnattended()
{
    // OnOK() returns nothing, so the outcome is read from the dialog's result, which becomes
    // Accepted through accept().
    OnOK();
    return result() == QDialog::Accepted;
}

bool CDlgNewSite::finish()
{
    // Without the create flag the chosen folder is the root itself: the text
    // of the disabled new-folder field names nothing that exists.
    m_siteFolder = m_create ? JoinPath(m_folder, m_newFolderName) : m_folder;
    // With folder "Sites" and new name "Shop", the create flag gives the root "Sites/Shop" and
    // makes it; without the flag the root is "Sites", nothing is made and the result is true.
    return !m_create || CreateSiteFolders(m_siteFolder);
}

// Both pointers are input and output and must not be null. They are written only after OK, so a
// cancel leaves the caller's values alone.
bool CDlgNewSite::AskNewSite(CProjDoc *doc, bool show, QString *siteName, QString *folder)
{
    CDlgNewSite dialog(doc, *siteName, *folder, show);
    if (dialog.Run() != QDialog::Accepted)
        return false;
    *siteName = dialog.m_siteName;
    *folder = dialog.siteFolder();
    return true;
}

bool CDlgNewSite::CreateSiteFolders(const QString &root)
{
    QStringList folders{root};
    for (const char *name : GenFolderNames)
        folders.append(JoinPath(root, QLatin1String(name)));
    for (const QString &folder : folders) {
        // Existing folders are passed over, so a second call on a complete site changes nothing
        // and returns true. A plain file of that name is no directory and goes on to mkpath(),
        // which fails on it.
        if (QFileInfo(folder).isDir())
            continue;
        if (!QDir().mkpath(folder)) {
            Prompt::current().messageBox(
                QStringLiteral("Can't create folder %1!").arg(QDir::toNativeSeparators(folder)),
                MsgBox::Ok | MsgBox::IconError, 0);
            // Folders made before the failure stay on disk; a retry skips them.
            return false;
        }
    }
    return true;
}
