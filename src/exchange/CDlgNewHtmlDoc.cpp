/*
 * Asks for the name and basis of a new HTML page and writes the file. OnInitDialog proposes a name
 * and lists the templates that suit the object; OnOK checks name, basis and location in that
 * order, and createPage then makes the page. It first tries to have the site export fill in the
 * template through generatePage, and otherwise writes a copy of the basis or an empty page. The
 * dialog closes only once the file has been written; until then each failure shows a message and
 * leaves the fields for another try.
 */
#include "CDlgNewHtmlDoc.h"

#include "HtmlDocument.h"
#include "HtmlGenerator.h"
#include "SaveHtmlFile.h"
#include "SiteExport.h"
#include "SitePaths.h"
#include "UserFileLimits.h"

#include <CDictObj.h>
#include <CObjType.h>
#include <CProjDoc.h>

#include <BoundedFileRead.h>
#include <DlgItem.h>
#include <FileUtil.h>
#include <PathUtil.h>
#include <ProgramFolders.h>
#include <StringTable.h>

#include <Prompt.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr unsigned IdsEmptyDocument = 8253;

// This text is also a marker: OnOK takes the basis as empty when the box holds exactly this
// string, so the list entry and the comparison must both come from here.
QString emptyDocumentText()
{
    const QString text = StringTable::lookup(IdsEmptyDocument);
    return text.isEmpty() ? QStringLiteral("Empty Document") : text;
}

// The one-line page made when no "empty.htm" is there.
QByteArray skeletonPage()
{
    return QByteArrayLiteral("<HTML xmlns:zun><HEAD><META content=\"Kalvenorium v")
           + VersionToString(KALV_VERSION_NUMBER).toLatin1()
           + QByteArrayLiteral("\" name=GENERATOR></HEAD><BODY></BODY></HTML>");
}

QPushButton *browseButton(int id, QWidget *parent)
{
    auto *button = new QPushButton(QStringLiteral("&Browse"), parent);
    SetDlgItemId(button, id);
    return button;
}
} // namespace

CDlgNewHtmlDoc::CDlgNewHtmlDoc(CProjDoc *doc, const QString &root, const QString &relative,
                               const QString &proposedName, CDictObj *obj,
                               const QString &templatePrefix, QWidget *parent)
    : CDlgGen(IDD, parent),
      m_doc(doc),
      m_folder(JoinPath(root, relative)),
      m_proposed(proposedName),
      m_obj(obj),
      m_prefix(templatePrefix)
{
    setWindowTitle(QStringLiteral("New HTML document"));
    m_edit = new QLineEdit(this);
    SetDlgItemId(m_edit, IdDocument);
    m_browseDocument = browseButton(IdBrowseDocument, this);
    m_basis = new QComboBox(this);
    // Editable, so a template path can also be typed; OnOK therefore checks that the file exists.
    m_basis->setEditable(true);
    SetDlgItemId(m_basis, IdBasis);
    QPushButton *browseBasis = browseButton(IdBrowseBasis, this);
    connect(m_browseDocument, &QPushButton::clicked, this, &CDlgNewHtmlDoc::OnBrowseDocument);
    connect(browseBasis, &QPushButton::clicked, this, &CDlgNewHtmlDoc::OnBrowseBasis);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    addHelpButton(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CDlgNewHtmlDoc::OnOK);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *docRow = new QHBoxLayout;
    docRow->addWidget(m_edit);
    docRow->addWidget(m_browseDocument);
    auto *basisRow = new QHBoxLayout;
    basisRow->addWidget(m_basis);
    basisRow->addWidget(browseBasis);
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("New HTML document name"), docRow);
    form->addRow(QStringLiteral("Basis for new document"), basisRow);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

QString CDlgNewHtmlDoc::ProposedName(const QString &folder)
{
    QString name;
    // Takes the first free name: with Doc1.htm and Doc2.htm present the result is Doc3.htm. If all
    // hundred are taken, the last one, Doc100.htm, is returned although it exists, and OnOK then
    // refuses it until the user changes it.
    for (int n = 1; n <= 100; ++n) {
        name = QStringLiteral("Doc%1.htm").arg(n);
        if (!QFileInfo::exists(JoinPath(folder, name)))
            break;
    }
    return JoinPath(folder, name);
}

bool CDlgNewHtmlDoc::OnInitDialog()
{
    CDlgGen::OnInitDialog();
    // A name given by the caller is fixed: the field is read-only and browsing is off. OnOK also
    // uses the read-only state to tell this case apart.
    if (!m_proposed.isEmpty()) {
        m_edit->setText(QDir::isAbsolutePath(m_proposed) ? m_proposed
                                                         : JoinPath(m_folder, m_proposed));
        m_edit->setReadOnly(true);
        m_browseDocument->setEnabled(false);
    } else {
        m_edit->setText(ProposedName(m_folder));
    }
    // The page templates "<prefix>_<code>.htm": the object's own type first,
    // then those for any object ("OBJ").
    m_basis->addItem(emptyDocumentText());
    const QString folder = ProgramFolders::folder(ProgramFolders::TemplatesLang);
    const QStringList names =
        QDir(folder).entryList({m_prefix + QStringLiteral("_*.htm")}, QDir::Files, QDir::Name);
    const QString own = m_obj && m_obj->type() ? m_obj->type()->m_codeShort.toUpper() : QString();
    int ownIndex = -1;
    int anyIndex = -1;
    for (const QString &name : names) {
        // Skips the prefix and the underscore and takes three characters: with the prefix "Page",
        // "Page_obj.htm" gives mid(5, 3), "obj", compared as "OBJ".
        const QString code = name.mid(m_prefix.size() + 1, 3).toUpper();
        // With an object, templates for other types are left out; without one, every template with
        // the prefix is listed.
        if (m_obj && code != QLatin1String("OBJ") && code != own)
            continue;
        m_basis->addItem(JoinPath(folder, name));
        // Only the first match counts, which is the first by name, as entryList sorted them.
        if (ownIndex < 0 && m_obj && code == own)
            ownIndex = m_basis->count() - 1;
        if (anyIndex < 0 && code == QLatin1String("OBJ"))
            anyIndex = m_basis->count() - 1;
    }
    // The list itself stays in name order; the preference is applied here. With the empty entry at
    // 0, an "OBJ" template at 1 and the type's own at 2, the preset is 2. The plain 1 is reached
    // only without an object, since with one each listed template sets one of the two indexes.
    const int preset = ownIndex >= 0          ? ownIndex
                       : anyIndex >= 0        ? anyIndex
                       : m_basis->count() > 1 ? 1
                                              : 0;
    m_basis->setCurrentIndex(preset);
    return true;
}

void CDlgNewHtmlDoc::OnBrowseDocument()
{
    const QString chosen = Prompt::current().saveFileName(
        QStringLiteral("Choose Folder and Supply a filename"), m_edit->text(),
        QStringLiteral("HTML files (*.htm);;All files (*)"));
    if (chosen.isEmpty())
        return;
    // Adds the extension only when there is none: "Intro" becomes "Intro.htm", while "Intro.html"
    // and "v1.2" stay as they are.
    m_edit->setText(QFileInfo(chosen).suffix().isEmpty() ? chosen + QStringLiteral(".htm")
                                                         : chosen);
}

void CDlgNewHtmlDoc::OnBrowseBasis()
{
    const QString chosen =
        Prompt::current().openFileName(QStringLiteral("Choose Folder and Supply a filename"),
                                       ProgramFolders::folder(ProgramFolders::Templates),
                                       QStringLiteral("HTML files (*.htm);;All files (*)"));
    if (chosen.isEmpty())
        return;
    // OnOK reads the box's current text, so the chosen file has to become the current entry.
    m_basis->addItem(chosen);
    m_basis->setCurrentIndex(m_basis->count() - 1);
}

void CDlgNewHtmlDoc::OnOK()
{
    // createPage derives its target from the field by the same steps; both must stay alike, or the
    // path checked here would differ from the one written.
    const QString document = QDir::cleanPath(m_edit->text().trimmed());
    const QString basis = m_basis->currentText().trimmed();
    const bool empty = basis == emptyDocumentText();
    // A fixed name is not tested here, as the user could not change it; for that case the refusal
    // comes from createPage when it opens the file.
    if (!m_edit->isReadOnly() && QFileInfo::exists(document)) {
        Prompt::current().messageBox(QStringLiteral("%1\nThe file already exists.").arg(document),
                                     MsgBox::IconWarning, 0);
        return;
    }
    if (!empty && !QFileInfo(basis).isFile()) {
        Prompt::current().messageBox(QStringLiteral("%1\nFile not found.").arg(basis),
                                     MsgBox::IconWarning, 0);
        return;
    }
    const QString folder = QFileInfo(document).path();
    m_site = FindSiteOfPath(m_doc, folder);
    // Outside a site only the templates folder is accepted, and m_site is then null.
    if (!m_site && !PathIsWithin(folder, ProgramFolders::folder(ProgramFolders::Templates))) {
        Prompt::current().messageBox(
            QStringLiteral(
                "This new document could not be placed in a site. Choose the location of "
                "the new document in an existing site, or create a new site!"),
            MsgBox::IconWarning, 0);
        return;
    }
    // An empty string stands for the empty document. createPage reports its own errors, so nothing
    // is shown here, and m_document is set only after it succeeds.
    if (!createPage(empty ? QString() : basis))
        return;
    m_document = document;
    accept();
}

bool CDlgNewHtmlDoc::generatePage(const QString &basis, const QString &target)
{
    CDictObj *site = FindSiteOfPath(m_doc, QFileInfo(target).path());
    // False means "not generated" and is no error: the caller goes on to copy. An existing target
    // is turned down before the export could write to it.
    if (basis.isEmpty() || !m_obj || !site || QFileInfo::exists(target))
        return false;
    SiteExportRequest request;
    request.doc = m_doc;
    request.site = site;
    request.scope = 2;
    request.selected = m_obj;
    request.outputFolder = QFileInfo(target).path();
    request.templatePath = basis;
    request.pagePath = target;
    // The export's result alone is not enough; the page must also be on disk, or createPage falls
    // back to the copy.
    return ExportHtmlXml(request) == 1 && QFileInfo::exists(target);
}

bool CDlgNewHtmlDoc::createPage(const QString &basis)
{
    const QString target = QDir::cleanPath(m_edit->text().trimmed());
    // A template for the page's object is filled in for it; the copy below
    // is what is left when that cannot be done.
    if (generatePage(basis, target))
        return true;
    QString source = basis;
    if (source.isEmpty()) {
        // The language's own "empty.htm" comes before the general one. With neither, source stays
        // empty and the built-in skeleton is used.
        const bool found =
            FindFileInFolder(ProgramFolders::TemplatesLang, QStringLiteral("empty.htm"), &source)
            || FindFileInFolder(ProgramFolders::Templates, QStringLiteral("empty.htm"), &source);
        if (!found)
            source.clear();
    }
    QByteArray bytes = skeletonPage();
    if (!source.isEmpty()) {
        QString error;
        // Anything short of a whole read within MaxTemplateBytes stops here, before the target is
        // created, so a truncated template does not become a page.
        if (ReadFileBounded(source, MaxTemplateBytes, &bytes, &error) != BoundedRead::Whole) {
            Prompt::current().messageBox(
                QStringLiteral("Error filecopy: from %1 to %2: %3").arg(source, target, error),
                MsgBox::IconError, 0);
            return false;
        }
    }
    // The page says which program made it, in this version.
    if (std::unique_ptr<HtmlDocument> page = HtmlDocument::fromBytes(bytes)) {
        UpdateGenerator(*page, SiteRootOf(m_doc, FindSiteOfPath(m_doc, target)),
                        QFileInfo(target).path(), FindSiteOfPath(m_doc, target) != nullptr);
        bytes = page->toBytes();
    }
    QFile out(target);
    // Returns false so that callers can return its result directly. It reads the error text of out
    // at the moment of the call.
    const auto failed = [&] {
        Prompt::current().messageBox(
            QStringLiteral("Error filecopy: from %1 to %2: %3")
                .arg(source.isEmpty() ? emptyDocumentText() : source, target, out.errorString()),
            MsgBox::IconError, 0);
        return false;
    };
    // Never over a file that is there: NewOnly refuses it.
    if (!QDir().mkpath(QFileInfo(target).path())
        || !out.open(QIODevice::NewOnly | QIODevice::WriteOnly))
        return failed();
    // write may only fill a buffer, so a full disk can show up as late as flush; both have to
    // succeed.
    if (out.write(bytes) != bytes.size() || !out.flush()) {
        // The message comes before remove, which can reset the error text. The partial file must
        // go, or NewOnly would refuse the next attempt with the same name.
        failed();
        out.remove();
        return false;
    }
    return true;
}
