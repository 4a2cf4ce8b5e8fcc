/*
 * Runs one dialog for both import and export; the command given to Run decides the direction, the
 * formats offered and the fields in use. The members hold the choices and the controls mirror
 * them, with UpdateData moving values either way, so a handler saves first, changes members and
 * shows them last. The row in m_nFormat leads through formatKind() to the kind on which nearly
 * every decision rests. The database connection and the file specification are not kept here but
 * in ExchangeState, and are read from there when needed. OnOK saves the controls and passes a
 * request for the chosen format to the import or export code, and success closes the dialog.
 */
#include "CDlgExp.h"

#include "CDlgDataSource.h"
#include "CDlgFileSpecList.h"
#include "DbExchange.h"
#include "ExchangeColumn.h"
#include "ExchangeState.h"
#include "ImportExternalData.h"
#include "TextExport.h"
#include "XpdlExport.h"
#include "TypeId.h"

#include <CDictObj.h>
#include <CIEFileSpec.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <EditService.h>

#include <CCheckListBoxNot.h>
#include <CFolderPicker.h>
#include <DlgItem.h>
#include <ErrorTexts.h>
#include <PathUtil.h>

#include <OdbcDatabase.h>
#include <Prompt.h>

#include <QComboBox>
#include <QDir>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One row of the format box: kind is stored as the item data that formatKind() reads back, and
// importToo tells whether the row is offered for an import as well.
struct FormatEntry
{
    int kind;
    const char *text;
    bool importToo;
};
// The order matters, because OnInitDialog preselects by row: row 3 of the full list is "HTML
// Documents" for an export, row 0 is "ODBC" for an import.
constexpr FormatEntry Formats[] = {
    {FormatDatabase, "ODBC", true},
    {FormatTextFile, "Own file specification", true},
    {FormatXpdl, "XPDL", false},
    {FormatHtml, "HTML Documents", false},
};

QString notBuiltText()
{
    return QStringLiteral("Not implemented yet!");
}

// What the user reads where an export into a site is chosen ("HTML
// Documents"): what each export replaces, and where own text is kept.
QString siteExportNote()
{
    return QStringLiteral(
        "The object pages in the folder \"html_gen\" (such as FDI00001.htm) are generated: "
        "each export replaces them, and text written into them is lost. Keep your own text in "
        "the object's description pages (\"Edit / Create\" on its Descriptions page, such as "
        "FDI00001_LD.htm), which no export writes over. A page open in the HTML editor is not "
        "written over.");
}
} // namespace

CDlgExp::CDlgExp(QWidget *parent) : CDlgGen(IDD, parent)
{
    buildControls();
}

CDlgExp::~CDlgExp() = default;

void CDlgExp::buildControls()
{
    setWindowTitle(QStringLiteral("Export/Import"));
    auto *layout = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    grid->addWidget(new QLabel(QStringLiteral("Available formats"), this), 0, 0);
    m_formats = new QComboBox(this);
    SetDlgItemId(m_formats, IdFormats);
    grid->addWidget(m_formats, 0, 1, 1, 2);
    // activated and clicked, used here and below, come from the user and not from setCurrentIndex
    // or setChecked, so UpdateData(false) can set the controls without running the handlers again.
    connect(m_formats, &QComboBox::activated, this, [this](int index) { OnFormatChange(index); });

    const int labelIds[4] = {IdP1Label, IdP2Label, IdP3Label, IdP4Label};
    const int editIds[3] = {IdP1Edit, IdP2Edit, IdP3Edit};
    const int browseIds[3] = {IdP1Browse, IdP2Browse, IdP3Browse};
    for (int row = 0; row < 4; ++row) {
        m_labels[row] = new QLabel(this);
        SetDlgItemId(m_labels[row], labelIds[row]);
        grid->addWidget(m_labels[row], row + 1, 0);
        // The fourth row has a label only. Its field is the site box, which is put in grid row 4
        // after the loop.
        if (row == 3)
            break;
        m_edits[row] = new QLineEdit(this);
        SetDlgItemId(m_edits[row], editIds[row]);
        grid->addWidget(m_edits[row], row + 1, 1);
        m_browse[row] = new QPushButton(QStringLiteral("Browse..."), this);
        SetDlgItemId(m_browse[row], browseIds[row]);
        grid->addWidget(m_browse[row], row + 1, 2);
    }
    connect(m_browse[0], &QPushButton::clicked, this, [this] { OnBrowseLocation(); });
    connect(m_browse[1], &QPushButton::clicked, this, [this] { OnBrowseFile(); });
    connect(m_browse[2], &QPushButton::clicked, this, [this] { OnFileSpec(); });
    m_sites = new QComboBox(this);
    SetDlgItemId(m_sites, IdSites);
    grid->addWidget(m_sites, 4, 1, 1, 2);
    auto *siteNote = new QLabel(siteExportNote(), this);
    // UpdateData looks this label up by its object name to show or hide it, so the name must be
    // changed in both places or in neither.
    siteNote->setObjectName(QStringLiteral("siteNote"));
    siteNote->setWordWrap(true);
    grid->addWidget(siteNote, 5, 0, 1, 3);

    // The two kinds of output and the three scopes sit in group boxes of their own because radio
    // buttons exclude each other per parent; with one common parent, picking a scope would clear
    // the kind of output.
    auto *generate = new QGroupBox(this);
    auto *generateLayout = new QVBoxLayout(generate);
    const char *generateTexts[2] = {"Generate HTML", "Generate XML"};
    const int generateIds[2] = {IdGenerateHtml, IdGenerateXml};
    for (int i = 0; i < 2; ++i) {
        m_generate[i] = new QRadioButton(QString::fromLatin1(generateTexts[i]), generate);
        SetDlgItemId(m_generate[i], generateIds[i]);
        generateLayout->addWidget(m_generate[i]);
    }
    connect(m_generate[0], &QRadioButton::clicked, this, [this] { OnGenerateHtml(); });
    connect(m_generate[1], &QRadioButton::clicked, this, [this] { OnGenerateXml(); });
    layout->addWidget(generate);

    auto *scope = new QGroupBox(this);
    auto *scopeLayout = new QVBoxLayout(scope);
    const char *scopeTexts[3] = {"All objects in project", "Objects in ListView",
                                 "Selected object"};
    const int scopeIds[3] = {IdScopeAll, IdScopeList, IdScopeSelected};
    for (int i = 0; i < 3; ++i) {
        m_scopes[i] = new QRadioButton(QString::fromLatin1(scopeTexts[i]), scope);
        SetDlgItemId(m_scopes[i], scopeIds[i]);
        scopeLayout->addWidget(m_scopes[i]);
    }
    layout->addWidget(scope);

    layout->addWidget(new QLabel(QStringLiteral("Import Objecttypes"), this));
    m_lstTypes = new CCheckListBoxNot(this);
    SetDlgItemId(m_lstTypes, IdTypes);
    layout->addWidget(m_lstTypes);
    auto *typeButtons = new QHBoxLayout;
    m_selectAll = new QPushButton(QStringLiteral("Select All"), this);
    SetDlgItemId(m_selectAll, IdSelectAll);
    m_deselectAll = new QPushButton(QStringLiteral("Deselect All"), this);
    SetDlgItemId(m_deselectAll, IdDeselectAll);
    typeButtons->addWidget(m_selectAll);
    typeButtons->addWidget(m_deselectAll);
    layout->addLayout(typeButtons);
    connect(m_selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(); });
    connect(m_deselectAll, &QPushButton::clicked, this, [this] { OnDeselectAll(); });

    m_total = new QLabel(this);
    SetDlgItemId(m_total, IdTotal);
    layout->addWidget(m_total);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

// Can be called again on the same dialog. The document, command and selection must be stored
// before the initialisation, which reads all three, and the result is set back so that an earlier
// OK does not linger.
int CDlgExp::Run(CProjDoc *doc, int command, CObj *selected)
{
    m_pDoc = doc;
    m_nCmd = command;
    m_pSelObj = selected;
    setResult(QDialog::Rejected);
    if (m_baseInitDone)
        OnInitDialog(); // every run starts afresh
    else
        ensureInitialized();
    return runModal(*this);
}

bool CDlgExp::OnInitDialog()
{
    // The box of sites is filled for one kind of output and m_nSiteListKind remembers which, 0 for
    // HTML and 1 for XML. A value of -1 equals neither, so the box is filled anew for this run.
    // This and the list of sites must be ready before FillFormats, which may fill the box.
    m_nSiteListKind = -1;
    m_lstSites.clear();
    if (m_pDoc) {
        for (const auto &obj : m_pDoc->GetObjList()) {
            if (obj->typeId() == TypeId::Site && obj->isKindOf(CDictObj::staticClass()))
                m_lstSites.push_back(obj.get());
        }
    }
    setWindowTitle(isImport() ? QStringLiteral("Import") : QStringLiteral("Export"));
    m_nFormat = isImport() ? 0 : 3;
    FillFormats();
    // The base class is initialised once, on the first run; later runs repeat only the rest of
    // this method.
    if (!m_baseInitDone) {
        CDlgGen::OnInitDialog();
        m_baseInitDone = true;
    }
    // The scope is remembered from run to run, so it can name something that this run does not
    // have. It then falls back to the whole project, which needs neither a list nor a selection.
    if (!hasListView()) {
        m_scopes[1]->setEnabled(false);
        if (m_nScope == ScopeListView)
            m_nScope = ScopeProject;
    }
    if (!selectionIsDictObj()) {
        m_scopes[2]->setEnabled(false);
        if (m_nScope == ScopeSelected)
            m_nScope = ScopeProject;
    }
    UpdateOptions();
    FillObjectTypes(m_nCmd);
    UpdateData(false);
    return true;
}

// False without a document or without an installed EditService, which leaves "Objects in ListView"
// greyed.
bool CDlgExp::hasListView() const
{
    EditService *edit = EditService::installed();
    return m_pDoc && edit && edit->hasListView(m_pDoc);
}

// Gives rows only when the scope is the list view, so the exports can put the result in their
// request whatever the scope; for the other scopes it is empty.
std::vector<CObj *> CDlgExp::listRows() const
{
    EditService *edit = EditService::installed();
    if (m_nScope != ScopeListView || !m_pDoc || !edit)
        return {};
    return edit->listViewRows(m_pDoc);
}

bool CDlgExp::selectionIsDictObj() const
{
    return m_pSelObj && m_pSelObj->isKindOf(CDictObj::staticClass());
}

// Reads the item data of the row in m_nFormat, not of the box's current row, so m_nFormat has to
// be up to date before the call. A row that does not exist has no data and gives 0.
int CDlgExp::formatKind() const
{
    const QVariant data = m_formats->itemData(m_nFormat);
    return data.isValid() ? data.toInt() : 0;
}

void CDlgExp::FillFormats()
{
    m_formats->clear();
    for (const FormatEntry &entry : Formats) {
        if (entry.importToo || !isImport())
            m_formats->addItem(QString::fromLatin1(entry.text), entry.kind);
    }
    // An import offers fewer rows than an export, so a row that no longer exists falls back to the
    // first. The test has to follow the filling, as it uses the new count.
    if (m_nFormat >= m_formats->count())
        m_nFormat = 0;
    ApplyFormatDefaults(formatKind());
    UpdateData(false);
}

// Fills in what a format needs and the user has not given. Folder and file are set only while
// empty, so an earlier choice stays. An export to XPDL proposes "*.xml", while the other cases
// proposed here get "*.txt".
void CDlgExp::ApplyFormatDefaults(int kind)
{
    if (kind == FormatTextFile || kind == FormatXpdl) {
        if (folderOfDirection().isEmpty() && m_pDoc)
            folderOfDirection() = m_pDoc->dataFolder();
        if (fileOfDirection().isEmpty())
            fileOfDirection() = kind == FormatXpdl && !isImport() ? QStringLiteral("*.xml")
                                                                  : QStringLiteral("*.txt");
    } else if (kind == FormatHtml && m_nSiteListKind != m_bXml) {
        // The shown folders depend on the kind of output, so the box is refilled only when it was
        // filled for the other kind or not yet in this run.
        fillSiteBox();
    }
}

// Lists the sites with the folder that the chosen kind of output goes to. Row 0 is the request to
// select and carries 0 as item data; row n is m_lstSites[n - 1] and carries the site's id.
void CDlgExp::fillSiteBox()
{
    // The row to select must be worked out before the box is cleared. A remembered row wins, then
    // the current row of a filled box. With an empty box a single site is preselected as row 1,
    // while none or several leave row 0, so that the user has to choose.
    int select = m_nSiteSel;
    if (select < 0)
        select = m_sites->count() > 0 ? m_sites->currentIndex() : (m_lstSites.size() == 1 ? 1 : 0);
    m_sites->clear();
    m_sites->addItem(QStringLiteral("Select a site!"), 0);
    for (CObj *site : m_lstSites) {
        const QString folder = GetSiteGenFolder(m_pDoc, site, m_bXml ? 2 : 1);
        m_sites->addItem(site->GetDisplayName(1) + QStringLiteral(" (") + folder + QLatin1Char(')'),
                         site->id());
    }
    // A remembered row may lie past the end when sites have gone since: row 3 with two sites left,
    // which makes three rows, gives row 0.
    m_sites->setCurrentIndex(select < m_sites->count() ? select : 0);
    m_nSiteListKind = m_bXml;
}

// Greys the radio buttons that do not apply; it changes no choice and no text. For an export the
// loop first enables all scopes, and the two that need a list view or a selected object are then
// narrowed down, so this order must stay.
void CDlgExp::UpdateOptions()
{
    const int kind = formatKind();
    for (QRadioButton *radio : m_scopes)
        radio->setEnabled(!isImport());
    for (QRadioButton *radio : m_generate)
        radio->setEnabled(!isImport() && kind == FormatHtml);
    if (!isImport()) {
        m_scopes[1]->setEnabled(hasListView());
        m_scopes[2]->setEnabled(selectionIsDictObj());
    }
}

// Rows and m_lstTypePtrs are filled side by side, and runImport takes the type of a ticked row by
// the row number. Adding, removing or sorting rows in one of them alone would import the wrong
// types. For an export both are left empty.
void CDlgExp::FillObjectTypes(int command)
{
    m_lstTypes->clear();
    m_lstTypePtrs.clear();
    if (command != CmdImport)
        return;
    for (CObjType *type : ExchangeTypes(command)) {
        m_lstTypes->addCheckItem(type->GetTypeName(1));
        m_lstTypePtrs.push_back(type);
    }
}

// Saving takes the controls into the members, showing does the reverse and also enables the fields
// that the format uses. kind comes from m_nFormat as it stands on entry, so the fields are saved
// for the format they were shown for.
bool CDlgExp::UpdateData(bool save)
{
    const int kind = formatKind();
    const bool text = kind == FormatTextFile || kind == FormatXpdl;
    if (save) {
        m_nFormat = m_formats->currentIndex();
        m_bXml = m_generate[1]->isChecked() ? 1 : 0;
        // The position of a scope button is its value in m_nScope; when none is checked the former
        // scope stays.
        for (int i = 0; i < 3; ++i) {
            if (m_scopes[i]->isChecked())
                m_nScope = i;
        }
        // The text is taken over only for the two file formats. For a database the first field
        // shows the name of the connection, which must not end up as a folder.
        if (text) {
            folderOfDirection() = m_edits[0]->text();
            fileOfDirection() = m_edits[1]->text();
        }
        // The full paths are derived here and nowhere else in this code: "/data" and "out.txt"
        // give "/data/out.txt". With an empty folder the former path stays, which is why
        // OnFileSpec and the exports test the folder before they use a path.
        if (!m_strSrcFolder.isEmpty())
            m_strSrcPath = JoinPath(m_strSrcFolder, m_strSrcFile, QStringLiteral("/"));
        if (!m_strTgtFolder.isEmpty())
            m_strTgtPath = JoinPath(m_strTgtFolder, m_strTgtFile, QStringLiteral("/"));
        return true;
    }

    m_formats->setCurrentIndex(m_nFormat);
    const bool database = kind == FormatDatabase;
    const bool html = kind == FormatHtml;
    // Labels and values that the format does not set stay empty and are written as such, which
    // clears what the former format left in the fields.
    QString labels[4];
    QString values[3];
    if (database) {
        labels[0] =
            isImport() ? QStringLiteral("Source Connection") : QStringLiteral("Target Connection");
        const OdbcDatabase *db = ExchangeState::currentDatabase();
        values[0] =
            db && db->isOpen() ? db->databaseName() : QStringLiteral("No Database selected");
    } else if (text) {
        labels[0] = isImport() ? QStringLiteral("Source Folder") : QStringLiteral("Target Folder");
        labels[1] = isImport() ? QStringLiteral("Source File") : QStringLiteral("Target File");
        values[0] = folderOfDirection();
        values[1] = fileOfDirection();
        if (kind == FormatTextFile) {
            labels[2] = QStringLiteral("Filespecification");
            const CIEFileSpec *spec = ExchangeState::currentFileSpec();
            values[2] = spec ? spec->m_name : QStringLiteral("No Specification selected");
        }
    } else if (html) {
        labels[3] = QStringLiteral("Target Folder");
    }
    // The first field serves a connection or a folder, the second a file name for both file
    // formats, the third the file specification, which XPDL does without.
    const bool rowOn[3] = {database || text, text, kind == FormatTextFile};
    for (int row = 0; row < 3; ++row) {
        m_labels[row]->setText(labels[row]);
        m_edits[row]->setText(values[row]);
        m_edits[row]->setEnabled(rowOn[row]);
        m_browse[row]->setEnabled(rowOn[row]);
    }
    // A connection and a file specification can be changed only through their Browse buttons, so
    // their names are shown read-only.
    m_edits[0]->setReadOnly(database);
    m_edits[2]->setReadOnly(true);
    m_labels[3]->setText(labels[3]);
    m_sites->setEnabled(html);
    findChild<QLabel *>(QStringLiteral("siteNote"))->setVisible(html);
    m_generate[m_bXml ? 1 : 0]->setChecked(true);
    // Bounded because it is used as an index into three buttons.
    m_scopes[qBound(0, m_nScope, 2)]->setChecked(true);
    // Object types can be picked only for an import from a database, the one case in which
    // runImport reads the ticks.
    const bool typesOn = database && isImport();
    m_lstTypes->setEnabled(typesOn);
    m_selectAll->setEnabled(typesOn);
    m_deselectAll->setEnabled(typesOn);
    // Counts all objects of the project, whatever scope is chosen.
    m_total->setText(QStringLiteral("Total # of objects: %1")
                         .arg(m_pDoc ? qsizetype(m_pDoc->GetObjList().size()) : 0));
    return true;
}

void CDlgExp::OnFormatChange(int index)
{
    if (index < 0 || index >= m_formats->count())
        return;
    // Must be set first, as formatKind() and with it all the calls below depend on it.
    m_nFormat = index;
    ApplyFormatDefaults(formatKind());
    FillObjectTypes(m_nCmd);
    UpdateData(false);
    UpdateOptions();
}

void CDlgExp::OnGenerateHtml()
{
    setGenerate(0);
}

void CDlgExp::OnGenerateXml()
{
    setGenerate(1);
}

// Switches the kind of output while keeping the site. With the site in row 2 and a change from
// HTML to XML, m_nSiteSel becomes 2, the box is refilled with the XML folders, and row 2 is
// selected again. UpdateData(true) sets m_bXml from the buttons, so the value handed in has to be
// stored after it.
void CDlgExp::setGenerate(int xml)
{
    UpdateData(true);
    m_bXml = xml;
    m_nSiteSel = m_sites->currentIndex();
    ApplyFormatDefaults(formatKind()); // the site box shows the other output folders
    UpdateOptions();
    UpdateData(false);
}

void CDlgExp::OnSelectAll()
{
    for (int row = 0; row < m_lstTypes->count(); ++row)
        m_lstTypes->SetCheck(row, true);
}

void CDlgExp::OnDeselectAll()
{
    for (int row = 0; row < m_lstTypes->count(); ++row)
        m_lstTypes->SetCheck(row, false);
}

void CDlgExp::OnBrowseLocation()
{
    // Saves a file name typed since the last update, which the UpdateData(false) at the end would
    // otherwise replace with the older one.
    UpdateData(true);
    const int kind = formatKind();
    if (kind == FormatTextFile || kind == FormatXpdl) {
        CFolderPicker picker;
        picker.setTitle(QStringLiteral("Select a folder"));
        picker.setPreselectedFolder(folderOfDirection());
        if (picker.Browse())
            folderOfDirection() = picker.chosenFolder();
    } else if (kind == FormatDatabase) {
        // A new choice replaces the current connection only when it opens.
        if (std::unique_ptr<OdbcDatabase> db = CDlgDataSource::Choose(this))
            ExchangeState::setCurrentDatabase(std::move(db));
    }
    UpdateData(false);
}

// Picks folder and file in one go. An import asks for a file to open, an export for a name to save
// to, which may be new.
void CDlgExp::OnBrowseFile()
{
    UpdateData(true);
    const bool xml = formatKind() == FormatXpdl;
    const QString filter =
        (xml ? QStringLiteral("XML files (*.xml)") : QStringLiteral("Text files (*.txt)"))
        + QStringLiteral(";;All files (*.*)");
    const QString start = JoinPath(folderOfDirection(), fileOfDirection(), QStringLiteral("/"));
    Prompt &prompt = Prompt::current();
    const QString chosen =
        isImport() ? prompt.openFileName(QStringLiteral("Select a file"), start, filter)
                   : prompt.saveFileName(QStringLiteral("Select a file"), start, filter);
    // The choice is split over the two fields: /data/out/objects.txt gives the file "objects.txt"
    // and the folder "/data/out". The full path follows at the next UpdateData(true), which OnOK
    // calls first. A cancelled choice changes nothing.
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        fileOfDirection() = info.fileName();
        folderOfDirection() = info.path();
    }
    UpdateData(false);
}

// Opens the list of file specifications, but only once a folder and a file are given, and for an
// import only when the file can be read.
void CDlgExp::OnFileSpec()
{
    UpdateData(true);
    if (folderOfDirection().isEmpty()) {
        ShowFieldMsg(this, IdP1Edit,
                     isImport() ? QStringLiteral("Source Folder")
                                : QStringLiteral("Target Folder"));
        return;
    }
    if (fileOfDirection().isEmpty()) {
        ShowFieldMsg(this, IdP2Edit,
                     isImport() ? QStringLiteral("Source File") : QStringLiteral("Target File"));
        return;
    }
    if (isImport()) {
        // Opened just as a test; the file is closed again when the block ends.
        QFile file(m_strSrcPath);
        if (!file.open(QIODevice::ReadOnly)) {
            Prompt::current().messageBox(GetLastErrorText() + QStringLiteral(" (") + m_strSrcPath
                                             + QLatin1Char(')'),
                                         MsgBox::IconError, 0);
            return;
        }
    }
    // The list dialog is made on first use and kept for later calls.
    if (!m_pDlgSpecList)
        m_pDlgSpecList = std::make_unique<CDlgFileSpecList>(this);
    m_pDlgSpecList->Run();
    // Reads the current file specification from ExchangeState again, so the third field shows the
    // one in force after the list has closed.
    UpdateData(false);
}

void CDlgExp::OnOK()
{
    if (!UpdateData(true))
        return;
    // Asked after UpdateData(true), which may have changed m_nFormat.
    const int kind = formatKind();
    if (isImport())
        runImport(kind);
    else
        runExport(kind);
}

// Hands over only what the format uses: the ticked types for a database, the folder, file and
// specification for a text file. The dialog closes on a result other than 0 and stays open
// otherwise.
void CDlgExp::runImport(int kind)
{
    ImportRequest request;
    request.doc = m_pDoc;
    request.dialog = this;
    request.format = kind;
    if (kind == FormatDatabase) {
        for (int row = 0; row < m_lstTypes->count(); ++row) {
            if (m_lstTypes->GetCheck(row))
                request.types.push_back(m_lstTypePtrs[size_t(row)]);
        }
    } else if (kind == FormatTextFile) {
        request.folder = m_strSrcFolder;
        request.fileName = m_strSrcFile;
        request.spec = ExchangeState::currentFileSpec();
    }
    // Switched off for the length of the import and on again whatever the result. A return added
    // between the two calls would leave it off for the document.
    if (m_pDoc)
        m_pDoc->SetSyncProps(false);
    const int result = ImportExternalData(request);
    if (m_pDoc)
        m_pDoc->SetSyncProps(true);
    if (result)
        accept();
}

void CDlgExp::runExport(int kind)
{
    if (kind == FormatDatabase) {
        // The request carries the scope together with the selected object and the list rows.
        // listRows() is empty unless the scope is the list view.
        DbExportRequest request;
        request.doc = m_pDoc;
        request.dialog = this;
        request.scope = m_nScope;
        request.selected = m_pSelObj;
        request.listRows = listRows();
        // A failure keeps the dialog open beside its log.
        if (ExportToDbTables(request))
            accept();
        // Shows the connection again as ExchangeState has it after the export, whether that
        // succeeded or not.
        UpdateData(false);
        return;
    }
    if (kind == FormatHtml) {
        runSiteExport();
        return;
    }
    // From here on only the two file formats remain, and they share the tests of folder and file
    // below. Any other kind gets a message and leaves the dialog open.
    if (kind != FormatTextFile && kind != FormatXpdl) {
        Prompt::current().messageBox(notBuiltText(), MsgBox::Ok, 0);
        return;
    }
    if (m_strTgtFolder.isEmpty()) {
        ShowFieldMsg(this, IdP1Edit, QStringLiteral("Target Folder"));
        return;
    }
    if (m_strTgtFile.isEmpty()) {
        ShowFieldMsg(this, IdP2Edit, QStringLiteral("Target File"));
        return;
    }
    // The project's data-file folder, proposed for these exports, is made
    // when the project has none yet.
    if (m_pDoc && m_strTgtFolder == m_pDoc->dataFolder())
        QDir().mkpath(m_strTgtFolder);
    // XPDL leaves here because it needs no file specification; the test below would refuse it
    // without reason.
    if (kind == FormatXpdl) {
        runXpdlExport();
        return;
    }
    // Everything is checked before the target is touched.
    const CIEFileSpec *spec = ExchangeState::currentFileSpec();
    if (!spec) {
        ShowFieldMsg(this, IdP3Edit, QStringLiteral("Filespecification"));
        return;
    }
    TextExportRequest request;
    request.doc = m_pDoc;
    request.spec = spec;
    // Current at this point: OnOK has called UpdateData(true), and the folder was tested above, so
    // the path was joined from the fields just read.
    request.path = m_strTgtPath;
    request.scope = m_nScope;
    request.selected = m_pSelObj;
    request.listRows = listRows();
    QString error;
    if (ExportTextFile(request, &error)) {
        accept();
        return;
    }
    // A failed export leaves the dialog open; without an error text it does so with no message
    // here.
    if (!error.isEmpty())
        Prompt::current().messageBox(error + QStringLiteral(" (") + m_strTgtPath + QLatin1Char(')'),
                                     MsgBox::IconError, 0);
}

// Called by runExport after its tests, so folder and file are known to be given and m_strTgtPath
// matches them. Closing and staying open follow the same rule as for a text file, but the error
// text is shown without the path added.
void CDlgExp::runXpdlExport()
{
    XpdlExportRequest request;
    request.doc = m_pDoc;
    request.path = m_strTgtPath;
    request.scope = m_nScope;
    request.selected = m_pSelObj;
    request.listRows = listRows();
    QString error;
    if (ExportXpdl(request, &error)) {
        accept();
        return;
    }
    if (!error.isEmpty())
        Prompt::current().messageBox(error, MsgBox::IconError, 0);
}
