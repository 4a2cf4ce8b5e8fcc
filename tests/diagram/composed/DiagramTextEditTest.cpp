// Editing a symbol's text in place and opening a symbol with a double click,
// with the mouse and keys in the running program.
#include "DiagramEditorFixture.h"

#include <CDictEdit.h>
#include <CPropVw2.h>
#include <CScrEdit.h>

#include <CAtrType.h>
#include <CLayTempl.h>
#include <CLayTemplObj.h>

#include <CommandId.h>

#include <QApplication>

namespace {

constexpr uint32_t EditInPlace = 0x08;

class DiagramTextEditTest : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        m_diagram = diagrams().front();
        m_diagram->m_zoom = 100;
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
        m_view->UpdateScrollSizes(false);
        // A rectangle with a text line of the name, and the pixel of that line.
        for (CDiagRelRect *rect : rectsOf(m_diagram)) {
            pixelOf(m_view, rect->GetCenter());
            m_view->viewport()->repaint(); // painting measures the text lines
            if (!rect->layTempl())
                continue;
            const auto &lines = rect->layTempl()->m_objects;
            for (size_t i = 0; i < lines.size() && !m_symbol; ++i) {
                const CAtrType *atr = lines[i]->m_idAttr.get();
                Rect area;
                if (!atr || !rect->GetTextLineRect(int(i), &area)
                    || rect->GetTextLineValue(lines[i].get()) != rect->GetShownElement()->GetName())
                    continue;
                const QPoint at =
                    m_view->LPtoDP(NormalizeLogRect(area)).normalized().toQRect().center();
                if (rect->HitTestPart(m_view->mapping(), Point(at)) != lines[i].get())
                    continue;
                m_symbol = rect;
                m_atr = const_cast<CAtrType *>(atr);
                m_at = at;
            }
            if (m_symbol)
                break;
        }
        ASSERT_NE(m_symbol, nullptr) << "no symbol shows its name in a text line";
        // The dictionary lets this attribute be edited in place.
        m_atr->m_bin |= EditInPlace;
    }

    void TearDown() override
    {
        if (m_atr)
            m_atr->m_bin &= ~EditInPlace;
    }

    QString name() const { return m_symbol->GetShownElement()->GetName(); }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
    CDiagRelRect *m_symbol = nullptr;
    CAtrType *m_atr = nullptr;
    QPoint m_at;
};

} // namespace

TEST_F(DiagramTextEditTest, AClickOnTheTextLineOfTheSelectedSymbolEditsItEscapeKeepsEnterStores)
{
    const QString before = name();
    click(m_view, m_at);
    ASSERT_EQ(m_view->GetSelectedSymbols(), std::vector<CDiagRel *>{m_symbol});
    EXPECT_EQ(m_view->textEditor(), nullptr); // the first click only selects
    click(m_view, m_at);
    CScrEdit *editor = m_view->textEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), before);

    // A long text widens the editor.
    const int narrow = editor->width();
    QTest::keyClicks(editor, QStringLiteral(" and a much longer text than the line holds"));
    EXPECT_GT(editor->width(), narrow);

    // Escape (the cancel command) leaves the text as it was.
    QTest::keyClicks(editor, QStringLiteral("Changed"));
    ASSERT_TRUE(m_app.command(CDiagVw::CmdCancel));
    ComposedApp::processEvents();
    EXPECT_EQ(m_view->textEditor(), nullptr);
    EXPECT_EQ(name(), before);

    // Enter stores it, as one undo step.
    click(m_view, m_at);
    editor = m_view->textEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Front desk"));
    QTest::keyClick(editor, Qt::Key_Return);
    ComposedApp::processEvents();
    EXPECT_EQ(m_view->textEditor(), nullptr);
    EXPECT_EQ(name(), QStringLiteral("Front desk"));
    ASSERT_TRUE(m_app.menuCommand(CommandId::EditUndo));
    EXPECT_EQ(name(), before);
}

TEST_F(DiagramTextEditTest, AClickElsewhereWhileEditingStoresTheText)
{
    click(m_view, m_at);
    click(m_view, m_at);
    CScrEdit *editor = m_view->textEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Back office"));
    const Rect &e = m_diagram->extent();
    click(m_view, pixelOf(m_view, Point(e.right - 100, e.bottom + 100)));
    ComposedApp::processEvents();
    EXPECT_EQ(name(), QStringLiteral("Back office"));
}

TEST_F(DiagramTextEditTest, LeavingTheWindowStoresTheTextAndEndsTheTool)
{
    click(m_view, m_at);
    click(m_view, m_at);
    CScrEdit *editor = m_view->textEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("Reception"));
    // The tree window comes to the front.
    ASSERT_NE(m_app.tree(m_doc), nullptr);
    ComposedApp::processEvents();
    EXPECT_EQ(m_view->textEditor(), nullptr);
    EXPECT_EQ(name(), QStringLiteral("Reception"));

    // An add tool chosen in the diagram window ends when another one comes
    // to the front: back in the diagram the select tool is current.
    ChildFrame *frame = m_view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    frame->ActivateFrame();
    ComposedApp::processEvents();
    int tool = 0;
    for (int id = CDiagVw::CmdFirstTool; id <= CDiagVw::CmdLastTool && !tool; ++id)
        tool = m_app.isEnabled(id) ? id : 0;
    ASSERT_NE(tool, 0);
    ASSERT_TRUE(m_app.command(tool));
    ASSERT_EQ(m_view->currentCommand(), tool);
    ASSERT_NE(m_app.tree(m_doc), nullptr);
    ComposedApp::processEvents();
    EXPECT_EQ(m_view->currentCommand(), CDiagVw::CmdSelectTool);
    EXPECT_EQ(m_view->currentType(), nullptr);
}

TEST_F(DiagramTextEditTest, ADoubleClickOpensTheSymbolsObject)
{
    // As a hand does it: the first click, then the double click.
    const QPoint centre = pixelOf(m_view, m_symbol->GetCenter());
    click(m_view, centre);
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, {}, centre);
    ComposedApp::processEvents();
    EXPECT_EQ(CProjDoc::shownPropsObj(), m_symbol->GetShownElement());

    // The keys typed next go to the window that opened, into its name.
    auto *props = qobject_cast<CPropVw2 *>(m_doc->propertyView());
    ASSERT_NE(props, nullptr);
    QWidget *focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus, props->nameEdit()) << focus->metaObject()->className();
    const QString name = props->nameEdit()->text();
    QTest::keyClick(focus, Qt::Key_End);
    QTest::keyClicks(focus, QStringLiteral(" 2"));
    EXPECT_EQ(props->nameEdit()->text(), name + QStringLiteral(" 2"));
}
