#pragma once

#include <CProjDoc.h>

#include <QString>
#include <QStringList>

#include <cstdint>

class CDictObj;
class COutputBar;
struct CheckTally;

// One finding of a site's analysis as its check message keeps it: the
// message number, the object concerned, the page (text 1), the element as
// its tag, a blank and its NAME or link (text 2; for finding 139, why the
// page cannot be read) and the element's index in
// the page with that of the element it repeats (value 2 and 3). The site is
// the message's second element; code 1 tells the map from the picture of
// finding 124.
struct SiteFinding
{
    uint32_t number = 0;
    int32_t objId = 0;
    QString page;
    QString element;
    int32_t index = -1;
    int32_t index2 = -1;
    int32_t variant = 0;
};

// The finding a check message records.
SiteFinding SiteFindingOf(const CProjDoc::CCheckMsg &msg);
// The parameters of the finding's numbered message, in the catalogue's order.
QStringList SiteFindingParams(const CProjDoc *doc, const CDictObj *site,
                              const SiteFinding &finding);
// Writes the finding's line (the numbered message, made pending without a
// box) into the bar, files its check message with that line and counts it.
void ReportSiteFinding(CProjDoc *doc, COutputBar *bar, const CDictObj *site,
                       const SiteFinding &finding, CheckTally &tally);
// Writes the line of a finding kept from an earlier run again and points its
// check message at the new line.
void RelistSiteFinding(CProjDoc *doc, COutputBar *bar, CProjDoc::CCheckMsg &msg);

// The label of an element kind in finding 118: "Anchors (<A>)", "Maps
// (<MAP>)", "Pictures (<IMG>)".
QString ElementKindLabel(const QString &tag);
