/*
 * Builds a split window around a folder view: OnCreateClient accepts only a CSiteDirView, makes
 * the file view from it and links the two, while title updates are passed on to the active folder
 * view.
 */
#include "CSiteFrm.h"

#include "CSiteDirView.h"
#include "CSiteFileView.h"

#include <QSplitter>

CSiteFrm::CSiteFrm(QWidget *parent) : ChildFrame(parent) {}

bool CSiteFrm::OnCreateClient(View *view)
{
    auto *folders = qobject_cast<CSiteDirView *>(view);
    // The check comes before anything is built, so a refused view leaves the frame as it was.
    if (!folders)
        return false;
    m_splitter = new QSplitter(Qt::Horizontal, this);
    m_splitter->addWidget(folders);
    m_files = new CSiteFileView(folders, m_splitter);
    m_splitter->addWidget(m_files);
    m_splitter->setSizes({192, 480});
    folders->setFileView(m_files);
    setWidget(m_splitter);
    setView(view);
    return true;
}

void CSiteFrm::OnUpdateFrameTitle()
{
    if (CSiteDirView *folders = dirView())
        folders->UpdateFrameTitle();
}

CSiteDirView *CSiteFrm::dirView() const
{
    return qobject_cast<CSiteDirView *>(GetActiveView());
}
