#pragma once

#include <HelpService.h>
#include <ProjectServices.h>

#include <AnalysisServices.h>
#include <DescriptionServices.h>
#include <NewDiagramRunner.h>
#include <PrinterPageSource.h>

#include <QStringList>

class CZunApp;
class QWidget;

// The services the lower layers ask of the program, implemented once over
// the application and its windows. The application owns one and installs it
// at start-up (installAll) and removes it at the end; servicesMissing names
// any interface that is not installed then, for the start-up test.
class ProgramServices : public ProjectServices,
                        public HelpService,
                        public AnalysisServices,
                        public DescriptionServices,
                        public PrinterPageSource
{
public:
    // The application's services over its windows (not owned; tests of the
    // windows without an application may pass null to open views and ask).
    explicit ProgramServices(CZunApp *app) : m_app(app) {}
    ~ProgramServices() override;

    void installAll();
    void uninstallAll();
    // The service interfaces that have nothing installed (empty when all are).
    static QStringList servicesMissing();

    // ProjectServices
    int openProjectCount() override;
    bool saveOptions() override;
    void pathChanged(CProjDoc *doc) override;
    void activateObject(CProjDoc *doc, CObj *obj) override;
    View *openView(CProjDoc *doc, CDictVwObj *obj) override;
    View *openPropertyView(CProjDoc *doc) override;
    CObj *selectedObj(const CProjDoc *doc, bool activeView) override;
    CDictVwObj *chooseViewObj(CProjDoc *doc, CDictObj *owner,
                              const std::vector<CDictVwObj *> &candidates) override;
    bool promptNewSite(CProjDoc *doc, bool show, QString *name, QString *siteFolder) override;
    bool promptNewObjName(CProjDoc *doc, const CObjType *type, QString *name) override;
    bool selectOrCreateObj(CProjDoc *doc, SelObjRequest &request) override;
    std::vector<DecisionSymbolFlows> decisionFlows(const SerialObject *decision) override;

    // AnalysisServices (ProgramServicesAnalysis.cpp)
    bool askOptions(AnalysisContext &ctx) override;
    int startSymbolCount(const CDictVwObj *diagram) override;
    bool openDiagramAt(CProjDoc *doc, CDictVwObj *diagram, CObj *symbol) override;
    QMenu *messageMenu(CProjDoc *doc, int message, QWidget *parent) override;

    // HelpService
    void WinHelp(uint32_t data, unsigned command) override;

    // DescriptionServices (ProgramServicesDescriptions.cpp)
    QStringList descriptionNames() override;
    QString descriptionPath(const CProjDoc *doc, const CDictObj *element, const CDictObj *site,
                            const QString &suffix) override;

    // PrinterPageSource: the application's default printer, examined now.
    Size defaultPrinterPage() override;

private:
    QWidget *parentWindow() const;

    CZunApp *m_app;
    NewDiagramRunner m_newDiagram;
};
