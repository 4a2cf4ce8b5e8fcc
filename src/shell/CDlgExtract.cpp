/*
 * Asks for a cabinet file and a destination folder and lets OK through only when both exist. The
 * public fields m_source and m_destination carry the values in and out: OnInitDialog copies them
 * into the edits, and OK copies the edits back before checking them. OnOK runs CheckInput, which
 * runs DoDataExchange(true) and then asks about a folder that is already in use. The two browse
 * handlers write their choice to field and edit alike. The unpacking itself is not done here.
 */
#include "CDlgExtract.h"

#include <CFolderPicker.h>
#include <PathUtil.h>

#include <Prompt.h>

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QToolButton *makeBrowse(QWidget *parent, int id, const QString &tip)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QString::number(id));
    button->setIcon(parent->style()->standardIcon(QStyle::SP_DirOpenIcon));
    button->setToolTip(tip);
    return button;
}

// Returns false every time, so that a check can report and fail in one return statement. The focus
// is set before the box opens, so the user is back in the field at fault once it closes.
bool refuse(QLineEdit *edit, const QString &text)
{
    edit->setFocus();
    Prompt::current().messageBox(text, MsgBox::Ok | MsgBox::IconWarning, 0);
    return false;
}
} // namespace

CDlgExtract::CDlgExtract(QWidget *parent) : CDlgGen(IDD, parent)
{
    setWindowTitle(QStringLiteral("Extract data"));
    setObjectName(QString::number(IDD));
    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setObjectName(QString::number(IdSource));
    m_sourceEdit->setMinimumWidth(360);
    m_destinationEdit = new QLineEdit(this);
    m_destinationEdit->setObjectName(QString::number(IdDestination));
    m_browseCabinet = makeBrowse(this, IdBrowseCabinet, QStringLiteral("Select a file"));
    m_browseFolder = makeBrowse(this, IdBrowseFolder, QStringLiteral("Select a folder"));

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Source Cabinet"), this), 0, 0);
    grid->addWidget(m_sourceEdit, 0, 1);
    grid->addWidget(m_browseCabinet, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("Destination Folder"), this), 1, 0);
    grid->addWidget(m_destinationEdit, 1, 1);
    grid->addWidget(m_browseFolder, 1, 2);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgExtract::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_browseCabinet, &QToolButton::clicked, this, &CDlgExtract::OnBrowseCabinet);
    connect(m_browseFolder, &QToolButton::clicked, this, &CDlgExtract::OnBrowseFolder);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

CDlgExtract::~CDlgExtract() = default;

// Values put into m_source and m_destination before the dialog is initialised show up in the edits
// through this call.
bool CDlgExtract::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    DoDataExchange(false);
    return true;
}

bool CDlgExtract::DoDataExchange(bool saveAndValidate)
{
    if (!saveAndValidate) {
        m_sourceEdit->setText(m_source);
        m_destinationEdit->setText(m_destination);
        return true;
    }
    // Both fields are overwritten before any check, so after a refusal they hold the rejected
    // text. Blanks at the ends are dropped from the fields but stay in the edits: " /tmp/a.cab "
    // is checked as "/tmp/a.cab".
    m_source = m_sourceEdit->text().trimmed();
    m_destination = m_destinationEdit->text().trimmed();
    if (m_source.isEmpty())
        return refuse(m_sourceEdit, QStringLiteral("Field is required!"));
    // isFile() is false for a missing path and also for a folder, so both get this message.
    if (!QFileInfo(m_source).isFile())
        return refuse(m_sourceEdit, QStringLiteral("The File does not exist!"));
    if (m_destination.isEmpty())
        return refuse(m_destinationEdit, QStringLiteral("Field is required!"));
    if (!QFileInfo(m_destination).isDir())
        return refuse(m_destinationEdit, QStringLiteral("The Folder does not exist!"));
    return true;
}

bool CDlgExtract::CheckInput()
{
    if (!DoDataExchange(true))
        return false;
    const QStringList entries =
        QDir(m_destination).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    // Names with a leading dot do not count as content: a folder holding only ".directory" raises
    // no question, while one more entry "a.txt" does. Subfolders count as well as files.
    const bool occupied = std::any_of(entries.begin(), entries.end(), [](const QString &name) {
        return !name.startsWith(QLatin1Char('.'));
    });
    // The box opens only for an occupied folder, because the left side is tested first. Closing it
    // with anything but Yes counts as No.
    if (occupied
        && Prompt::current().messageBox(QStringLiteral("There are files present in the "
                                                       "destination-folder; files with the same "
                                                       "name will be overwritten! Continue?"),
                                        MsgBox::YesNo | MsgBox::IconInformation, 0)
               != MsgBox::IdYes)
        return false;
    return true;
}

void CDlgExtract::OnOK()
{
    if (CheckInput())
        accept();
}

void CDlgExtract::OnBrowseCabinet()
{
    QString folder;
    // The picker starts from the text now in the edit, not from m_source, which may be older than
    // what the user typed.
    SplitPath(m_sourceEdit->text(), &folder, nullptr);
    const QString chosen = Prompt::current().openFileName(
        QStringLiteral("Select a file"), folder,
        QStringLiteral("Cabinet files (*.cab *.Cab *.CAB);;All files (*)"));
    // An empty name means that nothing was chosen; field and edit stay as they were.
    if (chosen.isEmpty())
        return;
    m_source = chosen;
    m_sourceEdit->setText(m_source);
}

void CDlgExtract::OnBrowseFolder()
{
    CFolderPicker picker;
    picker.setTitle(QStringLiteral("Select a folder"));
    picker.setPreselectedFolder(m_destinationEdit->text());
    if (!picker.Browse())
        return;
    m_destination = picker.chosenFolder();
    m_destinationEdit->setText(m_destination);
}
