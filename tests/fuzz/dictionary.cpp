// The dictionary-definition file as the program reads it at start-up: the
// user's own copy lives in a folder the user writes, so any bytes may stand
// there. Whatever it holds, reading answers Ok or Damaged and never crashes.

#include "FuzzSupport.h"

#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initClasses(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = DictFile::userPath(Fuzz::scratchDir());
    if (!Fuzz::writeFile(path, Fuzz::bytes(data, size)))
        return 0;
    DictFile::Contents contents;
    QString error;
    const DictFile::Status status = DictFile::readFile(
        path, [](uint32_t v) { return v <= ModelState::ProgramVersion; }, &contents, &error);
    if (status == DictFile::Status::Ok) {
        // What was read is what the program then runs on, and writes back.
        TypeDictionaryScope scope(std::move(contents.dictionary));
        QString storeError;
        DictFile::checkStorable(TypeDictionary::current(), &storeError);
    }
    ModelState::reset();
    return 0;
}
