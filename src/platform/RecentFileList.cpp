/*
 * Keeps a bounded list of paths in memory, newest first, and copies it to and from numbered
 * settings entries. Changes reach the settings only through writeList().
 */
#include "RecentFileList.h"

#include "DocManager.h"
#include "MnemonicText.h"
#include "Settings.h"

#include <QDir>
#include <QFileInfo>

// A limit below 1 becomes 1, so add() always keeps the path it was just given.
RecentFileList::RecentFileList(int maxSize, const QString &section, const QString &entryPrefix)
    : m_maxSize(qMax(1, maxSize)), m_section(section), m_entryPrefix(entryPrefix)
{}

void RecentFileList::add(const QString &path)
{
    if (path.isEmpty())
        return;
    const QString full = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    for (int i = 0; i < m_files.size(); ++i) {
        if (DocManager::samePath(m_files.at(i), full)) {
            // Removed before the prepend, so adding a known file again to a full list pushes no
            // other file out.
            m_files.removeAt(i);
            break;
        }
    }
    m_files.prepend(full);
    while (m_files.size() > m_maxSize)
        m_files.removeLast();
}

void RecentFileList::remove(int index)
{
    if (index >= 0 && index < m_files.size())
        m_files.removeAt(index);
}

QString RecentFileList::menuText(int index) const
{
    if (index < 0 || index >= m_files.size())
        return QString();
    const QString path = WithoutMnemonics(m_files.at(index));
    // Only single digits get a mnemonic: index 8 gives "&9", index 9 gives plain "10".
    const QString number =
        index < 9 ? QStringLiteral("&%1").arg(index + 1) : QString::number(index + 1);
    return number + QLatin1Char(' ') + path;
}

void RecentFileList::readList()
{
    m_files.clear();
    for (int i = 1; i <= m_maxSize; ++i) {
        const QString path =
            Settings::GetProfileString(m_section, m_entryPrefix + QString::number(i));
        // Gaps close up: with only entries 1 and 3 filled, the files land at indexes 0 and 1.
        if (!path.isEmpty())
            m_files.append(path);
    }
}

void RecentFileList::writeList() const
{
    for (int i = 1; i <= m_maxSize; ++i) {
        const QString entry = m_entryPrefix + QString::number(i);
        // Entries past the list's end are deleted, or a shortened list would regain its old paths
        // at the next readList().
        if (i <= m_files.size())
            Settings::WriteProfileString(m_section, entry, m_files.at(i - 1));
        else
            Settings::DeleteProfileEntry(m_section, entry);
    }
}
