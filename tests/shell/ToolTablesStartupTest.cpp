// Start-up fills the diagram tool tables once the dictionary is in, and
// shutdown empties them.
#include "CZunApp.h"

#include "ScriptedPrompt.h"
#include "ShellTestSupport.h"

#include <ToolTables.h>

#include <CObjType.h>

#include <gtest/gtest.h>

TEST(ToolTablesStartupTest, StartUpFillsTheTablesAndShutdownEmptiesThem)
{
    ShellTest::clearSettings();
    ScriptedPrompt prompt;
    ShellTest::ScopedRunner runner([](QDialog &) { return int(QDialog::Rejected); });
    FreeDiagramToolTables();
    {
        CZunApp app;
        ASSERT_TRUE(app.InitInstance({QStringLiteral("kalvenorium")}));
        EXPECT_EQ(DiagramToolRecords().size(), 15u);
        EXPECT_EQ(DiagramLineKindRecords().size(), 25u);
        // The lookups answer from the dictionary that start-up read.
        const CObjType *textBlock = FindToolType(FindObjTypeById(12), 33033);
        ASSERT_NE(textBlock, nullptr);
        EXPECT_EQ(textBlock->m_id, 88);
        EXPECT_EQ(app.ExitInstance(), 0);
        EXPECT_TRUE(DiagramToolRecords().empty());
        EXPECT_TRUE(DiagramLineKindRecords().empty());
    }
    ShellTest::clearSettings();
}
