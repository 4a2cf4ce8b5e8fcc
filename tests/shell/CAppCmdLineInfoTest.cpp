/*
 * Runs argument lists through the command line parser and checks the fields it leaves behind. Most
 * checks sit in one table whose rows give the expected value of five fields, so a row about one
 * switch also proves that the other four keep their defaults. Two further tests cover the
 * embedding and automation switches and the arguments that follow /pt.
 */
#include "CAppCmdLineInfo.h"

#include <gtest/gtest.h>

namespace {
// The program name goes in front because a real argument list starts with it. The row without
// parameters expects FileNew, so this first entry must not be taken for a file to open.
CAppCmdLineInfo parse(const QStringList &params)
{
    CAppCmdLineInfo info;
    info.ParseCommandLine(QStringList{QStringLiteral("kalvenorium")} + params);
    return info;
}

struct Case
{
    const char *name;
    QStringList params;
    bool dbFlag;
    QString dbConnect;
    int dbMode;
    int shellCommand;
    QString fileName;
};
} // namespace

TEST(CAppCmdLineInfoTest, SwitchesAndFileNames)
{
    using C = CommandLineInfo;
    // In these rows dbMode is 1 unless dbm sets it to 0, and a later DBS puts it back to 1. Only
    // the first equals sign ends the db switch: "-db=DSN=x" gives the connect string "DSN=x". Case
    // decides as well, since "-DB=x" sets neither the flag nor the string.
    const Case cases[] = {
        {"nothing", {}, false, {}, 1, C::FileNew, {}},
        {"db= with a connect string", {"-db=DSN=x"}, true, "DSN=x", 1, C::FileNew, {}},
        {"db= alone", {"-db="}, true, {}, 1, C::FileNew, {}},
        {"DB= in capitals goes to the standard parser", {"-DB=x"}, false, {}, 1, C::FileNew, {}},
        {"dbm", {"-dbm"}, false, {}, 0, C::FileNew, {}},
        {"dbm then DBS", {"-dbm", "-DBS"}, false, {}, 1, C::FileNew, {}},
        {"slash and a known switch", {"/dbm"}, false, {}, 0, C::FileNew, {}},
        {"slash db= is a switch", {"/db=a"}, true, "a", 1, C::FileNew, {}},
        {"absolute path", {"/home/x/p.prj"}, false, {}, 1, C::FileOpen, "/home/x/p.prj"},
        {"absolute path named like a switch in capitals",
         {"/DB=x"},
         false,
         {},
         1,
         C::FileOpen,
         "/DB=x"},
        {"relative path", {"p.prj"}, false, {}, 1, C::FileOpen, "p.prj"},
        {"a file then a consumed switch still opens it",
         {"p.prj", "-dbm"},
         false,
         {},
         0,
         C::FileOpen,
         "p.prj"},
        {"print", {"/p", "/home/x/a.prj"}, false, {}, 1, C::FilePrint, "/home/x/a.prj"},
        {"unknown switch is ignored", {"-zz", "a.prj"}, false, {}, 1, C::FileOpen, "a.prj"},
    };
    for (const Case &c : cases) {
        // Names the row in a failure message, as all rows share the same five checks.
        SCOPED_TRACE(c.name);
        const CAppCmdLineInfo info = parse(c.params);
        EXPECT_EQ(info.m_dbFlag, c.dbFlag);
        EXPECT_EQ(info.m_dbConnect, c.dbConnect);
        EXPECT_EQ(info.m_dbMode, c.dbMode);
        EXPECT_EQ(info.m_nShellCommand, c.shellCommand);
        EXPECT_EQ(info.m_strFileName, c.fileName);
    }
}

TEST(CAppCmdLineInfoTest, EmbeddingAndAutomationHideTheSplash)
{
    const CAppCmdLineInfo embedded = parse({"/Embedding"});
    EXPECT_TRUE(embedded.m_bRunEmbedded);
    EXPECT_FALSE(embedded.m_bShowSplash);
    const CAppCmdLineInfo automated = parse({"-automation"});
    EXPECT_TRUE(automated.m_bRunAutomated);
    EXPECT_FALSE(automated.m_bShowSplash);
    // "/embedding/x.prj" is a path, not the switch.
    const CAppCmdLineInfo path = parse({"/embedding/x.prj"});
    EXPECT_FALSE(path.m_bRunEmbedded);
    EXPECT_EQ(path.m_strFileName, QStringLiteral("/embedding/x.prj"));
}

TEST(CAppCmdLineInfoTest, PrintToTakesPrinterDriverAndPort)
{
    // The values after /pt are taken by position: file, printer, driver, port.
    const CAppCmdLineInfo info = parse({"/pt", "a.prj", "lp0", "drv", "port"});
    EXPECT_EQ(info.m_nShellCommand, CommandLineInfo::FilePrintTo);
    EXPECT_EQ(info.m_strFileName, QStringLiteral("a.prj"));
    EXPECT_EQ(info.m_strPrinterName, QStringLiteral("lp0"));
    EXPECT_EQ(info.m_strDriverName, QStringLiteral("drv"));
    EXPECT_EQ(info.m_strPortName, QStringLiteral("port"));
}
