/*
 * Hands the document and the object to every attribute edit and combo below the page, nested ones
 * included.
 */
#include "CDictPPg.h"

#include "CDictCombo.h"
#include "CDictEdit.h"

void CDictPPg::SetEditContext(CProjDoc *doc, CObj *obj)
{
    for (CDictEdit *edit : findChildren<CDictEdit *>())
        edit->SetEditContext(doc, obj);
    for (CDictCombo *combo : findChildren<CDictCombo *>())
        combo->SetEditContext(doc, obj);
}
