// The HTML template of a site export, which a user may edit: read whole, its
// own elements collected and filled with each object's data, and a page
// written per object into the site's generated folder.

#include "FuzzSupport.h"
#include "FuzzSite.h"

#include "SiteExport.h"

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
    const QString templatePath = Fuzz::scratchDir() + QStringLiteral("/template.htm");
    if (!Fuzz::writeFile(templatePath, Fuzz::bytes(data, size)))
        return 0;
    SiteExportRequest request;
    request.doc = project.doc.get();
    request.site = project.site;
    request.outputFolder = project.root + QStringLiteral("/html_gen");
    request.templatePath = templatePath;
    ExportHtmlXml(request);
    return 0;
}
