/*
 * Maps a section and an entry name to one QSettings key and reads or writes the value there. Every
 * call opens the store anew, so no state is kept here; the calls meet in the data that QSettings
 * holds for the two names below. The key helpers normalise sections and escape entry names, and
 * the entry listing undoes that escaping. Writers sync at once so that their result tells whether
 * the value could be stored.
 */
#include "Settings.h"

#include <QSettings>

namespace {

// Both names select the store: with either one changed, settings saved earlier are no longer
// found.
constexpr auto kOrganisation = "Quillbrae";
constexpr auto kApplication = "Kalvenorium";

QSettings store()
{
    return QSettings(QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication));
}

// The registry's sub-key separator; QSettings takes "/" for both.
QString sectionKey(const QString &section)
{
    // Trailing separators go, so "View\Editor\" and "View/Editor" give the same key. A section of
    // separators alone becomes empty, which validName refuses.
    QString key = section;
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    while (key.endsWith(QLatin1Char('/')))
        key.chop(1);
    return key;
}

bool validName(const QString &section, const QString &entry)
{
    return !sectionKey(section).isEmpty() && !entry.isEmpty();
}

// An entry name may hold the separators (the editor's glyph keys "/P");
// stored, they are escaped so that they never open a group.
QString storedEntry(const QString &entry)
{
    QString stored = entry;
    // "%" must be escaped first, or the "%" of the other escapes would be escaped again. "/P" is
    // stored as "%2FP", and a literal "%2F" as "%252F".
    stored.replace(QLatin1Char('%'), QLatin1String("%25"));
    stored.replace(QLatin1Char('/'), QLatin1String("%2F"));
    stored.replace(QLatin1Char('\\'), QLatin1String("%5C"));
    return stored;
}

QString entryOfStored(QString stored)
{
    // The reverse order of storedEntry, with "%25" last: "%252F" then gives back "%2F", whereas
    // undoing "%25" first would turn it into "/".
    stored.replace(QLatin1String("%2F"), QLatin1String("/"));
    stored.replace(QLatin1String("%5C"), QLatin1String("\\"));
    stored.replace(QLatin1String("%25"), QLatin1String("%"));
    return stored;
}

QString key(const QString &section, const QString &entry)
{
    return sectionKey(section) + QLatin1Char('/') + storedEntry(entry);
}

} // namespace

QString Settings::GetProfileString(const QString &section, const QString &entry,
                                   const QString &defaultValue)
{
    if (!validName(section, entry))
        return defaultValue;
    const QVariant value = store().value(key(section, entry));
    // Invalid means that the key is absent; a stored empty string is valid and is returned as
    // empty.
    if (!value.isValid())
        return defaultValue;
    // An unquoted list in a hand-edited file reads back as a string list.
    if (value.typeId() == QMetaType::QStringList)
        return value.toStringList().join(QLatin1Char(','));
    return value.toString();
}

bool Settings::WriteProfileString(const QString &section, const QString &entry,
                                  const QString &value)
{
    if (!validName(section, entry))
        return false;
    QSettings s = store();
    // Stored as a string even when it looks like a number or a list.
    s.setValue(key(section, entry), QVariant(value));
    // Without the sync, status() could not yet show a write that fails.
    s.sync();
    return s.status() == QSettings::NoError;
}

int Settings::GetProfileInt(const QString &section, const QString &entry, int defaultValue)
{
    if (!validName(section, entry))
        return defaultValue;
    const QVariant value = store().value(key(section, entry));
    if (!value.isValid())
        return defaultValue;
    bool ok = false;
    // Goes through text because a number may read back as a string from a settings file. " 12 "
    // gives 12, while "12abc" gives the default.
    const int number = value.toString().trimmed().toInt(&ok);
    return ok ? number : defaultValue;
}

bool Settings::WriteProfileInt(const QString &section, const QString &entry, int value)
{
    if (!validName(section, entry))
        return false;
    QSettings s = store();
    s.setValue(key(section, entry), value);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool Settings::GetProfileBinary(const QString &section, const QString &entry, QByteArray *data)
{
    // Cleared before any check, so that each failing return leaves it empty. A null pointer is
    // allowed and only asks whether binary data is there.
    if (data)
        data->clear();
    if (!validName(section, entry))
        return false;
    const QVariant value = store().value(key(section, entry));
    // A value of another type, such as a string, counts as missing.
    if (!value.isValid() || value.typeId() != QMetaType::QByteArray)
        return false;
    if (data)
        *data = value.toByteArray();
    return true;
}

bool Settings::WriteProfileBinary(const QString &section, const QString &entry,
                                  const QByteArray &data)
{
    if (!validName(section, entry))
        return false;
    QSettings s = store();
    s.setValue(key(section, entry), data);
    s.sync();
    return s.status() == QSettings::NoError;
}

bool Settings::ProfileEntryExists(const QString &section, const QString &entry)
{
    return validName(section, entry) && store().contains(key(section, entry));
}

void Settings::DeleteProfileEntry(const QString &section, const QString &entry)
{
    if (validName(section, entry))
        store().remove(key(section, entry));
}

void Settings::DeleteProfileSection(const QString &section)
{
    const QString k = sectionKey(section);
    if (!k.isEmpty()) // never the whole store
        store().remove(k);
}

QStringList Settings::GetProfileEntries(const QString &section)
{
    const QString k = sectionKey(section);
    // Entries always belong to a section, so an empty name lists nothing here, unlike in
    // GetProfileSections.
    if (k.isEmpty())
        return {};
    QSettings s = store();
    s.beginGroup(k);
    QStringList entries;
    for (const QString &stored : s.childKeys())
        entries.append(entryOfStored(stored));
    // Sorted after decoding, so the order follows the real names and not their escaped forms.
    entries.sort();
    return entries;
}

QStringList Settings::GetProfileSections(const QString &section)
{
    QSettings s = store();
    const QString k = sectionKey(section);
    if (!k.isEmpty())
        s.beginGroup(k);
    QStringList sections = s.childGroups();
    sections.sort();
    return sections;
}

bool Settings::Flush(QString *errorMessage)
{
    QSettings s = store();
    s.sync();
    if (s.status() == QSettings::NoError)
        return true;
    if (errorMessage)
        *errorMessage = QStringLiteral("Cannot write the settings file \"%1\".").arg(s.fileName());
    return false;
}
