// The project document's life beside its file: a new project made on disk,
// the question before closing, and the title with its marks.

#include "CProjDoc.h"

#include "ProjViewClient.h"
#include "ProjectServices.h"
#include "CUndoInfo.h"

#include "COutputBar.h"
#include "ErrorTexts.h"
#include "PathUtil.h"

#include "DocManager.h"
#include "DocTemplate.h"
#include "Prompt.h"
#include "View.h"

#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace {
const QString ChangeMark = QStringLiteral(" *");
const QString ReadOnlyMark = QStringLiteral(" (Read Only)");

// Creates the folder when missing; the system's reason and the folder on failure.
bool makeFolder(const QString &folder, QString *errorMessage)
{
    if (QFileInfo(folder).isDir())
        return true;
    const QByteArray native = QFile::encodeName(folder);
    // mkpath for the parents; the folder itself once more for errno's reason.
    QDir().mkpath(QFileInfo(folder).absolutePath());
    if (::mkdir(native.constData(), 0777) == 0 || (errno == EEXIST && QFileInfo(folder).isDir()))
        return true;
    if (errorMessage)
        *errorMessage = GetLastErrorText() + QStringLiteral(" (") + folder + QLatin1Char(')');
    return false;
}

// A short name must stay one folder and one file name below the chosen folder.
bool isSafeName(const QString &name)
{
    return !name.isEmpty() && name != QLatin1String("..") && !name.contains(QLatin1Char('/'))
           && !name.contains(QLatin1Char('\\')) && !name.contains(QChar(u'\0'));
}
} // namespace

QString CProjDoc::NewProjectPath(const QString &folder, const QString &name)
{
    return JoinPath(folder, name + QStringLiteral(".prj"));
}

bool CProjDoc::CreateNewProject(const QString &folder, const QString &name, QString *errorMessage)
{
    if (!isSafeName(name)) {
        if (errorMessage)
            *errorMessage = QStringLiteral("The new project-name contains characters which are "
                                           "not allowed!");
        return false;
    }
    const QString path = NewProjectPath(folder, name);
    if (QFileInfo::exists(path)) {
        if (errorMessage)
            *errorMessage =
                QStringLiteral("Project-file '") + path + QStringLiteral("' already exists!");
        return false;
    }
    if (!OnNewDocument()) {
        if (errorMessage)
            errorMessage->clear();
        return false;
    }
    // The project is called what the user called it, unless the dictionary
    // gives every new project a name.
    if (m_name.isEmpty())
        m_name = name;
    // A project folder made here holds nothing but what this call puts in
    // it, so a creation that fails takes it away again: no half project is
    // left behind to be opened later.
    // The same holds for the data and sites folders made in a folder that
    // was there before.
    SetDataFolders(folder);
    QStringList made;
    for (const QString &path : {folder, m_dataFolder, m_sitesFolder}) {
        if (!QFileInfo::exists(path))
            made.append(path);
    }
    const auto fail = [&] {
        for (const QString &path : made)
            QDir(path).removeRecursively();
        DeleteContents();
        return false;
    };
    m_lastSiteFolder.clear();
    if (!makeFolder(folder, errorMessage) || !makeFolder(m_dataFolder, errorMessage)
        || !makeFolder(m_sitesFolder, errorMessage))
        return fail();
    // Every project has its site from the start; the user names it and picks
    // its folder (cancelling there cancels the new project).
    if (!NewObjectOfKind(CmdNewSite, false)) {
        if (errorMessage)
            errorMessage->clear();
        return fail();
    }
    if (!OnSaveDocument(path, errorMessage))
        return fail();
    return true;
}

bool CProjDoc::IsPathOpenElsewhere(const QString &path) const
{
    const DocTemplate *tmpl = GetDocTemplate();
    if (!tmpl || path.isEmpty())
        return false;
    for (const Document *doc : tmpl->documents()) {
        if (doc != this && !doc->GetPathName().isEmpty()
            && DocManager::samePath(doc->GetPathName(), path))
            return true;
    }
    return false;
}

bool CProjDoc::HasChangeMark() const
{
    return !m_readOnly && !undoList().empty();
}

void CProjDoc::SetTitle(const QString &title)
{
    QString base = title.isEmpty() ? GetTitle() : title;
    // Both marks are rebuilt every time, so they never pile up.
    if (base.endsWith(ReadOnlyMark))
        base.chop(ReadOnlyMark.size());
    if (base.endsWith(ChangeMark))
        base.chop(ChangeMark.size());
    if (!base.isEmpty() && HasChangeMark())
        base += ChangeMark;
    if (m_readOnly)
        base += ReadOnlyMark;
    Document::SetTitle(base);
}

bool CProjDoc::SaveModified()
{
    if (!CommitPropertyInput())
        return false;
    for (View *view : views()) {
        auto *client = dynamic_cast<ProjViewClient *>(view);
        if (client && !client->CanCloseDocument())
            return false;
    }
    if (m_readOnly)
        return true;
    if (!IsChangedSinceSave())
        return true;
    return Document::SaveModified();
}

bool CProjDoc::DoFileSave()
{
    return m_readOnly ? SaveAs() : Document::DoFileSave();
}

bool CProjDoc::SaveAs()
{
    const QString before = GetPathName();
    if (!DoSave(QString()))
        return false;
    if (GetPathName() != before) {
        if (ProjectServices *services = ProjectServices::installed())
            services->pathChanged(this);
    }
    return true;
}

// A project stays open while a busy function works on it.
bool CProjDoc::busyFunctionLetsClose() const
{
    const COutputBar *bar = COutputBar::current();
    if (m_busy || (bar && bar->IsBusyFor(this))) {
        TellStillBusy();
        return false;
    }
    return true;
}

void CProjDoc::OnCloseDocument()
{
    if (!busyFunctionLetsClose())
        return;
    // The output of a function that worked on this project goes with it.
    if (COutputBar *bar = COutputBar::current())
        bar->ReleaseDocument(this);
    Document::OnCloseDocument();
}

bool CProjDoc::CanCloseFrame(ChildFrame *frame)
{
    return busyFunctionLetsClose() && Document::CanCloseFrame(frame);
}
