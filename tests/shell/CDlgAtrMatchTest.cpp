/*
 * Drives the dialog that settles what happens to stored attributes without a counterpart in the
 * current type. Each test starts from one unsettled record, works the two lists and the buttons as
 * a user would, and then looks at the record, the list of creations and the questions asked. The
 * last test goes through the chooser, which opens the dialog itself and reports whether it was
 * accepted.
 */
#include "CDlgAtrMatch.h"

#include "AtrMatchDialogChooser.h"
#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <CAtrType.h>
#include <CDictObjType.h>

#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {
// A type with the current attributes A and B; the file stored X, which
// matches neither, and lacks both A and B.
class CDlgAtrMatchTest : public ::testing::Test
{
protected:
    // Builds the type first and matches afterwards, because matching compares the stored names
    // with the attributes the type has by then. X equals neither A nor B, so its record comes out
    // unsettled.
    void SetUp() override
    {
        m_type.m_name = QStringLiteral("Process");
        for (auto [id, code] : {std::pair{10, "A"}, std::pair{11, "B"}}) {
            auto atr = std::make_unique<CAtrType>();
            atr->m_id = id;
            atr->m_code = QLatin1String(code);
            atr->m_rowHead = QStringLiteral("Row ") + atr->m_code;
            atr->m_dataType = CAtrType::DtString;
            atr->m_metaType = CAtrType::MetaSlot;
            atr->m_bin |= CAtrType::FlagUserDefined;
            // The type gets a plain pointer while m_atrs keeps the ownership, so the attribute
            // must stay in m_atrs for as long as the type is used.
            m_type.appendAtrType(atr.get());
            m_atrs.push_back(std::move(atr));
        }
        AtrTranslation x;
        x.storedId = 77;
        x.name = QStringLiteral("X");
        x.storedDataType = CAtrType::DtString;
        m_records = MatchStoredUserAtrs(&m_type, {x}).records;
    }

    // Returns the lines in display order, so a comparison checks order and count as well as
    // wording.
    static QStringList texts(const QListWidget *list)
    {
        QStringList t;
        for (int i = 0; i < list->count(); ++i)
            t.append(list->item(i)->text());
        return t;
    }

    CDictObjType m_type;
    std::vector<std::unique_ptr<CAtrType>> m_atrs;
    AtrTranslationList m_records;
    std::vector<AtrCreation> m_toCreate;
};
} // namespace

TEST_F(CDlgAtrMatchTest, ShowsBothListsAndEnablesButtonsBySelection)
{
    CDlgAtrMatch dialog(&m_type, m_records, m_toCreate);
    dialog.ensureInitialized();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Match Attributes of Process"));
    EXPECT_EQ(texts(dialog.currentList()), (QStringList{"Row A", "Row B"}));
    EXPECT_EQ(texts(dialog.projectList()), (QStringList{"X"}));
    QPushButton *match = dialog.button(CDlgAtrMatch::IdMatch);
    QPushButton *create = dialog.button(CDlgAtrMatch::IdCreate);
    EXPECT_FALSE(match->isEnabled());
    EXPECT_FALSE(create->isEnabled());

    // Match needs a line on both sides. Create needs one in the project list and none in the
    // current list.
    dialog.projectList()->setCurrentRow(0);
    EXPECT_FALSE(match->isEnabled());
    EXPECT_TRUE(create->isEnabled());
    dialog.currentList()->setCurrentRow(1);
    EXPECT_TRUE(match->isEnabled());
    EXPECT_FALSE(create->isEnabled()); // not while a left line is selected
    dialog.button(CDlgAtrMatch::IdClearSelection)->click();
    EXPECT_TRUE(create->isEnabled());
    EXPECT_FALSE(match->isEnabled());
}

TEST_F(CDlgAtrMatchTest, MatchThenOkAsksNothingAndHandsBackNoCreation)
{
    ScriptedPrompt prompt;
    CDlgAtrMatch dialog(&m_type, m_records, m_toCreate);
    dialog.ensureInitialized();
    dialog.projectList()->setCurrentRow(0);
    dialog.currentList()->setCurrentRow(1);
    dialog.button(CDlgAtrMatch::IdMatch)->click();
    // The matched line stays in the list with its target added, and it stays selected. Match is
    // off again although the line is still the current one.
    EXPECT_EQ(texts(dialog.projectList()), (QStringList{"X (to Row B)"}));
    EXPECT_EQ(dialog.projectList()->currentRow(), 0);
    EXPECT_FALSE(dialog.button(CDlgAtrMatch::IdMatch)->isEnabled());

    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(prompt.boxes.isEmpty());
    EXPECT_TRUE(m_toCreate.empty());
    // Row 1 of the current list is B, the second attribute made in SetUp. The dialog works on the
    // caller's records, so the result is visible here without a copy back.
    EXPECT_EQ(m_records.front().current, m_atrs[1].get());
}

TEST_F(CDlgAtrMatchTest, CreateResetAndTheQuestionForLostData)
{
    ScriptedPrompt prompt;
    // The answers are used in order: No for the first OK, Yes for the second.
    prompt.boxAnswers = {MsgBox::IdNo, MsgBox::IdYes};
    CDlgAtrMatch dialog(&m_type, m_records, m_toCreate);
    dialog.ensureInitialized();
    dialog.projectList()->setCurrentRow(0);
    dialog.button(CDlgAtrMatch::IdCreate)->click();
    // Create adds a line to the current list as well, but m_toCreate is still to be filled at OK.
    EXPECT_EQ(texts(dialog.currentList()), (QStringList{"Row A", "Row B", "X"}));
    EXPECT_EQ(texts(dialog.projectList()), (QStringList{"X (to new attr.)"}));
    // A line made by Create cannot be matched.
    dialog.currentList()->setCurrentRow(2);
    EXPECT_FALSE(dialog.button(CDlgAtrMatch::IdMatch)->isEnabled());

    // Reset undoes both sides: the made line goes and X is unsettled again, which is what makes
    // the following OK ask.
    dialog.button(CDlgAtrMatch::IdReset)->click();
    EXPECT_EQ(texts(dialog.currentList()), (QStringList{"Row A", "Row B"}));
    EXPECT_EQ(texts(dialog.projectList()), (QStringList{"X"}));

    // Unsettled: asked once; No keeps the dialog, Yes lets the data go.
    dialog.OnOK();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    dialog.OnOK();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    ASSERT_EQ(prompt.boxes.size(), 2);
    EXPECT_EQ(prompt.boxes.at(0).text, QStringLiteral("Projectdata will be lost! Continue?"));
    // Letting the data go creates nothing, and the creation undone by Reset must not turn up here
    // either.
    EXPECT_TRUE(m_toCreate.empty());
}

TEST_F(CDlgAtrMatchTest, TheChooserHandsBackCreationsOnOkOnly)
{
    AtrMatchDialogChooser chooser;
    {
        // Stands in for the user: it gets the dialog the chooser opened, and its return value
        // becomes the dialog's outcome. Here a creation is made and then the dialog is cancelled.
        ShellTest::ScopedRunner runner([](QDialog &dialog) {
            auto *match = qobject_cast<CDlgAtrMatch *>(&dialog);
            match->projectList()->setCurrentRow(0);
            match->button(CDlgAtrMatch::IdCreate)->click();
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(chooser.chooseMatches(&m_type, m_records, m_toCreate));
        EXPECT_TRUE(m_toCreate.empty());
    }
    // Installed after the first runner's block has ended, so only one is in place at a time. OnOK
    // has to run before result() is read, as it both hands over the creations and sets the result.
    ShellTest::ScopedRunner runner([](QDialog &dialog) {
        auto *match = qobject_cast<CDlgAtrMatch *>(&dialog);
        match->projectList()->setCurrentRow(0);
        match->button(CDlgAtrMatch::IdCreate)->click();
        match->OnOK();
        return match->result();
    });
    EXPECT_TRUE(chooser.chooseMatches(&m_type, m_records, m_toCreate));
    ASSERT_EQ(m_toCreate.size(), 1u);
    EXPECT_EQ(m_toCreate.front().name, QStringLiteral("X"));
    // The creation carries the id under which the file stored X, 77 from SetUp.
    EXPECT_EQ(m_toCreate.front().storedId, 77);
}
