#pragma once

#include <InstalledService.h>

class CDictVwObj;
class CObj;
class CProjDoc;
class COutputBar;
class QMenu;
class QWidget;
struct AnalysisContext;

// What the analysis asks of the program around it: its dialog, the diagram
// services its checks need, and the navigation from a finding. The shell
// implements it and installs it at start-up; without one (tests of the
// model alone) the analysis runs with the options it is given, counts no
// start symbols and opens nothing.
class AnalysisServices : public InstalledService<AnalysisServices>
{
public:
    virtual ~AnalysisServices() = default;

    // The analyze-objects dialog over the context (its document and selected
    // object set): false when it was not closed with OK; on OK the context
    // holds the choices, with its scope applied.
    virtual bool askOptions(AnalysisContext &ctx) = 0;
    // The start symbols of a flow diagram that its activity's simulation
    // counts (start symbols without a link, flow lines from nowhere or from
    // a start).
    virtual int startSymbolCount(const CDictVwObj *diagram) = 0;
    // Opens the diagram (or matrix) in its view and, when symbol is one of its
    // elements, makes it the selection. False when nothing opened.
    virtual bool openDiagramAt(CProjDoc *doc, CDictVwObj *diagram, CObj *symbol) = 0;
    // The context menu of a check message of the document that a line of
    // the output bar shows (MessageMenuEntries gives its entries). The caller
    // owns the menu and runs it.
    virtual QMenu *messageMenu(CProjDoc *doc, int message, QWidget *parent) = 0;
};
