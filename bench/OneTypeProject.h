#pragma once

// A project for the exchange benchmarks: a dictionary of one object type
// ("UNIT", short code "UNI") with a number, a name and two texts, all taking
// part in the exchange, and `count` objects of it numbered from 1.

#include "CAtrType.h"
#include "CDictObj.h"
#include "CDictObjType.h"
#include "CProjDoc.h"
#include "ModelClasses.h"
#include "ObjectClasses.h"
#include "TypeDictionary.h"

#include <memory>
#include <vector>

struct OneTypeProject
{
    TypeDictionaryScope scope{std::make_unique<TypeDictionary>()};
    CDictObjType *type = nullptr;
    std::vector<CAtrType *> attributes; // in column order
    CProjDoc doc;

    explicit OneTypeProject(int count)
    {
        registerModelClasses();
        registerObjectClasses();
        auto owned = std::make_unique<CDictObjType>();
        type = owned.get();
        type->m_id = 3;
        type->m_name = QStringLiteral("Unit");
        type->m_code = QStringLiteral("UNIT");
        type->m_codeShort = QStringLiteral("UNI");
        type->m_typeCode = 1;
        type->setFlag(CObjType::FlagKeyNumber, true);
        scope.dictionary().ObjTypeList.push_back(std::move(owned));
        addAtr(62, "NUMBER", CAtrType::DtNumber, 0);
        addAtr(1001, "NAME", CAtrType::DtString, CAtrType::MetaName);
        addAtr(61, "SHORT_DESC", CAtrType::DtString, 0);
        addAtr(119, "REMARK", CAtrType::DtString, 0);
        doc.setAutoDelete(false);
        for (int i = 1; i <= count; ++i) {
            auto *obj = new CDictObj;
            obj->setId(doc.NewObjId());
            obj->setType(type);
            obj->m_number = i;
            obj->m_name = QStringLiteral("Unit %1; \"quoted\"").arg(i);
            obj->setSeldomText(CDictObj::Text61,
                               QStringLiteral("A short description of unit %1").arg(i));
            obj->setSeldomText(CDictObj::Text119, QStringLiteral("Remark %1").arg(i));
            doc.AddObj(obj);
        }
    }

private:
    void addAtr(int32_t id, const char *code, int32_t dataType, int32_t metaType)
    {
        auto atr = std::make_unique<CAtrType>();
        atr->m_id = id;
        atr->m_code = QString::fromLatin1(code);
        atr->m_dataType = dataType;
        atr->m_length = 254;
        atr->m_metaType = metaType;
        atr->m_bin = 0x8; // in the exchange, importable
        type->appendAtrType(atr.get());
        attributes.push_back(atr.get());
        scope.dictionary().AtrTypeList.push_back(std::move(atr));
    }
};
