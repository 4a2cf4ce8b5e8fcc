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

#include <unordered_set>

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

// The object at the other end of an object record's one-end reference.
const CObjType *otherTypeOf(const ImportRefs::RelationRef &ref)
{
    return ref.recordIsSource ? ref.type->m_isRef : ref.type->m_ref;
}
ImportRefs::End endOf(const ImportRefs::RelationRef &ref)
{
    ImportRefs::End end;
    end.number = ref.number;
    end.key = ref.key;
    return end;
}
CDictObj *findOther(CProjDoc *doc, const ImportRefs::RelationRef &ref, int *status)
{
    return FindImportTarget(doc, otherTypeOf(ref), QString(), ref.number, ref.key, status);
}
// The line that rejects a record whose reference found nothing (or, by
// `status`, no object it could take).
QString refFailure(int status, int recordNr, const ImportRefs::RelationRef &ref)
{
    return failureLine(status, "REF", recordNr, endOf(ref), otherTypeOf(ref));
}

// Makes the reference's relation between the record's object and the other
// end, when the dictionary allows it (else logged). 0 when made.
int relate(CProjDoc *doc, CDictObj *obj, CDictObj *other, const ImportRefs::RelationRef &ref,
           int recordNr, const ExchangeLog &log)
{
    CDictObj *source = ref.recordIsSource ? obj : other;
    CDictObj *sink = ref.recordIsSource ? other : obj;
    if (!validate(doc, source, sink, ref.type, nullptr, recordNr, log))
        return 1;
    new CDictRel(doc, ref.type, nullptr, source, sink); // the document owns it
    other->StampModified(doc, nullptr, CObj::SetUndo);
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
                     const ExchangeLog &log, WaitingRefs *waiting)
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
        int status = ImportNotFound;
        CDictObj *other = findOther(doc, ref, &status);
        const bool waits = waiting
                           && (other ? waiting->waitsItself && waiting->waitsItself(other)
                                     : status == ImportNotFound && waiting->mayWaitFor
                                           && waiting->mayWaitFor(otherTypeOf(ref)));
        if (waits) {
            waiting->refs.relations.push_back(ref);
            continue;
        }
        if (!other) {
            log(refFailure(status, recordNr, ref));
            return 1;
        }
        if (relate(doc, obj, other, ref, recordNr, log))
            return 1;
    }
    return 0;
}

int ImportWaitingRefs(CProjDoc *doc, std::vector<WaitingRecord> &records, const ExchangeLog &log)
{
    // The objects do not change until the relations are made, and then only
    // by losing rejected records, which are looked for first: one index
    // serves every lookup.
    const ImportTargetIndex targets(doc);
    std::unordered_set<const CDictObj *> rejected;
    // The other end of a reference; the line that rejects its record when
    // it finds nothing or finds a rejected record, else empty.
    const auto check = [&targets, &rejected](const ImportRefs::RelationRef &ref, int recordNr,
                                             CDictObj **other) {
        int status = ImportNotFound;
        *other = targets.find(otherTypeOf(ref), QString(), ref.number, ref.key, &status);
        return *other && !rejected.contains(*other) ? QString() : refFailure(status, recordNr, ref);
    };
    // Rejections spread: a record that names a rejected one is rejected too,
    // as it would have been had the import read them in the other order.
    std::vector<QString> failures(records.size());
    for (bool spread = true; spread;) {
        spread = false;
        for (size_t i = 0; i < records.size(); ++i) {
            for (const ImportRefs::RelationRef &ref : records[i].refs.relations) {
                if (!failures[i].isEmpty())
                    break;
                CDictObj *other = nullptr;
                failures[i] = check(ref, records[i].recordNr, &other);
                if (!failures[i].isEmpty()) {
                    rejected.insert(records[i].obj);
                    spread = true;
                }
            }
        }
    }
    int count = 0;
    for (size_t i = 0; i < records.size(); ++i) {
        WaitingRecord &record = records[i];
        // A relation the dictionary refuses here rejects its record, whose
        // deletion takes the relations earlier records made to it along.
        bool refused = false;
        for (size_t r = 0; failures[i].isEmpty() && r < record.refs.relations.size(); ++r) {
            const ImportRefs::RelationRef &ref = record.refs.relations[r];
            CDictObj *other = nullptr;
            failures[i] = check(ref, record.recordNr, &other);
            if (failures[i].isEmpty()
                && (refused = relate(doc, record.obj, other, ref, record.recordNr, log)))
                break;
        }
        if (failures[i].isEmpty() && !refused)
            continue;
        rejected.insert(record.obj);
        if (!failures[i].isEmpty())
            log(failures[i]);
        record.obj->Delete(CObj::DeleteUndo, doc, true);
        record.obj = nullptr;
        ++count;
    }
    return count;
}
