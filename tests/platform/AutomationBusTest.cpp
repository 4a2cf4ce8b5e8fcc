// The program's name on the session bus: one holder at a time, given back
// when the holder leaves, and a clear refusal without a bus.
#include "AutomationBus.h"
#include "PrivateSessionBus.h"

#include <gtest/gtest.h>

TEST(AutomationBusTest, OneProgramHoldsTheNameUntilItLeaves)
{
    PrivateSessionBus bus;
    ASSERT_TRUE(bus.isRunning()) << "dbus-daemon did not start";
    const QString name = QStringLiteral("org.quillbrae.Kalvenorium.Test");

    AutomationBus first;
    QString error;
    ASSERT_TRUE(first.open(name, &error)) << qPrintable(error);

    AutomationBus second;
    EXPECT_FALSE(second.open(name, &error));
    EXPECT_TRUE(second.nameTaken());
    EXPECT_FALSE(second.isOpen());
    EXPECT_FALSE(error.isEmpty());

    first.close();
    EXPECT_TRUE(second.open(name, &error)) << qPrintable(error);
    EXPECT_FALSE(second.nameTaken());
}

TEST(AutomationBusTest, WithoutABusNothingOpens)
{
    // The test processes' bus address leads nowhere.
    AutomationBus bus;
    QString error;
    EXPECT_FALSE(bus.open(QStringLiteral("org.quillbrae.Kalvenorium.Test"), &error));
    EXPECT_FALSE(bus.nameTaken());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(bus.exportObject(QStringLiteral("/x"), nullptr));
}
