#include "SiteExport.h"

#include "AtrMarkup.h"
#include "ExportRun.h"
#include "HtmlText.h"
#include "GeneratedFile.h"
#include "HtmlEditorPages.h"
#include "ObjectLink.h"
#include "ObjectPicture.h"
#include "ObjectXml.h"
#include "SiteFileWriter.h"
#include "SitePaths.h"
#include "RefElement.h"
#include "UserFileLimits.h"

#include <CAtrType.h>
#include <CDictObj.h>
#include <CDictVwObj.h>
#include <CDictVwObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ObjLookups.h>

#include <COutputBar.h>
#include <EscapeReplacements.h>
#include <PathUtil.h>
#include <ProgramFolders.h>
#include <Prompt.h>

#include <BoundedFileRead.h>
#include <SaveFile.h>

#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QSet>

#include <algorithm>
#include <map>
#include <memory>

namespace {

const unsigned CancelledLineId = 8217;

QString exportName(const SiteExportRequest &request)
{
    QString name = request.xml ? QStringLiteral("XML") : QStringLiteral("HTML");
    switch (request.scope) {
    case 1:
        return name + QStringLiteral("-Export of objects in ListView");
    case 2: {
        const CObjType *type = request.selected ? request.selected->type() : nullptr;
        QString typeName = type ? type->GetTypeName(1) : QString();
        if (typeName.isEmpty())
            typeName = QStringLiteral("Diagramrelation");
        return name + QStringLiteral("-Export of selected ") + typeName;
    }
    default:
        return name + QStringLiteral("-Export of all projectdata");
    }
}

// Events run while an export goes on (the bar is drawn, Stop is heard), and
// the export holds the project's objects and shows them as they were when it
// began: the project takes no change until it ends.
class UnchangedWhileExporting
{
public:
    explicit UnchangedWhileExporting(CProjDoc *doc) : m_doc(doc), m_wasBusy(doc->IsBusy())
    {
        m_doc->setBusy(true);
    }
    ~UnchangedWhileExporting() { m_doc->setBusy(m_wasBusy); }
    UnchangedWhileExporting(const UnchangedWhileExporting &) = delete;
    UnchangedWhileExporting &operator=(const UnchangedWhileExporting &) = delete;

private:
    CProjDoc *m_doc;
    bool m_wasBusy;
};

std::vector<CObj *> objectsToExport(const SiteExportRequest &request)
{
    if (request.scope == 2)
        return request.selected ? std::vector<CObj *>{request.selected} : std::vector<CObj *>{};
    std::vector<CObj *> kept;
    const auto keep = [&kept](CObj *obj) {
        if (obj && obj->isKindOf(CDictObj::staticClass()))
            kept.push_back(obj);
    };
    if (request.scope == 1) {
        for (CObj *obj : request.listRows)
            keep(obj);
    } else {
        for (const auto &obj : request.doc->GetObjList())
            keep(obj.get());
    }
    std::vector<CObj *> sorted;
    SortObjList(kept, sorted, true);
    return sorted;
}

// The walk over the objects, in either form; errors end it with their text.
class SiteWriter
{
public:
    SiteWriter(const SiteExportRequest &request, COutputBar *bar)
        : r(request),
          m_bar(bar),
          m_imageFolder(GetSiteGenFolder(request.doc, request.site, 3)),
          m_files(0, request.threads)
    {}
    // False after an error (in error()); stopped() after a stop.
    bool run();
    QString error() const { return m_error; }
    bool stopped() const { return m_stopped; }
    int count() const { return m_count; }

private:
    void line(const QString &text, int type = 0)
    {
        if (m_bar)
            m_bar->AddLine(text, type);
    }
    // A page the user has open in the HTML editor is not written over: the
    // editor would go on showing (and a save there would write back) the
    // page as it was, and the user's work in it would be lost. The bar
    // names it.
    bool openInEditor(const QString &path) const
    {
        return !m_openPages.isEmpty() && m_openPages.contains(CanonicalSitePath(path));
    }
    bool keptOpen(const QString &path)
    {
        if (!openInEditor(path))
            return false;
        line(QStringLiteral("%1 is open in the HTML editor and is not written over: save or "
                            "close it there, then export again to renew it.")
                 .arg(QDir::toNativeSeparators(path)),
             2);
        return true;
    }
    bool fail(const QString &text)
    {
        m_error = text;
        return false;
    }
    ObjectXmlArgs argsFor(const CDictObj *obj)
    {
        ObjectXmlArgs args;
        args.doc = r.doc;
        args.type = obj->type();
        args.obj = obj;
        args.imageFolder = m_imageFolder;
        args.pageFolder = r.outputFolder;
        args.writePicture = true;
        args.site = r.site;
        args.pictures = &m_files;
        args.pageFiles = &m_pageFiles;
        return args;
    }
    bool xmlObject(const CDictObj *obj);
    bool closeGroup();
    bool htmlObject(const CDictObj *obj);
    bool readTemplate(const QString &path, QString *text);
    bool loadTemplate(const CDictObj *obj);
    // The start page is made while the workers finish the last files, and
    // written once they all succeeded: false with the error of either.
    bool makeIndex();
    bool writeIndex();

    const SiteExportRequest &r;
    COutputBar *m_bar;
    QString m_imageFolder;
    QString m_error;
    bool m_stopped = false;
    int m_count = 0;
    const CObjType *m_groupType = nullptr;
    // XML: the open type file and its element.
    std::unique_ptr<SaveFile> m_group;
    QString m_groupPath;
    QString m_groupElement;
    // HTML: the template of the current type and the fields it uses.
    QString m_template;
    AttrList m_fields;
    // The entries of m_fields as the template's pages share them.
    std::shared_ptr<const AttrList> m_pageFields;
    QSet<QString> m_pages;
    // The pages written, in walk order, for the site's index.
    std::vector<std::pair<const CDictObj *, QString>> m_written;
    // The start page made by makeIndex (no path: none to write; open in the
    // editor: the path alone).
    QString m_indexPath;
    QByteArray m_index;
    SiteFileWriter m_files;
    // The files of the site's page folder when the walk began.
    QSet<QString> m_pageFiles;
    // The pages open in the HTML editor, as CanonicalSitePath writes them.
    QSet<QString> m_openPages;
};

bool SiteWriter::closeGroup()
{
    if (!m_group)
        return true;
    m_group->write((QLatin1String("</") + m_groupElement + QLatin1String(">\n")).toUtf8());
    QString reason;
    const bool committed = m_group->commit(&reason);
    m_group.reset();
    if (!committed)
        return fail(QStringLiteral("File ") + m_groupPath + QStringLiteral(": Error: ") + reason);
    return true;
}

bool SiteWriter::xmlObject(const CDictObj *obj)
{
    if (obj->type() != m_groupType) {
        if (!closeGroup())
            return false;
        m_groupType = obj->type();
        const QString code = m_groupType ? m_groupType->m_codeShort : QString();
        m_groupPath = JoinPath(r.outputFolder, SafeFileNamePart(code) + QStringLiteral(".xml"));
        m_groupElement = XmlNameOf((m_groupType ? m_groupType->m_code : QString()).toLower());
        m_group = std::make_unique<SaveFile>(m_groupPath);
        QString reason;
        if (!m_group->open(&reason)) {
            m_group.reset();
            return fail(QStringLiteral("File ") + m_groupPath + QStringLiteral(": Error: ")
                        + reason);
        }
        m_group->write(QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        m_group->write((QLatin1Char('<') + m_groupElement + QLatin1String(">\n")).toUtf8());
    }
    QString element;
    ObjectXmlArgs args = argsFor(obj);
    args.xmlOut = &element;
    args.xml = true;
    const int written = WriteObjectXml(args, &m_error);
    m_group->write(element.toUtf8()); // closed even after a failed picture
    if (!written) {
        closeGroup();
        return fail(
            QStringLiteral("Error in export of %1").arg(obj->GetDisplayName(4))
            + (m_error.isEmpty() ? QString() : QStringLiteral(" (") + m_error + QLatin1Char(')')));
    }
    return true;
}

bool SiteWriter::readTemplate(const QString &path, QString *text)
{
    QByteArray bytes;
    QString error;
    if (ReadFileBounded(path, MaxTemplateBytes, &bytes, &error) != BoundedRead::Whole)
        return fail(error + QStringLiteral("(File: ") + path + QLatin1Char(')'));
    *text = QString::fromUtf8(bytes);
    return true;
}

bool SiteWriter::loadTemplate(const CDictObj *obj)
{
    QString path = r.templatePath;
    if (path.isEmpty()) {
        path = FindSiteTemplate(obj, &m_error);
        if (path.isEmpty())
            return false;
    }
    if (!readTemplate(path, &m_template))
        return false;
    DeleteAttrList(m_fields);
    CollectAtrTagTypes(m_template, m_fields);
    m_pageFields.reset();
    // Only the attributes a page shows are made, and those its own links
    // show when it has them.
    const bool links = FindListAttr(m_fields, QStringLiteral("href1"))
                       || FindListAttr(m_fields, QStringLiteral("href2"));
    if (const CObjType *type = links ? obj->type() : nullptr) {
        for (const CAtrType *atr : type->m_atrTypes) {
            if (atr && FindListAttr(LinkFieldNames(), atr->m_code))
                SetListAttr(m_fields, atr->m_code, QString(), 0, 0, false, false);
        }
    }
    return true;
}

bool SiteWriter::htmlObject(const CDictObj *obj)
{
    if (obj->type() != m_groupType || m_template.isEmpty()) {
        m_groupType = obj->type();
        if (!loadTemplate(obj))
            return false;
    }
    const QString path = !r.pagePath.isEmpty()
                             ? r.pagePath
                             : JoinPath(r.outputFolder, PageBaseName(obj) + QStringLiteral(".htm"));
    if (keptOpen(path)) {
        // Its picture stays too, as the page that shows it has it.
        m_written.emplace_back(obj, path);
        return true;
    }
    ObjectXmlArgs args = argsFor(obj);
    args.fields = &m_fields;
    args.onlyExisting = true;
    args.onlyExistingAttributes = true;
    std::shared_ptr<DeferredPicture> picture;
    args.deferredPicture = &picture;
    QString reason;
    if (!WriteObjectXml(args, &reason)) {
        return fail(
            QStringLiteral("Error in export of %1").arg(obj->GetDisplayName(4))
            + (reason.isEmpty() ? QString() : QStringLiteral(" (") + reason + QLatin1Char(')')));
    }
    if (m_pages.contains(path))
        line(QStringLiteral("Warning: %1 is written over by %2").arg(path, obj->GetDisplayName(4)));
    m_pages.insert(path);
    // The values are all the page needs of the project: the template is
    // filled on the writer's threads. They leave the list empty for the next
    // object.
    if (!m_pageFields || m_pageFields->size() != m_fields.size()) {
        auto fields = std::make_shared<AttrList>(m_fields);
        ClearAttrListValues(*fields);
        m_pageFields = std::move(fields);
    }
    std::vector<QString> values;
    values.reserve(m_fields.size());
    for (AttrListEntry &entry : m_fields)
        values.push_back(std::exchange(entry.value, QString()));
    const AttrListEntry *image =
        picture ? FindListAttr(m_fields, QStringLiteral("dg_image")) : nullptr;
    const size_t imageField = image ? size_t(image - m_fields.data()) : m_fields.size();
    m_files.writePage(m_template, m_pageFields, std::move(values), SiteSpansValues(r.site), path,
                      std::move(picture), imageField);
    m_written.emplace_back(obj, path);
    return true;
}

bool SiteWriter::makeIndex()
{
    QString templatePath;
    if (!FindFileInFolder(ProgramFolders::TemplatesLang, SiteIndexName(), &templatePath))
        return true; // a site without an index template has no index
    const QDir root = QFileInfo(r.outputFolder).dir();
    const QString path = root.filePath(SiteIndexName());
    if (!IsGeneratedSiteIndex(path))
        return true; // the user's own start page stays
    m_indexPath = path;
    if (openInEditor(path))
        return true; // writeIndex names it
    QString page;
    if (!readTemplate(templatePath, &page))
        return false;
    AttrList fields;
    // The project's own name; a project without one by its file's name.
    QString title = r.doc->projectName().trimmed();
    if (title.isEmpty())
        title = QFileInfo(r.doc->GetTitle()).completeBaseName();
    SetListAttr(fields, QStringLiteral("descname"), HtmlEscape(title), 0, 0, true, false);
    SetListAttr(fields, QStringLiteral("siteindex"), SiteIndexList(m_written, root), 0, 0, true,
                false);
    FillAtrTags(nullptr, page, fields, false, r.site, false);
    DeleteAttrList(fields);
    m_index = page.toUtf8();
    return true;
}

bool SiteWriter::writeIndex()
{
    if (m_indexPath.isEmpty() || keptOpen(m_indexPath))
        return true;
    QString reason;
    if (!WriteGeneratedFile(m_indexPath, m_index, &reason))
        return fail(reason + QStringLiteral("(File: ") + m_indexPath + QLatin1Char(')'));
    return true;
}

bool SiteWriter::run()
{
    QDir().mkpath(r.outputFolder);
    if (!m_imageFolder.isEmpty())
        QDir().mkpath(m_imageFolder);
    if (const HtmlEditorPages *editor = HtmlEditorPages::installed()) {
        for (const QString &open : editor->openPaths())
            m_openPages.insert(CanonicalSitePath(open));
    }
    if (r.site) {
        const QStringList files =
            QDir(GetSiteGenFolder(r.doc, r.site, 1)).entryList(QDir::Files | QDir::Hidden);
        m_pageFiles = QSet<QString>(files.begin(), files.end());
    }
    bool ok = true;
    const LinkFieldsMemo links(r.doc, r.site);
    const std::vector<CObj *> objects = objectsToExport(r);
    if (!r.xml) {
        m_written.reserve(objects.size());
        m_pages.reserve(qsizetype(objects.size()));
    }
    for (CObj *item : objects) {
        if (m_bar && m_bar->PollStop()) {
            m_stopped = true;
            break;
        }
        ++m_count;
        const auto *obj = dynamic_cast<const CDictObj *>(item);
        TakeEscapeReplacements();
        if ((obj && !(r.xml ? xmlObject(obj) : htmlObject(obj))) || m_files.failed()) {
            ok = false;
            break;
        }
        if (const int replaced = TakeEscapeReplacements())
            line(UnwritableCharactersLine(obj, replaced,
                                          r.xml ? QStringLiteral("XML") : QStringLiteral("HTML")));
        if (m_count % 25 == 0)
            line(QStringLiteral("Current number of exported objects: %1").arg(m_count));
    }
    // The start page lists the whole site: only an export of all objects
    // through the shipped templates renews it.
    const bool withIndex = ok && !r.xml && r.scope == 0 && r.templatePath.isEmpty() && !m_stopped;
    QString indexError;
    if (withIndex && !makeIndex()) {
        indexError = m_error;
        m_error.clear();
    }
    // The pictures still being written belong to the objects walked; a
    // failure among them is the export's error.
    QString writeError;
    if (!m_files.finish(&writeError) && m_error.isEmpty())
        ok = fail(writeError);
    // An editor view that shows one of the pictures shows the new one.
    if (HtmlEditorPages *editor = HtmlEditorPages::installed();
        editor && !m_files.writtenPictures().isEmpty())
        editor->filesRewritten(m_files.writtenPictures());
    if (!ok)
        return false;
    if (r.xml)
        return closeGroup();
    line(QStringLiteral("Details complete."));
    if (!indexError.isEmpty())
        return fail(indexError);
    return !withIndex || writeIndex();
}

} // namespace

QString SiteIndexName()
{
    return QStringLiteral("index.htm");
}

bool IsGeneratedSiteIndex(const QString &path)
{
    QFile file(path);
    if (!file.exists())
        return true;
    return file.open(QIODevice::ReadOnly) && file.read(4096).contains(SiteIndexMarker);
}

QString SiteIndexList(const std::vector<std::pair<const CDictObj *, QString>> &pages,
                      const QDir &root)
{
    // Diagrams and matrices first, then the other objects, each type under
    // its name in the order the walk met it.
    std::vector<const CObjType *> types;
    std::map<const CObjType *, QString> items;
    for (const auto &[obj, path] : pages) {
        const CObjType *type = obj->type();
        auto [at, added] = items.try_emplace(type);
        if (added)
            types.push_back(type);
        // Appended piece by piece: a large site lists tens of thousands of
        // pages.
        QString &item = at->second;
        item += QLatin1String("<LI><A href=\"");
        item += HtmlEscape(UrlOfPath(root.relativeFilePath(path)));
        item += QLatin1String("\">");
        item += HtmlEscape(obj->GetDisplayName(3));
        item += QLatin1String("</A></LI>\n");
    }
    std::stable_partition(types.begin(), types.end(), [](const CObjType *type) {
        return type && type->isKindOf(CDictVwObjType::staticClass());
    });
    QString list;
    for (const CObjType *type : types) {
        list += QLatin1String("<H2>") + HtmlEscape(type ? type->GetTypeName(1) : QString())
                + QLatin1String("</H2>\n<UL>\n");
        list += items[type];
        list += QLatin1String("</UL>\n");
    }
    return list;
}

QString FindSiteTemplate(const CObj *obj, QString *error)
{
    const CObjType *type = obj ? obj->type() : nullptr;
    const QString own = QStringLiteral("d_")
                        + SafeFileNamePart(type ? type->m_codeShort.toLower() : QString())
                        + QStringLiteral(".htm");
    QString first;
    if (FindFileInFolder(ProgramFolders::TemplatesLang, own, &first))
        return first;
    const bool view = obj && obj->isKindOf(CDictVwObj::staticClass());
    QString second;
    if (FindFileInFolder(ProgramFolders::TemplatesLang,
                         view ? QStringLiteral("d_dia.htm") : QStringLiteral("d_obj.htm"), &second))
        return second;
    if (error)
        *error = QStringLiteral("No template available('") + first + QStringLiteral("' or '")
                 + second + QStringLiteral("')!");
    return QString();
}

int ExportHtmlXml(const SiteExportRequest &request)
{
    if (!request.doc)
        return 0;
    BusyOptions options;
    options.document = request.doc;
    COutputBar *bar = nullptr;
    const bool withBar =
        request.namedSite || !(request.selected && !request.templatePath.isEmpty());
    if (request.namedSite) {
        options.paneOn = false;
        options.logOn = true;
        options.logPath =
            JoinPath(ProgramFolders::folder(ProgramFolders::Temp), QStringLiteral("export.log"));
        options.keepHidden = true;
    }
    const QString name = exportName(request);
    if (withBar) {
        bar = BeginBusyFunction(name, options);
        if (!bar)
            return 0;
        bar->SetCaption(name);
        bar->AddLine(name + QStringLiteral(" is started!"), 0);
        bar->SetRunning();
    }

    SiteWriter writer(request, bar);
    bool ok = false;
    {
        const UnchangedWhileExporting unchanged(request.doc);
        ok = writer.run();
    }
    if (bar) {
        if (!ok)
            bar->AddLine(writer.error(), 0);
        else if (!writer.stopped())
            bar->AddLine(QStringLiteral("%1 objects of userdata exported.").arg(writer.count()), 0);
        if (writer.stopped())
            bar->AddResLine(CancelledLineId, 0);
        bar->AddLine(QStringLiteral("HTML-Export is finished")
                         + (ok ? QString() : QStringLiteral(" with an ERROR!")),
                     0);
        bar->EndBusy();
    } else if (!ok && !writer.error().isEmpty()) {
        Prompt::current().messageBox(writer.error(), MsgBox::IconError, 0);
    }
    return ok ? 1 : 0;
}
