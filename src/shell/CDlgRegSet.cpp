/*
 * Lets the user choose the dictionary, template and project folders and keeps them, with a short
 * history each, in the "Settings" section. CheckFolders settles a value for each folder from the
 * field, the stored setting or a default, and must have run before the combos are filled;
 * OnInitDialog sees to that. On OK, SaveData takes the combo texts into the fields while checking
 * them, and SaveFolderSettings stores the result. The browse handlers share one routine that also
 * goes through SaveData.
 */
#include "CDlgRegSet.h"

#include <PathUtil.h>
#include <ProgramFolders.h>

#include <Prompt.h>
#include <Settings.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace {
// Each folder has its current value under the plain entry name and older ones under the numbered
// names built by historyEntry.
const QString SettingsSection = QStringLiteral("Settings");
const QString EntryDict = QStringLiteral("DirDictDef");
const QString EntryTempl = QStringLiteral("DirAppTempl");
const QString EntryProj = QStringLiteral("DirProjData");

// Entry "DirProjData" and n = 2 give "DirProjData_Folder2". Number 0 is not used, as the newest
// value sits under the plain name.
QString historyEntry(const QString &entry, int n)
{
    return QStringLiteral("%1_Folder%2").arg(entry).arg(n);
}

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

QComboBox *makeCombo(QWidget *parent, int id)
{
    auto *combo = new QComboBox(parent);
    combo->setEditable(true);
    // Typed text does not become a list entry when Enter is pressed; the lists come from the
    // stored history alone.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setObjectName(QString::number(id));
    combo->setMinimumContentsLength(40);
    return combo;
}

QToolButton *makeBrowse(QWidget *parent, int id)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::number(id));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(QStringLiteral("Select a folder"));
    return button;
}
} // namespace

CDlgRegSet::CDlgRegSet(QWidget *parent)
    : CDlgGen(IDD, parent), m_modulePath(QCoreApplication::applicationFilePath())
{
    setWindowTitle(QStringLiteral("Kalvenorium Registry settings"));
    setObjectName(QString::number(IDD));

    m_dictCombo = makeCombo(this, IdDictCombo);
    m_templCombo = makeCombo(this, IdTemplCombo);
    m_projCombo = makeCombo(this, IdProjCombo);
    m_browseDict = makeBrowse(this, IdBrowseDict);
    m_browseTempl = makeBrowse(this, IdBrowseTempl);
    m_browseProj = makeBrowse(this, IdBrowseProj);
    m_note = new QLabel(QStringLiteral("The Dictionary Definition Folder can only be changed when "
                                       "you start Kalvenorium with the Ctrl-key pressed!"),
                        this);
    m_note->setObjectName(QString::number(IdNote));
    m_note->setWordWrap(true);
    m_warningLine = new QLabel(this);
    m_warningLine->setObjectName(QString::number(IdWarning));
    m_warningLine->setWordWrap(true);
    m_warningLine->hide();

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Dictionary Definition Folder"), this), 0, 0);
    grid->addWidget(m_dictCombo, 0, 1);
    grid->addWidget(m_browseDict, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Application Template Folder"), this), 1, 0);
    grid->addWidget(m_templCombo, 1, 1);
    grid->addWidget(m_browseTempl, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Projects Home Folder"), this), 2, 0);
    grid->addWidget(m_projCombo, 2, 1);
    grid->addWidget(m_browseProj, 2, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgRegSet::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browseDict, &QToolButton::clicked, this, &CDlgRegSet::OnBrowseDictFolder);
    connect(m_browseTempl, &QToolButton::clicked, this, &CDlgRegSet::OnBrowseTemplFolder);
    connect(m_browseProj, &QToolButton::clicked, this, &CDlgRegSet::OnBrowseProjFolder);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(m_note);
    layout->addWidget(m_warningLine);
    layout->addWidget(buttons);
}

CDlgRegSet::~CDlgRegSet() = default;

QToolButton *CDlgRegSet::browseButton(int id) const
{
    switch (id) {
    case IdBrowseDict:
        return m_browseDict;
    case IdBrowseTempl:
        return m_browseTempl;
    case IdBrowseProj:
        return m_browseProj;
    default:
        return nullptr;
    }
}

// Returns true when at least one folder is missing, not when all is well. The fields are filled in
// either case, so the dialog can show the faulty path for correction.
bool CDlgRegSet::CheckFolders(QString &warning)
{
    // With an empty module path, m_homeFolder is used as it stands; otherwise it is worked out
    // anew on each call.
    if (!m_modulePath.isEmpty())
        m_homeFolder = ProgramFolders::homeFromModule(m_modulePath);

    const QString home = m_homeFolder;
    // One row per folder. The default is a function, so it is worked out only if neither the field
    // nor the setting gives a value, which matters for the projects folder that may be made on the
    // way.
    struct Item
    {
        QString *field;
        const QString &entry;
        std::function<QString()> defaultValue;
        const char *message;
    };
    const Item items[] = {
        {&m_dictFolder, EntryDict, [&] { return JoinPath(home, QStringLiteral("bin")); },
         "Dictionary Definition folder does not exist!"},
        {&m_templFolder, EntryTempl, [&] { return JoinPath(home, QStringLiteral("Template")); },
         "Application Template folder does not exist!"},
        // An installed program's home is not the user's to write in: the
        // projects then go to the user's own folder, made on first use.
        {&m_projFolder, EntryProj, [&] { return ProgramFolders::defaultProjects(home); },
         "Project Home folder does not exist!"},
    };
    bool failed = false;
    for (const Item &item : items) {
        // A field that already has a value wins over the stored setting.
        if (item.field->isEmpty())
            *item.field = Settings::GetProfileString(SettingsSection, item.entry);
        // A projects folder the user may not write, saved by an older
        // session, is not proposed again.
        if (item.field == &m_projFolder && isFolder(*item.field)
            && !ProgramFolders::isWritableFolder(*item.field))
            item.field->clear();
        // This second test catches both a setting that was never stored and a projects folder
        // cleared just above. With home "/opt/k" the template folder becomes "/opt/k/Template".
        if (item.field->isEmpty())
            *item.field = item.defaultValue();
        if (!isFolder(*item.field)) {
            // Messages are added to what the caller's string already holds, so two missing folders
            // read "...does not exist!; ...does not exist!".
            if (!warning.isEmpty())
                warning += QStringLiteral("; ");
            warning += QLatin1String(item.message);
            failed = true;
        }
    }
    // Keeps OnInitDialog from running the check a second time.
    m_checkDone = true;
    return failed;
}

// Gives at most four folders, newest first. If current is given, it takes the first place and the
// value under the plain entry is not read; empty values are skipped, so the list has no gaps.
QStringList CDlgRegSet::ReadFolderHistory(const QString &entry, const QString &current)
{
    QStringList list;
    const QString first =
        current.isEmpty() ? Settings::GetProfileString(SettingsSection, entry) : current;
    if (!first.isEmpty())
        list.append(first);
    for (int n = 1; n <= 3; ++n) {
        const QString value = Settings::GetProfileString(SettingsSection, historyEntry(entry, n));
        if (!value.isEmpty())
            list.append(value);
    }
    return list;
}

// Folder names are compared with case: on Linux /data/P and /data/p are two
// folders, and a change of case is a change of folder that must be stored.
void CDlgRegSet::WriteFolderSetting(const QString &entry, const QString &value)
{
    // An empty value means "leave this setting alone". OnOK relies on it for the dictionary
    // folder.
    if (value.isEmpty())
        return;
    // The value moves to the front and the rest shift down. With /a stored and /b, /c, /d as
    // history, storing /c gives /c, /a, /b, /d; removing it first keeps it from appearing twice.
    QStringList list = ReadFolderHistory(entry, QString());
    list.removeAll(value);
    list.prepend(value);
    for (int n = 0; n < list.size(); ++n) {
        const QString name = n == 0 ? entry : historyEntry(entry, n);
        // Only entries whose value differs are written, so storing the same folder again writes
        // nothing.
        if (Settings::GetProfileString(SettingsSection, name) != list.at(n))
            Settings::WriteProfileString(SettingsSection, name, list.at(n));
    }
}

void CDlgRegSet::SaveFolderSettings(const QString &dictionary, const QString &templates,
                                    const QString &projects)
{
    WriteFolderSetting(EntryDict, dictionary);
    WriteFolderSetting(EntryTempl, templates);
    WriteFolderSetting(EntryProj, projects);
}

// Only the dictionary folder has to contain a certain file; the other ids pass at once. On success
// message is not touched, which SaveData depends on.
bool CDlgRegSet::CheckFolderContents(int entryId, const QString &folder, QString &message)
{
    if (entryId != StrDirDictDef)
        return true;
    if (QFileInfo(JoinPath(folder, QStringLiteral("Obj.zun"))).isFile())
        return true;
    message = QStringLiteral("The Kalvenorium Dictionary-file (Obj.zun) could not be found in the "
                             "Dictionary Definition Folder!");
    return false;
}

void CDlgRegSet::loadControls()
{
    m_dictCombo->setEditText(m_dictFolder);
    m_templCombo->setEditText(m_templFolder);
    m_projCombo->setEditText(m_projFolder);
}

bool CDlgRegSet::OnInitDialog()
{
    // The fields must have their values before the lists are built, since each field heads its own
    // list.
    if (!m_checkDone)
        CheckFolders(m_warning);
    CDlgGen::OnInitDialog();

    const struct
    {
        QComboBox *combo;
        const QString &entry;
        const QString &field;
    } combos[] = {{m_dictCombo, EntryDict, m_dictFolder},
                  {m_templCombo, EntryTempl, m_templFolder},
                  {m_projCombo, EntryProj, m_projFolder}};
    for (const auto &c : combos) {
        c.combo->clear();
        c.combo->addItems(ReadFolderHistory(c.entry, c.field));
    }
    // Comes after the lists, because clearing and filling a combo also changes its edit text.
    loadControls();

    if (m_dictChangeable) {
        // The note explains why the dictionary folder is locked, so it is hidden when that folder
        // can be changed.
        m_note->hide();
    } else {
        m_dictCombo->setEnabled(false);
        m_browseDict->setEnabled(false);
    }
    if (!m_warning.isEmpty()) {
        m_warningLine->setText(QStringLiteral("Warning: ") + m_warning);
        m_warningLine->show();
    }
    return true;
}

bool CDlgRegSet::SaveData()
{
    const struct
    {
        QComboBox *combo;
        QString *field;
        int entryId;
    } controls[] = {{m_dictCombo, &m_dictFolder, StrDirDictDef},
                    {m_templCombo, &m_templFolder, StrDirAppTempl},
                    {m_projCombo, &m_projFolder, StrDirProjData}};
    // Stops at the first fault. Fields before it have already taken their new text and those after
    // it keep the old: if the template folder is missing, m_dictFolder is updated and m_projFolder
    // is not.
    for (const auto &c : controls) {
        const QString text = c.combo->currentText();
        QString message;
        if (text.isEmpty())
            message = QStringLiteral("Field is required!");
        else if (!isFolder(text))
            message = QStringLiteral("The Folder does not exist!");
        else
            CheckFolderContents(c.entryId, text, message);
        // The message decides, not the result of CheckFolderContents: any text means that a check
        // failed.
        if (!message.isEmpty()) {
            Prompt::current().messageBox(message, MsgBox::Ok | MsgBox::IconWarning, 0);
            c.combo->setFocus();
            return false;
        }
        *c.field = text;
    }
    return true;
}

void CDlgRegSet::OnOK()
{
    if (!SaveData())
        return;
    // Without the right to change it, the dictionary folder is passed as empty, so its stored
    // value and history stay as they are.
    SaveFolderSettings(m_dictChangeable ? m_dictFolder : QString(), m_templFolder, m_projFolder);
    accept();
}

void CDlgRegSet::browse(QComboBox *combo, QString &field)
{
    // The texts are taken over first; a failed check has shown its message
    // and the picker opens all the same.
    SaveData();
    const QString chosen = Prompt::current().folderName(QStringLiteral("Select a folder"), field);
    // No choice leaves the combo texts alone, though the fields may have been updated by SaveData.
    if (chosen.isEmpty())
        return;
    field = chosen;
    combo->setEditText(chosen);
    loadControls();
}

void CDlgRegSet::OnBrowseDictFolder()
{
    browse(m_dictCombo, m_dictFolder);
}
void CDlgRegSet::OnBrowseTemplFolder()
{
    browse(m_templCombo, m_templFolder);
}
void CDlgRegSet::OnBrowseProjFolder()
{
    browse(m_projCombo, m_projFolder);
}
