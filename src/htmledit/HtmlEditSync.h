#pragma once

#include <QObject>

class CHtmlEditViewZun2;

// "Synchronize selection between diagram, tree and list": while the
// selection lies in one of the program's own attribute elements, the
// object it is bound to can be selected in every view of the project.
class HtmlEditSync : public QObject
{
    Q_OBJECT

public:
    enum : int {
        CmdSyncSelection = 33175
    };

    explicit HtmlEditSync(CHtmlEditViewZun2 &view);

    bool syncSelection() const { return m_bSyncSelection; }
    void UpdateSyncSelectionFlag();
    void OnSyncSelection();

private:
    CHtmlEditViewZun2 &m_view;
    bool m_bSyncSelection = false;
};
