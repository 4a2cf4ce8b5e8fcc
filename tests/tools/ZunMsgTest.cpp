// The message tool against the shipped sources: a dump of each compiled file
// gives its source back (comments aside), and a faulty source is refused.

#include "TestPaths.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QString tool()
{
    return TestPaths::binDir() + QStringLiteral("/zunmsg");
}

// Runs the tool; answers its exit code and, in *out, its standard output.
int run(const QStringList &args, QString *out = nullptr, QString *err = nullptr)
{
    QProcess p;
    p.start(tool(), args);
    // Also taken when the tool can't be started. -1 stands apart from the exit codes 0 and 1 the
    // tests ask for, and *out and *err then keep what they had.
    if (!p.waitForFinished(30000))
        return -1;
    if (out)
        *out = QString::fromUtf8(p.readAllStandardOutput());
    if (err)
        *err = QString::fromLocal8Bit(p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// Lines are kept whole, so trailing blanks and spacing still count in a comparison. A # drops a
// line only in the first column; an indented one stays as text.
QStringList sourceLines(const QString &text)
{
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
            lines.append(line);
    }
    return lines;
}

QString readText(const QString &path)
{
    QFile file(path);
    // EXPECT, since ASSERT can't be used in a function that returns a value. An unopened file
    // reads as empty, so the comparison fails as well.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(path);
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(ZunMsgTest, DumpOfEachShippedFileGivesItsSourceBack)
{
    const struct
    {
        const char *command;
        const char *binary;
        const char *source;
    } files[] = {
        {"dump-messages", "DictMsg.en", "res/messages.txt"},
        {"dump-help", "help.zun", "res/help.txt"},
    };
    for (const auto &f : files) {
        QString out;
        ASSERT_EQ(run({QString::fromLatin1(f.command),
                       TestPaths::binDir() + QLatin1Char('/') + QString::fromLatin1(f.binary)},
                      &out),
                  0)
            << f.binary;
        // Checked on the raw output, because sourceLines drops this line with the other # lines.
        EXPECT_TRUE(out.startsWith(QStringLiteral("# version 3.5.0.0 (30500000)"))) << f.binary;
        const QStringList source = sourceLines(
            readText(TestPaths::sourceDir() + QLatin1Char('/') + QString::fromLatin1(f.source)));
        EXPECT_EQ(sourceLines(out), source) << f.binary;
    }
}

TEST(ZunMsgTest, FaultySourcesAreRefusedWithTheirLine)
{
    QTemporaryDir dir;
    const struct
    {
        const char *text;
        const char *error;
    } cases[] = {
        {"1 E one\n3 E three\n", "line 2: message 2 expected here"},
        {"# c\n1 X one\n", "line 2: type must be"},
        {"1 E \xe4\xb8\xad\n", "line 1: text has characters outside Windows-1252"},
        {"# only comments\n", "no messages"},
    };
    const QString source = dir.filePath(QStringLiteral("m.txt"));
    const QString output = dir.filePath(QStringLiteral("m.en"));
    for (const auto &c : cases) {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.text);
        // Closed before the tool starts, so the buffered text is on disk when the tool reads it.
        file.close();
        QString err;
        EXPECT_EQ(run({QStringLiteral("messages"), source, output}, nullptr, &err), 1) << c.text;
        EXPECT_TRUE(err.contains(QString::fromLatin1(c.error))) << qPrintable(err);
        // The same output path serves each case, so a file left by one refusal would fail the
        // later cases too.
        EXPECT_FALSE(QFile::exists(output));
    }
    // A type given as a byte value comes back as that value.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("1 I one\n2 7 odd %s\n");
    file.close();
    ASSERT_EQ(run({QStringLiteral("messages"), source, output}), 0);
    QString out;
    ASSERT_EQ(run({QStringLiteral("dump-messages"), output}, &out), 0);
    // Both lines come back character for character, the %s included, after a trip through the
    // compiled file.
    EXPECT_EQ(sourceLines(out),
              (QStringList{QStringLiteral("1 I one"), QStringLiteral("2 7 odd %s")}));
}
