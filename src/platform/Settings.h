#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The program's settings, addressed as the registry was: a section and an entry
// name. Stored in QSettings (organisation "Quillbrae", application
// "Kalvenorium") under the key "Section/Entry"; a section name with "\" nests
// as the registry's sub-keys did. Names are case-sensitive here, so callers use
// one spelling per name.
//
// A value is missing only when it was never written or was deleted: an empty
// string written is read back as empty, not as the default.
class Settings
{
public:
    static QString GetProfileString(const QString &section, const QString &entry,
                                    const QString &defaultValue = QString());
    static bool WriteProfileString(const QString &section, const QString &entry,
                                   const QString &value);

    // A value that is missing or is not a whole number answers the default.
    static int GetProfileInt(const QString &section, const QString &entry, int defaultValue);
    static bool WriteProfileInt(const QString &section, const QString &entry, int value);

    // False (and data left empty) when the value is missing.
    static bool GetProfileBinary(const QString &section, const QString &entry, QByteArray *data);
    static bool WriteProfileBinary(const QString &section, const QString &entry,
                                   const QByteArray &data);

    static bool ProfileEntryExists(const QString &section, const QString &entry);
    static void DeleteProfileEntry(const QString &section, const QString &entry);
    // Removes the section with its entries and sub-sections.
    static void DeleteProfileSection(const QString &section);
    // Entry names of the section (not those of its sub-sections), sorted.
    static QStringList GetProfileEntries(const QString &section);
    // Names of the section's sub-sections; an empty section lists the top level.
    static QStringList GetProfileSections(const QString &section = QString());

    // Writes pending changes to disk now (they are also written on exit).
    static bool Flush(QString *errorMessage = nullptr);
};
