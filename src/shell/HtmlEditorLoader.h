#pragma once

#include <HtmlEditorPages.h>

#include <QLibrary>
#include <QString>

class HtmlEditorModule;

// The HTML editor's module (HtmlEditorModule), loaded from beside the
// program when it is first needed: the first page the site functions show in
// the editor, or the first window of the editor's template. Until then it
// stands in for the editor's views, of which none is open; once loaded, the
// module's own views are the installed HtmlEditorPages. A module that cannot
// be loaded is reported once, and site pages open in the desktop's
// application from then on.
class HtmlEditorLoader : public HtmlEditorPages
{
public:
    HtmlEditorLoader();

    // The module, loaded on the first call; null when it cannot be loaded.
    HtmlEditorModule *module();
    bool loaded() const { return m_module != nullptr; }
    // The file of the module: beside the program's executable unless set.
    QString modulePath() const { return m_library.fileName(); }
    void setModulePath(const QString &path);

    // Whether site pages open in the editor (else in the desktop's
    // application).
    bool usable() const;
    void setUsable(bool usable);

    // Makes this (or, once loaded, the module's views) the installed
    // HtmlEditorPages, and takes it away again.
    void install();
    void uninstall();

    // Drops what the editor keeps for a project that is going away (nothing
    // while the module is not loaded).
    void forgetDocument(CProjDoc *doc);

    HtmlDocument *openPage(CProjDoc *doc, const QString &path) override;
    void pageRepaired(CProjDoc *doc, const QString &path) override;
    bool showPage(CProjDoc *doc, CDictObj *site, const QString &path) override;
    bool selectInPage(CProjDoc *doc, const QString &path, const QString &tag,
                      const QString &attribute, const QString &value, int occurrence) override;
    QStringList openPaths() const override;
    void filesRewritten(const QStringList &paths) override;

private:
    QLibrary m_library;                   // never unloaded: the editor's classes live in it
    HtmlEditorModule *m_module = nullptr; // not owned: the module's own
    bool m_failed = false;
    bool m_usable = true;
};
