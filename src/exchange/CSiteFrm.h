#pragma once

#include <ChildFrame.h>

class CSiteDirView;
class CSiteFileView;
class QSplitter;

// The site browser's frame: the folder tree on the left and the file list
// of the chosen folder on the right.
class CSiteFrm : public ChildFrame
{
    Q_OBJECT

public:
    explicit CSiteFrm(QWidget *parent = nullptr);

    // The view must be the folder tree; the file list is made beside it.
    bool OnCreateClient(View *view) override;
    void OnUpdateFrameTitle() override;

    CSiteDirView *dirView() const;
    CSiteFileView *fileView() const { return m_files; }

private:
    QSplitter *m_splitter = nullptr;
    CSiteFileView *m_files = nullptr;
};
