// The site functions the descriptions page of the property window asks for.
#include "ProgramServices.h"

#include <LinkItemName.h>
#include <ObjectLink.h>

QStringList ProgramServices::descriptionNames()
{
    return LoadDescriptionNames();
}

QString ProgramServices::descriptionPath(const CProjDoc *doc, const CDictObj *element,
                                         const CDictObj *site, const QString &suffix)
{
    return MakeHtmlFilePath(doc, element, site, suffix);
}
