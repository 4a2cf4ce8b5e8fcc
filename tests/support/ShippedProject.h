#pragma once

// A new project over the dictionary the build ships, with helpers that make
// keyed objects and relations in it. Only for test folders that link the
// model layer.

#include "CAtrType.h"
#include "TestClasses.h"
#include "CDictObj.h"
#include "CDictRel.h"
#include "CDictRelType.h"
#include "CObjType.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ModelState.h"
#include "TypeDictionary.h"

#include "NumberedMessages.h"

#include "ShippedDictionary.h"

#include "Variant.h"

#include <gtest/gtest.h>

#include <memory>

class ShippedProject : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestClasses::registerAll();
        ModelState::reset();
        ResetMsg();
        QString error;
        m_scope = ShippedDictionary::install(&error);
        ASSERT_NE(m_scope, nullptr) << error.toStdString();
        m_doc = std::make_unique<CProjDoc>();
        m_doc->OnNewDocument();
    }
    void TearDown() override
    {
        m_doc.reset();
        m_scope.reset();
    }

    static CObjType *type(int32_t id)
    {
        CObjType *found = FindObjTypeById(id);
        EXPECT_NE(found, nullptr) << id;
        return found;
    }
    // Objects of a type keyed by text alone (flag 64 set, 32 clear), or by number.
    static void keyByText(CObjType *objType, bool byText)
    {
        objType->setFlag(CObjType::FlagKeyNumber, !byText);
        objType->setFlag(CObjType::FlagKeyText, byText);
    }
    // A new object; a number or key given replaces the one it was given.
    CDictObj *object(int32_t typeId, const QString &name, int32_t number = 0,
                     const QString &key = QString())
    {
        auto *obj = new CDictObj(m_doc.get(), type(typeId), name);
        if (number)
            obj->m_number = number;
        if (!key.isEmpty())
            obj->setKey(key);
        return obj;
    }
    CDictRel *relation(int32_t typeId, CDictObj *source, CDictObj *target)
    {
        return new CDictRel(m_doc.get(), dynamic_cast<CDictRelType *>(type(typeId)), nullptr,
                            source, target);
    }
    void set(CObj *obj, int32_t atrId, const QString &text)
    {
        const CAtrType *atr = obj->type()->findAtr(atrId);
        ASSERT_NE(atr, nullptr) << atrId;
        obj->SetAtrValue(CObj::SetNoUndo, m_doc.get(), atr, Variant::fromString(text));
    }

    std::unique_ptr<TypeDictionaryScope> m_scope;
    std::unique_ptr<CProjDoc> m_doc;
};
