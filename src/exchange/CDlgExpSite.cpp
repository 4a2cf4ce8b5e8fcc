#include "CDlgExp.h"

#include "SiteExport.h"

#include <CDictObj.h>
#include <CProjDoc.h>

#include <DlgItem.h>
#include <StringTable.h>

#include <Prompt.h>

#include <QComboBox>
#include <QDir>

// "HTML Documents": the chosen site's HTML or XML output folder must exist;
// the export then writes into it and closes the dialog when it succeeded.
void CDlgExp::runSiteExport()
{
    m_nSiteSel = m_sites->currentIndex();
    if (m_nSiteSel <= 0 || size_t(m_nSiteSel) > m_lstSites.size()) {
        ShowFieldMsg(this, IdSites, QStringLiteral("Target Folder"));
        return;
    }
    const auto *site = dynamic_cast<const CDictObj *>(m_lstSites[size_t(m_nSiteSel - 1)]);
    // The site's own folder: the target folder of the text and XPDL exports
    // stays as the user left it.
    const QString folder = GetSiteGenFolder(m_pDoc, site, m_bXml ? 2 : 1);
    if (folder.isEmpty() || !QDir(folder).exists()) {
        const std::optional<QString> text = StringTable::current().text(8279);
        Prompt::current().messageBox(text.value_or(QStringLiteral("The Folder does not exist!")),
                                     MsgBox::Ok, 0);
        m_sites->setFocus();
        return;
    }
    SiteExportRequest request;
    request.doc = m_pDoc;
    request.site = site;
    request.scope = m_nScope;
    request.selected = m_pSelObj;
    request.listRows = listRows();
    request.xml = m_bXml != 0;
    request.outputFolder = folder;
    if (ExportHtmlXml(request))
        accept();
}
