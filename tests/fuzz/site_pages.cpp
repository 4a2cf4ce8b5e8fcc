// A site's pages as the site analysis reads them and the site update repairs
// and writes them back: the input is a page in the site's folder and a
// generated page of an object, analysed with every check, then every repair
// the findings offer is made.

#include "FuzzSupport.h"
#include "FuzzSite.h"

#include "SiteAnalysis.h"
#include "SiteUpdate.h"

#include "CProjDoc.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::SiteProject project;
    if (!project.site)
        return 0;
    const QByteArray bytes = Fuzz::bytes(data, size);
    if (!Fuzz::writeFile(project.root + QStringLiteral("/page.htm"), bytes)
        || !Fuzz::writeFile(project.root + QStringLiteral("/html_gen/ACT00001_DN.htm"), bytes))
        return 0;
    SiteAnalysisOptions options;
    options.site = project.site;
    options.orphans = true;
    options.listObjects = true;
    RunSiteAnalysis(project.doc.get(), options);

    // Each repair for all findings of its number: 113, 114, 116 and 118.
    const int repairs[][2] = {{113, 33318}, {114, 33320}, {116, 33323}, {118, 33328}};
    for (const auto &[number, command] : repairs) {
        const auto &messages = project.doc->checkMessages();
        for (size_t i = 0; i < messages.size(); ++i) {
            if (messages[i]->msgNr == number) {
                project.doc->SetChosenMessage(int(i));
                RunSiteUpdate(project.doc.get(), command);
                break;
            }
        }
    }
    return 0;
}
