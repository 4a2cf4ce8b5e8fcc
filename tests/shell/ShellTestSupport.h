#pragma once

#include "CDlgNewSite.h"
#include "ComposedApp.h"
#include "ProgramFolders.h"
#include "ScriptedPrompt.h"
#include "Settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <memory>
#include <utility>

// Helpers of the shell's tests: empty settings, the program's folders
// forgotten, and dialogs answered by a script.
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
    return ComposedApp::waitFor(condition, ms);
}

// Answers the dialogs of a scope: through the scripted prompt in force, or
// one of its own when none is.
class ScopedRunner
{
public:
    explicit ScopedRunner(ScriptedPrompt::DialogAnswer runner)
    {
        m_prompt = dynamic_cast<ScriptedPrompt *>(&Prompt::current());
        if (!m_prompt) {
            m_own = std::make_unique<ScriptedPrompt>();
            m_prompt = m_own.get();
        }
        m_saved = std::exchange(m_prompt->dialogs, std::move(runner));
    }
    ~ScopedRunner()
    {
        if (!m_own)
            m_prompt->dialogs = std::move(m_saved);
    }
    ScopedRunner(const ScopedRunner &) = delete;
    ScopedRunner &operator=(const ScopedRunner &) = delete;

private:
    std::unique_ptr<ScriptedPrompt> m_own;
    ScriptedPrompt *m_prompt = nullptr; // not owned unless m_own
    ScriptedPrompt::DialogAnswer m_saved;
};

// A runner for File New: the new-site dialog that makes the new project's
// first site is answered with OK on what it proposes (so the site's folders
// are made as the user's OK makes them); every other dialog goes to `other`,
// or is rejected when there is none.
inline ScriptedPrompt::DialogAnswer acceptingNewSite(ScriptedPrompt::DialogAnswer other = {})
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
