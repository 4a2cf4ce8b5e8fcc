/*
 * Collects a parent folder and a short name for a new project and works out the path of its
 * project file, without creating anything on disk. OnInitDialog proposes the folder and a numbered
 * name, OnBrowse may replace the folder, and OnOK closes the dialog only when CheckInput accepts
 * both. The counter belongs to the caller and is shared through a pointer, so each raise has to be
 * matched by either an accepted dialog or a cancel.
 */
#include "CDlgNewProject.h"

#include <CFolderPicker.h>
#include <NumberedMessages.h>
#include <PathUtil.h>

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDlgNewProject::CDlgNewProject(int *counter, const QString &projectsFolder, QWidget *parent)
    : CDlgGen(IDD, parent), m_counter(counter), m_projectsFolder(projectsFolder)
{
    setWindowTitle(QStringLiteral("New project"));
    setObjectName(QString::number(IDD));

    m_folderEdit = new QLineEdit(this);
    m_folderEdit->setObjectName(QString::number(IdFolder));
    m_folderEdit->setMinimumWidth(360);
    m_nameEdit = new QLineEdit(this);
    m_nameEdit->setObjectName(QString::number(IdName));
    m_browse = new QPushButton(QStringLiteral("&Browse"), this);
    m_browse->setObjectName(QString::number(IdBrowse));
    // Push buttons in a dialog are auto-default unless told otherwise; without this, Enter could
    // trigger Browse instead of OK.
    m_browse->setAutoDefault(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Folder to create the new project in:"), this), 0, 0,
                    1, 2);
    grid->addWidget(m_folderEdit, 1, 0);
    grid->addWidget(m_browse, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("New project short name (used for creation of a "
                                              "new folder):"),
                               this),
                    2, 0, 1, 2);
    grid->addWidget(m_nameEdit, 3, 0, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgNewProject::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &CDlgNewProject::OnCancel);
    connect(m_browse, &QPushButton::clicked, this, &CDlgNewProject::OnBrowse);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CDlgNewProject::~CDlgNewProject() = default;

// Only the emptiness test uses the trimmed name: "   " is refused, "My Project" passes, and "v1.2"
// fails on its dot.
bool CDlgNewProject::IsAllowedName(const QString &name)
{
    if (name.trimmed().isEmpty())
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('/') || c == QLatin1Char('.')
            || c == QChar(0))
            return false;
    }
    return true;
}

bool CDlgNewProject::OnInitDialog()
{
    m_folder = m_projectsFolder;
    // The counter goes up before the name is built, so a counter of 4 proposes "Project5" and
    // stays at 5. With a null counter the name is left blank, and OnCancel has nothing to take
    // back.
    if (m_counter) {
        ++*m_counter;
        m_raised = true;
        m_name = QStringLiteral("Project%1").arg(*m_counter);
    }
    CDlgGen::OnInitDialog();
    m_folderEdit->setText(m_folder);
    m_nameEdit->setText(m_name);
    return true;
}

void CDlgNewProject::OnBrowse()
{
    CFolderPicker picker;
    picker.setTitle(QStringLiteral("Select a folder"));
    picker.setPreselectedFolder(m_folder);
    if (!picker.Browse())
        return;
    m_folder = picker.chosenFolder();
    // Only the folder field changes: a short name typed meanwhile stays.
    m_folderEdit->setText(m_folder);
}

// m_folder and m_name take the typed text even when a check fails, but m_projectPath is set only
// after the last check. The first failing check ends the run, so the user sees one message at a
// time.
bool CDlgNewProject::CheckInput()
{
    m_folder = m_folderEdit->text();
    m_name = m_nameEdit->text();
    if (!QFileInfo(m_folder).isDir()) {
        m_folderEdit->setFocus();
        ShowStatusMessage(QStringLiteral("Folder does not exist!"), true, true);
        return false;
    }
    const QString path = JoinPath(JoinPath(m_folder, m_name), m_name + QStringLiteral(".prj"));
    // The project file is what counts: for name "A", an existing folder "A" without "A.prj" in it
    // does not stop the user.
    if (QFileInfo::exists(path)) {
        m_nameEdit->setFocus();
        ShowStatusMessage(QStringLiteral("The new project already exists! (") + path
                              + QLatin1Char(')'),
                          true, true);
        return false;
    }
    if (!IsAllowedName(m_name)) {
        m_nameEdit->setFocus();
        ShowStatusMessage(QStringLiteral("The new project-name contains characters which are not "
                                         "allowed!"),
                          true, true);
        return false;
    }
    m_projectPath = path;
    return true;
}

void CDlgNewProject::OnOK()
{
    if (CheckInput())
        accept();
}

void CDlgNewProject::OnCancel()
{
    // m_raised makes the lowering happen once, even if OnCancel runs again. Escape arrives here
    // too, through reject().
    if (m_raised && m_counter) {
        --*m_counter;
        m_raised = false;
    }
    // The call must name the base class: this class's own reject() calls OnCancel, so a plain
    // reject() would recurse without end.
    CDlgGen::reject();
}
