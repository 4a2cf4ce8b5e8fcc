// Every test process runs headless, with its own HOME and settings, so tests
// never see the user's settings nor each other's.
#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {
// ctest runs the executables as a few shards each (GoogleTest's sharding), not
// one process per test. Once the shard's tests are chosen, the variables that
// chose them go: a test that starts this executable again as a child for one
// test of its own must not hand them on, or the child would run a share of it.
class ShardChosen : public ::testing::Environment
{
public:
    void SetUp() override
    {
        qunsetenv("GTEST_TOTAL_SHARDS");
        qunsetenv("GTEST_SHARD_INDEX");
    }
};
} // namespace

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new ShardChosen); // owned by GoogleTest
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

    // As the program's own start says it: the HTML editor's browser engine,
    // loaded with the first editor window, shares the windows' OpenGL contexts.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillbrae"));
    QApplication::setApplicationName(QStringLiteral("Kalvenorium"));
    return RUN_ALL_TESTS();
}
