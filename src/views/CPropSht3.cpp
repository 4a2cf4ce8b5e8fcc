/*
 * Builds the six wizard pages around the first one, which the others consult, and hands their
 * input out as plain parameter records. The presets are applied before the pages are registered. A
 * caller can let the user step through or have finishNow drive the same steps, then read the
 * records from the pages.
 */
#include "CPropSht3.h"

#include "CNewDiagWiz1.h"
#include "CNewDiagWiz2.h"
#include "CNewDiagWiz3.h"
#include "CNewDiagWiz5.h"
#include "CNewDiagWiz6.h"

#include "NewDiagramService.h"

#include "AppHelp.h"

#include <QKeyEvent>

// Members are initialised in the order the class declares them, so m_page1 must stay declared
// first: the other pages receive its pointer.
CPropSht3::CPropSht3(CProjDoc *doc, const NewDiagramPresets &presets,
                     std::vector<CObj *> listObjects, QWidget *parent)
    : QWizard(parent),
      m_page1(new CNewDiagWiz1(doc)),
      m_page2(new CNewDiagWiz2(2, true, doc, m_page1)),
      m_page3(new CNewDiagWiz3(doc, m_page1)),
      m_page4(new CNewDiagWiz2(4, false, doc, m_page1)),
      m_page5(new CNewDiagWiz5(doc, m_page1)),
      m_page6(new CNewDiagWiz6(doc, m_page1, std::move(listObjects))),
      m_finishAtOnce(presets.finishAtOnce)
{
    setWindowTitle(QStringLiteral("New Diagram Wizard"));
    setOption(QWizard::HaveHelpButton, true);
    connect(this, &QWizard::helpRequested, this, &CPropSht3::showHelp);
    m_page1->preset(presets.type, presets.root, presets.diagram, presets.typeFixed, presets.name);
    // Zero levels means no preset, and both level pages keep their own value.
    if (presets.levels > 0) {
        m_page2->setLevels(presets.levels);
        m_page4->setLevels(presets.levels);
    }
    setPage(Page1, m_page1);
    setPage(Page2, m_page2);
    setPage(Page3, m_page3);
    setPage(Page4, m_page4);
    setPage(Page5, m_page5);
    setPage(Page6, m_page6);
    setStartId(Page1);
}

CPropSht3::~CPropSht3() = default;

void CPropSht3::showHelp()
{
    // A page without a dialogId property gives 0, which leads to the first page's help.
    const int page = currentPage() ? currentPage()->property("dialogId").toInt() : 0;
    AppHelp::WinHelp(uint32_t(page > 0 ? page : CNewDiagWiz1::HelpContext), AppHelp::Index);
}

void CPropSht3::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::HelpContents)) {
        showHelp();
        return;
    }
    QWizard::keyPressEvent(event);
}

bool CPropSht3::finishNow()
{
    // A wizard not yet shown has no current page; restart enters the start page.
    if (!currentPage())
        restart();
    // Finish where the shown page may finish; else move on until one may.
    for (int guard = 0; guard < 8; ++guard) {
        // Eight rounds are enough for six pages unless the path revisits some; the bound then ends
        // the loop with false.
        QWizardPage *page = currentPage();
        if (!page)
            return false;
        if (page->isFinalPage() || nextId() == -1) {
            // Checked here because accept returns nothing, so the caller would not learn of a
            // refusal.
            if (!page->validatePage())
                return false;
            accept();
            return true;
        }
        const int before = currentId();
        next();
        if (currentId() == before)
            return false; // the page refused to be left
    }
    return false;
}

GenerationParams CPropSht3::generationParams() const
{
    GenerationParams p;
    const int kind = m_page1->genKind();
    // The kind is not a page number: kind 1 reads page 2 and kind 2 reads page 4. Kind 3 reads
    // page 3 only if the first page names it as the finishing page. In other cases the record
    // keeps its defaults.
    if (kind == 1) {
        p.levels = m_page2->levels();
        p.includeManager = m_page2->includeManager();
        p.addPositions = m_page2->addPositions();
        p.lastLevelVertical = m_page2->lastLevelVertical();
    } else if (kind == 2) {
        p.levels = m_page4->levels();
    } else if (kind == 3 && m_page1->finishingPage == Page3) {
        p.flow = m_page3->content();
        p.activity1 = m_page3->activity1();
        p.diagram1 = m_page3->diagram1();
    }
    return p;
}

MatrixWizardChoices CPropSht3::matrixChoices() const
{
    return m_page6->choices();
}
