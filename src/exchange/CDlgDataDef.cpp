/*
 * Lets the user choose a target database, a folder and script names, then has the create-table and
 * create-view scripts written from the chosen definition. The public fields are the working state
 * and the controls a view of it: UpdateData(true) reads the controls into the fields,
 * UpdateData(false) writes them back. A handler therefore reads first, changes fields and writes
 * last, or text typed in between would be overwritten. The chosen row of the target box is an
 * index into m_targets, whose sequence number decides the extension of the scripts. OnGenerate
 * checks the input and lets the dialog close when generation was done or stopped.
 */
#include "CDlgDataDef.h"

#include "DataDefScript.h"

#include <CFolderPicker.h>
#include <DlgItem.h>
#include <PathUtil.h>
#include <ProgramFolders.h>

#include <Prompt.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {
// Names the widget after its decimal id, so IdFolder becomes the object name "1004", and hands it
// back so that making, naming and storing it fit in one expression.
template <class W>
W *withId(W *widget, int id)
{
    widget->setObjectName(QString::number(id));
    return widget;
}

// A sequence of -1 stands for no row of m_targets at all, as when the list is empty; other values
// come from the chosen definition.
void tellUnknownSequence(int sequence)
{
    Prompt::current().messageBox(
        QStringLiteral("Unknown SequenceNr (%1) found in selected target-file!").arg(sequence),
        MsgBox::Ok, 0);
}

QPushButton *browseButton(QWidget *parent, const QString &text, int id)
{
    auto *button = withId(new QPushButton(text, parent), id);
    // A push button in a dialog is auto-default unless told otherwise and would take the Enter key
    // while it has the focus; with that off, Enter stays with the button box.
    button->setAutoDefault(false);
    return button;
}
} // namespace

// The controls are made here and filled by OnInitDialog. That sets the script names afresh but
// leaves m_folder alone, so the folder set here is the one proposed unless the field is changed
// before DoModal.
CDlgDataDef::CDlgDataDef(QWidget *parent)
    : CDlgGen(IDD, parent), m_folder(ProgramFolders::folder(ProgramFolders::DataFile))
{
    setWindowTitle(QStringLiteral("Export Data definition script"));
    setObjectName(QString::number(IDD));

    auto *note = new QLabel(
        QStringLiteral(
            "This function generates scripts to create a new Kalvenorium-database (for storing "
            "project-data), or to create tables for import and export from and to external "
            "datasources. See instructions that will appear in the message-window."),
        this);
    note->setWordWrap(true);

    auto *what = new QGroupBox(QStringLiteral("Do What?"), this);
    // Radio buttons with the same parent exclude each other, so the group box as parent makes
    // these two one choice. The position in the array is the value of m_choice: 0 for tables, 1
    // for a database.
    m_choices[0] = withId(new QRadioButton(QStringLiteral("Create Import/Export tables"), what),
                          IdChooseTables);
    m_choices[1] = withId(new QRadioButton(QStringLiteral("Create Kalvenorium database"), what),
                          IdChooseDatabase);
    // No generation exists for a database of the program's own.
    m_choices[1]->setEnabled(false);
    auto *whatLayout = new QVBoxLayout(what);
    whatLayout->addWidget(m_choices[0]);
    whatLayout->addWidget(m_choices[1]);

    m_target = withId(new QComboBox(this), IdTarget);
    m_folderEdit = withId(new QLineEdit(this), IdFolder);
    m_folderEdit->setMinimumWidth(320);
    m_creTabEdit = withId(new QLineEdit(this), IdCreTab);
    m_creViewEdit = withId(new QLineEdit(this), IdCreView);
    m_insDataEdit = withId(new QLineEdit(this), IdInsData);
    m_insDataEdit->setEnabled(false);
    m_dropCheck =
        withId(new QCheckBox(QStringLiteral("Include drop-object commands?"), this), IdDrop);
    m_deleteFromCheck =
        withId(new QCheckBox(QStringLiteral("Include delete-from commands?"), this), IdDeleteFrom);

    auto *browseFolder = browseButton(this, QStringLiteral("&Browse..."), IdBrowseFolder);
    auto *browseCreTab = browseButton(this, QStringLiteral("Browse..."), IdBrowseCreTab);
    auto *browseCreView = browseButton(this, QStringLiteral("Browse..."), IdBrowseCreView);
    auto *browseInsData = browseButton(this, QStringLiteral("Browse..."), IdBrowseInsData);
    browseInsData->setEnabled(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Target database"), this), 0, 0);
    grid->addWidget(m_target, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Script destination:"), this), 1, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Folder"), this), 2, 0);
    grid->addWidget(m_folderEdit, 2, 1);
    grid->addWidget(browseFolder, 2, 2);
    grid->addWidget(new QLabel(QStringLiteral("File 'create table'"), this), 3, 0);
    grid->addWidget(m_creTabEdit, 3, 1);
    grid->addWidget(browseCreTab, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("File 'create view'"), this), 4, 0);
    grid->addWidget(m_creViewEdit, 4, 1);
    grid->addWidget(browseCreView, 4, 2);
    grid->addWidget(m_dropCheck, 5, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("File 'insert into'"), this), 6, 0);
    grid->addWidget(m_insDataEdit, 6, 1);
    grid->addWidget(browseInsData, 6, 2);
    grid->addWidget(m_deleteFromCheck, 7, 1, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    // OK leads to OnGenerate and not straight to accept, so that refused input keeps the dialog
    // open.
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgDataDef::OnGenerate);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // activated comes from the user's own choice and not from setCurrentIndex. UpdateData(false)
    // can therefore set the row without running OnTargetSelEndOk, which would put the default
    // names over the user's.
    connect(m_target, &QComboBox::activated, this, &CDlgDataDef::OnTargetSelEndOk);
    connect(browseFolder, &QPushButton::clicked, this, &CDlgDataDef::OnBrowseFolder);
    connect(browseCreTab, &QPushButton::clicked, this, &CDlgDataDef::OnBrowseCreTab);
    connect(browseCreView, &QPushButton::clicked, this, &CDlgDataDef::OnBrowseCreView);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addWidget(what);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CDlgDataDef::~CDlgDataDef() = default;

int CDlgDataDef::Run(QWidget *parent)
{
    CDlgDataDef dialog(parent);
    return dialog.DoModal();
}

bool CDlgDataDef::OnInitDialog()
{
    // Drop commands start switched off whatever the field held, while m_deleteFrom and m_choice
    // keep their values. The UpdateData at the end matters when SetScriptNames stopped at an
    // unknown number, because it then returns before writing the controls.
    m_drop = false;
    FillTargetList();
    CDlgGen::OnInitDialog();
    UpdateData(false);
    return true;
}

bool CDlgDataDef::UpdateData(bool save)
{
    if (save) {
        m_choice = m_choices[1]->isChecked() ? 1 : 0;
        // currentIndex() is -1 for an empty box, so m_targetIndex can be negative from here on;
        // both places that index m_targets with it test the range first.
        m_targetIndex = m_target->currentIndex();
        m_folder = m_folderEdit->text();
        m_creTabName = m_creTabEdit->text();
        m_creViewName = m_creViewEdit->text();
        m_insDataName = m_insDataEdit->text();
        m_drop = m_dropCheck->isChecked();
        m_deleteFrom = m_deleteFromCheck->isChecked();
        return true;
    }
    // Any value but 1 falls back to the first button, which keeps the index within the two
    // elements. Checking one button unchecks the other.
    m_choices[m_choice == 1 ? 1 : 0]->setChecked(true);
    m_target->setCurrentIndex(m_targetIndex);
    m_folderEdit->setText(m_folder);
    m_creTabEdit->setText(m_creTabName);
    m_creViewEdit->setText(m_creViewName);
    m_insDataEdit->setText(m_insDataName);
    m_dropCheck->setChecked(m_drop);
    m_deleteFromCheck->setChecked(m_deleteFrom);
    return true;
}

void CDlgDataDef::FillTargetList()
{
    m_target->clear();
    QStringList errors;
    m_targets = ListDbDefinitions(ProgramFolders::folder(ProgramFolders::Templates), &errors);
    // The errors are told one by one and do not stop the filling: the definitions that did come
    // back are still listed.
    for (const QString &error : errors)
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
    // Box rows and m_targets are filled in the same order, so row i is m_targets[i]. Sorting the
    // box alone would make OnGenerate use another definition than the one shown.
    for (const DbDefinitionEntry &entry : m_targets)
        m_target->addItem(entry.databaseName, entry.sequenceNr);
    // The index has to be set before SetScriptNames, which reads the sequence number through it.
    m_targetIndex = 0;
    SetScriptNames();
}

// Gives the three scripts their default names for the chosen target, replacing names the user
// typed. Sequence 3 gives the extension "bas" and so CreTab.bas, CreView.bas and InsData.bas; 1
// and 2 give "sql".
void CDlgDataDef::SetScriptNames()
{
    const int sequence = m_targetIndex >= 0 && m_targetIndex < int(m_targets.size())
                             ? m_targets[size_t(m_targetIndex)].sequenceNr
                             : -1;
    if (sequence == 1 || sequence == 2) {
        m_extension = QStringLiteral("sql");
    } else if (sequence == 3) {
        m_extension = QStringLiteral("bas");
    } else {
        // An unknown number leaves the names, the extension and the controls as they were.
        tellUnknownSequence(sequence);
        return;
    }
    m_creTabName = QStringLiteral("CreTab.") + m_extension;
    m_creViewName = QStringLiteral("CreView.") + m_extension;
    m_insDataName = QStringLiteral("InsData.") + m_extension;
    UpdateData(false);
}

void CDlgDataDef::OnTargetSelEndOk(int index)
{
    // Keeps a typed folder and the check marks, which the UpdateData(false) in SetScriptNames
    // would otherwise reset to older field values. It also sets m_targetIndex from the box, so the
    // index handed in must be stored after it.
    UpdateData(true);
    m_targetIndex = index;
    SetScriptNames();
}

void CDlgDataDef::OnBrowseFolder()
{
    UpdateData(true);
    CFolderPicker picker;
    picker.setTitle(QStringLiteral("Select a folder"));
    picker.setPreselectedFolder(m_folder);
    // A cancelled picker leaves m_folder alone, and the last line then writes back what was just
    // read.
    if (picker.Browse())
        m_folder = picker.chosenFolder();
    UpdateData(false);
}

// Returns the bare file name and stores its folder in m_folder, which all scripts share: picking
// /data/out/Tab.sql gives "Tab.sql" and moves the view script to /data/out as well. An empty
// result means cancelled, with the folder unchanged. The caller stores the name and calls
// UpdateData(false) to show both.
QString CDlgDataDef::SelectScriptFile(const QString &current)
{
    UpdateData(true);
    const QString filter = QStringLiteral("Scripts (*.%1);;All files (*)").arg(m_extension);
    const QString chosen = Prompt::current().saveFileName(
        QStringLiteral("Select a file"), JoinPath(m_folder, current, QStringLiteral("/")), filter);
    if (chosen.isEmpty())
        return QString();
    const QFileInfo info(chosen);
    m_folder = info.path();
    return info.fileName();
}

void CDlgDataDef::OnBrowseCreTab()
{
    // SelectScriptFile has read all controls into the fields, so m_creTabName already holds the
    // typed name and only a picked one has to replace it.
    const QString name = SelectScriptFile(m_creTabEdit->text());
    if (!name.isEmpty())
        m_creTabName = name;
    UpdateData(false);
}

void CDlgDataDef::OnBrowseCreView()
{
    const QString name = SelectScriptFile(m_creViewEdit->text());
    if (!name.isEmpty())
        m_creViewName = name;
    UpdateData(false);
}

void CDlgDataDef::OnGenerate()
{
    // Each check below returns before GenerateDataDefScripts is called, so refused input writes no
    // script.
    if (!UpdateData(true))
        return;
    if (m_folder.isEmpty()) {
        ShowFieldMsg(this, IdFolder, QString());
        return;
    }
    if (!QFileInfo(m_folder).isDir()) {
        Prompt::current().messageBox(QStringLiteral("The Folder does not exist!"), MsgBox::Ok, 0);
        m_folderEdit->setFocus();
        return;
    }
    if (m_creTabName.isEmpty()) {
        ShowFieldMsg(this, IdCreTab, QString());
        return;
    }
    if (m_creViewName.isEmpty()) {
        ShowFieldMsg(this, IdCreView, QString());
        return;
    }
    // The view script written over the table script would leave only one.
    auto scriptPath = [this](const QString &name) {
        return QDir::cleanPath(
            QFileInfo(JoinPath(m_folder, name, QStringLiteral("/"))).absoluteFilePath());
    };
    // Cleaned absolute paths are compared, so two spellings of one file are caught: in /data,
    // "CreTab.sql" and "./CreTab.sql" both become /data/CreTab.sql.
    if (scriptPath(m_creTabName) == scriptPath(m_creViewName)) {
        Prompt::current().messageBox(
            QStringLiteral("The scripts 'create table' and 'create view' need different names!"),
            MsgBox::Ok, 0);
        m_creViewEdit->setFocus();
        return;
    }
    if (m_choice == 1 && m_insDataName.isEmpty()) {
        ShowFieldMsg(this, IdInsData, QString());
        return;
    }
    // With an empty box the index is -1, which the conversion to size_t below would turn into a
    // huge subscript.
    if (m_targetIndex < 0 || m_targetIndex >= int(m_targets.size())) {
        tellUnknownSequence(-1);
        return;
    }
    DataDefRequest request;
    request.definitionPath = m_targets[size_t(m_targetIndex)].path;
    request.folder = m_folder;
    request.tableScript = m_creTabName;
    request.viewScript = m_creViewName;
    request.dropCommands = m_drop;
    QString error;
    // Done and Stopped both end the dialog; NotStarted and Failed leave it open, so that the input
    // can be changed and OK pressed again.
    switch (GenerateDataDefScripts(request, &error)) {
    case DataDefResult::Done:
    case DataDefResult::Stopped:
        accept();
        return;
    case DataDefResult::NotStarted:
    case DataDefResult::Failed:
        if (!error.isEmpty())
            Prompt::current().messageBox(error, MsgBox::IconError, 0);
        return;
    }
}
