// Keyword template files: substitution line by line and by block, with and
// without the tags, and every failure with its message.

#include "CTemplFile.h"

#include "FailingDisk.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Runs CTemplFile on real files in a temporary directory that each test gets for itself.
// OpenFiles() takes a template and an output, either of which may be left empty; AddKeyword()
// supplies the values, and ReadString(), ProcessLine() and OutputBlock() carry the text across.
// The output appears under its name only once it is closed or replaced by ReopenOutput(), so the
// tests look at the files after that step. Failures come back as 0 or an empty line, with a
// message that names the file.
class CTemplFileTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_dir.isValid()); }
    void TearDown() override
    {
        // A failed test leaves its directory behind, so the files it wrote can be looked at.
        if (HasFailure())
            m_dir.setAutoRemove(false);
    }

    QString path(const char *name) const { return m_dir.filePath(QLatin1String(name)); }
    QString write(const char *name, const QByteArray &text)
    {
        QFile file(path(name));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and so compiles only
        // in a void function.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    QByteArray read(const char *name) const
    {
        QFile file(path(name));
        // The marker tells a file that does not exist from one that is empty.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

    QTemporaryDir m_dir;
};

TEST_F(CTemplFileTest, ProcessLine)
{
    // A case that fails has an empty result and a message, in which %1 stands for the template's
    // path; a case that succeeds has an empty message.
    const struct
    {
        const char *what;
        bool strip;
        const char *line;
        const char *result;
        const char *message;
    } cases[] = {
        {"the tags stay around the value", false, "a<zun:x>old</zun:x>b", "a<zun:x>new</zun:x>b",
         ""},
        {"strip mode leaves the value alone", true, "a<zun:x>old</zun:x>b", "anewb", ""},
        {"a value holding tags is not expanded again", false,
         "<zun:tags></zun:tags>|<zun:x></zun:x>",
         "<zun:tags><zun:x>v</zun:x></zun:tags>|<zun:x>new</zun:x>", ""},
        {"the same in strip mode", true, "<zun:tags>.</zun:tags><zun:x>.</zun:x>",
         "<zun:x>v</zun:x>new", ""},
        {"an unknown relation reference is empty", false, "[<zun:relpartref>x</zun:relpartref>]",
         "[<zun:relpartref></zun:relpartref>]", ""},
        {"other HTML is copied", false, "<p class=a>text</p>", "<p class=a>text</p>", ""},
        {"an unknown keyword", false, "a<zun:nope>x</zun:nope>", "",
         "Keyword '<zun:nope>' in file %1 is not available!"},
        {"a block without its end", false, "a<zun:x>old", "",
         "Keyword-end (</zun:x>) missing in block of file %1!"},
        {"a keyword start without >", false, "<zun:x>v</zun:x> <zun:x", "",
         "Keyword-start (<zun:) without end (>) (file %1)!"},
        {"zun:rel without ref is an ordinary keyword", false, "<zun:relation></zun:relation>", "",
         "Keyword '<zun:relation>' in file %1 is not available!"},
    };
    // The lines are handed over directly, so the template can be empty; it is needed for its name
    // in the messages.
    const QString templ = write("t.htm", "");
    for (const auto &c : cases) {
        CTemplFile file;
        QString message;
        ASSERT_EQ(file.OpenFiles(templ, QString(), &message), 1) << message.toStdString();
        file.m_stripTags = c.strip;
        file.AddKeyword(QStringLiteral("zun:x"), QStringLiteral("new"), false);
        // This value contains a zun:x element of its own. It has to come out with the v inside,
        // not with "new", which shows that inserted values are not searched for keywords.
        file.AddKeyword(QStringLiteral("zun:tags"), QStringLiteral("<zun:x>v</zun:x>"), false);
        // With false the result is only returned; the tests with an output pass true to have it
        // written as well.
        EXPECT_EQ(file.ProcessLine(QString::fromUtf8(c.line), &message, false),
                  QString::fromUtf8(c.result))
            << c.what;
        const QString expected = *c.message ? QString::fromUtf8(c.message).arg(templ) : QString();
        EXPECT_EQ(message, expected) << c.what;
        file.CloseFiles();
    }
}

TEST_F(CTemplFileTest, WritesLinesAndBlocksToTheOutput)
{
    const QString templ = write("page.htm", "<html>\r\n"
                                            "<title><zun:name>Name</zun:name></title>\n"
                                            "<zun:rows>\n"
                                            "<tr><td><zun:cell></zun:cell></td></tr>\n"
                                            "</zun:rows>\n"
                                            "after\n"
                                            "<zun:rest>\n"
                                            "tail <zun:name></zun:name>\n"
                                            "end");
    const QString out = path("out.htm");
    CTemplFile file;
    QString message;
    // The fourth argument is simply what mode() gives back.
    ASSERT_EQ(file.OpenFiles(templ, out, &message, 3), 1) << message.toStdString();
    EXPECT_EQ(file.mode(), 3);
    file.AddKeyword(QStringLiteral("zun:name"), QStringLiteral("R&amp;D"), false);
    file.AddKeyword(QStringLiteral("zun:cell"), QStringLiteral("a"), false);
    // Appending joins the values with a comma and a space, so the cell reads "a, b".
    file.AddKeyword(QStringLiteral("zun:cell"), QStringLiteral("b"), true);

    QString line;
    // The line comes without its ending, here CR LF; writing it adds a plain line feed.
    ASSERT_TRUE(file.ReadString(line));
    EXPECT_EQ(line, QStringLiteral("<html>"));
    file.ProcessLine(line, &message, true);
    ASSERT_TRUE(file.ReadString(line));
    file.ProcessLine(line, &message, true);
    // The block between <zun:rows> and </zun:rows>, twice over.
    EXPECT_EQ(file.OutputBlock(true, QStringLiteral("<zun:rows>"), &message), 1);
    // Holds for everything written from here on: the title and the first row keep their tags, the
    // later values stand alone.
    file.m_stripTags = true;
    // The text comes from the last argument, so nothing is read from the template. The call before
    // has already consumed it up to </zun:rows>, and the next line read is therefore "after".
    EXPECT_EQ(file.OutputBlock(true, QStringLiteral("<zun:rows>"), &message,
                               QStringLiteral("<i><zun:cell></zun:cell></i>\n")),
              1);
    ASSERT_TRUE(file.ReadString(line));
    file.ProcessLine(line, &message, true);
    // A block whose end never comes takes the rest of the template.
    EXPECT_EQ(file.OutputBlock(true, QStringLiteral("<zun:rest>"), &message), 1);
    EXPECT_FALSE(file.ReadString(line));
    // A failing block writes nothing.
    EXPECT_EQ(file.OutputBlock(true, QStringLiteral("<zun:rows>"), &message,
                               QStringLiteral("<zun:unknown></zun:unknown>\n")),
              0);
    // The template is named even though the failing text was passed in as an argument.
    EXPECT_EQ(message,
              QStringLiteral("Keyword '<zun:unknown>' in file %1 is not available!").arg(templ));
    EXPECT_EQ(read("out.htm"), QByteArray("(missing)")); // written only when complete
    // A false first argument ends the output: it is put in its place and the files are closed.
    EXPECT_EQ(file.OutputBlock(false, QString(), &message), 1);
    EXPECT_FALSE(file.isOpen());
    // The marker lines of the blocks are not copied, the failed block has left no trace, and the
    // last line gains a line feed that the template lacks.
    EXPECT_EQ(read("out.htm"), QByteArray("<html>\n"
                                          "<title><zun:name>R&amp;D</zun:name></title>\n"
                                          "<tr><td><zun:cell>a, b</zun:cell></td></tr>\n"
                                          "<i>a, b</i>\n"
                                          "after\n"
                                          "tail R&amp;D\n"
                                          "end\n"));
    // Closed, a block does nothing.
    EXPECT_EQ(file.OutputBlock(true, QStringLiteral("<zun:rows>"), &message), 1);
}

TEST_F(CTemplFileTest, Keywords)
{
    CTemplFile file;
    // Appending to a name that is not there yet creates it, without a leading separator.
    file.AddKeyword(QStringLiteral("zun:x"), QStringLiteral("a"), true);
    file.AddKeyword(QStringLiteral("zun:x"), QStringLiteral("b"), true);
    ASSERT_NE(file.FindKeyword(QStringLiteral("zun:x")), nullptr);
    EXPECT_EQ(*file.FindKeyword(QStringLiteral("zun:x")), QStringLiteral("a, b"));
    // Without append a second entry of the name stands behind the first.
    file.AddKeyword(QStringLiteral("zun:x"), QStringLiteral("c"), false);
    EXPECT_EQ(*file.FindKeyword(QStringLiteral("zun:x")), QStringLiteral("a, b"));
    // Keyword names are compared with regard to case.
    EXPECT_EQ(file.FindKeyword(QStringLiteral("ZUN:X")), nullptr);

    QString message;
    EXPECT_EQ(file.RemoveKeyword(QStringLiteral("zun:y"), &message), 0);
    EXPECT_EQ(message, QStringLiteral("Keyword not found: zun:y"));
    EXPECT_NE(file.FindKeyword(QStringLiteral("zun:x")), nullptr);
    EXPECT_EQ(file.RemoveKeyword(QStringLiteral("zun:x"), &message), 1);
    // Both entries of the name are gone, the joined "a, b" and the "c" behind it.
    EXPECT_EQ(file.FindKeyword(QStringLiteral("zun:x")), nullptr);
}

TEST_F(CTemplFileTest, FileErrors)
{
    const QString templ = write("t.htm", "x\n");
    // The directory "none" is never created, so opening a file in it fails for reading and for
    // writing.
    const QString missing = path("none/t.htm");
    const QString badOut = path("none/out.htm");
    QString message;
    {
        CTemplFile file;
        EXPECT_EQ(file.OpenFiles(missing, QString(), &message), 0);
        EXPECT_TRUE(message.startsWith(QStringLiteral("File %1: Error: ").arg(missing)))
            << message.toStdString();
        // Some reason must follow the prefix; its wording is left open.
        EXPECT_GT(message.size(), QStringLiteral("File %1: Error: ").arg(missing).size());
        EXPECT_EQ(file.errorState(), CTemplFile::TemplateError);
        EXPECT_FALSE(file.isOpen());
    }
    {
        CTemplFile file;
        EXPECT_EQ(file.OpenFiles(templ, badOut, &message), 0);
        EXPECT_TRUE(message.startsWith(QStringLiteral("File %1: Error: ").arg(badOut)));
        EXPECT_EQ(file.errorState(), CTemplFile::OutputError);
        EXPECT_FALSE(file.isOpen());
        EXPECT_TRUE(file.templateName().isEmpty()); // the template was closed again
    }
    {
        CTemplFile file;
        ASSERT_EQ(file.OpenFiles(templ, path("a.htm"), &message), 1);
        file.ProcessLine(QStringLiteral("first"), &message, true);
        // Switching to another output completes the one before, so a.htm holds its line although
        // CloseFiles() was not called.
        EXPECT_EQ(file.ReopenOutput(path("b.htm"), &message), 1);
        file.ProcessLine(QStringLiteral("second"), &message, true);
        // The switch completes b.htm before it fails on the new name; after that nothing is open.
        EXPECT_EQ(file.ReopenOutput(badOut, &message), 0);
        EXPECT_TRUE(message.startsWith(QStringLiteral("File %1: Error: ").arg(badOut)));
        EXPECT_EQ(file.errorState(), CTemplFile::OutputError);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(read("a.htm"), QByteArray("first\n"));
        EXPECT_EQ(read("b.htm"), QByteArray("second\n"));
    }
    {
        // Closing reports an output that cannot take its place, and the
        // target stays as it was.
        write("c.htm", "before\n");
        CTemplFile file;
        // An empty template name is accepted: the file is then only written to.
        ASSERT_EQ(file.OpenFiles(QString(), path("c.htm"), &message), 1);
        file.ProcessLine(QStringLiteral("x"), &message, true);
        {
            // Confined to this block so that only the closing runs under it; the opening and the
            // line before have already succeeded.
            FailingDisk disk(QStringLiteral("disk full"));
            EXPECT_EQ(file.CloseFiles(&message), 0);
        }
        EXPECT_TRUE(message.startsWith(QStringLiteral("File %1: Error: ").arg(path("c.htm"))));
        EXPECT_TRUE(message.contains(QStringLiteral("disk full")));
        EXPECT_EQ(read("c.htm"), QByteArray("before\n"));
    }
}

} // namespace

// A template (a site's page template, a database definition) that never
// ends or passes any reasonable size is refused by name before a line is
// read, and no output is begun.
TEST_F(CTemplFileTest, ATemplateThatNeverEndsOrPassesTheLimitIsRefusedAtOnce)
{
    // The device reports a size of 0 but can be read without end, so a look at the size alone
    // would let it pass.
    const QString endless = path("endless.htm");
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), endless));
    const QString huge = path("huge.htm");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One MB over the limit: 65 * 1024 * 1024 is 68157440 bytes, against 67108864 for 64 MB.
        ASSERT_TRUE(file.resize(qint64(65) * 1024 * 1024)); // sparse: no disk taken
    }
    // A named pipe nobody writes to: opening it must not wait for a writer.
    const QString pipe = path("pipe.htm");
    // Readable and writable for its owner, so missing rights are not what gets the pipe refused.
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    for (const QString &templ : {endless, huge, pipe}) {
        CTemplFile file;
        QString message;
        // An output name is passed as well, so that the last check can show that no output was
        // begun.
        EXPECT_EQ(file.OpenFiles(templ, path("out.htm"), &message), 0);
        // The endless, the oversized and the waiting file all get the same message, which differs
        // only in the path.
        EXPECT_EQ(message,
                  QStringLiteral("File %1: Error: it is not a file of at most 64 MB.").arg(templ));
        EXPECT_EQ(file.errorState(), CTemplFile::TemplateError);
        EXPECT_FALSE(file.isOpen());
        EXPECT_FALSE(QFile::exists(path("out.htm")));
    }
}
