#pragma once

// The demo project open in the composed program with one of its diagrams in
// an editor window of a fixed size at 96 dpi, and the mouse driven on it.
#include "ComposedApp.h"

#include <CDiagObj.h>
#include <CDiagRel.h>
#include <CDiagRelLine.h>
#include <CDiagRelRect.h>
#include <CDiagVw.h>

#include <CDictVwObjType.h>
#include <CObjType.h>
#include <CProjDoc.h>
#include <CTreeVw.h>

#include <ElementClassCode.h>
#include <GeomUtil.h>

#include <ChildFrame.h>

#include <TestPaths.h>

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

// What a diagram looks like: its rectangles, its lines' points and the
// rectangles they leave from; equal again after a refused move or an undo.
struct DiagramSnapshot
{
    std::vector<Rect> rects;
    std::vector<std::vector<Point>> lines;
    std::vector<const CDiagRelRect *> sources;
    size_t symbols = 0;

    explicit DiagramSnapshot(const CDiagObj *diagram)
    {
        for (CDiagRel *symbol : diagram->symbols()) {
            if (auto *line = dynamic_cast<CDiagRelLine *>(symbol)) {
                lines.push_back(line->polyline().points());
                sources.push_back(line->source());
            } else {
                rects.push_back(symbol->GetRect());
            }
        }
        symbols = diagram->symbols().size();
    }
    bool operator==(const DiagramSnapshot &) const = default;
};

class DiagramEditorFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_doc = m_app.openDemo();
        ASSERT_NE(m_doc, nullptr) << qPrintable(m_app.prompt().boxTexts());
    }

    // A small project built by the demo builder from its source text
    // (tools/zundemo) in the work folder, opened; null on failure.
    CProjDoc *buildProject(const QString &name, const QString &source)
    {
        return m_app.buildProject(name, source);
    }

    // The demo's diagrams of a generation kind (0: any), in list order.
    std::vector<CDiagObj *> diagrams(int genKind = 0) const
    {
        std::vector<CDiagObj *> found;
        for (const auto &obj : m_doc->GetObjList()) {
            auto *diagram = dynamic_cast<CDiagObj *>(obj.get());
            const auto *type =
                diagram ? dynamic_cast<const CDictVwObjType *>(diagram->type()) : nullptr;
            if (diagram && (genKind == 0 || (type && type->m_genKind == genKind)))
                found.push_back(diagram);
        }
        return found;
    }

    // Opens the diagram from its tree item as the user does, in a window of
    // a fixed size.
    CDiagVw *openFromTree(CDiagObj *diagram) { return m_app.openDiagram(m_doc, diagram); }

    // The pixel of a model point, after scrolling it into the window.
    QPoint pixelOf(CDiagVw *view, const Point &logical)
    {
        return ComposedApp::diagramPixel(view, logical);
    }

    static void click(CDiagVw *view, const QPoint &at, Qt::KeyboardModifiers keys = {})
    {
        QTest::mouseClick(view->viewport(), Qt::LeftButton, keys, at);
    }

    // A drag with the left button in steps, as a hand moves the mouse.
    static void drag(CDiagVw *view, const QPoint &from, const QPoint &to,
                     Qt::KeyboardModifiers keys = {})
    {
        QWidget *vp = view->viewport();
        QTest::mousePress(vp, Qt::LeftButton, keys, from);
        for (int i = 1; i <= 4; ++i)
            QTest::mouseMove(vp, from + (to - from) * i / 4);
        QTest::mouseRelease(vp, Qt::LeftButton, keys, to);
    }

    static std::vector<CDiagRelRect *> rectsOf(const CDiagObj *diagram)
    {
        std::vector<CDiagRelRect *> rects;
        for (CDiagRel *symbol : diagram->symbols()) {
            if (auto *rect = dynamic_cast<CDiagRelRect *>(symbol))
                rects.push_back(rect);
        }
        return rects;
    }

    // The rectangle showing the object of that name; null when none does.
    static CDiagRelRect *rectNamed(const CDiagObj *diagram, const QString &name)
    {
        for (CDiagRelRect *rect : rectsOf(diagram)) {
            if (rect->GetShownElement() && rect->GetShownElement()->GetName() == name)
                return rect;
        }
        return nullptr;
    }

    ComposedApp m_app;
    CProjDoc *m_doc = nullptr;
};

// The fixture with the demo's first diagram open in its editor window.
class FirstDiagramFixture : public DiagramEditorFixture
{
protected:
    void SetUp() override
    {
        DiagramEditorFixture::SetUp();
        ASSERT_FALSE(diagrams().empty());
        m_diagram = diagrams().front();
        m_view = openFromTree(m_diagram);
        ASSERT_NE(m_view, nullptr);
    }

    CDiagObj *m_diagram = nullptr;
    CDiagVw *m_view = nullptr;
};
