#pragma once

// The demo project the build ships, unpacked into a folder of the test's and
// opened over the dictionary the build ships. Only for test folders that
// link the model layer.

#include "CProjDoc.h"
#include "DictFile.h"
#include "TypeDictionary.h"

#include "CabinetExtract.h"

#include "TestPaths.h"

#include <memory>

namespace DemoProject {

// Installs the shipped dictionary in `scope` and opens the demo's project
// file into doc (unpacked below `folder`). False with the message.
inline bool open(CProjDoc &doc, const QString &folder, std::unique_ptr<TypeDictionaryScope> &scope,
                 QString *error)
{
    QString message;
    if (!ExtractCabinet(folder, TestPaths::binDir() + QStringLiteral("/DemoComp.Cab"), message)) {
        *error = message;
        return false;
    }
    DictFile::Contents dict;
    if (DictFile::readFile(
            TestPaths::binDir() + QStringLiteral("/Obj.zun"), [](uint32_t) { return true; }, &dict,
            error)
        != DictFile::Status::Ok)
        return false;
    scope = std::make_unique<TypeDictionaryScope>(std::move(dict.dictionary));
    return doc.OnOpenDocument(folder + QStringLiteral("/DemoComp.prj"), error);
}

} // namespace DemoProject
