// The layout-template dialogs in the running program, opened from the
// Options menu: copying, numbering, deleting and applying templates.
#include "ComposedApp.h"

#include <CDlgLayTempl.h>
#include <CDlgLayTemplList.h>

#include <CDiagRelType.h>
#include <CLayTempl.h>
#include <ModelState.h>
#include <TypeDictionary.h>

#include <DlgItem.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

constexpr int CmdLayoutTemplates = 33261;

// The tests cannot work a dialog from outside while it runs, so they queue handlers in the prompt
// beforehand and check the dictionary after the menu command returns. GoogleTest builds a new
// fixture object, and with it a new ComposedApp, for each test.
class LayoutTemplateDialogTest : public ::testing::Test
{
protected:
    // A fatal failure in SetUp keeps the test body from running, so no test works on a program
    // that did not start.
    void SetUp() override { ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts()); }

    // Runs the list dialog from the menu; the handler works it.
    // Dialogs it opens in turn take the answers already queued.
    void runList(const std::function<int(CDlgLayTemplList &)> &work)
    {
        // The list dialog opens first, so its handler must go ahead of answers a test queued
        // earlier; those are left for the dialogs opened from within it. The cast to a reference
        // throws if another dialog turns up.
        m_app.prompt().dialogAnswers.prepend(
            [work](QDialog &d) { return work(dynamic_cast<CDlgLayTemplList &>(d)); });
        ASSERT_TRUE(m_app.menuCommand(CmdLayoutTemplates));
        // An answer left over means that an expected dialog never opened.
        EXPECT_TRUE(m_app.prompt().dialogAnswers.isEmpty());
    }

    // The ASSERT macros return from this function only. The calling handler carries on after a
    // failed click, though the test is marked as failed.
    static void click(QDialog &dialog, int id)
    {
        auto *button = qobject_cast<QAbstractButton *>(GetDlgItem(&dialog, id));
        ASSERT_NE(button, nullptr) << id;
        ASSERT_TRUE(button->isEnabled()) << id;
        button->click();
    }

    static int rowOf(CDlgLayTemplList &list, const CLayTempl *templ)
    {
        const auto &rows = list.rows();
        const auto it = std::find(rows.begin(), rows.end(), templ);
        return it == rows.end() ? -1 : int(it - rows.begin());
    }

    // The built-in template the list shows first.
    static CLayTempl *firstShown(CDlgLayTemplList &list)
    {
        return list.rows().empty() ? nullptr : list.rows().front();
    }

    int boxCount() const { return int(const_cast<ComposedApp &>(m_app).prompt().boxes.size()); }

    ComposedApp m_app;
};

} // namespace

TEST_F(LayoutTemplateDialogTest, CopyCutsTheNameTo50CharactersAndOkAddsItToTheDictionary)
{
    const QString longName(45, QLatin1Char('x'));
    CLayTempl *original = nullptr;
    runList([&](CDlgLayTemplList &list) {
        original = firstShown(list);
        EXPECT_NE(original, nullptr);
        // A handler returns an int, so it cannot use ASSERT_NE, which returns without a value.
        // EXPECT_NE with an early return does the same job.
        if (!original)
            return int(QDialog::Rejected);
        original->m_name = longName;
        list.list()->setCurrentRow(0);
        EXPECT_TRUE(list.contents()->text().startsWith(
            QStringLiteral("Contents of the selected Layout Template: ")));
        click(list, CDlgLayTemplList::IdCopy);
        EXPECT_TRUE(list.isModified());
        EXPECT_TRUE(list.windowTitle().endsWith(QStringLiteral(" *")));
        const CLayTempl *copy = list.rows().back();
        // "Copy of " has 8 characters, and with the 45 of the name that makes 53; the cut to 50
        // leaves 42 of the x's.
        EXPECT_EQ(copy->m_name.size(), 50);
        EXPECT_EQ(copy->m_name, (QStringLiteral("Copy of ") + longName).left(50));
        EXPECT_EQ(list.list()->currentRow(), int(list.rows().size()) - 1);
        list.accept();
        // Returning the dialog's own result, not a fixed Accepted, passes on what accept()
        // decided.
        return list.result();
    });
    int found = 0;
    for (const auto &templ : TypeDictionary::current().LayTemplList) {
        if (templ->m_name.startsWith(QStringLiteral("Copy of xxx"))) {
            ++found;
            EXPECT_TRUE(templ->m_bin & CLayTempl::FlagUserDefined);
            EXPECT_EQ(templ->m_idDrt, original->m_idDrt);
            EXPECT_NE(templ->m_id, original->m_id);
            EXPECT_GE(templ->m_seqNrLt, 2001);
            EXPECT_FALSE(templ->m_drawTechs.empty());
        }
    }
    EXPECT_EQ(found, 1);
    EXPECT_TRUE(ModelState::optionsModified());
}

TEST_F(LayoutTemplateDialogTest, ANewTemplatesNumberMustLieBetween2001And99999)
{
    struct Case
    {
        const char *number;
        bool accepted;
    };
    // The numbers lie on both limits and one step outside them: 2000 and 100000 are refused, 2001
    // and 99999 are taken.
    const Case cases[] = {
        {"2000", false}, {"100000", false}, {"abc", false}, {"2001", true}, {"99999", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        const int boxesBefore = boxCount();
        bool accepted = false;
        // Queued before runList, which puts the list's handler in front, so this one answers the
        // dialog that the click on IdNew opens. It may capture by reference because it runs within
        // the same pass of the loop.
        m_app.prompt().dialogAnswers.append([&](QDialog &d) {
            auto &details = dynamic_cast<CDlgLayTempl &>(d);
            EXPECT_TRUE(details.windowTitle().endsWith(QStringLiteral(" (User Defined)")));
            qobject_cast<QLineEdit *>(GetDlgItem(&details, CDlgLayTempl::IdName))
                ->setText(QStringLiteral("Mine"));
            qobject_cast<QLineEdit *>(GetDlgItem(&details, CDlgLayTempl::IdNumber))
                ->setText(QString::fromLatin1(c.number));
            details.accept();
            // The verdict on the number is read from the dialog itself, apart from the Rejected
            // returned below, which keeps the list unmodified even for a good number.
            accepted = details.result() == QDialog::Accepted;
            return int(QDialog::Rejected); // nothing joins the list
        });
        runList([&](CDlgLayTemplList &list) {
            click(list, CDlgLayTemplList::IdNew);
            EXPECT_FALSE(list.isModified());
            return int(QDialog::Rejected);
        });
        EXPECT_EQ(accepted, c.accepted);
        // A refused number names the field in message 107.
        EXPECT_EQ(boxCount() - boxesBefore, c.accepted ? 0 : 1);
    }
}

TEST_F(LayoutTemplateDialogTest, DeletingABuiltInTemplateIsRefusedAndANewOneGoesWithoutTrace)
{
    const size_t before = TypeDictionary::current().LayTemplList.size();
    runList([&](CDlgLayTemplList &list) {
        list.list()->setCurrentRow(0);
        click(list, CDlgLayTemplList::IdDelete);
        // value(0) gives a default entry when no box was shown, so a missing message fails the
        // comparison instead of reading past the end.
        EXPECT_EQ(
            m_app.prompt().boxes.value(0).text,
            QStringLiteral("This is not a User-Defined LayoutTemplate: you cannot delete it!"));
        EXPECT_FALSE(list.isModified());

        // A copy made here and deleted again leaves nothing to apply.
        click(list, CDlgLayTemplList::IdCopy);
        // The answer has to be in place before the click, since the question comes up during it.
        // Copying has made the copy the current row, so the deletion hits the copy and not the
        // built-in template.
        m_app.prompt().boxAnswers = {MsgBox::IdYes};
        click(list, CDlgLayTemplList::IdDelete);
        EXPECT_EQ(m_app.prompt().boxes.value(1).text,
                  QStringLiteral("Do you really want to delete this Layout Template?"));
        list.accept();
        return list.result();
    });
    EXPECT_EQ(TypeDictionary::current().LayTemplList.size(), before);
}

TEST_F(LayoutTemplateDialogTest, ChangingTheTechniqueWithModificationsAsksToSaveThem)
{
    const size_t before = TypeDictionary::current().LayTemplList.size();
    runList([&](CDlgLayTemplList &list) {
        if (list.techniqueCombo()->count() < 2)
            return int(QDialog::Rejected);
        list.list()->setCurrentRow(0);
        click(list, CDlgLayTemplList::IdCopy);
        m_app.prompt().boxAnswers = {MsgBox::IdYes};
        // Goes from entry 0 to 1 or from 1 to 0, because setting the index the combo already has
        // would signal no change.
        list.techniqueCombo()->setCurrentIndex(1 - list.techniqueCombo()->currentIndex());
        EXPECT_EQ(m_app.prompt().boxes.value(0).text, QStringLiteral("Save Modifications?"));
        EXPECT_FALSE(list.isModified());
        return int(QDialog::Rejected);
    });
    // The skip stands out here because GTEST_SKIP also returns without a value and cannot be used
    // in the handler, which has merely left early.
    if (TypeDictionary::current().DrawTechList.size() < 2)
        GTEST_SKIP() << "one drawing technique only";
    // Yes applied the copy although the dialog was cancelled afterwards.
    EXPECT_EQ(TypeDictionary::current().LayTemplList.size(), before + 1);
}
