// The templates Insert Object-data fills, which a user may edit ("d_" for
// one object's data, "l_" for a list): the input after its first byte is the
// template, filled for the project's objects as one object's data, as a list
// with or without a heading, or as a hierarchy, the first byte choosing.

#include "FuzzSite.h"
#include "FuzzSupport.h"

#include "ObjectDataHtml.h"

#include "CDictObj.h"
#include "CProjDoc.h"

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    Fuzz::initModel(argc, argv);
    Fuzz::processSite();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    Fuzz::SiteProject &project = Fuzz::processSite();
    if (size < 1 || !project.site)
        return 0;
    const uint8_t how = data[0];
    const QString templatePath = Fuzz::scratchDir() + QStringLiteral("/l_obj.htm");
    if (!Fuzz::writeFile(templatePath, Fuzz::bytes(data + 1, size - 1)))
        return 0;
    ObjectDataContext context;
    context.doc = project.doc.get();
    context.site = project.site;
    context.pictureFolder = project.root + QStringLiteral("/img_gen");
    context.documentFolder = project.root + QStringLiteral("/html_gen");
    TemplateFill fill;
    fill.templatePath = templatePath;
    fill.list = how & 1;
    fill.heading = how & 2;
    fill.hierarchy = how & 4;
    for (const auto &obj : project.doc->GetObjList()) {
        if (auto *dict = dynamic_cast<const CDictObj *>(obj.get())) {
            fill.objects.append(dict);
            if (!fill.list && fill.objects.size() == 1 + (how >> 4) % 4)
                break;
        }
    }
    QString html;
    QString message;
    FillObjectTemplate(context, fill, &html, &message);
    return 0;
}
