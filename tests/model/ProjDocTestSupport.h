#pragma once

// Views and types for the tests of the project document's services and
// commands: a view that answers as a project view of a kind and records what
// it was told, and the object types of the Insert menu.

#include "ObjTestSupport.h"

#include "ProjViewClient.h"

#include <View.h>

#include <vector>

namespace ProjDocTest {

class FakeView : public View, public ProjViewClient
{
public:
    explicit FakeView(int kind, bool answer = false) : m_kind(kind), m_answer(answer) {}

    int projViewKind() const override { return m_kind; }
    bool UpdateIfDirty(View *sender, int hint, SerialObject *obj) override
    {
        notices.push_back({sender, hint, obj});
        return m_answer;
    }
    CObj *GetSelectedObj() const override { return selected; }
    void ShowObject(SerialObject *obj, int flags) override
    {
        shown = obj;
        shownFlags = flags;
    }
    SerialObject *shownObject() const override { return shown; }
    void SetContext(int value) override { context = value; }

    struct Notice
    {
        View *sender;
        int hint;
        SerialObject *obj;
    };
    std::vector<Notice> notices;
    CObj *selected = nullptr;
    SerialObject *shown = nullptr;
    int shownFlags = -1;
    int context = -1;

private:
    int m_kind;
    bool m_answer;
};

// The document and its helpers.
class ProjDocFixture : public ObjTest::ObjFixture
{
protected:
    void SetUp() override { ObjFixture::SetUp(); }
    void TearDown() override { ObjFixture::TearDown(); }

    // A dictionary-object type with a name attribute whose default is `name`.
    CDictObjType *addNamedType(int32_t id, const char *code, const char *name)
    {
        CDictObjType *type = TypeDictTest::addType<CDictObjType>(m_scope.dictionary(), id,
                                                                 QString::fromLatin1(code));
        type->appendAtrType(d.name);
        type->appendAtrType(d.flags);
        if (name)
            TypeDictTest::setDefault(type, d.name, Variant::fromString(QString::fromLatin1(name)),
                                     1);
        return type;
    }
};

} // namespace ProjDocTest
