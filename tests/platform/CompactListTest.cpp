#include "CompactList.h"

#include "ObjectPool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

namespace {

using List = CompactList<int *>;

// Distinct pointers to put in the lists.
int g_items[64];

std::vector<int *> firstItems(int count)
{
    std::vector<int *> items;
    for (int i = 0; i < count; ++i)
        items.push_back(&g_items[i]);
    return items;
}

} // namespace

// The list keeps its items, in order, through growth, insertion and removal
// anywhere, as a std::vector given the same steps does; an item of the list
// itself can be appended while the list grows.
TEST(CompactListTest, EditsKeepTheItemsAVectorWouldKeep)
{
    static_assert(sizeof(List) == sizeof(void *));
    List list;
    std::vector<int *> expected;
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.begin(), list.end());

    for (int *item : firstItems(40)) {
        list.push_back(item);
        expected.push_back(item);
    }
    EXPECT_EQ(list, expected);

    struct Step
    {
        const char *what;
        std::function<void(List &)> onList;
        std::function<void(std::vector<int *> &)> onVector;
    };
    const Step steps[] = {
        {"insert at the front", [](List &l) { l.insert(l.begin(), &g_items[50]); },
         [](std::vector<int *> &v) { v.insert(v.begin(), &g_items[50]); }},
        {"insert in the middle", [](List &l) { l.insert(l.begin() + 7, &g_items[51]); },
         [](std::vector<int *> &v) { v.insert(v.begin() + 7, &g_items[51]); }},
        {"insert at the end", [](List &l) { l.insert(l.end(), &g_items[52]); },
         [](std::vector<int *> &v) { v.insert(v.end(), &g_items[52]); }},
        {"erase one", [](List &l) { l.erase(l.begin() + 3); },
         [](std::vector<int *> &v) { v.erase(v.begin() + 3); }},
        {"erase a range", [](List &l) { l.erase(l.begin() + 10, l.begin() + 20); },
         [](std::vector<int *> &v) { v.erase(v.begin() + 10, v.begin() + 20); }},
        {"erase nothing", [](List &l) { l.erase(l.begin() + 2, l.begin() + 2); },
         [](std::vector<int *> &v) { v.erase(v.begin() + 2, v.begin() + 2); }},
        {"remove and erase",
         [](List &l) { l.erase(std::remove(l.begin(), l.end(), &g_items[5]), l.end()); },
         [](std::vector<int *> &v) {
             v.erase(std::remove(v.begin(), v.end(), &g_items[5]), v.end());
         }},
        {"pop the back", [](List &l) { l.pop_back(); },
         [](std::vector<int *> &v) { v.pop_back(); }},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.onList(list);
        step.onVector(expected);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(list.front(), expected.front());
        EXPECT_EQ(list.back(), expected.back());
    }

    // Its own item appended while the list has no room left: the item is
    // read before the block moves.
    while (list.size() < list.capacity()) {
        list.push_back(&g_items[60]);
        expected.push_back(&g_items[60]);
    }
    list.push_back(list.front());
    expected.push_back(expected.front());
    EXPECT_EQ(list, expected);
    while (list.size() < list.capacity()) {
        list.push_back(&g_items[61]);
        expected.push_back(&g_items[61]);
    }
    list.insert(list.begin() + 1, list.back());
    expected.insert(expected.begin() + 1, expected.back());
    EXPECT_EQ(list, expected);
}

// Copies own their items; a move leaves the source empty; clearing gives the
// block back; a list reserved once takes its items without moving them.
TEST(CompactListTest, CopiesAreIndependentAndReservedRoomIsKept)
{
    List list{&g_items[0], &g_items[1], &g_items[2]};
    List copy = list;
    list[1] = &g_items[9];
    EXPECT_EQ(copy, (std::vector<int *>{&g_items[0], &g_items[1], &g_items[2]}));
    EXPECT_EQ(list, (std::vector<int *>{&g_items[0], &g_items[9], &g_items[2]}));
    copy = copy; // onto itself
    EXPECT_EQ(copy.size(), 3u);
    const std::vector<int *> asVector(copy);
    EXPECT_EQ(asVector, (std::vector<int *>{&g_items[0], &g_items[1], &g_items[2]}));

    List moved = std::move(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(list.capacity(), 0u);
    EXPECT_EQ(moved.size(), 3u);
    moved = List();
    EXPECT_TRUE(moved.empty());

    List reserved;
    reserved.reserve(5);
    int *const *const block = reserved.data();
    for (int *item : firstItems(5))
        reserved.push_back(item);
    EXPECT_EQ(reserved.data(), block);
    EXPECT_EQ(reserved, firstItems(5));
    reserved.clear();
    EXPECT_TRUE(reserved.empty());
    EXPECT_EQ(reserved.data(), nullptr);
}

// The blocks come from the pool: lists of a few items by the ten thousand
// fill its regions and give them back when they go; a list grown past the
// largest pooled size and shrunk again keeps its items all the way.
TEST(CompactListTest, BlocksComeFromThePoolAtAnySize)
{
    std::vector<int *> expected;
    List grown;
    for (int round = 0; round < 5; ++round) {
        for (int *item : firstItems(64)) {
            grown.push_back(item);
            expected.push_back(item);
        }
    }
    EXPECT_EQ(grown, expected);
    grown.erase(grown.begin() + 3, grown.end());
    List copy = grown;
    EXPECT_EQ(copy, firstItems(3));

    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every block takes its own allocation in this build";
    const std::size_t before = ObjectPool::heldBytes();
    std::vector<List> lists(200000);
    for (List &list : lists) {
        list.push_back(&g_items[0]);
        list.push_back(&g_items[1]);
    }
    // 24 bytes each, 4.8 MB: more than the room the regions held before.
    EXPECT_GE(ObjectPool::heldBytes(), before + (std::size_t(2) << 20));
    lists.clear();
    EXPECT_LE(ObjectPool::heldBytes(), before + (std::size_t(2) << 20));
}

namespace {

struct Node
{
    int value = 0;
};
using NodeList = CompactList<Node *>;
Node g_nodes[8];

} // namespace

// A list of one pointer keeps it in its own word, through every way of
// reaching one item and leaving it again: the items always read as a
// std::vector given the same steps, and a one-item list owns no block.
TEST(CompactListTest, OneItemStaysInTheListsOwnWord)
{
    static_assert(sizeof(NodeList) == sizeof(void *));
    const auto inPlace = [](const NodeList &list) {
        return static_cast<const void *>(list.data()) == static_cast<const void *>(&list);
    };
    struct Step
    {
        const char *what;
        std::function<void(NodeList &)> onList;
        std::function<void(std::vector<Node *> &)> onVector;
    };
    const Step steps[] = {
        {"append to nothing", [](NodeList &l) { l.push_back(&g_nodes[0]); },
         [](std::vector<Node *> &v) { v.push_back(&g_nodes[0]); }},
        {"write through the reference", [](NodeList &l) { l.front() = &g_nodes[1]; },
         [](std::vector<Node *> &v) { v.front() = &g_nodes[1]; }},
        {"insert before the one", [](NodeList &l) { l.insert(l.begin(), &g_nodes[2]); },
         [](std::vector<Node *> &v) { v.insert(v.begin(), &g_nodes[2]); }},
        {"erase the first of two", [](NodeList &l) { l.erase(l.begin()); },
         [](std::vector<Node *> &v) { v.erase(v.begin()); }},
        {"erase the last one", [](NodeList &l) { l.erase(l.begin()); },
         [](std::vector<Node *> &v) { v.erase(v.begin()); }},
        {"insert into nothing", [](NodeList &l) { l.insert(l.end(), &g_nodes[3]); },
         [](std::vector<Node *> &v) { v.insert(v.end(), &g_nodes[3]); }},
        {"append a null", [](NodeList &l) { l.push_back(nullptr); },
         [](std::vector<Node *> &v) { v.push_back(nullptr); }},
        {"pop the back", [](NodeList &l) { l.pop_back(); },
         [](std::vector<Node *> &v) { v.pop_back(); }},
        {"append its own item", [](NodeList &l) { l.push_back(l.front()); },
         [](std::vector<Node *> &v) { v.push_back(v.front()); }},
        {"pop to one", [](NodeList &l) { l.pop_back(); },
         [](std::vector<Node *> &v) { v.pop_back(); }},
        {"a null written in place", [](NodeList &l) { l[0] = nullptr; },
         [](std::vector<Node *> &v) { v[0] = nullptr; }},
        {"pop the null", [](NodeList &l) { l.pop_back(); },
         [](std::vector<Node *> &v) { v.pop_back(); }},
        {"a null alone", [](NodeList &l) { l.push_back(nullptr); },
         [](std::vector<Node *> &v) { v.push_back(nullptr); }},
        {"erase by value",
         [](NodeList &l) { l.erase(std::remove(l.begin(), l.end(), nullptr), l.end()); },
         [](std::vector<Node *> &v) {
             v.erase(std::remove(v.begin(), v.end(), nullptr), v.end());
         }},
    };
    NodeList list;
    std::vector<Node *> expected;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.onList(list);
        step.onVector(expected);
        EXPECT_EQ(list, expected);
        EXPECT_EQ(list.size(), expected.size());
        EXPECT_EQ(list.empty(), expected.empty());
        EXPECT_EQ(inPlace(list), expected.size() == 1);
    }

    // Room for one asks for no block; copies and moves of one item, and one
    // item assigned over a block, stay in place.
    NodeList reserved;
    reserved.reserve(1);
    EXPECT_EQ(reserved.capacity(), 0u);
    reserved.push_back(&g_nodes[4]);
    EXPECT_TRUE(inPlace(reserved));
    NodeList copy = reserved;
    EXPECT_TRUE(inPlace(copy));
    EXPECT_EQ(copy, (std::vector<Node *>{&g_nodes[4]}));
    NodeList grown{&g_nodes[5], &g_nodes[6], &g_nodes[7]};
    grown = copy;
    EXPECT_TRUE(inPlace(grown));
    EXPECT_EQ(grown, copy);
    NodeList moved = std::move(copy);
    EXPECT_TRUE(copy.empty());
    EXPECT_EQ(copy.data(), nullptr);
    EXPECT_TRUE(inPlace(moved));
    EXPECT_EQ(moved.front(), &g_nodes[4]);
    moved = NodeList{&g_nodes[5], &g_nodes[6]};
    EXPECT_FALSE(inPlace(moved));
    EXPECT_EQ(moved, (std::vector<Node *>{&g_nodes[5], &g_nodes[6]}));
    const std::span<Node *const> view = grown;
    EXPECT_EQ(view.size(), 1u);
    EXPECT_EQ(view.front(), &g_nodes[4]);

    if (!ObjectPool::isPooling())
        GTEST_SKIP() << "every block takes its own allocation in this build";
    // 200 000 lists of one item in blocks would take 3.2 MB of the pool.
    const std::size_t before = ObjectPool::heldBytes();
    std::vector<NodeList> lists(200000);
    for (NodeList &each : lists)
        each.push_back(&g_nodes[0]);
    EXPECT_EQ(ObjectPool::heldBytes(), before);
}
