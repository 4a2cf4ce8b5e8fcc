#pragma once

// The demo's matrix in the running program, opened as a user opens it.
#include "ComposedApp.h"

#include <CTreeVw.h>

#include <ChildFrame.h>

#include <CDiagRelCol.h>
#include <CMatObj.h>
#include <CMatVw.h>

#include <CDictObj.h>
#include <CProjDoc.h>

#include <gtest/gtest.h>

namespace MatrixTest {

constexpr int SystemUsageMatrix = 151;

inline CObj *findByName(CProjDoc *doc, const QString &name)
{
    for (const auto &obj : doc->GetObjList()) {
        if (obj->GetName() == name)
            return obj.get();
    }
    return nullptr;
}

// The index of the row (column) showing the object; -1 when none does.
inline int indexOf(const std::vector<CDiagRelCol *> &symbols, const CObj *obj)
{
    for (size_t i = 0; i < symbols.size(); ++i) {
        if (symbols[i]->GetShownElement() == obj)
            return int(i);
    }
    return -1;
}

inline int rowOf(const CMatObj *mat, const CObj *obj)
{
    return indexOf(mat->rows(), obj);
}

class MatrixFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_app.started()) << qPrintable(m_app.prompt().boxTexts());
        m_demo = m_app.openDemo();
        ASSERT_NE(m_demo, nullptr) << qPrintable(m_app.prompt().boxTexts());
        m_matrix =
            dynamic_cast<CMatObj *>(findByName(m_demo, QStringLiteral("System usage in selling")));
        ASSERT_NE(m_matrix, nullptr);
    }

    // Opens the matrix the way the tree's Open Diagram does.
    CMatVw *openFromTree()
    {
        const QModelIndex group = m_app.treeGroup(m_demo, SystemUsageMatrix);
        const QModelIndex item = m_app.treeChild(m_demo, group, QStringLiteral("System usage"));
        if (!item.isValid() || !m_app.contextCommand(m_demo, item, CTreeVw::CmdOpenDiagram))
            return nullptr;
        ComposedApp::processEvents();
        return qobject_cast<CMatVw *>(CDictVw::viewOf(m_matrix));
    }

    // The matrix opened from the tree in a window large enough for its rows
    // and columns.
    CMatVw *openLarge()
    {
        CMatVw *view = openFromTree();
        if (!view)
            return nullptr;
        view->GetParentFrame()->resize(900, 700);
        ComposedApp::processEvents();
        return view;
    }

    // The pixel rectangle of a row's header in the open view.
    QRect rowHeader(CMatVw *view, int row) const
    {
        return view->LPtoDP(m_matrix->RowHeaderRect(row, m_matrix->extent().left))
            .normalized()
            .toQRect();
    }

    ComposedApp m_app;
    CProjDoc *m_demo = nullptr;
    CMatObj *m_matrix = nullptr;
};

// Each test starts with the matrix open in a large window.
class OpenMatrixFixture : public MatrixFixture
{
protected:
    void SetUp() override
    {
        MatrixFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_view = openLarge();
        ASSERT_NE(m_view, nullptr);
    }

    CMatVw *m_view = nullptr;
};

} // namespace MatrixTest
