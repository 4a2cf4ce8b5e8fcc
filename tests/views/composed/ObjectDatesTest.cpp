// An object without a last-update date (as older projects hold them) in the
// running program: its value reads as no date, and a change made and undone
// leaves it without one, rather than with 30 December 1899.
#include "ComposedApp.h"
#include "ObjectListSupport.h"

#include <CListVw.h>

#include <AtrId.h>
#include <CDictObj.h>
#include <CProjDoc.h>

#include <CommandId.h>

#include <gtest/gtest.h>

TEST(ObjectDatesTest, AnObjectWithoutAnUpdateDateHasNoneAgainWhenAChangeIsUndone)
{
    ComposedApp app;
    ASSERT_TRUE(app.started()) << qPrintable(app.prompt().boxTexts());
    CProjDoc *demo = app.openDemo();
    ASSERT_NE(demo, nullptr);
    CListVw *list = ListObjects(app, demo, QStringLiteral("Mechanic"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->GetItemCount(), 1);
    CObj *mechanic = list->GetItemData(0);
    mechanic->setModifiedDate(OleDate::null());
    EXPECT_EQ(list->itemText(mechanic, CListVw::ColModified), QString());
    EXPECT_EQ(mechanic->GetAtrValueText(AtrId::Updated), QString());

    // Setting 'Selected' stamps the date; Undo takes both away.
    app.prompt().dialogAnswers = {AnswerSetSelectedInList()};
    ASSERT_TRUE(app.command(CListVw::CmdGroupAction));
    ASSERT_TRUE(mechanic->GetModifiedDate().isValid());
    ASSERT_TRUE(app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(mechanic->GetModifiedDate().status(), OleDate::Null);
    EXPECT_EQ(list->itemText(mechanic, CListVw::ColModified), QString());
    EXPECT_EQ(mechanic->GetAtrValueText(AtrId::Updated), QString());
}
