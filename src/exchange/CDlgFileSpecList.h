#pragma once

#include <CDlgGen.h>

#include <functional>
#include <memory>

class CDlgExp;
class CDlgTextFormat;
class CIEFileSpec;
class QListWidget;
class QPushButton;

// "List of file specifications": picks, creates, changes and deletes the
// file specifications of text import and export, which the dictionary keeps
// (and "Save Options" writes with the user's copy). OK makes the selected
// one the current specification; Cancel leaves the current one as it was.
class CDlgFileSpecList : public CDlgGen
{
    Q_OBJECT

public:
    enum : int {
        IDD = 180
    };

    // exchange: the export/import dialog that opened it (not owned; may be null).
    explicit CDlgFileSpecList(CDlgExp *exchange, QWidget *parent = nullptr);
    ~CDlgFileSpecList() override;

    // Fills the list afresh (the dictionary's list may have changed) and runs
    // the dialog modally.
    int Run();

    void OnNew();
    void OnModify();
    void OnDelete();
    void OnOK();

    QListWidget *list() const { return m_list; }
    CIEFileSpec *selectedSpec() const;
    QPushButton *okButton() const { return m_ok; }
    QPushButton *modifyButton() const { return m_modify; }
    QPushButton *deleteButton() const { return m_delete; }

protected:
    bool OnInitDialog() override;

private:
    bool ensureInitializedOnce(); // true the first time
    void fill();
    void applySelection();
    // Edits a specification in the formats dialog; true on OK.
    bool edit(CIEFileSpec *spec);
    void appendItem(CIEFileSpec *spec);

    CDlgExp *m_exchange; // not owned
    QListWidget *m_list = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_delete = nullptr;
    bool m_initDone = false;
};
