#pragma once

#include <HtmlEditorPages.h>

#include <QString>
#include <QStringList>

// An HTML editor in place of the program's, for tests of the site functions:
// it holds the pages it is given open, opens every page it is asked to show,
// and keeps what it was told. It has no documents of its own: the site
// functions read and write the pages' files. Installs itself while it lives
// (and puts back what was installed before).
class EditorPagesStandIn : public HtmlEditorPages
{
public:
    explicit EditorPagesStandIn(QStringList held = {})
        : held(std::move(held)), m_before(installed())
    {
        install(this);
    }
    ~EditorPagesStandIn() override { install(m_before); }
    EditorPagesStandIn(const EditorPagesStandIn &) = delete;
    EditorPagesStandIn &operator=(const EditorPagesStandIn &) = delete;

    HtmlDocument *openPage(CProjDoc *, const QString &) override { return nullptr; }
    void pageRepaired(CProjDoc *, const QString &) override {}
    bool showPage(CProjDoc *, CDictObj *, const QString &path) override
    {
        shown.append(path);
        return true;
    }
    bool selectInPage(CProjDoc *, const QString &, const QString &, const QString &,
                      const QString &, int) override
    {
        return false;
    }
    QStringList openPaths() const override { return held + shown; }
    void filesRewritten(const QStringList &paths) override { rewritten += paths; }

    QStringList held;      // open from the start
    QStringList shown;     // opened by showPage, in order
    QStringList rewritten; // named by filesRewritten, in order

private:
    HtmlEditorPages *m_before;
};
