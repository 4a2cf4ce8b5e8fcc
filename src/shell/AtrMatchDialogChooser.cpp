/*
 * Runs the matching dialog modally on the caller's own lists and answers whether it was accepted.
 */
#include "AtrMatchDialogChooser.h"

#include "CDlgAtrMatch.h"

bool AtrMatchDialogChooser::chooseMatches(CObjType *type, AtrTranslationList &records,
                                          std::vector<AtrCreation> &toCreate)
{
    CDlgAtrMatch dialog(type, records, toCreate, m_parent);
    return dialog.DoModal() == QDialog::Accepted;
}
