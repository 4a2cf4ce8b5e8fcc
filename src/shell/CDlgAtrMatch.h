#pragma once

#include <AttrMatching.h>
#include <CDlgGen.h>

#include <vector>

class QListWidget;
class QPushButton;

// The attribute-matching dialog ("Match Attributes of <type>"), shown while a
// project is read when stored user-defined attributes of a type match none of
// the dictionary's: the user pairs each with a current attribute, has one
// created, or lets its values go. The logic lives in the session; the dialog
// shows its two lists and works its buttons.
class CDlgAtrMatch : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 203,
        IdCurrentList = 1251,
        IdProjectList = 1253,
        IdProjectLabel = 1254,
        IdMatch = 1255,
        IdCreate = 1256,
        IdClearSelection = 1257,
        IdReset = 1258,
    };

    // records: the type's translation records (changed in place); on OK the
    // attributes to create are appended to toCreate.
    CDlgAtrMatch(CObjType *type, AtrTranslationList &records, std::vector<AtrCreation> &toCreate,
                 QWidget *parent = nullptr);

    void FillLists();
    void UpdateButtons();
    void OnMatch();
    void OnCreateNew();
    void OnClearSelection();
    void OnReset();
    void OnOK();

    QListWidget *currentList() const { return m_currentList; }
    QListWidget *projectList() const { return m_projectList; }
    QPushButton *button(int id) const;

protected:
    bool OnInitDialog() override;

private:
    void selectionChanged();

    CObjType *m_type;
    AtrMatchSession m_session;
    std::vector<AtrCreation> &m_toCreate;
    QListWidget *m_currentList; // owned: child
    QListWidget *m_projectList; // owned: child
    QPushButton *m_match;
    QPushButton *m_create;
    QPushButton *m_clear;
    QPushButton *m_reset;
    bool m_filling = false;
};
