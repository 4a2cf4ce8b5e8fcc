/*
 * Decides which types of object may carry an opening link, and lists the link choices in a combo.
 */
#include "HtmlLinkModes.h"

#include <CObjType.h>
#include <TypeId.h>

#include <StringTable.h>

#include <QComboBox>

bool HtmlLinkOpensObjectsOf(const CObjType *type)
{
    return type && (type->m_id == TypeId::DocumentRef || type->m_id == TypeId::Application);
}

void FillHtmlLinkModes(QComboBox *combo, bool navigate, bool open)
{
    combo->addItem(StringTable::lookup(8275, QStringLiteral("Don't include Link")));
    if (navigate) {
        combo->addItem(StringTable::lookup(
            8276, QStringLiteral("Include Link to Navigate to Object or Diagram")));
    }
    // An entry's index depends on the flags: with `navigate` false this one sits at 1, not 2.
    if (open) {
        combo->addItem(StringTable::lookup(
            8277, QStringLiteral("Include Link to Open a DocRef or IS Function")));
    }
}
