/*
 * Checks when CComboBoxNot emits selectionChanged: once for a new choice, and not for a repeated
 * one or a selection made through SelectItemData. The fixture fills in three entries and records
 * the emitted selections in calls.
 */
#include "CComboBoxNot.h"

#include <QList>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

struct Combo : ::testing::Test
{
    QWidget owner;
    // Owned by owner through Qt's parent link, and owner is also the widget the signal must
    // report.
    CComboBoxNot *combo = new CComboBoxNot(&owner);
    QList<unsigned> calls;

    void SetUp() override
    {
        combo->addItem(QStringLiteral("a"), 10u);
        combo->addItem(QStringLiteral("b"), 20u);
        combo->addItem(QStringLiteral("c"), 30u);
        QObject::connect(combo, &CComboBoxNot::selectionChanged, combo,
                         [this](QWidget *parent, unsigned selection) {
                             EXPECT_EQ(parent, &owner);
                             calls.append(selection);
                         });
        combo->setCurrentIndex(0);
        // Index 0 becomes the remembered selection, so choosing it again counts as no change.
        combo->RememberSelection();
    }
    // What a user's choice brings: several notifications for one change.
    void choose(int index)
    {
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
        combo->hidePopup();
    }
};

} // namespace

TEST_F(Combo, CallbackFiresOncePerRealChange)
{
    choose(0);
    EXPECT_TRUE(calls.isEmpty());
    choose(2);
    // The signal carries the index 2, not the entry's data 30.
    EXPECT_EQ(calls, QList<unsigned>{2});
    choose(2);
    EXPECT_EQ(calls, QList<unsigned>{2});
}

TEST_F(Combo, SelectItemDataSelectsWithoutCallback)
{
    EXPECT_EQ(combo->SelectItemData(20), 1);
    EXPECT_EQ(combo->currentIndex(), 1);
    EXPECT_EQ(combo->rememberedSelection(), 1);
    // Data that no entry has clears the selection, still without a signal.
    EXPECT_EQ(combo->SelectItemData(99), -1);
    EXPECT_EQ(combo->currentIndex(), -1);
    EXPECT_TRUE(calls.isEmpty());

    CComboBoxNot empty;
    EXPECT_EQ(empty.SelectItemData(10), -1);
}

TEST_F(Combo, SetCurDataCallsOnlyForANewValue)
{
    // 0 is already in place, so only the first call with 1 is reported.
    combo->SetCurData(0);
    combo->SetCurData(1);
    combo->SetCurData(1);
    EXPECT_EQ(calls, QList<unsigned>{1});
}
