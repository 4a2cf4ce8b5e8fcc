#pragma once

// A project as it is saved, read back by the program's own dump tool: two
// states of one project compare as texts.
#include "TestPaths.h"

#include <CProjDoc.h>

#include <QProcess>
#include <QString>

#include <gtest/gtest.h>

// Saves the project to the path (its own file name stays) and dumps that file.
inline QString SavedProjectDump(CProjDoc *doc, const QString &path)
{
    QString error;
    EXPECT_TRUE(doc->OnSaveDocument(path, &error)) << qPrintable(error);
    QProcess dump;
    dump.start(TestPaths::binDir() + QStringLiteral("/zunprj"), {path});
    EXPECT_TRUE(dump.waitForFinished(60000));
    return QString::fromUtf8(dump.readAllStandardOutput());
}
