// A user's copy of the dictionary from an older version, carried over into
// the shipped dictionary at start-up: whatever the copy holds that reads,
// its attributes, values, defaults, file specifications and layout
// templates are merged without a crash.

#include "FuzzSupport.h"

#include "DictFile.h"
#include "ModelState.h"
#include "TypeDictionary.h"
#include "UserDictConverter.h"

#include <cstdio>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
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
        // The user copy is current while it is carried over, as at start-up.
        TypeDictionary::setCurrent(std::move(contents.dictionary));
        try {
            UserDictConverter::convert(Fuzz::shippedDir(), contents.version);
        } catch (...) {
            // The shipped file is read here too; it is the program's own.
            std::fprintf(stderr, "fuzz: the shipped dictionary cannot be read\n");
            std::abort();
        }
    }
    Fuzz::restoreDictionary();
    return 0;
}
