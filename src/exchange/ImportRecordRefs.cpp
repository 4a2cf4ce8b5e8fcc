#include "ImportRecordRefs.h"

#include "ExchangeColumn.h"
#include "TypeId.h"

#include <AtrTypeLookup.h>
#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <DictRelValidation.h>
#include <ExchangeLookups.h>

#include <NumberedMessages.h>

#include <Variant.h>

namespace {
constexpr int32_t AtrSource = 89;
constexpr int32_t AtrTarget = 90;

QString typeName(const CObjType *type)
{
    return type ? type->m_name : QString();
}

QString failureLine(int status, const char *word, int recordNr, const ImportRefs::End &end,
                    const CObjType *endType)
{
    const QString w = QString::fromLatin1(word);
    switch (status) {
    case ImportNumberKeyMismatch:
        return QStringLiteral("Error: Record %1 has existing %2-num-id(%3), but is does not match "
                              "the string-id(%4)!")
            .arg(recordNr)
            .arg(w)
            .arg(end.number)
            .arg(end.key);
    case ImportTypeNameRequired:
        return QStringLiteral("Error: Record %1: type %2(id %3/%4) of %5 is required!!")
            .arg(recordNr)
            .arg(w)
            .arg(end.number)
            .arg(end.key, typeName(endType));
    case ImportTypeNameInvalid:
        return QStringLiteral("Error: Record %1: type %2(id %3/%4) of %5 is not valid:%6!!")
            .arg(recordNr)
            .arg(w)
            .arg(end.number)
            .arg(end.key, typeName(endType), end.typeName);
    default:
        return QStringLiteral("Error: Record %1 has %2-num-id(%3) and/or string-id(%4), but no "
                              "matching %5 was found!")
            .arg(recordNr)
            .arg(w)
            .arg(end.number)
            .arg(end.key, typeName(endType));
    }
}

CDictObj *findEnd(CProjDoc *doc, const CObjType *endType, const ImportRefs::End &end,
                  const char *word, int recordNr, const ExchangeLog &log)
{
    int status = ImportNotFound;
    CDictObj *found = FindImportTarget(doc, endType, end.typeName, end.number, end.key, &status);
    if (!found)
        log(failureLine(status, word, recordNr, end, endType));
    return found;
}

// The dictionary's verdict on a relation between the two objects; logged when refused.
bool validate(CProjDoc *doc, CDictObj *source, CDictObj *target, CDictRelType *type,
              CDictRel *existing, int recordNr, const ExchangeLog &log)
{
    ResetMsg();
    if (ValidateNewRel(doc, source, 1, target, type, existing, false))
        return true;
    log(QStringLiteral("Error: Record %1: %2!").arg(recordNr).arg(PendingMsgText()));
    return false;
}

bool setEnd(CProjDoc *doc, CDictRel *rel, int32_t atrId, CDictObj *end)
{
    const CAtrType *atr = FindAtrTypeById(atrId, nullptr);
    return atr && rel->SetAtrValue(CObj::SetUndo, doc, atr, Variant::fromLong(end->id())) >= 0;
}

int resolveRelationEnds(CProjDoc *doc, CDictRel *rel, int recordNr, const ImportRefs &refs,
                        const ExchangeLog &log)
{
    CDictRelType *type = rel->relType();
    if (!type)
        return 0;
    if (refs.source.present()) {
        CDictObj *source = findEnd(doc, type->m_ref, refs.source, "REF", recordNr, log);
        if (!source)
            return 1;
        setEnd(doc, rel, AtrSource, source);
    }
    if (refs.target.present()) {
        CDictObj *target = findEnd(doc, type->m_isRef, refs.target, "ISREF", recordNr, log);
        if (!target)
            return 1;
        setEnd(doc, rel, AtrTarget, target);
    }
    // A relation may lack an end (the analysis reports that); one with both
    // ends must be one the dictionary allows.
    if (rel->m_source && rel->m_target
        && !validate(doc, rel->m_source, rel->m_target, type, rel, recordNr, log))
        return 1;
    return 0;
}
} // namespace

ImportRefs::RelationRef &ImportRefs::relation(CDictRelType *type, bool recordIsSource)
{
    for (RelationRef &ref : relations) {
        if (ref.type == type)
            return ref;
    }
    RelationRef ref;
    ref.type = type;
    ref.recordIsSource = recordIsSource;
    relations.push_back(ref);
    return relations.back();
}

void ImportRefs::note(int kind, CDictRelType *relType, const QString &text, int32_t number)
{
    switch (kind) {
    case ExchangeColumn::SourceTypeName:
        source.typeName = text;
        break;
    case ExchangeColumn::SourceNumber:
        source.number = number;
        break;
    case ExchangeColumn::SourceKey:
        source.key = text;
        break;
    case ExchangeColumn::TargetTypeName:
        target.typeName = text;
        break;
    case ExchangeColumn::TargetNumber:
        target.number = number;
        break;
    case ExchangeColumn::TargetKey:
        target.key = text;
        break;
    case ExchangeColumn::ManyToOneNumber:
        relation(relType, true).number = number;
        break;
    case ExchangeColumn::ManyToOneKey:
        relation(relType, true).key = text;
        break;
    case ExchangeColumn::OneToManyNumber:
        relation(relType, false).number = number;
        break;
    case ExchangeColumn::OneToManyKey:
        relation(relType, false).key = text;
        break;
    default:
        break;
    }
}

int ImportRecordRefs(CProjDoc *doc, CObj *target, int recordNr, const ImportRefs &refs,
                     const ExchangeLog &log)
{
    if (!doc || !target)
        return 0;
    auto *obj = dynamic_cast<CDictObj *>(target);
    // The object of an intermediate-object type stands for its relation.
    if (obj && obj->type() && obj->type()->m_typeCode == TypeCode::Intermediate
        && !obj->m_carried.empty())
        target = obj->m_carried.front();

    if (auto *rel = dynamic_cast<CDictRel *>(target)) {
        if (resolveRelationEnds(doc, rel, recordNr, refs, log))
            return 1;
        return 0;
    }
    if (!obj)
        return 0;

    for (const ImportRefs::RelationRef &ref : refs.relations) {
        if (!ref.present() || !ref.type)
            continue;
        const CObjType *otherType = ref.recordIsSource ? ref.type->m_isRef : ref.type->m_ref;
        ImportRefs::End end;
        end.number = ref.number;
        end.key = ref.key;
        CDictObj *other = findEnd(doc, otherType, end, "REF", recordNr, log);
        if (!other)
            return 1;
        CDictObj *source = ref.recordIsSource ? obj : other;
        CDictObj *sink = ref.recordIsSource ? other : obj;
        if (!validate(doc, source, sink, ref.type, nullptr, recordNr, log))
            return 1;
        new CDictRel(doc, ref.type, nullptr, source, sink); // the document owns it
        other->StampModified(doc, nullptr, CObj::SetUndo);
    }
    return 0;
}
