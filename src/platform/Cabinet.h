#pragma once

#include <QString>
#include <QStringList>

// Cabinet (.cab) files: the program ships its templates and demo project in
// them and unpacks them into the user's folders.
//
// Names inside a cabinet use "\" between folders; the lists here use "/".
// Extraction refuses a cabinet that names an absolute path or climbs out of the
// target folder with "..", before it writes anything.
class Cabinet
{
public:
    // Unpacks every file of the cabinet into targetFolder (created when missing,
    // existing files overwritten). files receives the relative names extracted.
    static bool extract(const QString &cabPath, const QString &targetFolder,
                        QStringList *files = nullptr, QString *errorMessage = nullptr);

    // The relative names of the files a cabinet holds.
    static bool list(const QString &cabPath, QStringList *files, QString *errorMessage = nullptr);

    // Builds a cabinet (MSZIP-compressed) of the given files, named relative to
    // baseFolder, written safely over cabPath.
    static bool create(const QString &cabPath, const QString &baseFolder, const QStringList &files,
                       QString *errorMessage = nullptr);
    // The same with every file under folder, in sorted order.
    static bool createFromFolder(const QString &cabPath, const QString &folder,
                                 QString *errorMessage = nullptr);
};
