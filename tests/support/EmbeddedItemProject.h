#pragma once

// A project file holding an embedded item, as the program writes one: a
// diagram with one embedded-object symbol that shows item `number`, whose
// storage lies in the file with a "\1CompObj" stream naming the kind of
// object, a CONTENTS stream and a nested storage. For the model's tests and
// for projects opened in the composed program alike.
#include "CDiagObj.h"
#include "CDiagRelOle.h"

#include "CProjDoc.h"
#include "CProjDocItem.h"

#include "CompoundFile.h"
#include "CompoundFileWriter.h"

#include "ArchiveTestUtil.h"

#include <QDir>

#include <gtest/gtest.h>

namespace EmbeddedItemProject {

// A "\1CompObj" stream naming the kind of object.
inline QByteArray compObjStream(const QByteArray &userType)
{
    return ArchiveTestUtil::store([&](Archive &ar) {
        ar << uint32_t(1);
        ar.writeBytes(QByteArray(24, '\0').constData(), 24);
        ar << uint32_t(userType.size() + 1);
        ar.writeBytes(userType.constData(), userType.size());
        ar << uint8_t(0) << uint32_t(0) << uint32_t(0); // no clipboard format, no program id
    });
}

// Every entry of a storage, streams by their bytes, with its class id.
inline QString dumpStorage(const CompoundStorage &storage)
{
    QString out = QString::fromLatin1(storage.classId().toHex());
    for (const QString &name : storage.streamNames()) {
        QByteArray bytes;
        storage.readStream(name, &bytes);
        out += QStringLiteral("|%1=%2").arg(name, QString::fromLatin1(bytes.toHex()));
    }
    for (const QString &name : storage.storageNames())
        out += QStringLiteral("|[%1:%2]").arg(name, dumpStorage(storage.storage(name)));
    return out;
}

// The storage of item `number` in a project file, dumped.
inline QString itemDump(const QString &projectPath, uint32_t number)
{
    CompoundFile file;
    if (!file.open(projectPath, CompoundFile::ReadOnly))
        return QStringLiteral("<unreadable>");
    return dumpStorage(file.root().storage(CProjDoc::itemStorageName(number)));
}

inline CDiagRelOle *findOle(CProjDoc &doc)
{
    for (const auto &obj : doc.GetObjList()) {
        if (obj->isKindOf(CDiagRelOle::staticClass()))
            return static_cast<CDiagRelOle *>(obj.get());
    }
    return nullptr;
}

// Writes "with-item.prj" in the folder: a diagram "diagramName" of the
// diagram type holding an embedded-object symbol of the symbol type (none:
// the symbol finds its type when loaded) at rect, showing item `number` of
// the kind "Kalv Sketch". Answers the file's path (empty on failure, which
// the running test marks).
inline QString write(const QString &folder, CObjType *diagramType, CObjType *oleType,
                     const QString &diagramName, const Rect &rect, uint32_t number)
{
    const QDir dir(folder);
    // First the project with the item in its list but not yet on the symbol:
    // its archive ends with the item list, here holding the item.
    CProjDoc doc;
    doc.OnNewDocument();
    const int32_t trx = doc.BeginUndoTrx();
    auto *diagram = new CDiagObj(&doc, diagramType, diagramName);
    new CDiagRelOle(&doc, oleType, rect, diagram);
    doc.EndUndoTrx(trx);
    QByteArray contents;
    EXPECT_TRUE(doc.StoreContents(&contents));
    contents.chop(4);
    const CProjDocItem record(number, 1);
    contents += ArchiveTestUtil::store([&](Archive &ar) {
        ar << uint32_t(1);
        ar.writeObject(&record); // the item record's class is new here
    });
    {
        CompoundFileWriter writer(dir.filePath(QStringLiteral("bare.prj")));
        EXPECT_TRUE(writer.open());
        writer.writeStream(QStringLiteral("Contents"), contents);
        writer.beginStorage(CProjDoc::itemStorageName(number),
                            QByteArray::fromHex("00112233445566778899aabbccddeeff"));
        writer.writeStream(QStringLiteral("\x01"
                                          "CompObj"),
                           compObjStream("Kalv Sketch"));
        writer.writeStream(QStringLiteral("CONTENTS"), QByteArray("\x00\x01\xFEsketch", 9));
        writer.beginStorage(QStringLiteral("Inner"));
        writer.writeStream(QStringLiteral("Data"), QByteArray("nested"));
        writer.endStorage();
        writer.endStorage();
        EXPECT_TRUE(writer.commit());
    }
    // Then the symbol takes the item, and the program saves it.
    CProjDoc opened;
    QString error;
    const QString withItem = dir.filePath(QStringLiteral("with-item.prj"));
    if (!opened.OnOpenDocument(dir.filePath(QStringLiteral("bare.prj")), &error)) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    CDiagRelOle *ole = findOle(opened);
    if (!ole) {
        ADD_FAILURE() << "no embedded-object symbol in the bare project";
        return QString();
    }
    ole->setItem(new CProjDocItem(number, 1), true);
    if (!opened.OnSaveDocument(withItem, &error)) {
        ADD_FAILURE() << error.toStdString();
        return QString();
    }
    return withItem;
}

} // namespace EmbeddedItemProject
