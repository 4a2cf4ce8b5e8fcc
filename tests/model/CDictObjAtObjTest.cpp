// Process attribute blocks: records, defaults, attribute access, copies and checks.
#include "CDictObjAtAct.h"
#include "TestClasses.h"
#include "CDictObjAtCon.h"
#include "CDictObjAtDec.h"
#include "CDictObjAtFla.h"
#include "CDictObjAtObj.h"
#include "CDictObjAtOpo.h"

#include "TypeDictTestSupport.h"

#include "CLijnstuk.h"

#include "ArchiveException.h"

#include "MsgCatalog.h"
#include "NumberedMessages.h"

#include <QTemporaryDir>

#include "ScriptedServices.h"

#include <gtest/gtest.h>

using namespace TypeDictTest;

namespace {

// Gives every field its own value, so that a swapped or skipped field shows up in a comparison.
// Texts carry the attribute id and a non-ASCII letter; numbers get -1000 times the field's
// position, text fields counted too, so a number in third place becomes -3000. The type id must be
// one CreateForType knows, because the block is used without a null check.
std::unique_ptr<CDictObjAtObj> filledBlock(int32_t typeId)
{
    auto block = CDictObjAtObj::CreateForType(typeId);
    int n = 1;
    for (const CDictObjAtObj::Field &f : block->fields()) {
        if (f.textIndex != CDictObjAtObj::NoText)
            block->setText(f.textIndex, QStringLiteral("text %1 \u00e9").arg(f.atrId));
        else
            *f.number = -1000 * n;
        ++n;
    }
    return block;
}

void expectSameFields(const CDictObjAtObj &a, const CDictObjAtObj &b)
{
    const auto fa = a.fields();
    const auto fb = b.fields();
    // A size mismatch has to end the helper here, or fb[i] could run past its end. The calling
    // test still goes on.
    ASSERT_EQ(fa.size(), fb.size());
    for (size_t i = 0; i < fa.size(); ++i) {
        EXPECT_EQ(fa[i].atrId, fb[i].atrId);
        if (fa[i].textIndex != CDictObjAtObj::NoText)
            EXPECT_EQ(a.text(fa[i].textIndex), b.text(fb[i].textIndex)) << fa[i].atrId;
        else
            EXPECT_EQ(*fa[i].number, *fb[i].number) << fa[i].atrId;
    }
}

} // namespace

// Five known ids give five classes. Their neighbours, such as 3 after 2 or 21 after 20, give null,
// so callers have to expect a missing block.
TEST(CDictObjAtObj, BlockClassFollowsTheObjectTypeId)
{
    EXPECT_STREQ(CDictObjAtObj::CreateForType(1)->runtimeClass()->className, "CDictObjAtOpo");
    EXPECT_STREQ(CDictObjAtObj::CreateForType(2)->runtimeClass()->className, "CDictObjAtAct");
    EXPECT_STREQ(CDictObjAtObj::CreateForType(20)->runtimeClass()->className, "CDictObjAtDec");
    EXPECT_STREQ(CDictObjAtObj::CreateForType(30)->runtimeClass()->className, "CDictObjAtCon");
    EXPECT_STREQ(CDictObjAtObj::CreateForType(34)->runtimeClass()->className, "CDictObjAtFla");
    for (int32_t other : {0, 3, 21, 35})
        EXPECT_EQ(CDictObjAtObj::CreateForType(other), nullptr) << other;
}

// Each block is read back through the base class, so the tag written in front of it decides which
// class is made. Comparing the fields then shows that Serialize reads them in the order it wrote
// them.
TEST(CDictObjAtObj, RecordsRoundTripAsClassTaggedObjects)
{
    TestClasses::registerAll();
    for (int32_t typeId : {1, 2, 20, 30, 34}) {
        auto block = filledBlock(typeId);
        const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(block.get()); });
        std::unique_ptr<CDictObjAtObj> back;
        EXPECT_TRUE(load(bytes, [&](Archive &ar) { back.reset(ar.readObjectAs<CDictObjAtObj>()); }))
            << typeId;
        ASSERT_TRUE(back) << typeId;
        EXPECT_EQ(back->runtimeClass(), block->runtimeClass());
        expectSameFields(*block, *back);
    }
}

// The bytes of the two numbers all differ, so a swap cannot go unnoticed. 0x11223344 is stored low
// byte first as 44 33 22 11 at offset 1 + 4 + 1 = 6, and the duration follows at offset 10.
TEST(CDictObjAtObj, FlowRecordStoresAttribute1128BeforeDuration)
{
    CDictObjAtFla flow;
    flow.m_number1 = 0x11223344;
    flow.m_duration = 0x55667788;
    flow.m_probability = 7;
    const QByteArray bytes = store([&](Archive &ar) { flow.Serialize(ar); });
    // "" (1 byte), probability (4), "" (1), 1128 (4), duration (4), 3 x "".
    ASSERT_EQ(bytes.size(), 1 + 4 + 1 + 4 + 4 + 3);
    EXPECT_EQ(bytes.mid(6, 4), QByteArray::fromHex("44332211"));
    EXPECT_EQ(bytes.mid(10, 4), QByteArray::fromHex("88776655"));
}

// Pins the exact bytes. A short text is a length byte and its characters, so AND is 03 41 4e 44
// and an empty text is a single 00. After AND and one empty text come five four-byte numbers,
// priority first, then two empty texts and z as 01 7a: 29 bytes in all.
TEST(CDictObjAtObj, ActivityRecordLayout)
{
    CDictObjAtAct act;
    act.setText(CDictObjAtAct::Logic1, QStringLiteral("AND"));
    act.m_priority = 3;
    act.setText(CDictObjAtAct::Text3, QStringLiteral("z"));
    act.working().counter = 99; // working state is not stored
    const QByteArray bytes = store([&](Archive &ar) { act.Serialize(ar); });
    EXPECT_EQ(bytes, QByteArray::fromHex("03414e4400"
                                         "03000000"
                                         "00000000"
                                         "00000000"
                                         "00000000"
                                         "00000000"
                                         "0000"
                                         "017a"));
}

// The read asks for a block but meets another class. It must throw instead of returning the object
// under a wrong type; the delete only matters if no exception comes.
TEST(CDictObjAtObj, WrongClassInPlaceOfABlockFailsTheRead)
{
    TestClasses::registerAll();
    CLijnstuk notABlock;
    const QByteArray bytes = store([&](Archive &ar) { ar.writeObject(&notABlock); });
    EXPECT_THROW(load(bytes, [&](Archive &ar) { delete ar.readObjectAs<CDictObjAtObj>(); }),
                 ArchiveException);
}

TEST(CDictObjAtObj, InitFromAttrsTakesTheTypeDefaults)
{
    TypeDictionaryScope scope(std::make_unique<TypeDictionary>());
    TypeDictionary &dict = scope.dictionary();
    CDictObjType *activity = addType<CDictObjType>(dict, 2, QStringLiteral("ACT"));
    CDictObjType *flowType = addType<CDictObjType>(dict, 34, QStringLiteral("FLO"));
    CAtrType *logic1 = addAtr(dict, 1131, QStringLiteral("LOG1"), CAtrType::DtString);
    CAtrType *priority = addAtr(dict, 1137, QStringLiteral("PRIO"), CAtrType::DtNumber);
    CAtrType *deadline = addAtr(dict, 1138, QStringLiteral("DEAD"), CAtrType::DtNumber);
    CAtrType *text1124 = addAtr(dict, 1124, QStringLiteral("T1124"), CAtrType::DtString);
    CAtrType *probability = addAtr(dict, 1125, QStringLiteral("PROB"), CAtrType::DtNumber);
    for (CAtrType *atr : {logic1, priority, deadline})
        activity->appendAtrType(atr);
    flowType->appendAtrType(text1124);
    flowType->appendAtrType(probability);
    setDefault(activity, logic1, Variant::fromString(QStringLiteral("XOR")), 1);
    setDefault(activity, deadline, Variant::fromLong(12), 1);
    setDefault(flowType, text1124, Variant::fromString(QStringLiteral("ignored")), 1);
    setDefault(flowType, probability, Variant::fromLong(40), 1);

    // Old values go in first, to tell a field that InitFromAttrs resets from one it leaves alone.
    CDictObjAtAct act;
    act.m_priority = 5;
    act.setText(CDictObjAtAct::Text1, QStringLiteral("old"));
    act.InitFromAttrs(activity);
    EXPECT_EQ(act.text(CDictObjAtAct::Logic1), QStringLiteral("XOR"));
    EXPECT_EQ(act.m_deadline, 12);
    EXPECT_EQ(act.m_priority, 0);                         // an attribute without a default gives 0
    EXPECT_EQ(act.text(CDictObjAtAct::Text1), QString()); // an attribute the type lacks gives ""
    BlockCheckContext ctx;
    ctx.simulationData = true;
    // The type has no attribute for Logic2, so it is empty after InitFromAttrs, and an empty logic
    // text would be reported. Filling it leaves the zero priority as the point under test.
    act.setText(CDictObjAtAct::Logic2, QStringLiteral("AND"));
    EXPECT_EQ(act.CheckConsistency(ctx), CheckTally{}); // Priority 0 is not negative

    CDictObjAtFla flow;
    flow.InitFromAttrs(flowType);
    EXPECT_EQ(flow.m_probability, 40);
    EXPECT_EQ(flow.text(CDictObjAtFla::Text1), QString()); // 1124 never starts from the default
}

// 1144 has a field in CDictObjAtOpo and 1131 has one in CDictObjAtAct. For an id without a field,
// or a null attribute, the call returns false and a get leaves the output variant as it was.
TEST(CDictObjAtObj, AttributeAccessAnswersOnlyTheBlocksIds)
{
    TypeDictionaryScope scope(std::make_unique<TypeDictionary>());
    CAtrType *a1144 = addAtr(scope.dictionary(), 1144, QStringLiteral("V"), CAtrType::DtNumber);
    CAtrType *a1131 = addAtr(scope.dictionary(), 1131, QStringLiteral("L"), CAtrType::DtString);
    CDictObjAtOpo opo;
    EXPECT_TRUE(opo.SetAtrValue(1, nullptr, a1144, Variant::fromLong(77)));
    EXPECT_EQ(opo.m_value, 77);
    Variant out;
    EXPECT_TRUE(opo.GetAtrValue(a1144, out));
    EXPECT_EQ(out, Variant::fromLong(77));

    Variant untouched = Variant::fromString(QStringLiteral("keep"));
    EXPECT_FALSE(opo.SetAtrValue(1, nullptr, a1131, Variant::fromString(QStringLiteral("AND"))));
    EXPECT_FALSE(opo.GetAtrValue(a1131, untouched));
    EXPECT_EQ(untouched, Variant::fromString(QStringLiteral("keep")));
    EXPECT_FALSE(opo.GetAtrValue(nullptr, untouched));

    CDictObjAtAct act;
    EXPECT_TRUE(act.SetAtrValue(1, nullptr, a1131, Variant::fromString(QStringLiteral("and"))));
    EXPECT_EQ(act.text(CDictObjAtAct::Logic1), QStringLiteral("and"));
}

// CopyTo with null makes a new block that the caller owns. The stored fields go along, while the
// working state of the copy starts empty although the source has a counter of 5 and a map entry.
TEST(CDictObjAtObj, CopyKeepsStoredFieldsAndDropsWorkingState)
{
    auto act = filledBlock(2);
    static_cast<CDictObjAtAct &>(*act).working().counter = 5;
    static_cast<CDictObjAtAct &>(*act).working().map1.insert(1, 2);
    std::unique_ptr<CDictObjAtObj> copy(act->CopyTo(nullptr));
    ASSERT_TRUE(copy);
    expectSameFields(*act, *copy);
    auto &c = static_cast<CDictObjAtAct &>(*copy);
    EXPECT_FALSE(c.text(CDictObjAtAct::Text1).isEmpty());
    EXPECT_EQ(c.text(CDictObjAtAct::Text3),
              static_cast<CDictObjAtAct &>(*act).text(CDictObjAtAct::Text3));
    EXPECT_EQ(c.working().counter, 0);
    EXPECT_TRUE(c.working().map1.isEmpty());

    CDictObjAtFla flowTarget;
    EXPECT_EQ(act->CopyTo(&flowTarget), nullptr); // never across classes
}

namespace {

// A snapshot of the pending message at the moment of reporting. It has to be taken then, because
// the next finding sets the pending message again.
struct Finding
{
    uint32_t number;
    QString text;
    int32_t diagramId;
};

// Runs block checks against a message file built for the test. The recordFinding callback reads
// the pending message and appends it to m_findings, so tests see findings in the order they were
// reported.
class BlockCheck : public ::testing::Test
{
protected:
    ScriptedServices services;

    void SetUp() override
    {
        QList<MsgCatalog::Record> records;
        // A message is found by its position, counted from 1, so the list must reach 151, the
        // highest number expected below. Each text repeats its number, which lets a test recognise
        // it. Only 148 has the warning level.
        for (int n = 1; n <= 151; ++n)
            records.append({QByteArray("m") + QByteArray::number(n) + " %s|%s",
                            uint8_t(n == 148 ? MsgCatalog::Warning : MsgCatalog::Error)});
        const QString path = m_dir.filePath(QStringLiteral("DictMsg.en"));
        ASSERT_TRUE(writeBytes(path, MsgCatalog::build(ModelState::ProgramVersion, records)));
        ASSERT_TRUE(LoadMsgFile(path, ModelState::ProgramVersion, false));
        m_ctx.simulationData = true;
        m_ctx.ownerName = QStringLiteral("Owner");
        m_ctx.recordFinding = [this](int32_t diagramId) {
            m_findings.push_back({PendingMsgNumber(), PendingMsgText(), diagramId});
        };
    }
    // The message file and the pending message are shared by the whole process, so both are
    // dropped before the next test and before m_dir removes its folder.
    void TearDown() override
    {
        CloseMsgFile();
        ResetMsg();
    }
    std::vector<uint32_t> numbers() const
    {
        std::vector<uint32_t> n;
        for (const Finding &f : m_findings)
            n.push_back(f.number);
        return n;
    }

    QTemporaryDir m_dir;
    BlockCheckContext m_ctx;
    std::vector<Finding> m_findings;
};

} // namespace

// Logic texts pass in any mix of case. Empty ones give the errors 146 and 147, while the two
// negative numbers share a single warning 148 that lists both names, hence a tally of 2 and 1.
TEST_F(BlockCheck, ActivityLogicValuesAnyCaseAndNegativeNumbers)
{
    CDictObjAtAct act;
    act.setText(CDictObjAtAct::Logic1, QStringLiteral("and"));
    act.setText(CDictObjAtAct::Logic2, QStringLiteral("Xor"));
    EXPECT_EQ(act.CheckConsistency(m_ctx), CheckTally{});
    EXPECT_TRUE(m_findings.empty());

    act.setText(CDictObjAtAct::Logic1, PackedText());
    act.setText(CDictObjAtAct::Logic2, PackedText());
    act.m_priority = -1;
    act.m_workTime = -5;
    const CheckTally tally = act.CheckConsistency(m_ctx);
    EXPECT_EQ(numbers(), (std::vector<uint32_t>{146, 147, 148}));
    EXPECT_EQ(tally.simulationErrors, 2);
    EXPECT_EQ(tally.simulationWarnings, 1);
    EXPECT_EQ(tally.modelErrors + tally.modelWarnings, 0);
    ASSERT_EQ(m_findings.size(), 3u);
    EXPECT_EQ(m_findings[2].text, QStringLiteral("m148 Owner|Priority, WorkTime"));
}

// The blocks hold values that the neighbouring tests see reported, such as a priority of -1 or two
// flows with probability 0. With simulationData off they must pass in silence.
TEST_F(BlockCheck, NothingIsReportedWithoutSimulationData)
{
    m_ctx.simulationData = false;
    CDictObjAtAct act;
    act.m_priority = -1;
    CDictObjAtFla flow;
    flow.m_duration = -1;
    CDictObjAtCon con;
    CDictObjAtDec dec;
    services.decisionFlowsFn = [](const SerialObject *) {
        return std::vector<DecisionSymbolFlows>{{7, QStringLiteral("D"), {0, 0}}};
    };
    for (const CDictObjAtObj *block :
         std::initializer_list<const CDictObjAtObj *>{&act, &flow, &con, &dec})
        EXPECT_EQ(block->CheckConsistency(m_ctx), CheckTally{});
    EXPECT_TRUE(m_findings.empty());
}

// Both negative flow values end up in one 148. The connection's 146 comes second because that
// block is checked second.
TEST_F(BlockCheck, FlowAndConnection)
{
    CDictObjAtFla flow;
    flow.m_probability = -2;
    flow.m_duration = -3;
    flow.CheckConsistency(m_ctx);
    CDictObjAtCon con;
    con.setText(CDictObjAtCon::Logic, QStringLiteral("ANDX")); // only decisions know ANDX
    con.CheckConsistency(m_ctx);
    ASSERT_EQ(numbers(), (std::vector<uint32_t>{148, 146}));
    EXPECT_EQ(m_findings[0].text, QStringLiteral("m148 Owner|Probability, Duration"));
}

// Each row is one symbol with the probabilities of its flows. 50 + 30 leaves room for the flow at
// 0 and passes; 50 + 50 is already 100 with a flow still at 0 and gives 150; 60 + 30 has no zero
// flow but reaches only 90 and gives 151. Flows that are all 0 give 149, and a symbol without
// flows gives 151.
TEST_F(BlockCheck, DecisionFlowsPerSymbol)
{
    struct Case
    {
        std::vector<int32_t> probabilities;
        std::vector<uint32_t> expected;
    };
    const Case cases[] = {
        {{50, 30, 0}, {}}, {{50, 50, 0}, {150}}, {{60, 30}, {151}},
        {{0, 0}, {149}},   {{}, {151}},          {{100}, {}},
    };
    CDictObjAtDec dec;
    dec.setText(CDictObjAtDec::Logic, QStringLiteral("andx"));
    for (const Case &c : cases) {
        m_findings.clear();
        services.decisionFlowsFn = [&c](const SerialObject *) {
            return std::vector<DecisionSymbolFlows>{
                {42, QStringLiteral("Diagram"), c.probabilities}};
        };
        dec.CheckConsistency(m_ctx);
        EXPECT_EQ(numbers(), c.expected) << c.probabilities.size();
        for (const Finding &f : m_findings) {
            EXPECT_EQ(f.diagramId, 42);
            EXPECT_TRUE(f.text.endsWith(QStringLiteral("Owner|Diagram")));
        }
    }
    // A decision does not accept plain OR. With no flow function set there are no flow messages
    // either, unlike a symbol with an empty list, which gave 151 above.
    dec.setText(CDictObjAtDec::Logic, QStringLiteral("OR"));
    m_findings.clear();
    services.decisionFlowsFn = nullptr;
    dec.CheckConsistency(m_ctx);
    EXPECT_EQ(numbers(), std::vector<uint32_t>{146});
}

// The working state is made empty on first use, each block has its own, and
// it goes with its block (the next block in the same place starts empty).
TEST(CDictObjAtObj, WorkingStateIsEachBlocksOwnAndGoesWithIt)
{
    // Blocks of the second round are likely to get the same stack addresses, so a 7 left over from
    // the first would fail the zero checks.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        CDictObjAtFla flow;
        CDictObjAtOpo other;
        EXPECT_EQ(flow.working().work1, 0);
        EXPECT_TRUE(flow.working().map2.isEmpty());
        EXPECT_TRUE(other.working().workList.empty());
        flow.working().work1 = 7;
        flow.working().map2.insert(3, 4);
        other.working().workList.push_back(&flow);
        EXPECT_EQ(flow.working().work1, 7);
        EXPECT_EQ(flow.working().map2.value(3), 4);
        EXPECT_EQ(other.working().work, 0);
        EXPECT_EQ(other.working().workList.size(), 1u);
    }
}
