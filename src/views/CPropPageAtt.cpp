/*
 * Shows the attributes of the view's model element in a grid: activation fills it,
 * UpdateData(false) rereads the values, and UpdateData(true) and OnKillActive end the open edit
 * first so that its text is not left behind.
 */
#include "CPropPageAtt.h"

#include "CListCtrlEx.h"
#include "CPropVw2.h"

#include <QLineEdit>
#include <QVBoxLayout>

CPropPageAtt::CPropPageAtt(CPropVw2 *view, QWidget *parent)
    : CDictPPg(TemplateId, parent), m_view(view), m_grid(new CListCtrlEx(this))
{
    m_grid->setObjectName(QStringLiteral("1140"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_grid);
    m_grid->setSender(view);
}

void CPropPageAtt::OnSetActive()
{
    m_view->noteActivePage(this);
    // The same element again keeps the rows and the row being edited.
    SerialObject *element = m_view->modelElement();
    if (element && element == m_grid->element() && m_grid->topLevelItemCount() > 0) {
        m_grid->ReloadValues();
        return;
    }
    m_grid->setElement(element, m_view->projDoc());
    m_grid->FillGrid(false, false);
}

bool CPropPageAtt::OnKillActive()
{
    m_grid->EndEdit();
    return true;
}

bool CPropPageAtt::UpdateData(bool save)
{
    if (save) {
        m_grid->EndEdit();
    } else {
        // A change the grid itself stores leaves its editor open (a picker's button).
        if (!m_grid->isStoring())
            m_grid->CancelEdit();
        m_grid->ReloadValues();
    }
    m_bModified = false;
    return true;
}

// Only a line edit can report waiting text here. With no editor open, or one of another class, the
// cast gives null and the page counts as unmodified.
bool CPropPageAtt::IsModified() const
{
    const auto *edit = qobject_cast<const QLineEdit *>(m_grid->editor());
    return edit && edit->isModified();
}
