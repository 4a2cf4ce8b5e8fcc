/*
 * Describes the project document type in one newline-separated string and narrows the base class's
 * file matching.
 */
#include "CTreeDocTemplate.h"

CTreeDocTemplate::CTreeDocTemplate(DocumentFactory documentFactory, FrameFactory frameFactory,
                                   ViewFactory viewFactory)
    : DocTemplate(123, docString(), std::move(documentFactory), std::move(frameFactory),
                  std::move(viewFactory))
{}

QString CTreeDocTemplate::docString()
{
    // The fields are told apart by position, so an empty one would still need its newline.
    return QStringLiteral("TreeView\nProject\nProject\nProject (*.prj)\n.prj\nZun.Document\n"
                          "Kalvenorium\nZUN\nProject files");
}

DocTemplate::Confidence CTreeDocTemplate::MatchDocType(const QString &path, Document **match) const
{
    // The base fills match; only yesAttemptForeign is replaced.
    const Confidence confidence = DocTemplate::MatchDocType(path, match);
    return confidence == yesAttemptForeign ? noAttempt : confidence;
}
