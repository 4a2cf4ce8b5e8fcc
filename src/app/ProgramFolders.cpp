/*
 * Keeps four folder paths in one process-wide record and derives the other folders from them. The
 * setters store the text as given, and folder() works its answer out on each call, so a changed
 * home or a changed write permission shows at the next call. Where the home folder is not
 * writable, the user's own locations take its place. Asking for some folders also creates them on
 * disk.
 */
#include "ProgramFolders.h"

#include "PathUtil.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {
struct Folders
{
    QString home;
    QString dictionary;
    QString templates;
    QString projects;
};

// A local static is built on the first call, so the record is ready even for code that runs during
// static initialization.
Folders &folders()
{
    static Folders f;
    return f;
}

// The user's own data folder, or a folder in it; made on first use, like the
// cache: a new user has none yet.
QString ownDataFolder(const QString &name)
{
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString own = name.isEmpty() ? data : JoinPath(data, name);
    QDir().mkpath(own);
    return own;
}
} // namespace

QString ProgramFolders::home()
{
    return folders().home;
}
QString ProgramFolders::dictionary()
{
    return folders().dictionary;
}
QString ProgramFolders::templates()
{
    return folders().templates;
}
QString ProgramFolders::projects()
{
    return folders().projects;
}
void ProgramFolders::setHome(const QString &folder)
{
    folders().home = folder;
}
void ProgramFolders::setDictionary(const QString &folder)
{
    folders().dictionary = folder;
}
void ProgramFolders::setTemplates(const QString &folder)
{
    folders().templates = folder;
}
void ProgramFolders::setProjects(const QString &folder)
{
    folders().projects = folder;
}
void ProgramFolders::reset()
{
    folders() = Folders();
}

QString ProgramFolders::folder(int kind, int language)
{
    const Folders &f = folders();
    switch (kind) {
    case Bin:
        return JoinPath(f.home, QStringLiteral("bin"));
    case HtmlHelp:
        return JoinPath(f.home, QStringLiteral("htmlhelp"));
    case Templates:
        return f.templates;
    case DataFile: {
        // Without a writable home the folder lies in the user's data folder; both branches create
        // it.
        if (!isHomeWritable(f.home))
            return ownDataFolder(QStringLiteral("datafile"));
        const QString atHome = JoinPath(f.home, QStringLiteral("datafile"));
        QDir().mkpath(atHome);
        return atHome;
    }
    // The system's temporary folder steps in when Qt names no cache location; otherwise the result
    // would be the relative "temp".
    case Temp: {
        // The installed home is read-only and shared by every user and every
        // running copy: logs and scratch files go to the user's own cache.
        const QString cache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // Made on first use: a new user has no cache yet.
        const QString temp =
            JoinPath(cache.isEmpty() ? QDir::tempPath() : cache, QStringLiteral("temp"));
        QDir().mkpath(temp);
        return temp;
    }
    case TemplatesLang:
        // Every language but 2 gives "en", the default 0 included.
        return JoinPath(f.templates, language == 2 ? QStringLiteral("nl") : QStringLiteral("en"));
    case Dictionary:
        return f.dictionary;
    default:
        return QString();
    }
}

bool ProgramFolders::isHomeWritable(const QString &home)
{
    return isWritableFolder(home);
}

bool ProgramFolders::isWritableFolder(const QString &folder)
{
    // An empty or missing folder is no directory, so the home counts as not writable until setHome
    // has run.
    const QFileInfo info(folder);
    return info.isDir() && info.isWritable();
}

QString ProgramFolders::defaultProjects(const QString &home)
{
    // Works on the home passed in, not the stored one, so it can be asked before setHome.
    if (isHomeWritable(home))
        return home;
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    const QString own = JoinPath(documents, QStringLiteral("Kalvenorium"));
    QDir().mkpath(own);
    return own;
}

QString ProgramFolders::userDictionary()
{
    const Folders &f = folders();
    return isWritableFolder(f.dictionary) ? f.dictionary : ownDataFolder(QString());
}

QString ProgramFolders::demo()
{
    const Folders &f = folders();
    // Only names the place; unlike defaultProjects it creates nothing.
    return JoinPath(isHomeWritable(f.home) ? f.home : f.projects, QStringLiteral("DemoComp"));
}

QString ProgramFolders::homeFromModule(const QString &modulePath)
{
    QString folder;
    SplitPath(modulePath, &folder, nullptr);
    const QString lower = folder.toLower();
    // The suffixes include the "/", so "/opt/cabin" keeps its name, and just one is cut:
    // "/x/bin/release" gives "/x/bin". For "/bin/prog" the cut leaves nothing, and the return
    // below restores "/".
    for (const char *suffix : {"/bin", "/debug", "/release"}) {
        const QLatin1String s(suffix);
        if (lower.endsWith(s)) {
            folder.chop(s.size());
            break;
        }
    }
    return folder.isEmpty() && modulePath.startsWith(QLatin1Char('/')) ? QStringLiteral("/")
                                                                       : folder;
}

bool FindFileInFolder(int kind, const QString &name, QString *path)
{
    const QString folder = ProgramFolders::folder(kind);
    const QString joined = JoinPath(folder, name);
    // The joined path is handed out even when the answer is false.
    if (path)
        *path = joined;
    if (folder.isEmpty() || name.isEmpty())
        return false;
    // The folder is compared with a "/" at its end: for "/a/bin" the name "../bin2/x" cleans to
    // "/a/bin2/x", which begins with "/a/bin" but not with "/a/bin/". The root already ends in "/"
    // and gets no second one.
    const QString cleanFolder = QDir::cleanPath(folder);
    const QString cleanPath = QDir::cleanPath(joined);
    if (!cleanPath.startsWith(cleanFolder == QLatin1String("/") ? cleanFolder
                                                                : cleanFolder + QLatin1Char('/')))
        return false;
    return QFileInfo::exists(cleanPath);
}
