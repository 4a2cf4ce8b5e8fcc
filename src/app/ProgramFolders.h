#pragma once

#include <QString>

// The program's four folders: home (where it is installed, the folder above
// "bin"), the dictionary definition folder, the application template folder
// and the projects home folder. Start-up settles them; every layer reads them
// here. Paths use "/" separators.
class ProgramFolders
{
public:
    // Folder kinds of folder().
    enum Kind {
        Bin = 1,           // home + "/bin"
        HtmlHelp = 2,      // home + "/htmlhelp"
        Templates = 3,     // the application template folder
        DataFile = 4,      // home + "/datafile"; the user's own when home is not writable
        Temp = 6,          // the user's cache folder + "/temp", made when asked for
        TemplatesLang = 8, // template folder + "/" + language folder
        Dictionary = 9,    // the dictionary definition folder
    };

    static QString home();
    static QString dictionary();
    static QString templates();
    static QString projects();
    static void setHome(const QString &folder);
    static void setDictionary(const QString &folder);
    static void setTemplates(const QString &folder);
    static void setProjects(const QString &folder);

    // The folder of a kind; language 1 is English ("en", also the default),
    // 2 Dutch ("nl") for kind 8. Any other kind gives an empty text.
    static QString folder(int kind, int language = 0);

    // Whether the user may write into the home folder. An installed program's
    // home belongs to the system: what the user makes by default (projects,
    // data files, the unpacked demo) then goes to the user's own folders.
    static bool isHomeWritable(const QString &home);
    // Whether folder is a folder the user may write into.
    static bool isWritableFolder(const QString &folder);
    // The default projects folder of a program at home: home itself when the
    // user may write there, else "Kalvenorium" in the user's documents folder,
    // made when missing.
    static QString defaultProjects(const QString &home);
    // Where the user's own copy of the dictionary ("ObjUsr.zun") is read and
    // saved: the dictionary folder when the user may write there, else the
    // user's data folder, made when missing. The shipped dictionary stays in
    // the dictionary folder.
    static QString userDictionary();
    // Where the demonstration project is unpacked: home + "/DemoComp" when the
    // user may write there, else "DemoComp" in the projects folder.
    static QString demo();

    // The home folder of a program at modulePath: its folder, less one last
    // folder named "bin", "debug" or "release" (in any case).
    static QString homeFromModule(const QString &modulePath);

    // Back to empty folders (tests).
    static void reset();
};

// The folder of the kind joined with name, into path; true when that file
// exists. A name that would lead out of the folder ("..", an absolute path)
// gives false.
bool FindFileInFolder(int kind, const QString &name, QString *path);
