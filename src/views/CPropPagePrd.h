#pragma once

#include "CDictPPg.h"

#include <vector>

class CDictObj;
class CDictRel;
class CPropVw2;
class QListWidget;
class QPushButton;
class SerialObject;

// "Products": the products a flow (or communication) carries, for a relation
// or line symbol whose third reference is one. Each line names a product
// and stands for the relation from the flow to it.
class CPropPagePrd : public CDictPPg
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 193,
        IdList = 1173,
        IdProperties = 1174,
        IdDelete = 1222,
        IdAdd = 1223,
    };

    explicit CPropPagePrd(CPropVw2 *view, QWidget *parent = nullptr);

    QListWidget *list() const { return m_list; }
    QPushButton *button(int id) const;
    // The relation of a line.
    CDictRel *relationAt(int row) const;

    void OnSetActive() override;
    bool UpdateData(bool save) override;
    // The element changed: the list is filled again. 1 when it held no lines
    // before or holds just the lines it held, else 0.
    int NoteChangedObject(SerialObject *obj);
    // The element goes: its line is taken out. 1 when a line went.
    int RemoveObject(SerialObject *obj);

    void OnProperties();
    void OnDelete();
    void OnAdd();

private:
    void fill();
    void updateButtons();
    CDictObj *flow() const;

    CPropVw2 *m_view;               // not owned
    QListWidget *m_list;            // owned: child
    std::vector<CDictRel *> m_rows; // the lines' relations
};
