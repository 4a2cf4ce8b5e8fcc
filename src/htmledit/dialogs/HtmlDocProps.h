#pragma once

#include <QString>

#include <array>

class HtmlDocument;
struct _xmlNode;

// A document's title and the presentation its BODY carries, as the Document
// Properties dialog edits them.
namespace HtmlDocProps {

// The BODY attributes in the dialog's order: background picture, the five
// colours, the four margins.
inline constexpr std::array<const char *, 10> BodyAttributes = {
    "BACKGROUND", "BGCOLOR",    "TEXT",      "LINK",        "VLINK",
    "ALINK",      "LEFTMARGIN", "TOPMARGIN", "RIGHTMARGIN", "BOTTOMMARGIN"};
enum : int {
    Background = 0
};

struct Values
{
    QString title;
    std::array<QString, 10> body; // by BodyAttributes
    friend bool operator==(const Values &a, const Values &b)
    {
        return a.title == b.title && a.body == b.body;
    }
};

// The values of the document; `hasBody` false for a frameset, whose BODY
// fields are empty and cannot be changed.
Values Read(const HtmlDocument &doc, bool *hasBody);
// Writes the title; a missing TITLE (and HEAD) is made. False when nothing
// changed.
bool WriteTitle(HtmlDocument &doc, const QString &title);
// The element within which WriteTitle changes the tree.
_xmlNode *TitleScope(const HtmlDocument &doc);
// Writes the BODY attributes where there is a BODY: an empty value removes
// its attribute, a background picture has its blanks written "%20". False
// when nothing changed.
bool WriteBody(HtmlDocument &doc, const Values &values);

} // namespace HtmlDocProps
