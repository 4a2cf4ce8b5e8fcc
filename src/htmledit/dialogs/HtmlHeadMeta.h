#pragma once

#include <QList>
#include <QString>

class HtmlDocument;
struct _xmlNode;

// The META elements of a document's HEAD as the HEAD dialog lists them:
// each with a name or an http-equiv, and a content.
namespace HtmlHeadMeta {

struct Meta
{
    QString name;
    QString httpEquiv;
    QString content;
    friend bool operator==(const Meta &a, const Meta &b)
    {
        return a.name == b.name && a.httpEquiv == b.httpEquiv && a.content == b.content;
    }
};

// The two the program keeps itself: they can be neither made, changed nor
// removed by the user (compared without regard to case).
bool IsProtected(const QString &value);

// The document's META elements that have a name or an http-equiv, in
// document order.
QList<Meta> Read(const HtmlDocument &doc);
// The document's HEAD (null when it has none).
_xmlNode *Head(const HtmlDocument &doc);

// Brings the HEAD in line with `rows`, `found` being what Read gave when
// the list was filled: elements whose triple is still a row stay as they
// are, those without one are removed, rows without an element are appended
// to the HEAD as new META elements. False, with the error text, when it
// cannot be done (no HEAD); the tree is then unchanged.
bool Apply(HtmlDocument &doc, const QList<Meta> &found, const QList<Meta> &rows, QString *error);

} // namespace HtmlHeadMeta
