// The message catalogue as the program loads it at start-up and shows its
// numbered messages, with parameters filled in.

#include "FuzzSupport.h"

#include "MsgCatalog.h"
#include "NumberedMessages.h"

#include "Variant.h"

#include <algorithm>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initApp(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString path = Fuzz::scratchDir() + QStringLiteral("/DictMsg.en");
    if (!Fuzz::writeFile(path, bytes))
        return 0;
    // The version the file claims, so that the messages are reached as well
    // as the refusal of another version.
    const MsgCatalog catalog(bytes);
    SetMsgBoxesEnabled(false);
    if (LoadMsgFile(path, catalog.version(), true)) {
        const uint32_t last = std::min<uint32_t>(catalog.count() + 1, 400);
        const Variant p1 = Variant::fromString(QStringLiteral("one"));
        const Variant p2 = Variant::fromLong(2);
        for (uint32_t n = 1; n <= last; ++n)
            ShowNumberedMessage(n, p1, p2, Variant(), 0, false, true);
    }
    CloseMsgFile();
    ResetMsg();
    return 0;
}
