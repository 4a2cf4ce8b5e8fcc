/*
 * Carries an import from start to end as one transaction, with its progress and log in the output
 * bar. After begin(), each record goes through beginRecord(), is filled by the caller and ends in
 * acceptRecord() or rejectRecord(). Accepted records with waiting references are collected for
 * resolveWaiting(), which has to come before finish() or fail() closes the bar and the
 * transaction.
 */
#include "ImportRun.h"

#include "CancelLine.h"
#include "TypeId.h"

#include <CDictObj.h>
#include <CDictObjType.h>
#include <CDictRel.h>
#include <CDictRelType.h>
#include <CDictVwObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <ViewHint.h>

#include <COutputBar.h>
#include <ProgramFolders.h>

#include <algorithm>

ImportRun::ImportRun(CProjDoc *doc) : m_doc(doc), m_keys(doc)
{
    // A reference also waits when its type is listed among the super types of a coming type, since
    // an object of that coming type may answer it. Both callbacks hold this run's address, so the
    // run must stay where it is.
    m_waiting.mayWaitFor = [this](const CObjType *type) {
        for (const CObjType *coming : m_typesToCome) {
            if (coming == type
                || std::find(coming->m_superTypes.begin(), coming->m_superTypes.end(), type)
                       != coming->m_superTypes.end())
                return true;
        }
        return false;
    };
    m_waiting.waitsItself = [this](const CDictObj *obj) { return m_waitingObjects.contains(obj); };
}

ImportRun::~ImportRun()
{
    // A caller that returns early still gets the bar released and the transaction ended; the
    // changes made so far stay.
    if (m_bar && !m_finished)
        finish();
}

QString ImportRun::logPath()
{
    return ProgramFolders::folder(ProgramFolders::Temp) + QStringLiteral("/import.log");
}

bool ImportRun::begin(const QString &title)
{
    m_title = title;
    BusyOptions options;
    options.logOn = true;
    options.logPath = logPath();
    options.document = m_doc;
    m_bar = BeginBusyFunction(title, options);
    if (!m_bar)
        return false;
    // The import must be a step of its own: inside another transaction it
    // could neither undo itself nor be undone alone.
    m_trx.emplace(m_doc);
    if (!m_trx->ownsTrx()) {
        m_trx.reset();
        m_bar->EndBusy();
        // Without a bar, addLine(), finish() and the destructor do nothing for a run that did not
        // start.
        m_bar = nullptr;
        return false;
    }
    m_bar->SetCaption(title);
    addLine(title + QStringLiteral(" is started!"));
    m_bar->SetRunning();
    return true;
}

CObjType *ImportRun::linkedRelationType(const CObjType *type)
{
    if (!type || type->m_typeCode != TypeCode::Intermediate)
        return nullptr;
    for (CObjType *linked : type->m_superTypes) {
        if (dynamic_cast<CDictRelType *>(linked))
            return linked;
    }
    return nullptr;
}

QString ImportRun::refusalOf(const CObjType *type)
{
    if (type && type->m_typeCode == TypeCode::Intermediate && !linkedRelationType(type))
        return QStringLiteral("The type '%1' stands for a relation, but the dictionary gives it "
                              "no relation type: its records cannot be imported!")
            .arg(type->m_name);
    if (dynamic_cast<const CDictVwObjType *>(type))
        return QStringLiteral("The type '%1' is a kind of diagram or matrix, which an import "
                              "cannot make: its records cannot be imported!")
            .arg(type->m_name);
    return QString();
}

CObj *ImportRun::beginRecord(CObjType *type)
{
    m_keys.prepare(type); // before the record's own object exists
    // Set before anything is made and before a refusal, so that rejectRecord() takes back this
    // record only, even when the caller got no object.
    m_doc->AddUndoMarker();
    m_waiting.refs = ImportRefs();
    if (!refusalOf(type).isEmpty())
        return nullptr;
    if (auto *linked = dynamic_cast<CDictRelType *>(linkedRelationType(type))) {
        auto *rel = new CDictRel(m_doc, linked, nullptr, nullptr, nullptr);
        // The caller fills the object that stands for the relation; acceptRecord() gets back to
        // the relation through m_carried.
        return rel->m_intermediate;
    }
    if (auto *relType = dynamic_cast<CDictRelType *>(type))
        return new CDictRel(m_doc, relType, nullptr, nullptr, nullptr);
    if (dynamic_cast<CDictObjType *>(type) && type->m_typeCode != TypeCode::Intermediate)
        return new CDictObj(m_doc, type, QString());
    return nullptr;
}

void ImportRun::acceptRecord(CObj *target, int recordNr)
{
    auto *obj = dynamic_cast<CDictObj *>(target);
    // Added only on acceptance: the record's own check must not find its own key, and a rejected
    // record leaves none behind.
    if (obj)
        m_keys.add(obj);
    if (obj && !m_waiting.refs.relations.empty()) {
        m_waitingRecords.push_back({obj, recordNr, std::move(m_waiting.refs)});
        m_waitingObjects.insert(obj);
    }
    m_waiting.refs = ImportRefs();
    if (obj && !obj->m_carried.empty())
        target = obj->m_carried.front();
    auto *rel = dynamic_cast<CDictRel *>(target);
    if (!rel)
        return;
    // The relation was made without ends and got them while the record was filled, so the views
    // drop it and take it up again as it is now.
    m_doc->UpdateAllViews(nullptr, HintObjectRemoved, rel);
    m_doc->UpdateAllViews(nullptr, HintObjectAdded, rel);
    for (CDictObj *end : {rel->m_source, rel->m_target}) {
        if (end)
            end->StampModified(m_doc, nullptr, CObj::SetUndo);
    }
}

void ImportRun::setTypesToCome(std::vector<const CObjType *> types)
{
    m_typesToCome = std::move(types);
}

int ImportRun::resolveWaiting()
{
    // Everything has been read, so from here no reference can wait for a later record.
    m_typesToCome.clear();
    if (m_waitingRecords.empty())
        return 0;
    const int rejected = ImportWaitingRefs(m_doc, m_waitingRecords, log());
    // Rejected entries have lost their objects by now, and the set still holds their old
    // addresses, so both are emptied together.
    m_waitingRecords.clear();
    m_waitingObjects.clear();
    return rejected;
}

void ImportRun::rejectRecord()
{
    // With true the undo goes back to the marker of beginRecord(), leaving earlier records in
    // place; fail() passes false for the whole transaction.
    if (m_trx)
        m_doc->UndoTrx(m_trx->id(), true);
}

void ImportRun::addLine(const QString &line)
{
    if (m_bar)
        m_bar->AddLine(line, 0);
}

ExchangeLog ImportRun::log()
{
    // The returned function refers to this run and must not be called after it is gone.
    return [this](const QString &line) { addLine(line); };
}

bool ImportRun::stopRequested()
{
    // Once seen, a stop stays set, and finish() chooses its closing lines by it.
    if (m_bar && m_bar->PollStop())
        m_stopped = true;
    return m_stopped;
}

void ImportRun::finish()
{
    if (m_finished || !m_bar)
        return;
    // Set first, so that a second finish(), a later fail() or the destructor does not close the
    // run again.
    m_finished = true;
    if (m_stopped) {
        addLine(UserCancelLine());
        addLine(QStringLiteral("Use the undo-function to discard the changes that were made before "
                               "'Cancel'!"));
    } else {
        addLine(m_title + QStringLiteral(" is finished!"));
        addLine(QString());
        addLine(QStringLiteral("NEXT: import more data or use the data."));
    }
    m_bar->EndBusy();
    m_trx->end();
}

void ImportRun::fail()
{
    if (m_finished || !m_bar)
        return;
    m_finished = true;
    addLine(m_title + QStringLiteral(" is finished with an error!"));
    m_bar->EndBusy();
    // The transaction is ended first and then undone as a whole by its id, so a failed import
    // keeps no records, unlike a stopped one.
    m_trx->end();
    m_doc->UndoTrx(m_trx->id(), false);
}
