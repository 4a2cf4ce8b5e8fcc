#pragma once

#include "CDictPPg.h"

class CAtrType;
class CObj;
class CPropVw2;
class QListWidget;
class QListWidgetItem;

// The boolean attributes of an object, one check box each: the values of
// the type's bit-set attribute (its storage kind 2), value number n standing
// for bit n - 1. A check change is stored at once, with undo; bits for which
// the list has no value are kept.
class CPropPageBool : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 188
    };

    explicit CPropPageBool(CPropVw2 *view, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    void OnSetActive() override;
    bool UpdateData(bool save) override;

private:
    void onItemChanged(QListWidgetItem *item);

    CPropVw2 *m_view;                 // not owned
    QListWidget *m_list;              // owned: child
    CObj *m_pObj = nullptr;           // not owned
    const CAtrType *m_pAtr = nullptr; // not owned
    bool m_loading = false;
};
