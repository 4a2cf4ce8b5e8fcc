#pragma once

#include <DocTemplate.h>

// The main document template (resource 123): projects shown in the tree view.
// It never offers itself for a file of another extension than ".prj".
class CTreeDocTemplate : public DocTemplate
{
public:
    CTreeDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory,
                     ViewFactory viewFactory);

    static QString docString();

    // As the base, but a foreign file is not attempted at all.
    Confidence MatchDocType(const QString &path, Document **match) const override;
};
