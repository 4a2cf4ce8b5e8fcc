// Every test process runs headless, with its own HOME and settings, so tests
// never see the user's settings nor each other's.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home;
    if (!home.isValid())
        return 2;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home.path() + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", home.path().toLocal8Bit());
    // No test reaches the user's session bus: those that want a bus start
    // their own (PrivateSessionBus).
    qputenv("DBUS_SESSION_BUS_ADDRESS",
            ("unix:path=" + home.path() + "/no-session-bus").toLocal8Bit());
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QApplication::setApplicationName(QStringLiteral("Kalvenorium"));
    return RUN_ALL_TESTS();
}
