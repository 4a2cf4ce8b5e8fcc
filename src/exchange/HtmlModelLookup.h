#pragma once

#include "HtmlElement.h"

#include <QString>

class CObj;
class CProjDoc;

// The model object that an element of a site's page stands for: an own
// element (or anything inside one) names its object by type and key; a
// diagram picture (an IMG whose NAME is "ZUN_" + the object's page name) names
// its diagram or matrix. Null on failure, with the reason in *errorText
// ("No Error" otherwise). *atrElement, when asked for, receives the own
// element, and *elementHtml its outer HTML.
CObj *GetDcOFromHTMLEl(const CProjDoc *doc, const HtmlElement &element, HtmlElement *atrElement,
                       QString *elementHtml, QString *errorText);

// The element itself when it has that tag name (compared without regard to
// case), else its nearest ancestor that has it, or null.
HtmlElement GetParentElWithTag(const HtmlElement &element, const QString &tag);
