// The index of import targets answers every lookup as the scan over the
// project does: by number, by key text, both, neither, mismatched, and a key
// text whose first object is the number's own.
#include "ExchangeLookups.h"

#include "ShippedProject.h"

namespace {

class ImportTargetIndexTest : public ShippedProject
{};

TEST_F(ImportTargetIndexTest, AnswersAsTheScanDoes)
{
    keyByText(type(1), false);
    CDictObj *a = object(1, QStringLiteral("A"), 1, QStringLiteral("ka"));
    object(1, QStringLiteral("B"), 2, QStringLiteral("kb"));
    object(1, QStringLiteral("C"), 3, QStringLiteral("ka")); // a second "ka"
    object(3, QStringLiteral("Unit"), 1, QStringLiteral("ka"));
    (void)a;
    const ImportTargetIndex index(m_doc.get());
    const struct
    {
        const char *what;
        int32_t typeId;
        int32_t number;
        const char *key;
    } cases[] = {
        {"number", 1, 2, ""},
        {"key", 1, 0, "kb"},
        {"both of one object", 1, 1, "ka"},
        {"number and another key", 1, 1, "kb"},
        {"key shared by two", 1, 0, "ka"},
        {"number of the second holder", 1, 3, "ka"},
        {"nothing", 1, 9, "zz"},
        {"another type", 3, 1, "ka"},
        {"number only, missing", 1, 7, ""},
    };
    for (const auto &c : cases) {
        int scanStatus = -1;
        int indexStatus = -1;
        CDictObj *scanned = FindImportTarget(m_doc.get(), type(c.typeId), QString(), c.number,
                                             QLatin1String(c.key), &scanStatus);
        EXPECT_EQ(
            index.find(type(c.typeId), QString(), c.number, QLatin1String(c.key), &indexStatus),
            scanned)
            << c.what;
        EXPECT_EQ(indexStatus, scanStatus) << c.what;
    }
}
} // namespace
