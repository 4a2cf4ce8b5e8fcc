/*
 * Loads the editor's module on demand and answers for its pages until then. The state is one of
 * three: not tried, loaded (m_module set) or failed (m_failed set), and the last two are final.
 * Most page calls just answer "nothing open" while the module is absent; showPage is the one that
 * loads it. After loading, calls that still arrive here are passed to the module.
 */
#include "HtmlEditorLoader.h"

#include <HtmlEditorModule.h>

#include <Prompt.h>

#include <QCoreApplication>
#include <QDir>

HtmlEditorLoader::HtmlEditorLoader()
{
    setModulePath(QDir(QCoreApplication::applicationDirPath())
                      .filePath(QStringLiteral(KALV_HTML_EDITOR_MODULE)));
}

// Matters only before the first call of module(): that call's outcome is kept, so a later path
// starts no new attempt.
void HtmlEditorLoader::setModulePath(const QString &path)
{
    m_library.setFileName(path);
    // Every symbol the module takes from the program is resolved when it
    // loads: one that is missing fails the load, not a later call.
    m_library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
}

HtmlEditorModule *HtmlEditorLoader::module()
{
    // After a failure this returns null at once, so the message below appears a single time.
    if (m_module || m_failed)
        return m_module;
    // resolve() loads the library itself and gives null if the file or the entry point is not
    // found. An entry point that returns null counts as a failure too.
    const auto entry = reinterpret_cast<HtmlEditorModule::EntryFunction>(
        m_library.resolve(HtmlEditorModule::EntryPoint));
    m_module = entry ? entry() : nullptr;
    if (!m_module) {
        m_failed = true;
        m_usable = false;
        Prompt::current().messageBox(
            QStringLiteral("The HTML editor cannot be used: its module could not be loaded (%1). "
                           "Site pages open in the desktop's own program.")
                .arg(m_library.errorString()),
            MsgBox::Ok | MsgBox::IconWarning, 0);
        return nullptr;
    }
    // setUsable may have been called before the module existed, so the stored choice is handed on
    // now.
    m_module->setUsable(m_usable);
    if (HtmlEditorPages::installed() == this)
        HtmlEditorPages::install(&m_module->pages());
    return m_module;
}

bool HtmlEditorLoader::usable() const
{
    return m_module ? m_module->usable() : m_usable;
}

// After a failed load the value stays false whatever is asked for, so showPage does not try again.
void HtmlEditorLoader::setUsable(bool usable)
{
    m_usable = usable && !m_failed;
    if (m_module)
        m_module->setUsable(m_usable);
}

void HtmlEditorLoader::install()
{
    HtmlEditorPages::install(m_module ? &m_module->pages() : this);
}

void HtmlEditorLoader::uninstall()
{
    HtmlEditorPages *current = HtmlEditorPages::installed();
    if (current == this || (m_module && current == &m_module->pages()))
        HtmlEditorPages::install(nullptr);
}

void HtmlEditorLoader::forgetDocument(CProjDoc *doc)
{
    if (m_module)
        m_module->forgetDocument(doc);
}

// ---- Standing in for the editor's views until the module is loaded ------------------

HtmlDocument *HtmlEditorLoader::openPage(CProjDoc *doc, const QString &path)
{
    return m_module ? m_module->pages().openPage(doc, path) : nullptr;
}

void HtmlEditorLoader::pageRepaired(CProjDoc *doc, const QString &path)
{
    if (m_module)
        m_module->pages().pageRepaired(doc, path);
}

bool HtmlEditorLoader::showPage(CProjDoc *doc, CDictObj *site, const QString &path)
{
    // Asked first, so that an editor switched off is not loaded just to refuse the page.
    if (!usable())
        return false;
    HtmlEditorModule *editor = module();
    return editor && editor->pages().showPage(doc, site, path);
}

bool HtmlEditorLoader::selectInPage(CProjDoc *doc, const QString &path, const QString &tag,
                                    const QString &attribute, const QString &value, int occurrence)
{
    // No view holds a page before the module is loaded.
    return m_module && m_module->pages().selectInPage(doc, path, tag, attribute, value, occurrence);
}

QStringList HtmlEditorLoader::openPaths() const
{
    return m_module ? m_module->pages().openPaths() : QStringList();
}

void HtmlEditorLoader::filesRewritten(const QStringList &paths)
{
    // Before the module is loaded no view shows a file.
    if (m_module)
        m_module->pages().filesRewritten(paths);
}
