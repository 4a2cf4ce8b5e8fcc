// The journal a crash leaves beside a project, read back when the project is
// opened again and the user answers Yes: its whole transactions are replayed
// and the recovered project is saved; a damaged journal is reported and kept.
//
// Seeds: KALV_FUZZ_JOURNAL_SEEDS=<folder> makes the target write the journal of
// a few changes to the seed project into that folder, and end.

#include "FuzzSupport.h"

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CObjType.h"
#include "CProjDoc.h"

#include "CProjLogFile.h"

#include "FileLock.h"
#include "Variant.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QByteArray s_project;

QString projectPath()
{
    return Fuzz::scratchDir() + QStringLiteral("/journal/fuzz.prj");
}

void removeBeside(const QString &path)
{
    // Whatever the project left beside it: its journal (under any name), its lock.
    const QFileInfo info(path);
    for (const QFileInfo &entry : QDir(info.path()).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (entry.fileName() != info.fileName())
            QFile::remove(entry.filePath());
    }
}

CDictObj *findObject(const CProjDoc &doc, const QString &name)
{
    for (const auto &obj : doc.GetObjList()) {
        if (obj->isKindOf(CDictObj::staticClass()) && obj->GetName() == name)
            return static_cast<CDictObj *>(obj.get());
    }
    return nullptr;
}

// A new person, its rename and a deletion, one transaction each.
[[noreturn]] void writeSeeds(const QString &folder)
{
    const QString path = projectPath();
    CProjDoc doc;
    QString error;
    if (!doc.OnOpenDocument(path, &error)) {
        std::fprintf(stderr, "fuzz: %s\n", qPrintable(error));
        std::exit(2);
    }
    auto *person = dynamic_cast<CDictObjType *>(FindObjTypeByName(QStringLiteral("PER")));
    CDictObj *ann = findObject(doc, QStringLiteral("Ann"));
    if (!person || !ann) {
        std::fprintf(stderr, "fuzz: the seed project lacks a person\n");
        std::exit(2);
    }
    int32_t trx = doc.BeginUndoTrx();
    auto *made = new CDictObj(&doc, person, QStringLiteral("Seed"));
    doc.EndUndoTrx(trx);
    made->SetAtrValue(CObj::SetUndo, &doc, person->findAtr(1001),
                      Variant::fromString(QStringLiteral("Renamed")));
    trx = doc.BeginUndoTrx();
    ann->Delete(CObj::DeleteUndo, &doc);
    doc.EndUndoTrx(trx);
    QDir().mkpath(folder);
    QFile::remove(folder + QStringLiteral("/changes.log"));
    if (!QFile::copy(CProjLogFile::PathForProject(path), folder + QStringLiteral("/changes.log")))
        std::exit(2);
    std::exit(0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    QFile project(QStringLiteral(KALV_FUZZ_PROJECT));
    if (!project.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "fuzz: no seed project %s\n", KALV_FUZZ_PROJECT);
        std::exit(2);
    }
    s_project = project.readAll();
    QDir().mkpath(QFileInfo(projectPath()).path());
    const QString seeds = qEnvironmentVariable("KALV_FUZZ_JOURNAL_SEEDS");
    if (!seeds.isEmpty()) {
        Fuzz::writeFile(projectPath(), s_project);
        writeSeeds(seeds);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = projectPath();
    if (!Fuzz::writeFile(path, s_project)
        || !Fuzz::writeFile(CProjLogFile::PathForProject(path), Fuzz::bytes(data, size)))
        return 0;
    {
        CProjDoc doc;
        QString error;
        doc.OnOpenDocument(path, &error);
    }
    removeBeside(path);
    Fuzz::restoreDictionary();
    return 0;
}
