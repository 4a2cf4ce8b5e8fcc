#pragma once

#include <InstalledService.h>

#include <QString>
#include <QStringList>

class CDictObj;
class CProjDoc;

// What the descriptions page asks of the site functions above it: the
// captions of the four kinds of description, and where an element's
// description document of a kind lies in a site. The shell installs it.
class DescriptionServices : public InstalledService<DescriptionServices>
{
public:
    virtual ~DescriptionServices() = default;

    // The four captions in row order; an empty text where the dictionary has none.
    virtual QStringList descriptionNames() = 0;
    // The path of the element's description document with the kind's
    // suffix ("LD", "IN", "RM", "DN") in the site's generated-HTML folder
    // (a relative site folder lies beside the document's project file).
    virtual QString descriptionPath(const CProjDoc *doc, const CDictObj *element,
                                    const CDictObj *site, const QString &suffix) = 0;
};
