// The drop source of a text dragged out of a control: the control's text
// shown, put back and kept; the references it makes for the targets; the
// rubber line over the main window and what Reset leaves.
#include <CDiagDropSource.h>

#include <DlgItem.h>

#include <QLineEdit>
#include <QMainWindow>

#include <gtest/gtest.h>

TEST(CDiagDropSourceTest, TheFieldShowsTargetsAndGetsItsTextBackOrKeepsThePick)
{
    QWidget page;
    auto *field = new QLineEdit(QStringLiteral("old.htm"), &page);
    SetDlgItemId(field, CDiagDropSource::LinkField);
    CDiagDropSource source;
    EXPECT_EQ(CDiagDropSource::active(), nullptr);
    source.SetDragInfo(QPoint(5, 5), CDiagDropSource::LinkField, &page, field->text());
    EXPECT_EQ(CDiagDropSource::active(), &source);
    EXPECT_TRUE(source.targetIsLink());
    source.SetTargetText(QStringLiteral("a.htm"));
    EXPECT_EQ(field->text(), QStringLiteral("a.htm"));
    source.ApplyText();
    EXPECT_EQ(field->text(), QStringLiteral("old.htm"));
    source.SetTargetText(QStringLiteral("b.htm"));
    source.ReadTargetText();
    source.ApplyText();
    EXPECT_EQ(field->text(), QStringLiteral("b.htm")) << "a drop keeps what it picked";

    // References from /site/docs/page.htm.
    source.setReferenceBase(QStringLiteral("file:///site/docs/page%20one.htm"));
    const struct
    {
        const char *document;
        const char *anchor;
        const char *expected;
    } cases[] = {
        {"/site/docs/page one.htm", "top", "#top"},
        {"/site/docs/page one.htm", "", ""},
        {"/site/docs/sub/other.htm", "place", "sub/other.htm#place"},
        {"/site/index.htm", "", "../index.htm"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(source.referenceTo(QString::fromUtf8(c.document), QString::fromUtf8(c.anchor)),
                  QString::fromUtf8(c.expected))
            << c.document << " " << c.anchor;

    // The rubber line goes over the main window, and goes with Reset.
    QMainWindow window;
    window.resize(300, 200);
    window.show();
    const qsizetype children = window.findChildren<QWidget *>().size();
    const QPoint end(40, 60);
    source.ToggleFeedbackLine(true, &end);
    EXPECT_TRUE(source.feedbackLineShown());
    EXPECT_EQ(window.findChildren<QWidget *>().size(), children + 1) << "the line's overlay";
    source.Reset();
    EXPECT_FALSE(source.feedbackLineShown());
    EXPECT_EQ(window.findChildren<QWidget *>().size(), children);
    EXPECT_EQ(source.targetControlId(), 0);
    EXPECT_EQ(CDiagDropSource::active(), nullptr);
    source.ApplyText(); // no control any more: nothing happens
    EXPECT_EQ(field->text(), QStringLiteral("b.htm"));
}
