// Diagrams compared for an import from another project: embedded items are
// equal by their bytes, not by their sizes, and each pairs with a match of
// its own wherever it stands in the list.
#include "DiffComparer.h"

#include "CDiagObj.h"
#include "CDiagRelOle.h"
#include "CProjDocItem.h"

#include "ShippedProject.h"

namespace {

class DiffLayoutCompareTest : public ShippedProject
{
protected:
    // A flow diagram holding embedded-object symbols at the same place, one
    // for each item number, in that order.
    CDiagObj *diagramWithItems(const std::vector<uint32_t> &numbers)
    {
        auto *diagram = new CDiagObj(m_doc.get(), type(12), QStringLiteral("Flow"));
        for (uint32_t number : numbers) {
            auto *ole = new CDiagRelOle(m_doc.get(), nullptr, Rect(0, 1000, 1000, 0), diagram);
            ole->setItem(new CProjDocItem(number, 1), true);
        }
        return diagram;
    }
};

} // namespace

TEST_F(DiffLayoutCompareTest, EmbeddedItemsAreEqualByTheirBytesAndPairWithTheirOwnMatch)
{
    ImportParams params;
    params.source = m_doc.get();
    params.target = m_doc.get();
    const DiffComparer comparer(params);
    const struct
    {
        std::vector<uint32_t> source;
        std::vector<uint32_t> target;
        int32_t expected;
    } cases[] = {
        {{1}, {1}, 0},        {{1}, {2}, 16}, // records of the same size, other bytes
        {{1, 2}, {2, 1}, 0},  {{1, 2}, {2, 2}, 16},
        {{1, 1}, {1, 2}, 16}, // one item cannot match two
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.source.size() << " items, first " << c.source[0]
                                        << " against " << c.target[0]);
        const CDiagObj *s = diagramWithItems(c.source);
        const CDiagObj *t = diagramWithItems(c.target);
        EXPECT_EQ(comparer.compareLayout(s, t), c.expected);
    }
}
