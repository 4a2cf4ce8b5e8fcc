#pragma once

#include <CDlgGen.h>

#include <QSize>

#include <vector>

class CDictObj;
class CDictRelType;
class QTreeWidget;

// The relation-type choice (template 198): the types of relation the source
// object may get, outgoing first, then incoming, each with the text of the
// relation it would make. With a target object only the types that reach the
// target's type are listed.
class CDlgRelType : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 198,
        IdList = 1224
    };

    explicit CDlgRelType(QWidget *parent = nullptr);

    // Set before the dialog runs.
    int m_nNamingMode = 3;
    CDictObj *m_pSource = nullptr; // not owned
    CDictObj *m_pTarget = nullptr; // not owned; optional
    // After OK: the chosen relation type, and 1 when it is outgoing.
    CDictRelType *m_pResult = nullptr; // not owned
    int m_bOutgoing = 0;

    QTreeWidget *list() const { return m_list; }
    int outgoingCount() const { return m_nOutgoing; }

    // Without a selected item nothing happens.
    void accept() override;

protected:
    bool OnInitDialog() override;

private:
    void fill();

    QTreeWidget *m_list;
    std::vector<CDictRelType *> m_types; // not owned; item by item
    int m_nOutgoing = 0;
    QSize m_firstSize;
};
