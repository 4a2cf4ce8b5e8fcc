#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>

// The byte layout of the help texts "help.zun", which map help keys to the names
// of help pages; for the reader and for the tool that writes it. Little-endian:
//
//   0           version (the program's data-format version)
//   4           K, the number of index entries
//   8 + 8i      key of entry i
//   12 + 8i     offset of entry i's record in the text area
//   8 + 8K      unused (0)
//   12 + 8K     text area
//
// A record is a WORD L and L bytes of Windows-1252 text.
//
// The image is held whole in memory and every offset and length is checked.
class HelpFile
{
public:
    struct Entry
    {
        uint32_t key = 0;
        QByteArray text;
    };

    HelpFile() = default;
    explicit HelpFile(const QByteArray &image);

    // The version, 0 when the image is too short to hold the header.
    uint32_t version() const { return m_version; }
    // The number of entries the header claims.
    uint32_t keyCount() const { return m_keyCount; }
    // The number of entries that lie inside the image (at most keyCount()).
    uint32_t entryCount() const;

    // Entry i (i < entryCount()); false when its record does not lie inside the image.
    bool entry(uint32_t i, Entry *out) const;
    // The first entry with this key; false when there is none or its record is damaged.
    bool find(uint32_t key, QByteArray *text) const;

    static QByteArray build(uint32_t version, const QList<Entry> &entries);

private:
    QByteArray m_image;
    uint32_t m_version = 0;
    uint32_t m_keyCount = 0;
};

// The process-wide help texts, opened at start-up and kept until the end.
//
// Loads the file: true when its version equals version. A different version
// shows the fixed version text in a box and leaves no help file open; a file
// that cannot be read is reported by ShowSystemError unless quiet is set.
bool LoadHelpFile(const QString &path, uint32_t version, bool quiet);
// The page of the first entry with this key, followed by "#" + anchor when the
// anchor is not 0. False, with text unchanged, when no help file is open, no
// entry has the key or its record is damaged.
bool GetHelpText(uint32_t key, uint32_t anchor, QString &text);
bool IsHelpFileOpen();
void CloseHelpFile();
