#pragma once

#include <HtmlEditorPages.h>

#include <QString>

// The site functions' way to the HTML editor's views. The program installs
// one at start-up; it starts no web engine until a page is opened. While the
// editor's surface is not usable, pages open in the desktop's application.
class HtmlEditViews : public HtmlEditorPages
{
public:
    HtmlDocument *openPage(CProjDoc *doc, const QString &path) override;
    void pageRepaired(CProjDoc *doc, const QString &path) override;
    bool showPage(CProjDoc *doc, CDictObj *site, const QString &path) override;
    bool selectInPage(CProjDoc *doc, const QString &path, const QString &tag,
                      const QString &attribute, const QString &value, int occurrence) override;
    QStringList openPaths() const override;
    void filesRewritten(const QStringList &paths) override;

    bool usable() const { return m_usable; }
    void setUsable(bool usable) { m_usable = usable; }

private:
    bool m_usable = true;
};
