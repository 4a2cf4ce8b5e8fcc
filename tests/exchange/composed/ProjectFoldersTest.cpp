// The folders a project proposes for its exchange files and its sites: beside
// the project file the program opened, wherever that lies.
#include "ExchangeTestSupport.h"

#include <CDlgNewSite.h>

#include <PathUtil.h>

namespace {

class ProjectFoldersTest : public ExchangeTestBase
{
protected:
    // The project made here, saved, closed and opened again from a folder it
    // was moved to.
    CProjDoc *openMovedProject(QString *movedFolder)
    {
        CProjDoc *made = newProject(QStringLiteral("Folders"));
        if (!made)
            return nullptr;
        const QString path = made->GetPathName();
        made->OnCloseDocument();
        *movedFolder = filePath(QStringLiteral("moved"));
        QDir().mkpath(*movedFolder);
        const QString moved = JoinPath(*movedFolder, QStringLiteral("Folders.prj"));
        if (!QFile::copy(path, moved))
            return nullptr;
        return m_app.open(moved);
    }

    // The first field (the folder) of the export/import dialog once the
    // format is chosen; the dialog is left without OK.
    QString proposedFolder(CProjDoc *doc, int command, const QString &format)
    {
        QString shown = QStringLiteral("(no dialog)");
        exchange(doc, command, nullptr, [&](QDialog &dialog) {
            auto *exchange = qobject_cast<CDlgExp *>(&dialog);
            if (!exchange)
                return int(QDialog::Rejected);
            exchange->OnFormatChange(exchange->formatBox()->findText(format));
            shown = edit(*exchange, CDlgExp::IdP1Edit)->text();
            return int(QDialog::Rejected);
        });
        return shown;
    }
};

TEST_F(ProjectFoldersTest, AnOpenedProjectProposesTheFoldersBesideIt)
{
    QString folder;
    CProjDoc *doc = openMovedProject(&folder);
    ASSERT_NE(doc, nullptr) << qPrintable(m_prompt.boxTexts());
    const QString dataFolder = JoinPath(folder, QStringLiteral("datafile"));

    EXPECT_EQ(proposedFolder(doc, 33159, QStringLiteral("XPDL")), dataFolder);
    EXPECT_EQ(proposedFolder(doc, 33158, QStringLiteral("Own file specification")), dataFolder);

    // Insert > Site proposes the project's sites folder.
    QString siteFolder = QStringLiteral("(no dialog)");
    m_prompt.dialogs = [&](QDialog &dialog) {
        if (auto *site = qobject_cast<CDlgNewSite *>(&dialog))
            siteFolder = site->folderEdit()->text();
        return int(QDialog::Rejected);
    };
    m_app.menuCommand(33231);
    m_prompt.dialogs = {};
    EXPECT_EQ(siteFolder, JoinPath(folder, QStringLiteral("sites")));
}

} // namespace
