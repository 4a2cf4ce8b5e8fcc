#pragma once

#include <QString>
#include <QStringList>

// The most recently used files, newest first, kept in the settings as the
// entries "File1", "File2", ... of one section.
class RecentFileList
{
public:
    explicit RecentFileList(int maxSize = 4,
                            const QString &section = QStringLiteral("Recent File List"),
                            const QString &entryPrefix = QStringLiteral("File"));

    int maxSize() const { return m_maxSize; }
    const QStringList &files() const { return m_files; }

    // Puts the path first; an entry for the same file moves up instead of
    // doubling; the oldest falls off when the list is full.
    void add(const QString &path);
    void remove(int index);
    void clear() { m_files.clear(); }

    // The menu text of an entry: "&1 " and the path (with "&" doubled).
    QString menuText(int index) const;

    void readList();
    void writeList() const;

private:
    int m_maxSize;
    QString m_section;
    QString m_entryPrefix;
    QStringList m_files;
};
