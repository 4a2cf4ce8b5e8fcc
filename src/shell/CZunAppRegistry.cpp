// Settings set-up when a new product version starts for the first time.
#include "CZunApp.h"

#include <CabinetExtract.h>
#include <FileUtil.h>
#include <PathUtil.h>
#include <ProgramFolders.h>

#include <Settings.h>

#include <QFileInfo>

namespace {
// The machine-wide settings of the program have no writable place on Linux;
// they are kept in the user's settings under a section of their own.
const QString MachineSettings = QStringLiteral("LocalMachine\\Settings");
const QString UserSettings = QStringLiteral("Settings");
const QString ProductVersion = QStringLiteral("ProductVersion");
const QString RecentFiles = QStringLiteral("Recent File List");
const QString AssumedPrevious = QStringLiteral("3.01.00.0000");
const QString DemoProject = QStringLiteral("DemoComp/DemoComp.prj");
const QString DemoFile = QStringLiteral("DemoComp.prj");
const QString DemoCabinet = QStringLiteral("DemoComp.Cab");
} // namespace

void CZunApp::UpgradeRegistry()
{
    // 1 to 3: the version that ran last.
    QString previous = Settings::GetProfileString(MachineSettings, ProductVersion);
    bool fromProfile = false;
    if (previous.isEmpty()) {
        previous = Settings::GetProfileString(UserSettings, ProductVersion);
        fromProfile = !previous.isEmpty();
    }
    if (previous.isEmpty())
        previous = AssumedPrevious;

    // 4. A first-time user finds the demonstration project among the recent files.
    if (Settings::GetProfileString(RecentFiles, QStringLiteral("File1")).isEmpty()) {
        QString demo = JoinPath(homeFolder(), DemoProject);
        if (!ProgramFolders::isHomeWritable(homeFolder())) {
            // The installed demo is the system's: the user gets a copy of
            // their own to work in, unpacked from the shipped cabinet.
            const QString own = JoinPath(ProgramFolders::demo(), DemoFile);
            QString error;
            if (QFileInfo::exists(own)
                || ExtractCabinet(ProgramFolders::demo(),
                                  JoinPath(GetFolder(ProgramFolders::Bin), DemoCabinet), error))
                demo = own;
        }
        if (!QFileInfo::exists(demo))
            demo = JoinPath(projectsFolder(), DemoProject);
        if (QFileInfo::exists(demo))
            Settings::WriteProfileString(RecentFiles, QStringLiteral("File1"), demo);
    }

    // 5. Layouts of the bars saved by version 3 and before are dropped.
    if (fromProfile)
        Settings::DeleteProfileSection(ProductVersion);
    if (previous.startsWith(QLatin1Char('3'))) {
        for (int bar = 0; bar <= 11; ++bar)
            Settings::DeleteProfileSection(QStringLiteral("BarSettings-Bar%1").arg(bar));
        Settings::DeleteProfileSection(QStringLiteral("BarSettings-Summary"));
    }

    // 6. The version running now.
    const QString running = VersionToString(m_programVersion ? m_programVersion : 30500000);
    if (previous != running)
        Settings::WriteProfileString(MachineSettings, ProductVersion, running);

    // 7. (The COM class registrations have no counterpart.)
}
