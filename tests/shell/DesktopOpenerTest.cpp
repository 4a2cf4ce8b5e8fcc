// Whether the desktop opens a page is asked of xdg-mime, as the desktop's
// opener asks it; a stand-in on the path answers here.
#include "DesktopOpener.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {
// Sets an environment variable for the scope, and puts it back.
class ScopedVariable
{
public:
    ScopedVariable(const char *name, const QByteArray &value)
        : m_name(name), m_had(qEnvironmentVariableIsSet(name)), m_old(qgetenv(name))
    {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~ScopedVariable()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char *m_name;
    bool m_had;
    QByteArray m_old;
};
} // namespace

TEST(DesktopOpenerTest, APageOpensOnlyWhereTheDesktopHasAProgramForIt)
{
    struct Case
    {
        const char *what;
        const char *defaultApp; // xdg-mime's answer; null: no xdg-mime at all
        const char *browser;    // $BROWSER; null: unset
        const char *file;
        bool opens;
    };
    const Case cases[] = {
        {"no default, no browser", "", nullptr, "help.htm", false},
        {"a default application", "web.desktop", nullptr, "help.htm", true},
        {"$BROWSER for a web page", "", "lynx", "help.htm", true},
        {"$BROWSER is no program for a PDF", "", "lynx", "page.pdf", false},
        {"no xdg-mime", nullptr, nullptr, "help.htm", false},
    };
    for (const Case &c : cases) {
        QTemporaryDir bin;
        ASSERT_TRUE(bin.isValid());
        if (c.defaultApp) {
            QFile stub(bin.filePath(QStringLiteral("xdg-mime")));
            ASSERT_TRUE(stub.open(QIODevice::WriteOnly));
            stub.write(QByteArray("#!/bin/sh\n") + (*c.defaultApp ? "echo " : ": ") + c.defaultApp
                       + "\n");
            stub.close();
            stub.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        const ScopedVariable path("PATH", bin.path().toLocal8Bit());
        const ScopedVariable browser("BROWSER", c.browser ? QByteArray(c.browser) : QByteArray());
        const QUrl url = QUrl::fromLocalFile(QDir(bin.path()).filePath(QLatin1String(c.file)));
        EXPECT_EQ(DesktopCanOpen(url), c.opens) << c.what;
    }
}
