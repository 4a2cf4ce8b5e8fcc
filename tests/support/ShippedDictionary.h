#pragma once

// The dictionary definition the build ships ("Obj.zun" in the program folder),
// read for tests that want the real types. Only for test folders that link the
// model layer.

#include "DictFile.h"
#include "TypeDictionary.h"

#include "TestPaths.h"

#include <QString>

#include <memory>

namespace ShippedDictionary {

// The whole dictionary, or null with the reason in *errorMessage.
inline std::unique_ptr<TypeDictionary> read(QString *errorMessage)
{
    DictFile::Contents contents;
    if (DictFile::readFile(
            TestPaths::binDir() + QStringLiteral("/Obj.zun"), [](uint32_t) { return true; },
            &contents, errorMessage)
        != DictFile::Status::Ok)
        return nullptr;
    return std::move(contents.dictionary);
}

// The whole dictionary made current for the scope's lifetime, or null with
// the reason in *errorMessage.
inline std::unique_ptr<TypeDictionaryScope> install(QString *errorMessage)
{
    std::unique_ptr<TypeDictionary> dictionary = read(errorMessage);
    if (!dictionary)
        return nullptr;
    return std::make_unique<TypeDictionaryScope>(std::move(dictionary));
}

} // namespace ShippedDictionary
