// The module's entry point: what the program that loads the HTML editor gets
// of it.
#include "CHtmlEditDocZun.h"
#include "CHtmlEditFrm.h"
#include "CHtmlEditViewZun2.h"
#include "HtmlEditViews.h"
#include "dialogs/CDlgInsObjData.h"

#include <HtmlEditorModule.h>

#include <QtGlobal>

namespace {

// Joins the module interface to the editor's classes. The usable flag is kept in m_views, so
// setUsable here also decides whether showPage opens a page.
class HtmlEditorEntry : public HtmlEditorModule
{
public:
    HtmlEditorPages &pages() override { return m_views; }
    bool usable() const override { return m_views.usable(); }
    void setUsable(bool usable) override { m_views.setUsable(usable); }

    std::unique_ptr<Document> createDocument() override
    {
        return std::make_unique<CHtmlEditDocZun>();
    }
    // The frame and the view leave as plain pointers, and nothing here keeps or deletes them.
    ChildFrame *createFrame() override { return new CHtmlEditFrm; }
    View *createView() override { return new CHtmlEditViewZun2; }
    void forgetDocument(CProjDoc *doc) override { CDlgInsObjData::ForgetDocument(doc); }

private:
    HtmlEditViews m_views;
};

} // namespace

extern "C" Q_DECL_EXPORT HtmlEditorModule *kalvHtmlEditorModule()
{
    // Built on the first call and shared by later ones; callers must not delete it.
    static HtmlEditorEntry module;
    return &module;
}
