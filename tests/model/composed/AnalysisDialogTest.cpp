// The analyze dialog as the user meets it: the scopes it offers, its
// defaults, and what Cancel and the tool bar's button do.
#include "AnalysisFixture.h"

#include <CTreeVw.h>
#include <CZunApp.h>

#include <Variant.h>

namespace {
struct Offered
{
    QList<int> visible;
    QList<int> enabled;
    std::map<int, bool> checked;
};

// Reads the dialog's controls as shown, then cancels it.
ScriptedPrompt::DialogAnswer look(Offered *seen)
{
    return [seen](QDialog &dialog) {
        dialog.show(); // as shown to the user: hidden controls stay hidden
        for (int id : {CDlgAnalyzeObj::IdScopeAll, CDlgAnalyzeObj::IdScopeListView,
                       CDlgAnalyzeObj::IdScopeSelected, CDlgAnalyzeObj::IdScopeMetadata,
                       CDlgAnalyzeObj::IdScopeInternal, CDlgAnalyzeObj::IdActivityRule,
                       CDlgAnalyzeObj::IdSimulation, CDlgAnalyzeObj::IdFlowRule,
                       CDlgAnalyzeObj::IdIncremental}) {
            auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, id));
            if (!button)
                continue;
            if (button->isVisible())
                seen->visible.append(id);
            if (button->isEnabled())
                seen->enabled.append(id);
            seen->checked[id] = button->isChecked();
        }
        dialog.hide();
        return int(QDialog::Rejected);
    };
}
} // namespace

TEST_F(AnalysisFixture, TheDialogOffersWhatTheProjectAndTheSwitchAllow)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    ASSERT_NE(m_app.tree(doc), nullptr);

    // Nothing selected, internal use off: three scopes, one of them greyed;
    // the defaults of the rules.
    Offered plain;
    m_app.prompt().dialogAnswers = {look(&plain)};
    const QStringList before = lines();
    ASSERT_TRUE(m_app.menuCommand(CProjDoc::CmdAnalyze));
    EXPECT_EQ(m_app.prompt().dialogsRun.last(), QStringLiteral("CDlgAnalyzeObj"));
    EXPECT_FALSE(plain.visible.contains(CDlgAnalyzeObj::IdScopeMetadata));
    EXPECT_FALSE(plain.visible.contains(CDlgAnalyzeObj::IdScopeInternal));
    EXPECT_TRUE(plain.enabled.contains(CDlgAnalyzeObj::IdScopeAll));
    EXPECT_FALSE(plain.enabled.contains(CDlgAnalyzeObj::IdScopeSelected));
    EXPECT_FALSE(plain.enabled.contains(CDlgAnalyzeObj::IdScopeListView));
    EXPECT_TRUE(plain.checked[CDlgAnalyzeObj::IdScopeAll]);
    EXPECT_FALSE(plain.checked[CDlgAnalyzeObj::IdActivityRule]);
    EXPECT_TRUE(plain.checked[CDlgAnalyzeObj::IdSimulation]);
    EXPECT_TRUE(plain.checked[CDlgAnalyzeObj::IdFlowRule]);
    EXPECT_TRUE(plain.checked[CDlgAnalyzeObj::IdIncremental]);
    // Cancel: nothing ran.
    EXPECT_EQ(lines(), before);
    EXPECT_EQ(dock()->bar().state(), COutputBar::Idle);

    // An object selected in the tree and the switch on: all five, the
    // selected one offered; the tool bar's button shows the same dialog.
    m_app.app().SetSystemAttribute(1011, Variant::fromLong(1), 0);
    CTreeVw *tree = m_app.tree(doc);
    tree->selectItem(m_app.treeItem(doc, findObj(doc, QStringLiteral("Sales"))));
    ComposedApp::processEvents();
    Offered full;
    m_app.prompt().dialogAnswers = {look(&full)};
    ASSERT_TRUE(m_app.toolBarCommand(CProjDoc::CmdAnalyzeButton));
    EXPECT_TRUE(full.visible.contains(CDlgAnalyzeObj::IdScopeMetadata));
    EXPECT_TRUE(full.visible.contains(CDlgAnalyzeObj::IdScopeInternal));
    EXPECT_TRUE(full.enabled.contains(CDlgAnalyzeObj::IdScopeSelected));
}

TEST_F(AnalysisFixture, TheMetadataScopeChecksTypesTemplatesAndTechniques)
{
    CProjDoc *doc = m_app.openDemo();
    ASSERT_NE(doc, nullptr);
    m_app.app().SetSystemAttribute(1011, Variant::fromLong(1), 0);
    ASSERT_TRUE(analyze(CDlgAnalyzeObj::IdScopeMetadata));
    const QStringList all = lines();
    ASSERT_FALSE(all.isEmpty());
    EXPECT_EQ(all.first(), QStringLiteral("Check of Metadata is started!"));
    EXPECT_EQ(countLines(QStringLiteral(" records of metadata checked.")), 1);
    EXPECT_EQ(countLines(QStringLiteral(" records of LayoutTemplates checked.")), 1);
    EXPECT_EQ(countLines(QStringLiteral(" records of DrawTech checked.")), 1);
    EXPECT_TRUE(
        all.last().startsWith(QStringLiteral("Finished Check of Metadata - 0 Model-error(s)")))
        << qPrintable(all.join('\n'));
    // The objects were not touched.
    for (const auto &obj : doc->GetObjList())
        EXPECT_EQ(obj->m_status, 0u);
}
