// The editor's dialogs over its documents: Document Properties, the HEAD's
// META elements, the raw HTML of the selected element and the hierarchy of
// its tags.
#include "CDlgDocProperties.h"
#include "CDlgEditHtml.h"
#include "CDlgHeadProps.h"
#include "CDlgTagHierarchy.h"
#include "CHtmlEditViewZun2.h"

namespace {
enum : int {
    CmdDocProperties = 33296,
    CmdEditHtml = 33301,
    CmdHeadProperties = 33304,
    CmdTagHierarchy = 33339
};
} // namespace

void CHtmlEditViewZun2::registerDialogCommands()
{
    const auto usable = [this] { return !m_bLoadFailed && m_ready; };
    onGuardedCommand(CmdDocProperties, usable, [this] {
        CDlgDocProperties dialog(this, subDocument(activeDocumentPath()), window());
        dialog.DoModal();
    });
    onGuardedCommand(CmdHeadProperties, usable, [this] {
        CDlgHeadProps dialog(this, subDocument(activeDocumentPath()), window());
        dialog.DoModal();
    });
    onGuardedCommand(CmdEditHtml, usable, [this] {
        CDlgEditHtml dialog(this, subDocument(activeDocumentPath()), GetSelectedEl().node(), 0,
                            nullptr, window());
        dialog.DoModal();
    });
    onGuardedCommand(CmdTagHierarchy, usable, [this] {
        CDlgTagHierarchy dialog(this, subDocument(activeDocumentPath()), GetSelectedEl().node(),
                                window());
        dialog.finish(dialog.DoModal() == QDialog::Accepted);
    });
}
