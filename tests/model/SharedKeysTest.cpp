#include "ObjTestSupport.h"

#include "SharedKeys.h"

#include <map>
#include <string>

using namespace ObjTest;

namespace {

class SharedKeysTest : public ObjFixture
{
protected:
    CDictObj *add(CDictObjType *type, const QString &name, int32_t number, const QString &key)
    {
        CDictObj *obj = newObj(type, name);
        obj->m_name = name;
        obj->m_number = number;
        obj->setKey(key);
        return obj;
    }
    int positionOf(const CObj *obj) const
    {
        const auto &list = doc.GetObjList();
        for (size_t i = 0; i < list.size(); ++i) {
            if (list[i].get() == obj)
                return int(i);
        }
        return -1;
    }
};

// What the index answers for an object: for each kind whether another object
// shares the key and whether one after it does, as "name number key" with
// "-" (none), "o" (another, none after) or "a" (one after).
std::string answers(const SharedKeys &keys, const CObj *obj, int position)
{
    std::string text;
    for (const SharedKeys::Kind kind :
         {SharedKeys::Name, SharedKeys::Number, SharedKeys::KeyText}) {
        const bool other = keys.shared(obj, position, kind, false);
        const bool after = keys.shared(obj, position, kind, true);
        text += after ? (other ? 'a' : '!') : (other ? 'o' : '-');
    }
    return text;
}

// Names count within a type, except for the types whose names do not (34, a
// flow); numbers and key texts where the type is keyed by them; empty keys
// never. The answers are the same whether the caller knows where the object
// stands (a run over the list) or not (a list view's row), and whether the
// hashes tell keys apart or nearly all of them are equal.
TEST_F(SharedKeysTest, KeysAreSharedWithinTheirTypeAndKindAlone)
{
    d.person->setFlag(CObjType::FlagKeyNumber, true);
    d.activity->setFlag(CObjType::FlagKeyNumber, false);
    d.activity->setFlag(CObjType::FlagKeyText, true);
    const std::vector<std::pair<CDictObj *, std::string>> expected = {
        {add(d.activity, "Alpha", 0, "K1"), "a-a"}, {add(d.activity, "Beta", 5, "K2"), "---"},
        {add(d.person, "Alpha", 7, ""), "-a-"},     {add(d.activity, "Alpha", 5, "K1"), "o-o"},
        {add(d.activity, "", 0, "k1"), "---"},      {add(d.flow, "F", 0, ""), "---"},
        {add(d.flow, "F", 0, ""), "---"},           {add(d.person, "Gamma", 7, ""), "ao-"},
        {add(d.person, "Delta", 8, "K1"), "---"},   {add(d.person, "Gamma", 9, ""), "o--"},
        {add(d.person, "Beta", 0, ""), "a--"},      {add(d.person, "Beta", 0, ""), "a--"},
        {add(d.person, "Beta", 0, ""), "o--"},
    };
    for (const uint32_t mask : {~uint32_t(0), uint32_t(1)}) {
        SCOPED_TRACE(mask);
        SharedKeys keys(doc.GetObjList(), mask);
        for (size_t i = 0; i < doc.GetObjList().size(); ++i) {
            const CObj *obj = doc.GetObjList()[i].get();
            if (obj->isKindOf(CDictObj::staticClass()) && obj->type())
                keys.add(static_cast<const CDictObj *>(obj), i);
        }
        keys.finish();
        for (const auto &[obj, answer] : expected) {
            SCOPED_TRACE(obj->GetName().toStdString());
            EXPECT_EQ(answers(keys, obj, positionOf(obj)), answer);
            EXPECT_EQ(answers(keys, obj, -1), answer);
        }
    }
}

} // namespace
