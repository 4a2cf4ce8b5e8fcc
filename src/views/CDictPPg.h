#pragma once

#include <QWidget>

class CObj;
class CProjDoc;

// The base of the property pages: the page's template id (its help
// context), whether it holds input not yet stored, and the calls its sheet
// makes as it shows, leaves, stores or reloads the page.
class CDictPPg : public QWidget
{
    Q_OBJECT

public:
    CDictPPg(int templateId, QWidget *parent = nullptr) : QWidget(parent), m_nHelpId(templateId) {}

    int templateId() const { return m_nHelpId; }
    // The page became the sheet's active page.
    virtual void OnSetActive() {}
    // The page stops being active: its pending input is stored. False when a
    // field refuses it.
    virtual bool OnKillActive() { return true; }
    // Reloads (save false) or stores (save true) the page; false on refusal.
    virtual bool UpdateData(bool save)
    {
        (void)save;
        return true;
    }
    // Input that was typed and not stored yet.
    virtual bool IsModified() const { return m_bModified; }
    // Gives every attribute field of the page the document and the object
    // it edits, so that each checks a value with the object's own rules.
    void SetEditContext(CProjDoc *doc, CObj *obj);
    // A field of the page took a change that the page has not stored yet.
    void noteFieldChanged() { m_bModified = true; }

protected:
    bool m_bModified = false;

private:
    int m_nHelpId;
};
