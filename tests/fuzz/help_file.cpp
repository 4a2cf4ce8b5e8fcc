// The help texts as the program loads them at start-up and looks a page up
// for a help key.

#include "FuzzSupport.h"

#include "HelpFile.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString path = Fuzz::scratchDir() + QStringLiteral("/help.zun");
    if (!Fuzz::writeFile(path, bytes))
        return 0;
    const HelpFile help(bytes);
    if (LoadHelpFile(path, help.version(), true)) {
        const uint32_t entries = std::min<uint32_t>(help.entryCount(), 2000);
        for (uint32_t i = 0; i < entries; ++i) {
            HelpFile::Entry entry;
            help.entry(i, &entry);
            QString text;
            GetHelpText(entry.key, i % 3 == 0 ? 0 : i, text);
        }
        QString text;
        GetHelpText(0xFFFFFFFFu, 1, text);
    }
    CloseHelpFile();
    return 0;
}
