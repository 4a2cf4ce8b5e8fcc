#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class CObj;
class COutputBar;
class CProjDoc;
class SaveFile;

// One export into a file, run as a busy function of the output bar: the
// caption and the start lines, a walk over the scope's objects that the user
// can stop, a progress line every 25 exported objects, and the closing lines.
// The text goes to a temporary file that replaces the target only when the
// run finishes without a file error.
class ExportRun
{
public:
    ExportRun(CProjDoc *doc, const QString &path);
    ~ExportRun(); // ends the busy function when it still runs; the target stays untouched
    ExportRun(const ExportRun &) = delete;
    ExportRun &operator=(const ExportRun &) = delete;

    // Begins the busy function ("Export of " + the path) and opens the
    // temporary file, then writes the start line and the scope's note. False
    // when another busy function runs (*errorMessage empty) or the file
    // cannot be made (*errorMessage says why).
    bool Begin(const QString &scopeNote, QString *errorMessage);

    bool Write(const QByteArray &bytes);
    void AddLine(const QString &line);

    // Asks the stop test before each object; `exportOne` answers whether it
    // exported the object.
    void Walk(const std::vector<CObj *> &objects, const std::function<bool(CObj *)> &exportOne);
    int exported() const { return m_exported; }

    // Commits the file and writes the closing lines: the cancel line when the
    // user stopped the walk, else the count line and the end line. False when
    // the file could not be written (*errorMessage says why).
    bool Finish(const QString &countLine, QString *errorMessage);

private:
    void end();

    CProjDoc *m_doc;
    QString m_name;
    std::unique_ptr<SaveFile> m_file; // owned
    COutputBar *m_bar = nullptr;      // the program's; set while the run is busy
    int m_exported = 0;
    bool m_stopped = false;
};

// The output bar's line for an object `count` of whose characters the file
// of `format` ("XML", "HTML") could not take as they are: they were written
// as U+FFFD (see EscapeReplacements.h).
QString UnwritableCharactersLine(const CObj *obj, int count, const QString &format);
