// The user-defined attribute dialogs as the user reaches them: Tools,
// "Attributes...", a type chosen, attributes added, edited and deleted, and
// OK. The dictionary, the user's copy of it and the objects of the open
// projects follow.
#include "ComposedApp.h"

#include <CDlgAtrDetails.h>
#include <CDlgObjAtr.h>
#include <CZunApp.h>

#include <CAtrType.h>
#include <CDictRelType.h>
#include <CLayTempl.h>
#include <CLayTemplObj.h>
#include <CObj.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <CProjLogFile.h>
#include <DictFile.h>
#include <ModelState.h>
#include <TypeDictionary.h>
#include <UserAtrChanges.h>

#include <ProgramFolders.h>
#include <VarConv.h>
#include <Variant.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <map>

namespace {
// Id of the object type that the fixture looks up and most tests change.
constexpr int OrgUnit = 3;

using DialogAnswer = ScriptedPrompt::DialogAnswer;

// Every value of every attribute of every object, by object id and attribute id.
using ValueSnapshot = std::map<std::pair<int32_t, int32_t>, QString>;

ValueSnapshot snapshot(const CProjDoc *doc)
{
    // Objects without a type and attributes that are not kept in a slot are passed over. An
    // attribute whose value cannot be read gets no entry, so a later loss shows up as a missing
    // key.
    ValueSnapshot values;
    for (const auto &obj : doc->GetObjList()) {
        if (!obj->type())
            continue;
        for (const CAtrType *atr : obj->type()->m_atrTypes) {
            if (atr->m_metaType != CAtrType::MetaSlot)
                continue;
            Variant value;
            if (obj->GetAtrValue(atr, value))
                values[{obj->id(), atr->m_id}] = VarToString(value);
        }
    }
    return values;
}

// The entries of `before` whose attribute still exists, compared with `after`.
void expectKept(const ValueSnapshot &before, const ValueSnapshot &after, int32_t goneAtrId)
{
    // Counts the comparisons so that an empty snapshot, or one holding nothing but the deleted
    // attribute, cannot pass unnoticed.
    int compared = 0;
    for (const auto &[key, text] : before) {
        if (key.second == goneAtrId)
            continue;
        // Only losses and changes are looked for; entries found in `after` alone are ignored. The
        // assertion leaves just this helper, and the calling test goes on.
        auto it = after.find(key);
        ASSERT_NE(it, after.end()) << "object " << key.first << " attribute " << key.second;
        EXPECT_EQ(it->second, text) << "object " << key.first << " attribute " << key.second;
        ++compared;
    }
    EXPECT_GT(compared, 0);
}

// Starts the whole application for each test, opens the demonstration project and finds the type
// to work on. The helpers then drive the real dialogs by queueing answers in the scripted prompt
// before the click or command that needs them.
class AttributesDialogTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A failed assertion in SetUp keeps the test body from running, so the tests may use
        // m_demo and m_units without checking them.
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
        m_units = FindObjTypeById(OrgUnit);
        ASSERT_NE(m_units, nullptr);
    }

    ScriptedPrompt &prompt() { return m_app.prompt(); }

    // Runs Tools, "Attributes..." with the type chosen; `work` works the
    // dialog and answers it.
    void runDialog(CObjType *type, const std::function<int(CDlgObjAtr &)> &work)
    {
        // Tells a dialog that was worked from one that never opened; without it, the checks inside
        // `work` could be skipped silently.
        bool ran = false;
        // The local variables are captured by reference, which relies on the menu command running
        // the dialog to its end before it returns. Answers for dialogs opened from within `work`
        // are prepended, to come before anything still waiting in the queue.
        prompt().dialogAnswers.append([&, type](QDialog &dialog) {
            auto *atr = qobject_cast<CDlgObjAtr *>(&dialog);
            // Some other dialog is turned away, and `ran` stays false, so the expectation at the
            // end fails.
            if (!atr)
                return int(QDialog::Rejected);
            ran = true;
            dialog.show();
            // With a null type the dialog keeps the type it opened with.
            if (type)
                choose(*atr, type);
            return work(*atr);
        });
        ASSERT_TRUE(m_app.menuCommand(CZunApp::CmdAttributes));
        EXPECT_TRUE(ran);
    }

    static void choose(CDlgObjAtr &dialog, const CObjType *type)
    {
        QComboBox *combo = dialog.typeCombo();
        const int index = combo->findData(type->m_id);
        ASSERT_GE(index, 0);
        // Setting the index from code does not emit activated(), which Qt keeps for choices made
        // by the user. It is emitted by hand so that the dialog reacts as it would to a real
        // choice.
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }

    static int rowOf(CDlgObjAtr &dialog, const QString &name)
    {
        // The text must match exactly, case included. The first match wins, and -1 means no such
        // row.
        for (int row = 0; row < dialog.list()->count(); ++row) {
            if (dialog.list()->item(row)->text() == name)
                return row;
        }
        return -1;
    }

    // Answers the details dialog of a new attribute with these texts.
    DialogAnswer fillDetails(const QString &name, const QString &code,
                             int32_t *seqNrShown = nullptr)
    {
        // Captures by value, because the answer runs later, when the arguments may be gone. Only
        // the pointer seqNrShown is copied, so the integer it points to must live until the dialog
        // has been answered.
        return [=](QDialog &dialog) {
            auto *details = qobject_cast<CDlgAtrDetails *>(&dialog);
            if (!details)
                return int(QDialog::Rejected);
            // Read before anything is filled in, so this is the number the dialog itself proposed.
            if (seqNrShown)
                *seqNrShown = details->field(CDlgAtrDetails::IdSeqNr)->text().toInt();
            details->field(CDlgAtrDetails::IdName)->setText(name);
            details->field(CDlgAtrDetails::IdShortName)->setText(name);
            details->field(CDlgAtrDetails::IdCode)->setText(code);
            // accept() may refuse the input and leave the dialog unaccepted. Returning result()
            // passes on what really happened instead of assuming success.
            details->accept();
            return details->result();
        };
    }

    // Adds a user attribute to the type through the dialog; the attribute, or null.
    CAtrType *addAttribute(CObjType *type, const QString &name, const QString &code)
    {
        runDialog(type, [&](CDlgObjAtr &dialog) {
            // Has to be queued before the click, which opens the details dialog and comes back
            // only once that is answered.
            prompt().dialogAnswers.prepend(fillDetails(name, code));
            dialog.button(CDlgObjAtr::IdNew)->click();
            dialog.accept();
            return dialog.result();
        });
        // Looked up in the type after OK, so null also covers an attribute that was refused or
        // never applied. The pointer is borrowed from the type.
        for (CAtrType *atr : type->m_atrTypes) {
            if (atr->m_code == code)
                return atr;
        }
        return nullptr;
    }

    void deleteAttribute(CObjType *type, const QString &name)
    {
        runDialog(type, [&](CDlgObjAtr &dialog) {
            const int row = rowOf(dialog, name);
            EXPECT_GE(row, 0) << qPrintable(name);
            // If the name was not found, row is -1 and this selects nothing, so the check of the
            // Delete button fails too.
            dialog.list()->setCurrentRow(row);
            EXPECT_TRUE(dialog.button(CDlgObjAtr::IdDelete)->isEnabled());
            // The Yes for the confirmation must be waiting before the click that asks for it.
            prompt().boxAnswers.append(MsgBox::IdYes);
            dialog.button(CDlgObjAtr::IdDelete)->click();
            // The type itself gives up the attribute here; until then the deletion concerns only
            // the dialog's list.
            dialog.accept();
            return dialog.result();
        });
    }

    CObj *firstOf(CProjDoc *doc, const CObjType *type) const
    {
        // Types are compared by address. The object returned still belongs to the document, and
        // null means the project has none of this type.
        for (const auto &obj : doc->GetObjList()) {
            if (obj->type() == type)
                return obj.get();
        }
        return nullptr;
    }

    // Built anew for each test, so changes to the dictionary in one test do not reach the fixture
    // of the next. The two pointers below are borrowed from the running application.
    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
    CObjType *m_units = nullptr;
};

TEST(UserAtrNumbering, NewAttributesAreNumberedFrom2001AfterTheHighestListed)
{
    // The new number is one more than the highest listed, but at least 2001. A list of 10 and 1500
    // gives 2001, while 2300 and 40 give 2301, whatever their order.
    struct Case
    {
        std::vector<int32_t> listed;
        int32_t expected;
    } cases[] = {{{}, 2001}, {{10, 1500}, 2001}, {{2000}, 2001}, {{2300, 40}, 2301}};
    for (const Case &c : cases) {
        // `owned` keeps the attributes alive while `listed` hands out plain pointers to them.
        std::vector<std::unique_ptr<CAtrType>> owned;
        std::vector<const CAtrType *> listed;
        for (int32_t nr : c.listed) {
            owned.push_back(std::make_unique<CAtrType>());
            owned.back()->m_seqNr = nr;
            listed.push_back(owned.back().get());
        }
        EXPECT_EQ(NewUserAtr(listed)->m_seqNr, c.expected);
    }
}

TEST_F(AttributesDialogTest,
       ANewAttributeIsAUserStringNumberedAfterTheListAndSavedWithTheDictionary)
{
    // Starting at 2000 mirrors the numbering rule: with no higher number in the type, the next one
    // is 2001.
    int32_t highest = 2000;
    for (const CAtrType *atr : m_units->m_atrTypes)
        highest = std::max(highest, atr->m_seqNr);
    // Taken before the dialog runs, because the new attribute is found below as the id that
    // follows it.
    const int32_t highestId = ModelState::highestAtrId();

    int32_t shown = 0;
    runDialog(m_units, [&](CDlgObjAtr &dialog) {
        EXPECT_TRUE(dialog.button(CDlgObjAtr::IdNew)->isEnabled());
        prompt().dialogAnswers.prepend(
            fillDetails(QStringLiteral("Budget code"), QStringLiteral("UD_BUDGET"), &shown));
        dialog.button(CDlgObjAtr::IdNew)->click();
        // The row is there before OK, when the attribute is still only in the dialog's list.
        EXPECT_GE(rowOf(dialog, QStringLiteral("Budget code")), 0);
        dialog.accept();
        return dialog.result();
    });
    EXPECT_EQ(shown, highest + 1);

    CAtrType *added = m_units->findAtr(highestId + 1);
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(added->m_code, QStringLiteral("UD_BUDGET"));
    EXPECT_EQ(added->m_dataType, CAtrType::DtString);
    EXPECT_EQ(added->m_lovType, CAtrType::LovNone);
    EXPECT_TRUE(added->isUserDefined());
    // slotCount() is asked after the addition, so the new attribute has the last slot and those
    // before it keep theirs.
    EXPECT_EQ(added->m_slotIndex, CObj::slotCount(m_units) - 1);

    // OK saved the user's copy; nothing is left to save.
    EXPECT_FALSE(ModelState::optionsModified());
    QFile user(DictFile::userPath(m_app.app().dictionaryFolder()));
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    // Searches the raw bytes, which works because the code is stored as plain 8-bit text.
    EXPECT_TRUE(user.readAll().contains("UD_BUDGET"));
}

TEST_F(AttributesDialogTest, CodesAreCheckedAsTheUserTypesThem)
{
    QStringList refusedBoxes;
    // Both start as true, so a details dialog that never opens fails the test instead of passing
    // as a refusal.
    bool acceptedLower = true;
    bool acceptedTaken = true;
    runDialog(m_units, [&](CDlgObjAtr &dialog) {
        prompt().dialogAnswers.prepend([&](QDialog &d) {
            auto *details = qobject_cast<CDlgAtrDetails *>(&d);
            details->field(CDlgAtrDetails::IdName)->setText(QStringLiteral("X"));
            details->field(CDlgAtrDetails::IdShortName)->setText(QStringLiteral("X"));
            // The prefix is compared with its case.
            details->field(CDlgAtrDetails::IdCode)->setText(QStringLiteral("ud_x"));
            details->accept();
            // The refused dialog is still usable: the same answer corrects the code and accepts
            // again.
            acceptedLower = details->result() == QDialog::Accepted;
            // The message is kept now, before later boxes can follow it. With no box shown, an
            // empty text is stored, which fails the checks below.
            refusedBoxes.append(prompt().boxes.isEmpty() ? QString() : prompt().boxes.last().text);
            details->field(CDlgAtrDetails::IdCode)->setText(QStringLiteral("UD_FIRST"));
            details->accept();
            return details->result();
        });
        dialog.button(CDlgObjAtr::IdNew)->click();
        // A second new attribute may not take the first one's code.
        prompt().dialogAnswers.prepend([&](QDialog &d) {
            // Nothing has been applied to the type yet, so the clash can only be found by looking
            // at the dialog's own pending list.
            auto *details = qobject_cast<CDlgAtrDetails *>(&d);
            details->field(CDlgAtrDetails::IdName)->setText(QStringLiteral("Y"));
            details->field(CDlgAtrDetails::IdShortName)->setText(QStringLiteral("Y"));
            details->field(CDlgAtrDetails::IdCode)->setText(QStringLiteral("UD_FIRST"));
            details->accept();
            acceptedTaken = details->result() == QDialog::Accepted;
            refusedBoxes.append(prompt().boxes.isEmpty() ? QString() : prompt().boxes.last().text);
            return int(QDialog::Rejected);
        });
        dialog.button(CDlgObjAtr::IdNew)->click();
        // Cancels the outer dialog, which discards the accepted UD_FIRST as well.
        return int(QDialog::Rejected);
    });
    EXPECT_FALSE(acceptedLower);
    EXPECT_FALSE(acceptedTaken);
    // Has to stop the test on a mismatch, since the two entries are indexed next.
    ASSERT_EQ(refusedBoxes.size(), 2);
    EXPECT_TRUE(refusedBoxes[0].contains(QStringLiteral("UD_"))) << qPrintable(refusedBoxes[0]);
    EXPECT_TRUE(refusedBoxes[0].contains(QStringLiteral("ud_x"))) << qPrintable(refusedBoxes[0]);
    EXPECT_TRUE(refusedBoxes[1].contains(QStringLiteral("already in use")))
        << qPrintable(refusedBoxes[1]);
    // Cancel keeps the dictionary as it was.
    for (const CAtrType *atr : m_units->m_atrTypes)
        EXPECT_NE(atr->m_code, QStringLiteral("UD_FIRST"));
}

TEST_F(AttributesDialogTest, DeletingAnAttributeMovesTemplateLinesToTheNameAndClearsConditions)
{
    CAtrType *doomed = addAttribute(m_units, QStringLiteral("Doomed"), QStringLiteral("UD_DOOMED"));
    ASSERT_NE(doomed, nullptr);
    const CAtrType *name = nullptr;
    // The name attribute is the one that template lines fall back to, so it is found here for the
    // comparison after the deletion.
    for (const CAtrType *atr : m_units->m_atrTypes) {
        if (atr->m_metaType == CAtrType::MetaName)
            name = atr;
    }
    ASSERT_NE(name, nullptr);
    TypeDictionary &dict = TypeDictionary::current();
    ASSERT_FALSE(dict.LayTemplList.empty());
    CLayTempl *templ = nullptr;
    for (const auto &t : dict.LayTemplList) {
        // Two objects are needed, so that one can show the attribute while the other uses it in a
        // condition.
        if (t->m_objects.size() >= 2) {
            templ = t.get();
            break;
        }
    }
    ASSERT_NE(templ, nullptr);
    CLayTemplObj *shown = templ->m_objects[0].get();
    CLayTemplObj *conditioned = templ->m_objects[1].get();
    shown->m_idAttr.set(doomed);
    conditioned->m_steps[0].conds[CLayTemplObj::DCOREF].attr.set(doomed);
    conditioned->m_steps[0].conds[CLayTemplObj::DCOREF].value =
        Variant::fromString(QStringLiteral("x"));

    deleteAttribute(m_units, QStringLiteral("Doomed"));

    // The two references end differently: a line that showed the attribute now shows the name,
    // while the condition is left with no attribute at all.
    EXPECT_EQ(shown->m_idAttr.get(), name);
    EXPECT_FALSE(conditioned->m_steps[0].conds[CLayTemplObj::DCOREF].attr);
    // Looks through the dictionary's whole list, not just the type's, so an attribute merely
    // detached from its type would be found.
    for (const auto &atr : dict.AtrTypeList)
        EXPECT_NE(atr->m_code, QStringLiteral("UD_DOOMED"));
}

TEST_F(AttributesDialogTest, RelationTypesListAttributesButNeitherAddNorDelete)
{
    CObjType *relation = nullptr;
    for (const auto &type : TypeDictionary::current().ObjTypeList) {
        // Takes the first relation type whose name is not simply its code.
        if (type->GetTypeName(1) != type->m_code && type->isKindOf(CDictRelType::staticClass())) {
            relation = type.get();
            break;
        }
    }
    ASSERT_NE(relation, nullptr);
    runDialog(relation, [&](CDlgObjAtr &dialog) {
        EXPECT_EQ(dialog.type(), relation);
        EXPECT_FALSE(dialog.button(CDlgObjAtr::IdNew)->isEnabled());
        EXPECT_TRUE(dialog.button(CDlgObjAtr::IdSourceType)->isEnabled());
        // A relation type may have no attributes, in which case there is no row to select and
        // these two checks are skipped.
        if (dialog.list()->count() > 0) {
            dialog.list()->setCurrentRow(0);
            EXPECT_TRUE(dialog.button(CDlgObjAtr::IdDetails)->isEnabled());
            EXPECT_FALSE(dialog.button(CDlgObjAtr::IdDelete)->isEnabled());
        }
        // "-> Object" shows the source type.
        dialog.button(CDlgObjAtr::IdSourceType)->click();
        EXPECT_NE(dialog.type(), relation);
        return int(QDialog::Rejected);
    });
}

TEST_F(AttributesDialogTest, ChangingTheTypeAsksToKeepTheChanges)
{
    CObjType *other = FindObjTypeById(2);
    ASSERT_NE(other, nullptr);
    // Compared at the end: of the two attributes added below, just the one confirmed with Yes may
    // count.
    const size_t before = m_units->m_atrTypes.size();
    runDialog(m_units, [&](CDlgObjAtr &dialog) {
        const int rows = dialog.list()->count();
        prompt().dialogAnswers.prepend(
            fillDetails(QStringLiteral("Dropped"), QStringLiteral("UD_DROPPED")));
        dialog.button(CDlgObjAtr::IdNew)->click();
        EXPECT_EQ(dialog.list()->count(), rows + 1);
        // No: the list is the type's own again, and nothing is applied.
        prompt().boxAnswers.append(MsgBox::IdNo);
        // Leaving the type with a pending attribute raises the question, and the No queued above
        // answers it.
        choose(dialog, other);
        // Nothing is pending now, so no answer is queued for the way back. The row count then
        // shows that the list was read from the type again.
        choose(dialog, m_units);
        EXPECT_EQ(dialog.list()->count(), rows);

        prompt().dialogAnswers.prepend(
            fillDetails(QStringLiteral("Kept"), QStringLiteral("UD_KEPT")));
        dialog.button(CDlgObjAtr::IdNew)->click();
        prompt().boxAnswers.append(MsgBox::IdYes);
        choose(dialog, other);
        // Yes applies the change at once, without waiting for OK.
        EXPECT_TRUE(dialog.isApplied());
        // Cancel after Yes: the applied change stays, and is left to save.
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(m_units->m_atrTypes.size(), before + 1);
    // New attributes go to the end of the type, so the last one tells which of the two was
    // applied.
    EXPECT_EQ(m_units->m_atrTypes.back()->m_code, QStringLiteral("UD_KEPT"));
    // OK would have saved the dictionary as well; after Cancel the change is in memory only, and
    // the command to save it is enabled.
    EXPECT_TRUE(ModelState::optionsModified());
    EXPECT_TRUE(m_app.isEnabled(CZunApp::CmdSaveOptions));
}

TEST_F(AttributesDialogTest, EditingAnAttributeAddedInTheSameDialogReplacesIt)
{
    const size_t before = m_units->m_atrTypes.size();
    runDialog(m_units, [&](CDlgObjAtr &dialog) {
        prompt().dialogAnswers.prepend(
            fillDetails(QStringLiteral("Draft"), QStringLiteral("UD_DRAFT")));
        dialog.button(CDlgObjAtr::IdNew)->click();
        // Details works on the selected row, so the new attribute is selected first.
        dialog.list()->setCurrentRow(rowOf(dialog, QStringLiteral("Draft")));
        // Changes the name alone; the short name and the code stay as they were first entered,
        // which the last check relies on.
        prompt().dialogAnswers.prepend([](QDialog &d) {
            auto *details = qobject_cast<CDlgAtrDetails *>(&d);
            details->field(CDlgAtrDetails::IdName)->setText(QStringLiteral("Final"));
            details->accept();
            return details->result();
        });
        dialog.button(CDlgObjAtr::IdDetails)->click();
        EXPECT_EQ(rowOf(dialog, QStringLiteral("Draft")), -1);
        EXPECT_GE(rowOf(dialog, QStringLiteral("Final")), 0);
        dialog.accept();
        return dialog.result();
    });
    // One attribute more, not two: the edited version took the place of the draft.
    ASSERT_EQ(m_units->m_atrTypes.size(), before + 1);
    // The text of the name field ends up in m_rowHead.
    EXPECT_EQ(m_units->m_atrTypes.back()->m_rowHead, QStringLiteral("Final"));
    EXPECT_EQ(m_units->m_atrTypes.back()->m_code, QStringLiteral("UD_DRAFT"));
}

TEST_F(AttributesDialogTest, AddingAndDeletingKeepsEveryValueOfTwoOpenProjects)
{
    // A second project: a copy of the demonstration under another name.
    const QString secondPath =
        QDir(m_app.workFolder()).filePath(QStringLiteral("Second/Second.prj"));
    // The folder must exist first, because QFile::copy does not create it.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(secondPath).absolutePath()));
    ASSERT_TRUE(QFile::copy(m_demo->GetPathName(), secondPath));
    CProjDoc *second = m_app.open(secondPath);
    ASSERT_NE(second, nullptr) << qPrintable(prompt().boxTexts());

    CAtrType *first = addAttribute(m_units, QStringLiteral("First"), QStringLiteral("UD_FIRST"));
    // Added after First, so Kept has the later slot. Deleting First then takes a slot from in
    // front of it, and Kept's values must still be found.
    CAtrType *kept = addAttribute(m_units, QStringLiteral("Kept"), QStringLiteral("UD_KEPT"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(kept, nullptr);
    for (CProjDoc *doc : {m_demo, second}) {
        int n = 0;
        for (const auto &obj : doc->GetObjList()) {
            if (obj->type() != m_units)
                continue;
            ++n;
            // Each object gets its own numbered text, so a value that lands in the wrong object or
            // under the wrong attribute shows in the comparison.
            obj->SetAtrValue(2, doc, first, Variant::fromString(QStringLiteral("first %1").arg(n)));
            obj->SetAtrValue(2, doc, kept, Variant::fromString(QStringLiteral("kept %1").arg(n)));
        }
        // With fewer than two objects, mixed-up values could go unseen.
        ASSERT_GT(n, 1);
    }
    // The id is taken while the attribute still exists; everything after the deletion refers to it
    // by number.
    const int32_t firstId = first->m_id;
    const ValueSnapshot secondBefore = snapshot(second);

    // Values set with undo: the records hold the old layout.
    CObj *unit = firstOf(m_demo, m_units);
    unit->SetAtrValue(CObj::SetUndo, m_demo, kept, Variant::fromString(QStringLiteral("undoable")));
    // Taken after the undoable change, so "undoable" is the text expected for that object from
    // here on.
    const ValueSnapshot demoBefore = snapshot(m_demo);
    // One deletion through the dialog has to convert the objects of both open projects, not just
    // those of the demonstration.
    deleteAttribute(m_units, QStringLiteral("First"));
    ASSERT_EQ(m_units->findAtr(firstId), nullptr);
    // Nothing in the old layout is left to undo or to replay.
    EXPECT_FALSE(m_demo->CanUndo());
    // A project may have no journal; if it has one, it must have been emptied.
    if (m_demo->journal())
        EXPECT_EQ(m_demo->journal()->transactionCount(), 0u);
    expectKept(demoBefore, snapshot(m_demo), firstId);
    expectKept(secondBefore, snapshot(second), firstId);

    // Saved, closed and opened again, both projects read their values back.
    const QString demoPath = m_demo->GetPathName();
    for (CProjDoc *doc : {m_demo, second}) {
        ASSERT_TRUE(doc->OnSaveDocument(doc->GetPathName())) << qPrintable(prompt().boxTexts());
        doc->OnCloseDocument();
    }
    // Lets events left over from the two closings run before the same files are opened again.
    ComposedApp::processEvents();
    // Counted from here so that only boxes raised while reopening matter.
    const int boxesBefore = int(prompt().boxes.size());
    CProjDoc *demoAgain = m_app.open(demoPath);
    ASSERT_NE(demoAgain, nullptr) << qPrintable(prompt().boxTexts());
    expectKept(demoBefore, snapshot(demoAgain), firstId);
    // Closed before the second project is opened, so each one is read back on its own.
    demoAgain->OnCloseDocument();
    CProjDoc *secondAgain = m_app.open(secondPath);
    ASSERT_NE(secondAgain, nullptr) << qPrintable(prompt().boxTexts());
    expectKept(secondBefore, snapshot(secondAgain), firstId);
    // No attribute had to be matched on the way in.
    EXPECT_EQ(int(prompt().boxes.size()), boxesBefore) << qPrintable(prompt().boxTexts());

    // The user's copy of the dictionary holds what the projects were saved with.
    QFile user(DictFile::userPath(m_app.app().dictionaryFolder()));
    ASSERT_TRUE(user.open(QIODevice::ReadOnly));
    const QByteArray bytes = user.readAll();
    // Both codes are checked in the saved file: the surviving attribute must be there, and the
    // deleted one must not linger from the save made when it was added.
    EXPECT_TRUE(bytes.contains("UD_KEPT"));
    EXPECT_FALSE(bytes.contains("UD_FIRST"));
}
} // namespace
