// The colour and unit routines of the HTML dialogs: the sample beside a
// colour field, its erasing, the colour picked through the dialog, and a
// unit box filled once.
#include "HtmlColorUnits.h"

#include "ScriptedPrompt.h"

#include <StringTable.h>

#include <QColorDialog>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

TEST(HtmlColorUnitsTest, TheSampleSitsBesideTheFieldAndAnEmptyColourErasesIt)
{
    const QRect field(10, 5, 100, 20);
    // Qt counts the last pixel as inside, so the field ends at column 109 and row 24. The sample
    // begins three columns further on, at 112, is 48 columns wide and covers the same rows as the
    // field.
    EXPECT_EQ(ColorSampleRect(field), QRect(QPoint(112, 5), QPoint(159, 24)));
    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The block ends the painter before the pixels are read and before the second painter
        // starts, since an image takes one painter at a time.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        DrawColorSample(painter, field, QStringLiteral("#FF0000"), Qt::white);
    }
    EXPECT_EQ(image.pixelColor(130, 15), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(112, 5), QColor(Qt::black)); // framed
    {
        QPainter painter(&image);
        DrawColorSample(painter, field, QString(), Qt::white);
    }
    EXPECT_EQ(image.pixelColor(130, 15), QColor(Qt::white));
    // The corner belongs to the frame, so erasing has to cover the frame as well as the filling.
    EXPECT_EQ(image.pixelColor(112, 5), QColor(Qt::white));
}

TEST(HtmlColorUnitsTest, PickColorWritesTheChosenColourInHtmlForm)
{
    ScriptedPrompt prompt;
    QLineEdit edit;
    edit.setText(QStringLiteral("#102030"));
    QColor seen;
    // The answer runs in place of the user once the dialog opens. It notes the colour the dialog
    // starts with and then chooses another one.
    prompt.dialogAnswers = {[&seen](QDialog &dialog) {
        auto *colours = qobject_cast<QColorDialog *>(&dialog);
        seen = colours ? colours->currentColor() : QColor();
        if (colours)
            colours->setCurrentColor(QColor(0xAB, 0xCD, 0xEF));
        return int(QDialog::Accepted);
    }};
    EXPECT_TRUE(PickColor(&edit, nullptr));
    // The dialog opened on the colour in the field. Had another kind of dialog come up, the noted
    // colour would be an invalid one and the comparison would fail.
    EXPECT_EQ(seen, QColor(0x10, 0x20, 0x30));
    EXPECT_EQ(edit.text(), QStringLiteral("#ABCDEF"));

    prompt.dialogAnswers = {[](QDialog &) { return int(QDialog::Rejected); }};
    EXPECT_FALSE(PickColor(&edit, nullptr));
    // A cancelled dialog leaves the earlier choice in the field.
    EXPECT_EQ(edit.text(), QStringLiteral("#ABCDEF"));
}

TEST(HtmlColorUnitsTest, AUnitBoxIsFilledOnce)
{
    StringTable table;
    table.insert(8245, QStringLiteral("Pixels"));
    table.insert(8246, QStringLiteral("Percent"));
    // The texts are found through this table for as long as the scope lives, so it must be set up
    // before the box is filled.
    const StringTable::Scope scope(table);
    QComboBox box;
    FillUnitCombo(&box);
    FillUnitCombo(&box);
    // The second call added nothing. The order is that of the box: Percent comes first although
    // its string has the higher number.
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0), QStringLiteral("Percent"));
    EXPECT_EQ(box.itemText(1), QStringLiteral("Pixels"));
}
} // namespace
