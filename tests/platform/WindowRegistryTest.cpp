// Window numbers handed to other programs: stable while the window lives,
// never found again once it is gone, and never given twice.
#include "WindowRegistry.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

TEST(WindowRegistryTest, NumbersStayWithTheirWindowAndDieWithIt)
{
    WindowRegistry registry;
    EXPECT_EQ(registry.idOf(nullptr), 0);
    EXPECT_EQ(registry.find(0), nullptr);

    auto first = std::make_unique<QWidget>();
    QWidget second;
    const int one = registry.idOf(first.get());
    const int two = registry.idOf(&second);
    EXPECT_NE(one, 0);
    EXPECT_NE(one, two);
    EXPECT_EQ(registry.idOf(first.get()), one);
    EXPECT_EQ(registry.find(one), first.get());

    first.reset();
    EXPECT_EQ(registry.find(one), nullptr);
    // A new window, even at the old one's address, gets a new number.
    auto third = std::make_unique<QWidget>();
    const int three = registry.idOf(third.get());
    EXPECT_NE(three, one);
    EXPECT_NE(three, two);
    EXPECT_EQ(registry.find(one), nullptr);
    EXPECT_EQ(registry.find(two), &second);
}
