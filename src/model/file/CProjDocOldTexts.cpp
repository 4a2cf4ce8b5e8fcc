// Long object texts that older projects kept in a side file beside the
// project (".tex"): moved into files of their own while such a project is read.

#include "CProjDoc.h"

#include "CDictObj.h"
#include "ObjLookups.h"

#include "Prompt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {
// The file-name prefixes of the four texts, by kind.
const char *const kindPrefixes[] = {"LD", "IN", "RM", "DN"};

bool readInt32(QFile &file, int32_t *value)
{
    char bytes[4];
    if (file.read(bytes, 4) != 4)
        return false;
    *value = qFromLittleEndian<int32_t>(bytes);
    return true;
}
} // namespace

QString CProjDoc::OldTextsPath(const QString &projectPath)
{
    const QFileInfo info(projectPath);
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".tex");
}

// Copies one text out of the side file into an .rtf file in the data folder; the side file is only
// read. Only a failed write shows a message here, the checks before it just return false.
bool CProjDoc::MoveOldText(CDict *obj, int32_t key, int kind)
{
    if (!obj || kind < 0 || kind > 3 || GetPathName().isEmpty())
        return false;
    QFile side(OldTextsPath(GetPathName()));
    if (!side.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = side.size();
    int32_t first = 0;
    int32_t entries = 0;
    // The table takes 8 bytes per entry after an 8-byte header, so 3 entries need a file of at
    // least 32 bytes. Widening before the multiplication keeps a huge count from overflowing past
    // this check.
    if (!readInt32(side, &first) || !readInt32(side, &entries) || entries < 0
        || qint64(entries) * 8 > size - 8)
        return false;
    qint64 offset = -1;
    for (int32_t i = 0; i < entries; ++i) {
        int32_t entryKey = 0;
        int32_t entryOffset = 0;
        if (!readInt32(side, &entryKey) || !readInt32(side, &entryOffset))
            return false;
        // When a key occurs more than once, the entry with the highest offset wins. No match
        // leaves -1, which is refused below.
        if (entryKey == key && entryOffset >= 0 && entryOffset > offset)
            offset = entryOffset;
    }
    // A 16-byte head precedes the text, so in a 100-byte file 84 is the last offset accepted.
    if (offset < 0 || offset > size - 16 || !side.seek(offset))
        return false;
    int32_t head[4] = {};
    for (int32_t &v : head) {
        if (!readInt32(side, &v))
            return false;
    }
    const int32_t length = head[3];
    if (length < 0 || length > size - offset - 16)
        return false;
    const QByteArray text = side.read(length).trimmed();
    if (text.isEmpty())
        return false;

    QString base;
    if (obj->isKindOf(CDictObj::staticClass()))
        base = MakeHtmlFileName(static_cast<CDictObj *>(obj), 1, nullptr, true, true);
    // Without a name from MakeHtmlFileName the id is used: kind 0 and id 42 give LD_42.rtf.
    if (base.isEmpty())
        base = QString::number(obj->id());
    QString folder = m_dataFolder;
    if (folder.isEmpty())
        folder = QFileInfo(GetPathName()).absolutePath() + QStringLiteral("/datafile");
    const QString target = folder + QLatin1Char('/') + QLatin1String(kindPrefixes[kind])
                           + QLatin1Char('_') + base + QStringLiteral(".rtf");
    QFile out(target);
    if (!QDir().mkpath(folder) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || out.write(text) != text.size() || !out.flush()) {
        // The error text is taken first because closing and removing can reset it. Removing the
        // file keeps a half-written text from staying behind.
        const QString error = out.errorString();
        out.close();
        out.remove();
        Prompt::current().messageBox(error.isEmpty() ? target : error,
                                     MsgBox::Ok | MsgBox::IconError, 0);
        return false;
    }
    return true;
}
