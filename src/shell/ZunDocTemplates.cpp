#include "ZunDocTemplates.h"

#include "CTreeDocTemplate.h"
#include "CZunApp.h"
#include "HtmlEditorLoader.h"

#include <CDiagFrm.h>
#include <CDiagObj.h>
#include <CDiagVw.h>

#include <CDiffFrm.h>
#include <CDiffVw.h>
#include <CListFrm.h>
#include <CListVw.h>
#include <CMatFrm.h>
#include <CMatVw.h>
#include <CSiteDirView.h>
#include <CSiteFrm.h>
#include <CPropFrm.h>
#include <CPropVw2.h>
#include <CTreeFrm.h>
#include <CTreeVw.h>
#include <HtmlEditorModule.h>

#include <ChildFrame.h>
#include <Document.h>
#include <View.h>

namespace {
QString projectDocString(const char *windowTitle)
{
    return QLatin1String(windowTitle)
           + QStringLiteral("\nProject\nProject\nProject (*.prj)\n.prj\nZun.Document\nKalvenorium\n"
                            "ZUN\nProject files");
}

} // namespace

std::vector<std::unique_ptr<DocTemplate>> CreateZunDocTemplates(
    const DocTemplate::DocumentFactory &projectDocument, HtmlEditorLoader &htmlEditor)
{
    std::vector<std::unique_ptr<DocTemplate>> templates;
    // Tree view of the project (views subsystem). Its panes follow the objects
    // that come and go in the project.
    templates.push_back(std::make_unique<CTreeDocTemplate>(
        projectDocument, [] { return new CTreeFrm; }, [] { return new CTreeVw; }));
    // Diagram editor (diagrams subsystem).
    templates.push_back(std::make_unique<DocTemplate>(
        CDiagVw::TemplateId, projectDocString("Diagram Editor"), projectDocument,
        [] { return new CDiagFrm; }, [] { return new CDiagVw; }));
    // Object list, matrix and property views (views subsystem).
    templates.push_back(std::make_unique<DocTemplate>(
        CListVw::TemplateId, projectDocString("ListView"), projectDocument,
        [] { return new CListFrm; }, [] { return new CListVw; }));
    templates.push_back(std::make_unique<DocTemplate>(
        CMatVw::TemplateId, QString(), projectDocument, [] { return new CMatFrm; },
        [] { return new CMatVw; }));
    templates.push_back(std::make_unique<DocTemplate>(
        CPropVw2::TemplateId, QString(), projectDocument, [] { return new CPropFrm; },
        [] { return new CPropVw2; }));
    // Site folders (data exchange and site generation).
    templates.push_back(std::make_unique<DocTemplate>(
        CSiteDirView::TemplateId, QString(), projectDocument, [] { return new CSiteFrm; },
        [] { return new CSiteDirView; }));
    // HTML editor: its own document class, from its module (loaded with the
    // first window).
    HtmlEditorLoader *editor = &htmlEditor;
    templates.push_back(std::make_unique<DocTemplate>(
        CZunApp::IdHtmlTemplate, QString(),
        [editor]() -> std::unique_ptr<Document> {
            HtmlEditorModule *module = editor->module();
            return module ? module->createDocument() : nullptr;
        },
        [editor]() -> ChildFrame * {
            HtmlEditorModule *module = editor->module();
            return module ? module->createFrame() : nullptr;
        },
        [editor]() -> View * {
            HtmlEditorModule *module = editor->module();
            return module ? module->createView() : nullptr;
        }));
    // Import differences (data exchange): frames without a document.
    templates.push_back(std::make_unique<DocTemplate>(
        CDiffVw::TemplateId, QString(), projectDocument, [] { return new CDiffFrm; },
        [] { return new CDiffVw; }));
    return templates;
}
