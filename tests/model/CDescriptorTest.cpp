#include "CDescriptor.h"

#include "AttrArchiveUtil.h"
#include "CAtrType.h"
#include "CDescUnit.h"
#include "CObjType.h"
#include "DescribedObject.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include <QHash>

#include "DictRecordFixture.h"
#include "TypeDictTestSupport.h"

#include <gtest/gtest.h>

using namespace AttrArchiveUtil;

namespace {

// An object with attribute values by attribute id.
class FakeObject : public DescribedObject
{
public:
    explicit FakeObject(int32_t typeId = 1) : m_typeId(typeId) {}
    // An id without an entry gives a default-constructed `Variant`, so an object without a number
    // needs no set-up.
    Variant GetAtrValue(const CAtrType *atr) const override { return m_values.value(atr->m_id); }
    int32_t objTypeId() const override { return m_typeId; }

    int32_t m_typeId;
    QHash<int32_t, Variant> m_values;
};

// A diagram hierarchy given as the parents of each object.
class FakeDiagram : public DescribedDiagram
{
public:
    // Filters the parents by type and keeps their order. The caller sees several results only when
    // several parents have the wanted type.
    std::vector<const DescribedObject *> numberingParents(const DescribedObject &object,
                                                          int32_t parentTypeId) const override
    {
        std::vector<const DescribedObject *> result;
        for (const DescribedObject *p : m_parents.value(&object)) {
            if (p->objTypeId() == parentTypeId)
                result.push_back(p);
        }
        return result;
    }
    // Fixed numbers, which appear as the "4.17" at the end of the texts expected for descriptor 7.
    int32_t diagramNumber() const override { return 4; }
    int32_t objectNumber(const DescribedObject &) const override { return 17; }

    QHash<const DescribedObject *, QList<const DescribedObject *>> m_parents;
};

class CDescriptorTest : public DictRecordFixture
{
protected:
    void SetUp() override
    {
        DictRecordFixture::SetUp();
        // Base set-up comes first, since these attributes are added to the current dictionary.
        m_name = addAtr(1, "NAME");
        m_codeAtr = addAtr(2, "CODE");
        m_number = addAtr(62, "NUMBER");
    }

    CAtrType *addAtr(int32_t id, const char *code)
    {
        return TypeDictTest::addBareAtr(dict(), id, QString::fromLatin1(code));
    }
    CObjType *addType(int32_t id) { return TypeDictTest::addBareType(dict(), id); }
    CDescriptor *addDescriptor(int32_t id, CObjType *type)
    {
        auto d = std::make_unique<CDescriptor>();
        d->m_id = id;
        d->setObjType(type);
        dict().DescriptorList.push_back(std::move(d));
        return dict().DescriptorList.back().get();
    }
    static CDescUnit *addUnit(CDescriptor *d, const char *before, CAtrType *atr, const char *after,
                              uint32_t bin = 0)
    {
        auto unit = std::make_unique<CDescUnit>();
        // Numbers the units from 1 in the order they are added.
        unit->m_seqNr = int32_t(d->units().size()) + 1;
        unit->m_before = QString::fromLatin1(before);
        unit->setAttr(atr);
        unit->m_after = QString::fromLatin1(after);
        unit->m_bin = bin;
        return d->appendUnit(std::move(unit));
    }
    CAtrType *m_name = nullptr;
    CAtrType *m_codeAtr = nullptr;
    CAtrType *m_number = nullptr;
};

TEST_F(CDescriptorTest, ComposeTextWritesTextsAroundValuesByFlags)
{
    FakeObject object;
    object.m_values[1] = Variant::fromString(QStringLiteral("A"));
    // An empty text, not a missing value: with flags 0 the unit must still disappear, brackets
    // included.
    object.m_values[2] = Variant::fromString(QString());

    struct Case
    {
        uint32_t secondFlags;
        const char *expected;
    };
    // The flags matter when the value is empty. Bit 0x01 then still writes the text before it and
    // bit 0x02 the text after it, so 0x01 leaves just the opening bracket.
    const Case cases[] = {
        {0x00, "Name: A"},
        {0x03, "Name: A()"},
        {0x01, "Name: A("},
        {0x02, "Name: A)"},
    };
    for (const Case &c : cases) {
        CDescriptor d;
        addUnit(&d, "Name: ", m_name, "");
        addUnit(&d, "(", m_codeAtr, ")", c.secondFlags);
        EXPECT_EQ(d.composeText(object, nullptr), QString::fromLatin1(c.expected));
    }

    // With a value present both texts are written, although this unit has no flags set.
    object.m_values[2] = Variant::fromLong(12);
    CDescriptor d;
    addUnit(&d, "Name: ", m_name, "");
    addUnit(&d, " (", m_codeAtr, ")");
    addUnit(&d, "[", nullptr, "]"); // no attribute: an empty value
    addUnit(&d, "<", nullptr, ">", 0x03);
    EXPECT_EQ(d.composeText(object, nullptr), QStringLiteral("Name: A (12)<>"));
    EXPECT_TRUE(d.UsesAttribute(m_codeAtr));
    EXPECT_FALSE(d.UsesAttribute(m_number));
}

TEST_F(CDescriptorTest, NumberingDescriptorsWalkTheDiagramHierarchy)
{
    FakeObject top(7), middle(7), activity(2), flow(3), process(5), other(7), orphan(2);
    top.m_values[62] = Variant::fromLong(1);
    middle.m_values[62] = Variant::fromString(QStringLiteral("3"));
    other.m_values[62] = Variant::fromLong(9);
    process.m_values[62] = Variant::fromLong(6);
    FakeDiagram diagram;
    // `process` has another type than `middle`, so it must not count as a second candidate when
    // the walk looks for parents of type 7.
    diagram.m_parents[&activity] = {&middle, &process};
    diagram.m_parents[&middle] = {&top};
    diagram.m_parents[&flow] = {&process, &middle};

    struct Case
    {
        int32_t id;
        const DescribedObject *object;
        bool withDiagram;
        const char *expected;
    };
    // Ids 6 and 9 walk upwards: `middle` gives 3, its parent `top` gives 1, and the outermost
    // comes first, "1.3". Ids 5 and 8 take the number of the flow's process, 6. Id 7 goes up one
    // level only and adds the diagram and object numbers; without a parent the first part stays
    // empty, hence ".4.17".
    const Case cases[] = {
        {6, &activity, true, "1.3"},    {9, &activity, true, "1.3"},
        {6, &activity, false, ""}, // no diagram, no number
        {6, &flow, true, ""},      // ids 6 and 9 number activities only
        {5, &flow, true, "6"},          {8, &flow, true, "6"},
        {5, &activity, true, ""},       {6, &orphan, true, ""}, // no parent at all
        {7, &activity, true, "3.4.17"}, {7, &orphan, true, ".4.17"},
        {7, &flow, true, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        CDescriptor d;
        d.m_id = c.id;
        addUnit(&d, "ignored ", m_number, " ignored");
        EXPECT_EQ(d.composeText(*c.object, c.withDiagram ? &diagram : nullptr),
                  QString::fromLatin1(c.expected));
    }

    // Several candidate parents on a level: "x", and the walk ends there.
    diagram.m_parents[&middle] = {&top, &other};
    CDescriptor d;
    d.m_id = 6;
    addUnit(&d, "", m_number, "");
    EXPECT_EQ(d.composeText(activity, &diagram), QStringLiteral("x.3"));
    // The same descriptor is reused, because its id alone decides which numbering is applied.
    d.m_id = 7;
    diagram.m_parents[&activity] = {&middle, &other};
    EXPECT_EQ(d.composeText(activity, &diagram), QStringLiteral("x.4.17"));

    // A cycle in the diagram data ends the walk instead of looping.
    d.m_id = 6;
    // The walk goes from `activity` to `middle` to `top` and then meets `middle` again. It must
    // stop there and keep what it has, "1.3".
    diagram.m_parents[&activity] = {&middle};
    diagram.m_parents[&middle] = {&top};
    diagram.m_parents[&top] = {&middle};
    EXPECT_EQ(d.composeText(activity, &diagram), QStringLiteral("1.3"));

    // Without units a numbering descriptor gives nothing.
    CDescriptor bare;
    bare.m_id = 6;
    EXPECT_TRUE(bare.composeText(activity, &diagram).isEmpty());
}

TEST_F(CDescriptorTest, RoundTripResolvesInTheTypeAndIsByteExact)
{
    CObjType *type = addType(20);
    // The type's own attribute 2 differs from the global one.
    CAtrType *typeCode = TypeDictTest::addBareAtr(dict(), 2);
    type->appendAtrType(m_name);
    // The dictionary now has two attributes with id 2. Just this one belongs to the type, so a
    // purely global search could return the wrong object.
    type->appendAtrType(typeCode);

    CDescriptor *d = addDescriptor(11, type);
    d->m_seqNr = 2;
    d->m_name = QStringLiteral("Omschrijving");
    d->m_bin = 3;
    addUnit(d, "Name: ", m_name, "", 0);
    addUnit(d, "(", typeCode, ")", 3);
    addUnit(d, "?", nullptr, "?", 1);
    CDescriptor *foreign = addDescriptor(12, nullptr);
    // Set as a bare id with no type object, as it would be after reading a file that refers to an
    // unknown type.
    foreign->m_objTypeId = 999; // names no type
    addUnit(foreign, "", m_codeAtr, "");

    auto storeAll = [] {
        return store([](Archive &ar) {
            ar.writeCount(uint32_t(dict().DescriptorList.size()));
            for (const auto &desc : dict().DescriptorList)
                ar.writeObject(desc.get());
        });
    };
    const QByteArray bytes = storeAll();
    // Destroys the originals, so the lookups by id below can find nothing but the descriptors that
    // were read.
    dict().DescriptorList.clear();
    EXPECT_TRUE(load(bytes, [](Archive &ar) {
        const uint32_t count = ar.readCount();
        for (uint32_t i = 0; i < count; ++i)
            dict().DescriptorList.emplace_back(ar.readObjectAs<CDescriptor>());
    }));
    // Reading restores ids; this step turns them into pointers. It must run before the checks on
    // `m_objType` and `m_attr`.
    FixUpDescriptorsAfterLoad();

    ASSERT_EQ(dict().DescriptorList.size(), 2u);
    const CDescriptor *read = FindDescriptorById(11);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->m_objType, type);
    EXPECT_EQ(read->m_name, QStringLiteral("Omschrijving"));
    EXPECT_EQ(read->m_seqNr, 2);
    EXPECT_EQ(read->m_bin, 3u);
    ASSERT_EQ(read->units().size(), 3u);
    EXPECT_EQ(read->units()[0]->m_attr, m_name);
    EXPECT_EQ(read->units()[1]->m_attr, typeCode); // looked up in the type, not globally
    EXPECT_EQ(read->units()[1]->m_bin, 3u);
    EXPECT_EQ(read->units()[2]->m_attr, nullptr);
    const CDescriptor *readForeign = FindDescriptorById(12);
    EXPECT_EQ(readForeign->m_objType, nullptr);
    EXPECT_EQ(readForeign->units()[0]->m_attr, m_codeAtr); // no type: the global list

    EXPECT_EQ(storeAll(), bytes); // the unknown type id is written as it was read
}

TEST_F(CDescriptorTest, OldRecordHasNoIdAndFlagWords)
{
    // In these files the type's attributes join it only after descriptors
    // are resolved: the unit still finds its attribute.
    CObjType *type = addType(30);
    DictFileVersionScope version(10100002);
    const QByteArray bytes = store([](Archive &ar) {
        writeNewClassTag(ar, "CDescriptor");
        // The old form starts with the name and has no id. Its two flag words, 0 and 1, become the
        // bits 0 and 2, so `m_bin` is 2. The unit's words, 0 and 7, give 2 as well, because a
        // nonzero word counts as set.
        ar << QStringLiteral("Oud") << int32_t(4) << int32_t(30) << uint32_t(0) << uint32_t(1);
        ar.writeCount(1);
        writeNewClassTag(ar, "CDescUnit");
        ar << int32_t(1) << QStringLiteral("Naam: ") << uint32_t(0) << int32_t(1)
           << QStringLiteral(".") << uint32_t(7);
    });
    std::unique_ptr<CDescriptor> read;
    EXPECT_TRUE(load(bytes, [&](Archive &ar) { read.reset(ar.readObjectAs<CDescriptor>()); }));
    read->ResolveRefs();
    EXPECT_EQ(read->m_id, 0);
    EXPECT_EQ(read->m_name, QStringLiteral("Oud"));
    EXPECT_EQ(read->m_seqNr, 4);
    EXPECT_EQ(read->m_bin, 2u);
    EXPECT_EQ(read->m_objType, type);
    ASSERT_EQ(read->units().size(), 1u);
    const CDescUnit *unit = read->units()[0].get();
    EXPECT_EQ(unit->m_before, QStringLiteral("Naam: "));
    EXPECT_EQ(unit->m_after, QStringLiteral("."));
    // Type 30 has no attributes yet, so id 1 is found through the global list.
    EXPECT_EQ(unit->m_attr, m_name);
    EXPECT_EQ(unit->m_bin, 2u);

    dict().DescriptorList.push_back(std::move(read));
    // Id 0 stands for a descriptor without an id, so searching for it finds nothing even though
    // one is in the list.
    EXPECT_EQ(FindDescriptorById(0), nullptr);
}

TEST_F(CDescriptorTest, FindDescriptorOfTypeCountsFromOne)
{
    CObjType *a = addType(1);
    CObjType *b = addType(2);
    CDescriptor *a1 = addDescriptor(21, a);
    // Sits between the two descriptors of `a` in the list and must be skipped when counting them.
    addDescriptor(22, b);
    CDescriptor *a2 = addDescriptor(23, a);

    EXPECT_EQ(FindDescriptorOfType(a, 1), a1);
    EXPECT_EQ(FindDescriptorOfType(a, 2), a2);
    EXPECT_EQ(FindDescriptorOfType(a, 3), nullptr);
    EXPECT_EQ(FindDescriptorOfType(b, 2), nullptr);
    // Position 0 and a null type are both answered with null, as is a position beyond the type's
    // last descriptor.
    EXPECT_EQ(FindDescriptorOfType(a, 0), nullptr);
    EXPECT_EQ(FindDescriptorOfType(nullptr, 1), nullptr);
    EXPECT_EQ(FindDescriptorById(22)->m_objType, b);
    EXPECT_EQ(FindDescriptorById(99), nullptr);
}

} // namespace
