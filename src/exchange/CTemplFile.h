#pragma once

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

class SaveFile;

// Copies a keyword template file into an output file, replacing keyword
// blocks by values. A block is "<" + keyword + ">", any text, "</" + keyword +
// ">"; keywords begin with "zun:". Line by line (ProcessLine) a block stands on
// one line; a multi-line block (OutputBlock) has its opening and its closing
// tag each on a line of its own. Without strip tags a substitution keeps the
// tags and replaces the text between them; with it the whole block becomes
// the value. A substituted value is never searched for keywords again.
//
// Failures leave their message in the caller's text and write nothing for
// that line or block; the caller reports them and decides whether to go on.
// The output is written beside its target and takes its place when closed.
class CTemplFile
{
public:
    enum ErrorState {
        NoError = 0,
        TemplateError = 1,
        OutputError = 2
    };

    CTemplFile();
    ~CTemplFile(); // an output still open is discarded
    CTemplFile(const CTemplFile &) = delete;
    CTemplFile &operator=(const CTemplFile &) = delete;

    // Opens the template for reading and the output for writing, each when its
    // name is not empty, and clears the keywords. 0 on failure, with "File " +
    // name + ": Error: " + the reason, the error state 1 or 2, and nothing left
    // open; else 1. `mode` is kept for the caller.
    int OpenFiles(const QString &templateName, const QString &outputName, QString *message,
                  int mode = 0);
    // Closes what is open; the output takes its target's place. 1, or 0 with
    // the message when the output could not be completed (the target then
    // stays as it was).
    int CloseFiles(QString *message = nullptr);
    // Completes the current output and opens the named one. 0 on failure, with
    // the message, the template closed and the error state 2.
    int ReopenOutput(const QString &name, QString *message = nullptr);

    // Adds a keyword at the end; with `append` a keyword of exactly that name
    // takes ", " + value after its value instead. Lookups take the first of a
    // name. Answers 1.
    int AddKeyword(const QString &name, const QString &value, bool append);
    // Removes every keyword of exactly that name. 0 with "Keyword not found: "
    // + name when there was none, else 1.
    int RemoveKeyword(const QString &name, QString *message = nullptr);
    void ClearKeywords();
    // The value of the first keyword of that name; none when absent.
    const QString *FindKeyword(const QString &name) const;

    // The next line of the template without its line end; false at its end.
    bool ReadString(QString &line);
    // Substitutes every block of the line; the new line, or an empty text with
    // the message after a failure. With `write` the line and a line feed go
    // to the output (nothing after a failure).
    QString ProcessLine(const QString &line, QString *message, bool write);
    // Nothing (1) unless open. With doBlock clear it closes the files
    // (CloseFiles' result). Else it substitutes one multi-line block and writes
    // it: the given block, or when that is empty the template's lines after
    // the next line that holds blockTag up to the line that holds its closing
    // tag ("</" + blockTag without its first character), or to the end of the
    // template. 1, or 0 with the message after a failure (nothing written).
    int OutputBlock(bool doBlock, const QString &blockTag, QString *message,
                    const QString &givenBlock = QString());
    // Substitutes the block whose opening tag begins at `pos` of `text`. The
    // number of characters from pos to the end of what was put in (without
    // strip tags: through the closing tag), or -1 with the message.
    qsizetype ReplaceKeyword(QString &text, qsizetype pos, QString *message);

    bool isOpen() const { return m_open; }
    int errorState() const { return m_errorState; }
    int mode() const { return m_mode; }
    QString templateName() const { return m_templateName; }
    QString outputName() const { return m_outputName; }

    bool m_stripTags = false;

private:
    QString substituteBlocks(const QString &text, QString *message, bool *ok);
    bool writeOutput(const QString &text, QString *message);
    bool openOutput(const QString &name, QString *message);
    bool closeOutput(QString *message);

    QString m_templateName;
    QString m_outputName;
    QFile m_template;
    std::unique_ptr<SaveFile> m_output;
    QStringList m_keywordNames;
    QStringList m_keywordValues;
    QString m_openPrefix = QStringLiteral("<");
    QString m_openSuffix = QStringLiteral(">");
    QString m_closePrefix = QStringLiteral("</");
    QString m_closeSuffix = QStringLiteral(">");
    int m_errorState = NoError;
    int m_mode = 0;
    bool m_open = false;
};
