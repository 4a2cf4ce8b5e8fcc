/*
 * Checks the stored sizes of a dockable bar and what closing does to it. The first test passes
 * sizes from one bar to another through a settings section named after profile and id, overwriting
 * some keys between save and load. The second closes a docked bar and shows the same object again.
 */
#include "CSizingControlBar.h"

#include <Settings.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>

#include <gtest/gtest.h>

TEST(CSizingControlBarTest, SizesRoundTripAndSmallOnesReadAsTheMinimum)
{
    const QString profile = QStringLiteral("SizingTest");
    const QString section = CSizingControlBar::stateSection(profile, 4711);
    EXPECT_EQ(section, QStringLiteral("SizingTest-SCBar-4711"));
    Settings::DeleteProfileSection(section);

    CSizingControlBar bar;
    ASSERT_TRUE(bar.Create(QStringLiteral("Bar"), nullptr, QSize(150, 120), true, 4711));
    bar.SaveState(profile);
    EXPECT_EQ(Settings::GetProfileInt(section, QStringLiteral("sizeVertCY"), 0), 120);

    Settings::WriteProfileInt(section, QStringLiteral("sizeHorzCX"), 10);
    Settings::WriteProfileInt(section, QStringLiteral("sizeHorzCY"), 5);
    Settings::WriteProfileInt(section, QStringLiteral("sizeFloatCX"), 300);
    CSizingControlBar other;
    ASSERT_TRUE(other.Create(QStringLiteral("Other"), nullptr, QSize(200, 200), true, 4711));
    // Both bars use id 4711 and so the same section. Loaded values replace the 200 x 200 given to
    // Create: 10 x 5 reads as 33 x 32, while the floating height of 120 remains from the first
    // bar's save.
    other.LoadState(profile);
    EXPECT_EQ(other.horzSize(), QSize(33, 32));
    EXPECT_EQ(other.vertSize(), QSize(150, 120));
    EXPECT_EQ(other.floatSize(), QSize(300, 120));
    EXPECT_TRUE(CSizingControlBar::allBars().contains(&other));
}

TEST(CSizingControlBarTest, CloseHidesWithoutDestroying)
{
    QMainWindow main;
    auto *bar = new CSizingControlBar(&main);
    ASSERT_TRUE(bar->Create(QStringLiteral("Bar"), &main, QSize(200, 100), true, 12));
    bar->setWidget(new QLabel(QStringLiteral("pane"), bar));
    main.addDockWidget(Qt::BottomDockWidgetArea, bar);
    main.show();
    QApplication::processEvents();
    QPointer<CSizingControlBar> alive = bar;
    EXPECT_TRUE(bar->isVisible());
    bar->close();
    // Delivers pending deferred deletions now, so a bar that deletes itself on close would clear
    // the QPointer before it is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(alive.isNull());
    EXPECT_FALSE(bar->isVisible());
    bar->show();
    EXPECT_TRUE(bar->isVisible());
}
