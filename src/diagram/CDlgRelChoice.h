#pragma once

#include <CDlgGen.h>

class CDictObj;
class CDictRel;
class CDictRelType;
class CDictVwObj;
class CProjDoc;
class CRelListCtrl;
class QDialogButtonBox;
class QPushButton;

// The relation choice dialog (template 167): before a new relation is made,
// the relations of the wanted type that already exist between the wanted
// ends are offered; the user picks one or asks for a new relation.
class CDlgRelChoice : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        TemplateId = 167,
        IdList = 1047,
        IdNewRelation = 1035
    };

    CDlgRelChoice(CProjDoc *doc, const CDictVwObj *diagram, CDictRelType *type, int value,
                  CDictObj *source, CDictObj *target, CDictObj *partner, QWidget *parent = nullptr);

    // Whether a relation may be offered: of the wanted type, shown by no
    // symbol of the diagram, with the wanted ends, and (with a partner) with
    // an intermediate object related to the partner by a type 39 or 43.
    bool IsEligible(const CDictRel *rel) const;
    // The eligible relations counted up to two; the first goes to *first.
    int CountEligibleRels(CDictRel **first) const;

    CRelListCtrl *list() const { return m_list; }
    QPushButton *newButton() const { return m_new; }
    QDialogButtonBox *buttons() const { return m_buttons; }
    // The relation chosen; null for a new one.
    CDictRel *chosen() const { return m_chosen; }
    bool newAllowed() const { return m_newAllowed; }

protected:
    bool OnInitDialog() override;

private:
    void onSelectionChanged();

    CRelListCtrl *m_list;
    QDialogButtonBox *m_buttons;
    QPushButton *m_new;
    bool m_newAllowed;
    CProjDoc *m_doc;              // not owned
    const CDictVwObj *m_diagram;  // not owned
    int m_value;                  // kept for the caller
    CDictRelType *m_type;         // not owned
    CDictObj *m_source;           // not owned
    CDictObj *m_target;           // not owned
    CDictObj *m_partner;          // not owned
    CDictRel *m_chosen = nullptr; // not owned
};

// Offers the existing relations of the type between source and target (with
// a diagram: those not on it, and a new one may be asked for). None: message
// 15 and null. Cancel: message 6 and null. OK: message 16 and the chosen
// relation, null when a new one was asked for.
CDictRel *ChooseRelation(CProjDoc *doc, const CDictVwObj *diagram, CDictRelType *type, int value,
                         CDictObj *source, CDictObj *target, CDictObj *partner);
