/*
 * Gives the later wizard pages a common ending: validatePage() asks checkPage() first and stores
 * the page's number in the first page only on success.
 */
#include "CNewDiagWizPage.h"

#include "CNewDiagWiz1.h"

CNewDiagWizPage::CNewDiagWizPage(int number, int dialogId, CProjDoc *doc, CNewDiagWiz1 *first,
                                 QWidget *parent)
    : QWizardPage(parent), m_doc(doc), m_first(first), m_number(number)
{
    setProperty("dialogId", dialogId);
    setFinalPage(true);
}

bool CNewDiagWizPage::validatePage()
{
    if (!checkPage())
        return false;
    m_first->finishingPage = m_number;
    return true;
}
