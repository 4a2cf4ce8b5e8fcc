/*
 * Checks how an archive stores graphs of objects, both by comparing the exact bytes written and by
 * reading them back. Small node classes are registered before each test, written through a storing
 * archive and loaded again; some tests hand-build the bytes instead, so that malformed tags can be
 * tried. Classes and objects share one index counter starting at 1, and a record's tag is either
 * empty, a new class, a known class or a back-reference to an object. A live count of nodes must
 * be back at zero after each test, which covers both leaks on failed reads and wrong ownership.
 */
#include "Archive.h"
#include "ArchiveTestUtil.h"
#include "ArchiveException.h"
#include "ClassRegistry.h"
#include "ObList.h"
#include "SerialObject.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The node most tests store: a four-byte value followed by the record of an optional child. Its
// unique_ptr member makes it non-copyable, so the live count can't be thrown off by implicit
// copies.
class ObjNode : public SerialObject
{
    KALV_DECLARE_CLASS(ObjNode)
public:
    ObjNode() { ++s_live; }
    // Delegates to the default constructor so that s_live is raised exactly once per object,
    // matching the single decrement in the destructor.
    explicit ObjNode(int32_t v) : ObjNode() { value = v; }
    ~ObjNode() override { --s_live; }

    // Loading must mirror the storing order, value first and then child. A node with value 7 and
    // no child takes six bytes: 07000000 and the empty tag 0000. The child is a nested record, so
    // its class and object indexes are handed out after its parent's and before the next
    // sibling's.
    void Serialize(Archive &ar) override
    {
        if (ar.isStoring()) {
            ar << value;
            ar.writeObject(child.get());
            return;
        }
        ar >> value;
        bool isNew = false;
        ObjNode *c = ar.readObjectAs<ObjNode>(&isNew);
        // A child that is not new is a back-reference to an object that already has a holder.
        // Adopting it would leave two owners deleting the same object, so the throw has to come
        // before the reset.
        if (c && !isNew)
            throw ArchiveException(ArchiveException::BadIndex);
        child.reset(c);
    }

    // Nodes alive now, subclasses included. It is shared by the whole process, so tests compare it
    // with zero or with a baseline taken earlier.
    static inline int s_live = 0;
    int32_t value = 0;
    std::unique_ptr<ObjNode> child; // owned
};

// Inherits the node's serialization unchanged, so its records differ from a node's only in the
// class tag.
class ObjLeaf : public ObjNode
{
    KALV_DECLARE_CLASS(ObjLeaf)
};

// Not related to ObjNode, which makes it the wrong class wherever a node is expected.
class ObjOther : public SerialObject
{
    KALV_DECLARE_CLASS(ObjOther)
};

// Has no data of its own: storing writes nothing after the tag, and loading only notes the schema
// the archive reports for the record being read.
class ObjVersioned : public SerialObject
{
    KALV_DECLARE_CLASS(ObjVersioned)
public:
    void Serialize(Archive &ar) override
    {
        if (ar.isLoading())
            seenSchema = ar.objectSchema();
    }
    uint32_t seenSchema = 0;
};

class ObjAbstract : public SerialObject
{
    KALV_DECLARE_CLASS(ObjAbstract)
};

// The number is the schema that goes into the new-class tag, so changing one changes the expected
// bytes below. ObjNode refuses a record of schema 2, while the versionable class declares 3 and
// still reads 1. The dynamic class can be found in the registry but not created by it.
KALV_IMPLEMENT_SERIAL(ObjNode, SerialObject, 1)
KALV_IMPLEMENT_SERIAL(ObjLeaf, ObjNode, 2)
KALV_IMPLEMENT_SERIAL(ObjOther, SerialObject, 1)
KALV_IMPLEMENT_SERIAL_VERSIONABLE(ObjVersioned, SerialObject, 3)
KALV_IMPLEMENT_DYNAMIC(ObjAbstract, SerialObject)

class ArchiveObjectTest : public ::testing::Test
{
protected:
    // Runs before each test, so the same classes are added again when several tests share a
    // process. Reading by name depends on this registration.
    void SetUp() override
    {
        for (const RuntimeClass *cls :
             {ObjNode::staticClass(), ObjLeaf::staticClass(), ObjOther::staticClass(),
              ObjVersioned::staticClass(), ObjAbstract::staticClass()})
            ClassRegistry::add(cls);
    }
    // Runs after the test body's locals are gone, so a nonzero count means a node was leaked or
    // deleted twice.
    void TearDown() override { EXPECT_EQ(ObjNode::s_live, 0); }
};

QByteArray store(const std::function<void(Archive &)> &write)
{
    return ArchiveTestUtil::store(write);
}

void load(const QByteArray &bytes, const std::function<void(Archive &)> &read)
{
    ArchiveTestUtil::load(bytes, read);
}

// The digits give bytes in stream order, low byte first: "0200" is the 16-bit value 2 and "0180"
// is 0x8001.
QByteArray hex(const char *text)
{
    return QByteArray::fromHex(text);
}

// The new-class tag of a class: 0xFFFF, schema, name length, name.
QByteArray newClass(const char *name, uint16_t schema)
{
    // Schema and name length are two bytes each, low byte first. The high byte of the length is
    // fixed at zero, so names must stay below 256 characters. ObjNode with schema 1 gives ffff
    // 0100 0700 and then the seven letters.
    QByteArray out = hex("ffff");
    out.append(char(schema & 0xFF)).append(char(schema >> 8));
    out.append(char(qstrlen(name))).append('\0').append(name);
    return out;
}

} // namespace

TEST_F(ArchiveObjectTest, SharedObjectIsOneRecordAndABackReference)
{
    ObjNode a(7);
    const std::vector<ObjNode *> refs{&a, &a};
    const QByteArray bytes = store([&](Archive &ar) { ObList::writeRefs(ar, refs); });
    // After the count 2, the class takes index 1 and the node index 2. The second entry is
    // therefore just 0200, a reference to object 2.
    EXPECT_EQ(bytes.toHex(), (hex("0200") + newClass("ObjNode", 1)
                              + hex("07000000"
                                    "0000")
                              + hex("0200"))
                                 .toHex());

    load(bytes, [](Archive &ar) {
        std::vector<ObjNode *> list;
        // New objects are handed to this vector while the list keeps plain pointers, so two
        // entries for one node still give a single owner.
        std::vector<std::unique_ptr<ObjNode>> owned;
        ObList::readRefs(ar, list, &owned);
        ASSERT_EQ(list.size(), 2u);
        ASSERT_EQ(owned.size(), 1u);
        EXPECT_EQ(list[0], owned[0].get());
        EXPECT_EQ(list[1], list[0]);
        EXPECT_EQ(list[0]->value, 7);
    });
}

// A part its owner holds by value is read in place: it stands for its record
// afterwards, so a later back-reference finds it and the objects read after it
// keep their indexes; a record of another class, even a subclass, is refused
// before anything is made.
TEST_F(ArchiveObjectTest, ObjectsReadIntoTheirOwnersPlaceAnswerLaterBackReferences)
{
    ObjNode part(7);
    ObjNode next(9);
    ObjLeaf leaf;
    const QByteArray bytes = store([&](Archive &ar) {
        ar.writeObject(&part);
        ar.writeObject(&part);
        ar.writeObject(nullptr);
        ar.writeObject(&next);
        ar.writeObject(&part);
        ar.writeObject(&leaf);
    });

    load(bytes, [](Archive &ar) {
        // The three objects that were stored are still alive here, so the count is compared with
        // this baseline rather than with zero.
        const int live = ObjNode::s_live;
        ObjNode held;
        ObjNode other(3);
        bool isNew = false;
        EXPECT_EQ(ar.readObjectInto(held, &isNew), &held);
        EXPECT_TRUE(isNew);
        EXPECT_EQ(held.value, 7);
        // The record is 0200, which names the part already read into held. The answer is held's
        // address, not the target passed in.
        EXPECT_EQ(ar.readObjectInto(other, &isNew), &held);
        EXPECT_FALSE(isNew);
        EXPECT_EQ(other.value, 3) << "a back-reference leaves the target as it was";
        EXPECT_EQ(ar.readObjectInto(other, &isNew), nullptr);
        bool nextIsNew = false;
        std::unique_ptr<ObjNode> read(ar.readObjectAs<ObjNode>(&nextIsNew));
        ASSERT_TRUE(nextIsNew);
        EXPECT_EQ(read->value, 9);
        // The returned pointer is held, a local object, so it must not go into a unique_ptr as the
        // new node above does.
        EXPECT_EQ(ar.readObjectAs<ObjNode>(), &held);
        int cause = ArchiveException::None;
        try {
            // The leaf's record would satisfy readObjectAs, but a target that already exists has a
            // fixed class, so the match must be exact. The exception is caught inside the callback
            // so that the count can be checked while held, other and read are still alive.
            ar.readObjectInto(other, &isNew);
        } catch (const ArchiveException &e) {
            cause = e.cause();
        }
        EXPECT_EQ(cause, ArchiveException::BadClass);
        EXPECT_EQ(ObjNode::s_live, live + 3) << "held, other and the node read: no leaf made";
    });
}

TEST_F(ArchiveObjectTest, KnownClassWritesItsIndexAndSubclassesKeepTheirType)
{
    std::vector<std::unique_ptr<ObjNode>> list;
    list.push_back(std::make_unique<ObjNode>(1));
    list[0]->child = std::make_unique<ObjLeaf>();
    list[0]->child->value = 2;
    list.push_back(std::make_unique<ObjNode>(3));
    list.push_back(std::make_unique<ObjLeaf>());
    list.push_back(nullptr);

    // A class tag has its top bit set: 0180 is 0x8001, class 1, for the second node, and 0380 is
    // 0x8003, class 3, for the last leaf. ObjLeaf gets index 3 because it first appears inside
    // node 1, which already has index 2.
    const QByteArray bytes = store([&](Archive &ar) { ObList::write(ar, list); });
    // Index space: 1 ObjNode, 2 node 1, 3 ObjLeaf, 4 its child, 5 node 3, 6 the last leaf.
    const QByteArray expected = hex("0400") + newClass("ObjNode", 1) + hex("01000000")
                                + newClass("ObjLeaf", 2)
                                + hex("02000000"
                                      "0000")
                                + hex("0180")
                                + hex("03000000"
                                      "0000")
                                + hex("0380")
                                + hex("00000000"
                                      "0000")
                                + hex("0000");
    EXPECT_EQ(bytes.toHex(), expected.toHex());

    load(bytes, [](Archive &ar) {
        std::vector<std::unique_ptr<ObjNode>> read;
        // The stored list ends with a null entry, which the default mode refuses, so keeping empty
        // entries has to be asked for.
        ObList::read(ar, read, ObList::Empty::Kept);
        ASSERT_EQ(read.size(), 4u);
        EXPECT_EQ(read[0]->runtimeClass(), ObjNode::staticClass());
        EXPECT_TRUE(read[0]->child->isKindOf(ObjLeaf::staticClass()));
        EXPECT_EQ(read[0]->child->value, 2);
        EXPECT_EQ(read[1]->value, 3);
        EXPECT_TRUE(read[2]->isKindOf(ObjLeaf::staticClass()));
        EXPECT_EQ(read[3], nullptr);
    });
}

TEST_F(ArchiveObjectTest, BigIndexEscape)
{
    std::vector<std::unique_ptr<ObjNode>> nodes;
    // The class takes index 1 and the nodes 2 to 0x8001, just enough to pass the largest index
    // that fits a two-byte tag.
    for (int i = 0; i < 0x8000; ++i)
        nodes.push_back(std::make_unique<ObjNode>(i));
    ObjLeaf leaf1, leaf2;
    qint64 tailAt = 0;
    const QByteArray bytes = store([&](Archive &ar) {
        ObList::write(ar, nodes);
        // Remembers where the nodes end, so that only the few records after them are compared byte
        // by byte.
        tailAt = ar.pos();
        // The last node has index 0x8001; ObjLeaf then takes 0x8002, leaf1 0x8003.
        // Node i has index i + 2: 0x7FFD is the first to take the escape.
        ObList::writeRefs(ar, std::vector<ObjNode *>{nodes.back().get(), nodes[0x7FFD].get(),
                                                     nodes[0x7FFC].get(), nodes.front().get()});
        ar.writeObject(&leaf1);
        ar.writeObject(&leaf2);
        ar.writeObject(&leaf1);
    });
    // The largest short tag is 0x7FFE, since 0x7FFF itself announces a 32-bit index. Node 0x7FFC
    // has index 0x7FFE and stays short (fe7f); node 0x7FFD has 0x7FFF and becomes ff7f ff7f0000.
    // In the long form the class mark moves to the top bit of the 32 bits, so class 0x8002 is
    // written as 0x80008002, or ff7f 02800080. A new class keeps its ffff tag whatever its index.
    const QByteArray tail = hex("0400"
                                "ff7f01800000"
                                "ff7fff7f0000"
                                "fe7f"
                                "0200")
                            + newClass("ObjLeaf", 2)
                            + hex("00000000"
                                  "0000")
                            + hex("ff7f02800080")
                            + hex("00000000"
                                  "0000")
                            + hex("ff7f03800000");
    EXPECT_EQ(bytes.mid(tailAt).toHex(), tail.toHex());

    load(bytes, [](Archive &ar) {
        std::vector<std::unique_ptr<ObjNode>> read;
        ObList::read(ar, read);
        ASSERT_EQ(read.size(), 0x8000u);
        std::vector<ObjNode *> refs;
        ObList::readRefs(ar, refs);
        ASSERT_EQ(refs.size(), 4u);
        EXPECT_EQ(refs[0], read.back().get());
        EXPECT_EQ(refs[1], read[0x7FFD].get());
        EXPECT_EQ(refs[2], read[0x7FFC].get());
        EXPECT_EQ(refs[3], read.front().get());
        EXPECT_EQ(refs[0]->value, 0x7FFF);
        // The first two records are new and go to owners; the third is a back-reference to the
        // first and is only compared, since a second owner would delete it twice.
        std::unique_ptr<ObjNode> l1(ar.readObjectAs<ObjNode>());
        std::unique_ptr<ObjNode> l2(ar.readObjectAs<ObjNode>());
        EXPECT_TRUE(l2->isKindOf(ObjLeaf::staticClass()));
        EXPECT_NE(l1.get(), l2.get());
        EXPECT_EQ(ar.readObjectAs<ObjNode>(), l1.get());
    });
}

TEST_F(ArchiveObjectTest, BadReferencesFail)
{
    // One good record, used as a prefix: it leaves class 1 and object 2 in the index table, so
    // 0280 then names an object as a class and 0100 names a class as an object.
    const QByteArray node = newClass("ObjNode", 1)
                            + hex("07000000"
                                  "0000");
    struct Case
    {
        const char *what;
        QByteArray bytes;
        int cause;
    };
    // The cause matters as much as the failure. In the case cut short, the child's class is known
    // (0180) but only two of its value's four bytes follow, so the read ends inside a nested
    // object.
    const Case cases[] = {
        {"unknown class", newClass("Ghost", 1) + hex("00"), ArchiveException::BadClass},
        {"not derived from expected", newClass("ObjOther", 1), ArchiveException::BadClass},
        {"base where subclass expected", node, ArchiveException::BadClass},
        {"abstract class", newClass("ObjAbstract", 0xFFFF), ArchiveException::BadClass},
        {"class name too long", hex("ffff01004000") + QByteArray(64, 'A'),
         ArchiveException::BadClass},
        {"other schema",
         newClass("ObjNode", 2)
             + hex("07000000"
                   "0000"),
         ArchiveException::BadSchema},
        {"object index unknown", hex("0500"), ArchiveException::BadIndex},
        {"class index unknown", hex("0180"), ArchiveException::BadIndex},
        {"class index zero", hex("0080"), ArchiveException::BadIndex},
        {"big index unknown", hex("ff7f05000000"), ArchiveException::BadIndex},
        {"class tag naming an object", node + hex("0280"), ArchiveException::BadIndex},
        {"object tag naming a class", node + hex("0100"), ArchiveException::BadIndex},
        {"child cut short",
         newClass("ObjNode", 1)
             + hex("07000000"
                   "0180"
                   "0500"),
         ArchiveException::EndOfFile},
        {"child of another class",
         newClass("ObjNode", 1) + hex("07000000") + newClass("ObjOther", 1),
         ArchiveException::BadClass},
    };
    for (const Case &c : cases) {
        const bool wantsLeaf = std::string_view(c.what) == "base where subclass expected";
        int cause = ArchiveException::None;
        try {
            load(c.bytes, [&](Archive &ar) {
                const RuntimeClass *expected =
                    wantsLeaf ? ObjLeaf::staticClass() : ObjNode::staticClass();
                std::vector<std::unique_ptr<SerialObject>> owned;
                // Some cases start with a good record and fail on the second, so one read would
                // not reach the fault. Only new objects are adopted; a back-reference already has
                // its owner.
                for (int i = 0; i < 3; ++i) {
                    bool isNew = false;
                    SerialObject *object = ar.readObject(expected, &isNew);
                    if (isNew)
                        owned.emplace_back(object);
                }
            });
        } catch (const ArchiveException &e) {
            cause = e.cause();
        }
        EXPECT_EQ(cause, c.cause) << c.what;
        // The vector was destroyed while the exception unwound. A node whose own read failed was
        // never returned to the callback, so a zero count also shows that the reading side freed
        // it, along with a half-read child.
        EXPECT_EQ(ObjNode::s_live, 0) << c.what;
    }
}

TEST_F(ArchiveObjectTest, VersionableClassReadsAnOlderSchema)
{
    // The second record is only the class tag 0180, as this class has no data. It carries no
    // schema, so the 1 has to be remembered from the first tag.
    load(newClass("ObjVersioned", 1) + hex("0180"), [](Archive &ar) {
        // Outside the reading of an object there is no schema, which is reported as -1, before the
        // first record and again after the last.
        EXPECT_EQ(ar.objectSchema(), uint32_t(-1));
        std::unique_ptr<ObjVersioned> a(ar.readObjectAs<ObjVersioned>());
        std::unique_ptr<ObjVersioned> b(ar.readObjectAs<ObjVersioned>());
        EXPECT_EQ(a->seenSchema, 1u);
        EXPECT_EQ(b->seenSchema, 1u); // the schema stays with the class tag
        EXPECT_EQ(ar.objectSchema(), uint32_t(-1));
    });
    ObjVersioned current;
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(&current); });
    // Storing uses the declared schema 3, whatever older one was read before.
    EXPECT_EQ(bytes.toHex(), newClass("ObjVersioned", 3).toHex());
}

TEST_F(ArchiveObjectTest, OwningListRefusesASharedElementAndAnEmptyOne)
{
    // Claims two entries, a node and then 0200, a reference back to that same node, which an
    // owning list can't hold twice.
    const QByteArray bytes = hex("0200") + newClass("ObjNode", 1)
                             + hex("07000000"
                                   "0000"
                                   "0200");
    std::vector<std::unique_ptr<ObjNode>> list;
    try {
        load(bytes, [&](Archive &ar) { ObList::read(ar, list); });
        FAIL() << "no exception";
    } catch (const ArchiveException &e) {
        EXPECT_EQ(e.cause(), ArchiveException::BadIndex);
    }
    // The entry read before the failure stays in the caller's list, so callers that catch the
    // exception must expect a partly filled list.
    ASSERT_EQ(list.size(), 1u);
    list.clear();

    // An empty entry where the program never writes one: the walkers of the
    // list would reach into it.
    const QByteArray empty = hex("0200") + newClass("ObjNode", 1)
                             + hex("07000000"
                                   "0000"
                                   "0000");
    try {
        load(empty, [&](Archive &ar) { ObList::read(ar, list); });
        FAIL() << "no exception";
    } catch (const ArchiveException &e) {
        EXPECT_EQ(e.cause(), ArchiveException::BadIndex);
    }
    EXPECT_EQ(list.size(), 1u);
    list.clear();

    // Without a list to adopt them, new objects in a reference list have no owner.
    const QByteArray refs = hex("0100") + newClass("ObjNode", 1)
                            + hex("07000000"
                                  "0000");
    std::vector<ObjNode *> plain;
    // The new node is refused and must also be freed, which the live count confirms in TearDown.
    EXPECT_THROW(load(refs, [&](Archive &ar) { ObList::readRefs(ar, plain); }), ArchiveException);
    EXPECT_TRUE(plain.empty());
}

TEST_F(ArchiveObjectTest, RegistryCreatesByNameAndAnswersKindOf)
{
    std::unique_ptr<SerialObject> leaf(ClassRegistry::create("ObjLeaf"));
    ASSERT_TRUE(leaf);
    EXPECT_TRUE(leaf->isKindOf(ObjNode::staticClass()));
    EXPECT_TRUE(leaf->isKindOf(SerialObject::staticClass()));
    EXPECT_FALSE(leaf->isKindOf(ObjOther::staticClass()));
    ObjNode node;
    EXPECT_FALSE(node.isKindOf(ObjLeaf::staticClass()));
    EXPECT_EQ(ClassRegistry::find("ObjAbstract"), ObjAbstract::staticClass());
    // Being registered is not enough to be created: find answers with the class, create with null.
    EXPECT_EQ(ClassRegistry::create("ObjAbstract"), nullptr);
    EXPECT_EQ(ClassRegistry::find("Nothing"), nullptr);

    // A record no reader could create is refused when written.
    ObjAbstract abstract;
    // Declared in this order so that the archive is destroyed before the buffer it writes to, and
    // the buffer before its bytes.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    Archive ar(&buffer, Archive::Store);
    EXPECT_THROW(ar.writeObject(&abstract), ArchiveException);
}
