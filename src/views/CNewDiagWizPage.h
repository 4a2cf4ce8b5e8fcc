#pragma once

#include <QWizardPage>

class CNewDiagWiz1;
class CProjDoc;

// A page of the new-diagram wizard after the first: Back returns to the
// first page, and Finish on it records its number there as the page that
// ended the wizard.
class CNewDiagWizPage : public QWizardPage
{
    Q_OBJECT

public:
    CNewDiagWizPage(int number, int dialogId, CProjDoc *doc, CNewDiagWiz1 *first,
                    QWidget *parent = nullptr);

    int number() const { return m_number; }
    int nextId() const override { return -1; }
    bool validatePage() override;

protected:
    // The page's own check when leaving it; true by default.
    virtual bool checkPage() { return true; }

    CProjDoc *m_doc;       // not owned
    CNewDiagWiz1 *m_first; // not owned

private:
    int m_number;
};
