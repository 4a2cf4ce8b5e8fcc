/*
 * Drives a CCheckListBoxNot with made-up mouse and key events and checks that one user action
 * toggles one item and signals once. The fixture holds an unchecked "alpha" and a checked "beta"
 * and counts checkClicked. Mouse events go to the viewport, key events to the list itself.
 */
#include "CCheckListBoxNot.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

namespace {

// Sends a press and a release, as a click of the mouse does.
void click(QWidget *w, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, w->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
    // On a release the button is no longer among those held, hence NoButton where the press has
    // LeftButton.
    QMouseEvent release(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

void key(QWidget *w, int k)
{
    // Space carries its text, as it does from a keyboard.
    QKeyEvent press(QEvent::KeyPress, k, Qt::NoModifier,
                    k == Qt::Key_Space ? QStringLiteral(" ") : QString());
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, k, Qt::NoModifier);
    QApplication::sendEvent(w, &release);
}

struct CheckList : ::testing::Test
{
    CCheckListBoxNot list;
    int clicks = 0;

    void SetUp() override
    {
        list.resize(200, 200);
        list.addCheckItem(QStringLiteral("alpha"));
        list.addCheckItem(QStringLiteral("beta"), true);
        QObject::connect(&list, &CCheckListBoxNot::checkClicked, [this] { ++clicks; });
        // The list is shown and its events handled before the tests ask for item rectangles to
        // click on.
        list.show();
        QApplication::processEvents();
    }
    QPoint textOf(int row) const { return list.visualItemRect(list.item(row)).center(); }
    QPoint boxOf(int row) const
    {
        // A point 8 pixels in from the item's corner, taken to lie on the check box.
        return list.visualItemRect(list.item(row)).topLeft() + QPoint(8, 8);
    }
};

} // namespace

TEST_F(CheckList, AClickOnTextOrBoxTogglesOnceAndNotifiesOnce)
{
    click(list.viewport(), textOf(0));
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_TRUE(list.changed());
    EXPECT_EQ(clicks, 1);

    // Row 1 starts checked, so the first click clears it and the second sets it again.
    click(list.viewport(), boxOf(1));
    EXPECT_FALSE(list.GetCheck(1));
    EXPECT_EQ(clicks, 2);

    click(list.viewport(), boxOf(1));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_EQ(clicks, 3);
}

TEST_F(CheckList, AClickBelowTheLastItemChangesNothing)
{
    // Cleared first, so that a set flag afterwards could only come from the click.
    list.setChanged(false);
    click(list.viewport(), QPoint(50, 180));
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_TRUE(list.GetCheck(1));
    EXPECT_FALSE(list.changed());
    EXPECT_EQ(clicks, 0);
}

TEST_F(CheckList, SpaceTogglesTheCurrentItem)
{
    list.setCurrentRow(0);
    key(&list, Qt::Key_Space);
    EXPECT_TRUE(list.GetCheck(0));
    EXPECT_EQ(clicks, 1);
}

TEST_F(CheckList, ReadOnlyIgnoresClicksAndKeysButNotLaterItems)
{
    list.SetReadOnly(true);
    list.setCurrentRow(0);
    click(list.viewport(), textOf(0));
    key(&list, Qt::Key_Space);
    EXPECT_FALSE(list.GetCheck(0));
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(list.item(0)->flags() & Qt::ItemIsEnabled);
    // SetReadOnly disables the items present at the time; one added later is enabled.
    EXPECT_TRUE(list.addCheckItem(QStringLiteral("later"))->flags() & Qt::ItemIsEnabled);
}
