/*
 * Reads a template line by line, replaces tagged keyword blocks by values held in two parallel
 * lists and writes the result through a SaveFile. ProcessLine and OutputBlock both go through
 * substituteBlocks, which finds each opening tag and leaves the single replacement to
 * ReplaceKeyword. Keywords must be added after OpenFiles, since opening clears them. The output
 * takes its target's place only when CloseFiles or ReopenOutput commits it.
 */
#include "CTemplFile.h"

#include "SaveFile.h"
#include "UserFileLimits.h"

#include <BoundedFileRead.h>

namespace {

// Every keyword begins with the program's own namespace prefix.
const char *const KeywordPrefix = "zun:";

QString fileError(const QString &name, const QString &reason)
{
    return QStringLiteral("File %1: Error: %2").arg(name, reason);
}

void setMessage(QString *message, const QString &text)
{
    if (message)
        *message = text;
}

// A relation reference keyword ("zun:rel...ref") that was never added stands
// for an empty value.
bool isRelationRef(const QString &keyword)
{
    return keyword.startsWith(QLatin1String(KeywordPrefix) + QLatin1String("rel"))
           && keyword.endsWith(QLatin1String("ref"));
}

} // namespace

CTemplFile::CTemplFile() = default;

CTemplFile::~CTemplFile() = default;

int CTemplFile::OpenFiles(const QString &templateName, const QString &outputName, QString *message,
                          int mode)
{
    // Files of an earlier run are completed first, so that output is committed before a new one is
    // opened.
    if (m_open)
        CloseFiles();
    m_mode = mode;
    m_errorState = NoError;
    ClearKeywords();
    if (!templateName.isEmpty()) {
        m_template.setFileName(templateName);
        if (!OpenForReading(m_template)) {
            setMessage(message, fileError(templateName, m_template.errorString()));
            m_errorState = TemplateError;
            return 0;
        }
        // A template is read line by line to its end: one that never ends
        // (a device or a pipe) or beyond all reason is refused at once.
        if (m_template.isSequential() || m_template.size() > MaxTemplateBytes) {
            m_template.close();
            setMessage(message,
                       fileError(templateName, QStringLiteral("it is not a file of at most %1.")
                                                   .arg(ByteLimitText(MaxTemplateBytes))));
            m_errorState = TemplateError;
            return 0;
        }
        m_templateName = templateName;
    }
    if (!outputName.isEmpty() && !openOutput(outputName, message)) {
        // The template opened above is closed again; m_open is still false here, so the object
        // counts as closed after the failure.
        if (m_template.isOpen())
            m_template.close();
        m_templateName.clear();
        m_errorState = OutputError;
        return 0;
    }
    m_open = true;
    return 1;
}

bool CTemplFile::openOutput(const QString &name, QString *message)
{
    auto output = std::make_unique<SaveFile>(name);
    QString error;
    if (!output->open(&error)) {
        setMessage(message, fileError(name, error));
        return false;
    }
    // The member is set only after a successful open, so m_output is either null or ready for
    // writing.
    m_output = std::move(output);
    m_outputName = name;
    return true;
}

bool CTemplFile::closeOutput(QString *message)
{
    if (!m_output)
        return true;
    QString error;
    const bool ok = m_output->commit(&error);
    if (!ok)
        setMessage(message, fileError(m_outputName, error));
    // The SaveFile is let go after a failed commit as well, so a second close finds nothing to do
    // and answers true.
    m_output.reset();
    m_outputName.clear();
    return ok;
}

int CTemplFile::CloseFiles(QString *message)
{
    if (!m_open)
        return 1;
    // Cleared before the commit, so the object counts as closed even when the commit fails.
    m_open = false;
    if (m_template.isOpen())
        m_template.close();
    m_templateName.clear();
    return closeOutput(message) ? 1 : 0;
}

int CTemplFile::ReopenOutput(const QString &name, QString *message)
{
    // The old output is committed before the new one is opened, so it stays completed even if the
    // opening fails. On success the template keeps its reading position.
    if (!closeOutput(message) || !openOutput(name, message)) {
        if (m_template.isOpen())
            m_template.close();
        m_templateName.clear();
        m_open = false;
        m_errorState = OutputError;
        return 0;
    }
    return 1;
}

int CTemplFile::AddKeyword(const QString &name, const QString &value, bool append)
{
    // With append, "a" followed by "b" becomes "a, b". Without it a repeated name gets a second
    // entry, which stays hidden behind the first in lookups until RemoveKeyword takes both.
    if (append) {
        const qsizetype i = m_keywordNames.indexOf(name);
        if (i >= 0) {
            m_keywordValues[i] += QLatin1String(", ") + value;
            return 1;
        }
    }
    m_keywordNames.append(name);
    m_keywordValues.append(value);
    return 1;
}

int CTemplFile::RemoveKeyword(const QString &name, QString *message)
{
    bool found = false;
    // Going from the end down keeps the indexes still to be visited valid during removal. Both
    // lists lose the same index, so names and values stay paired.
    for (qsizetype i = m_keywordNames.size() - 1; i >= 0; --i) {
        if (m_keywordNames[i] == name) {
            m_keywordNames.removeAt(i);
            m_keywordValues.removeAt(i);
            found = true;
        }
    }
    if (!found) {
        setMessage(message, QLatin1String("Keyword not found: ") + name);
        return 0;
    }
    return 1;
}

void CTemplFile::ClearKeywords()
{
    m_keywordNames.clear();
    m_keywordValues.clear();
}

// The pointer leads into the value list, so use it before keywords are added, removed or cleared.
const QString *CTemplFile::FindKeyword(const QString &name) const
{
    const qsizetype i = m_keywordNames.indexOf(name);
    return i >= 0 ? &m_keywordValues[i] : nullptr;
}

bool CTemplFile::ReadString(QString &line)
{
    if (!m_template.isOpen() || m_template.atEnd())
        return false;
    QByteArray bytes = m_template.readLine();
    // The line feed goes first and then the carriage return, so "abc\r\n" and "abc\n" both give
    // "abc".
    if (bytes.endsWith('\n'))
        bytes.chop(1);
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    line = QString::fromUtf8(bytes);
    return true;
}

// With the value "V", the text "a<zun:x>old</zun:x>b" and pos 1 become "a<zun:x>V</zun:x>b" and
// the answer is 7 + 1 + 8 = 16. With strip tags they become "aVb" and the answer is 1.
qsizetype CTemplFile::ReplaceKeyword(QString &text, qsizetype pos, QString *message)
{
    const qsizetype tagEnd = text.indexOf(m_openSuffix, pos + m_openPrefix.size());
    if (tagEnd < 0)
        return -1; // the callers find the opening tag's end first
    const QString openTag = text.mid(pos, tagEnd + m_openSuffix.size() - pos);
    const QString keyword = text.mid(pos + m_openPrefix.size(), tagEnd - pos - m_openPrefix.size());
    QString value;
    if (const QString *found = FindKeyword(keyword)) {
        value = *found;
    } else if (!isRelationRef(keyword)) {
        setMessage(message, QStringLiteral("Keyword '%1' in file %2 is not available!")
                                .arg(openTag, m_templateName));
        return -1;
    }
    // The closing tag is searched by its full name, so blocks of other keywords inside the old
    // text are dropped along with it.
    const QString closeTag = m_closePrefix + keyword + m_closeSuffix;
    const qsizetype close = text.indexOf(closeTag, tagEnd + m_openSuffix.size());
    if (close < 0) {
        setMessage(message, QStringLiteral("Keyword-end (%1) missing in block of file %2!")
                                .arg(closeTag, m_templateName));
        return -1;
    }
    const qsizetype afterClose = close + closeTag.size();
    if (m_stripTags) {
        text = text.left(pos) + value + text.mid(afterClose);
        return value.size();
    }
    text = text.left(pos) + openTag + value + text.mid(close);
    return openTag.size() + value.size() + closeTag.size();
}

QString CTemplFile::substituteBlocks(const QString &text, QString *message, bool *ok)
{
    // Only "<zun:" starts a block, so other markup passes through unchanged.
    const QString start = m_openPrefix + QLatin1String(KeywordPrefix);
    QString result = text;
    qsizetype pos = 0;
    *ok = false;
    while ((pos = result.indexOf(start, pos)) >= 0) {
        if (result.indexOf(m_openSuffix, pos + start.size()) < 0) {
            setMessage(message, QStringLiteral("Keyword-start (%1) without end (%2) (file %3)!")
                                    .arg(start, m_openSuffix, m_templateName));
            return QString();
        }
        const qsizetype count = ReplaceKeyword(result, pos, message);
        if (count < 0)
            return QString();
        // Without this step a value that holds its own block would be expanded without end. A
        // count of 0, from an empty value with strip tags, is still progress because the block has
        // left the text.
        pos += count;
    }
    *ok = true;
    return result;
}

bool CTemplFile::writeOutput(const QString &text, QString *message)
{
    // Without an output the text is dropped and this counts as success, so a template can be
    // processed for its result alone.
    if (!m_output)
        return true;
    if (m_output->write(text.toUtf8()))
        return true;
    setMessage(message, fileError(m_outputName, m_output->errorString()));
    return false;
}

QString CTemplFile::ProcessLine(const QString &line, QString *message, bool write)
{
    bool ok = false;
    const QString result = substituteBlocks(line, message, &ok);
    // A failed write gives an empty text too, while an empty line is a valid result, so the
    // message is what tells them apart.
    if (ok && write && !writeOutput(result + QLatin1Char('\n'), message))
        return QString();
    return result;
}

int CTemplFile::OutputBlock(bool doBlock, const QString &blockTag, QString *message,
                            const QString &givenBlock)
{
    if (!m_open)
        return 1;
    if (!doBlock)
        return CloseFiles(message);

    QString block = givenBlock;
    if (block.isEmpty()) {
        // The tag's first character is dropped, so "<zun:list>" gives "</zun:list>".
        const QString closeTag = m_closePrefix + blockTag.mid(1);
        QString line;
        // Lines up to the one with the opening tag are read and dropped. Reading only goes
        // forward, so blocks have to be asked for in the template's order.
        while (ReadString(line)) {
            if (line.contains(blockTag))
                break;
        }
        while (ReadString(line)) {
            if (line.contains(closeTag))
                break;
            block += line + QLatin1Char('\n');
        }
    }
    bool ok = false;
    const QString result = substituteBlocks(block, message, &ok);
    if (!ok || !writeOutput(result, message))
        return 0;
    return 1;
}
