/*
 * Writes object ids into MIME data together with tokens for the running program and the document,
 * and reads them back. The token map ties the two directions together: encoding stores the
 * document's token, and decoding searches the map for the entry that has it. Once the last user's
 * release erases the entry, data made earlier leads to no document.
 */
#include "ObjDragData.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QHash>
#include <QIODevice>
#include <QMimeData>
#include <QUuid>

#include <algorithm>

namespace {

constexpr quint32 Magic = 0x4B445247; // "KDRG"
constexpr quint16 Version = 1;
// The stream never holds more ids than this: a larger count is refused unread.
constexpr quint32 MaxIds = 1u << 22;

struct Identity
{
    QString token;
    int users = 0;
};

QHash<const CProjDoc *, Identity> &tokens()
{
    static QHash<const CProjDoc *, Identity> map;
    return map;
}

const QString &instanceToken()
{
    static const QString token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return token;
}

} // namespace

namespace ObjDragData {

QString mimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ZUN DragDrop\"");
}

QString documentToken(const CProjDoc *doc)
{
    if (!doc)
        return QString();
    Identity &identity = tokens()[doc];
    if (identity.token.isEmpty())
        identity.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    return identity.token;
}

void retainDocument(const CProjDoc *doc)
{
    if (!doc)
        return;
    // Makes the entry and its token before the count is raised, so that no entry is counted
    // without a token.
    documentToken(doc);
    ++tokens()[doc].users;
}

void releaseDocument(const CProjDoc *doc)
{
    const auto it = tokens().find(doc);
    // An entry made by documentToken() alone has a count of 0, so a release takes it to -1 and
    // erases it too.
    if (it != tokens().end() && --it->users <= 0)
        tokens().erase(it);
}

QString objListMimeType()
{
    return QStringLiteral("application/x-qt-windows-mime;value=\"ZUN ObjList\"");
}

QMimeData *encode(CProjDoc *doc, const std::vector<int32_t> &objIds)
{
    auto *data = new QMimeData;
    encodeInto(data, mimeType(), doc, objIds);
    return data;
}

void encodeInto(QMimeData *data, const QString &format, CProjDoc *doc,
                const std::vector<int32_t> &objIds)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // Writer and reader set the same stream version, so the layout does not depend on the Qt
    // version in use.
    out.setVersion(QDataStream::Qt_6_0);
    out << Magic << Version << instanceToken() << qint64(QCoreApplication::applicationPid())
        << documentToken(doc) << quint32(objIds.size());
    for (int32_t id : objIds)
        out << qint32(id);
    data->setData(format, bytes);
}

Decoded decode(const QMimeData *data)
{
    return decode(data, mimeType());
}

Decoded decode(const QMimeData *data, const QString &format)
{
    Decoded result;
    if (!data || !data->hasFormat(format))
        return result;
    const QByteArray bytes = data->data(format);
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    quint16 version = 0;
    QString instance, docToken;
    qint64 pid = 0;
    quint32 count = 0;
    in >> magic >> version >> instance >> pid >> docToken >> count;
    if (in.status() != QDataStream::Ok || magic != Magic || version != Version || count > MaxIds)
        return result;
    // The count comes from the data, so the reservation is capped at what the bytes could hold:
    // 100 bytes reserve 25 ids at most.
    result.objIds.reserve(std::min<qsizetype>(count, bytes.size() / 4));
    for (quint32 i = 0; i < count; ++i) {
        qint32 id = 0;
        in >> id;
        result.objIds.push_back(id);
    }
    // Reading past the end sets the status and leftover bytes fail atEnd(), so a short or an
    // overlong list is refused, and the ids read so far are dropped.
    if (in.status() != QDataStream::Ok || !in.atEnd()) {
        result.objIds.clear();
        return result;
    }
    result.valid = true;
    // The system can give a process id out again, so the random instance token has to match as
    // well.
    result.thisProcess = instance == instanceToken() && pid == QCoreApplication::applicationPid();
    if (result.thisProcess) {
        // When no entry has the token, source stays null although thisProcess is true.
        for (auto it = tokens().cbegin(); it != tokens().cend(); ++it) {
            if (it.value().token == docToken) {
                result.source = const_cast<CProjDoc *>(it.key());
                break;
            }
        }
    }
    return result;
}

} // namespace ObjDragData
