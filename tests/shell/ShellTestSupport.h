#pragma once

#include "CDlgGen.h"
#include "CDlgNewSite.h"
#include "ProgramFolders.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>

// Helpers of the shell's tests: empty settings, the program's folders
// forgotten, and a dialog runner that scripts the answers.
namespace ShellTest {

inline void clearSettings()
{
    for (const QString &section : Settings::GetProfileSections())
        Settings::DeleteProfileSection(section);
    ProgramFolders::reset();
}

inline bool touch(const QString &path)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly);
}

// Runs events until the condition holds or the time is up.
inline bool waitFor(const std::function<bool()> &condition, int ms = 5000)
{
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

// Installs a dialog runner for a scope.
class ScopedRunner
{
public:
    explicit ScopedRunner(CDlgGen::Runner runner) { CDlgGen::setRunner(std::move(runner)); }
    ~ScopedRunner() { CDlgGen::setRunner({}); }
    ScopedRunner(const ScopedRunner &) = delete;
    ScopedRunner &operator=(const ScopedRunner &) = delete;
};

// A runner for File New: the new-site dialog that makes the new project's
// first site is answered with OK on what it proposes (so the site's folders
// are made as the user's OK makes them); every other dialog goes to `other`,
// or is rejected when there is none.
inline CDlgGen::Runner acceptingNewSite(CDlgGen::Runner other = {})
{
    return [other = std::move(other)](QDialog &dialog) {
        if (auto *site = qobject_cast<CDlgNewSite *>(&dialog)) {
            site->OnOK();
            return site->result();
        }
        return other ? other(dialog) : int(QDialog::Rejected);
    };
}

} // namespace ShellTest
