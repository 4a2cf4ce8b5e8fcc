#pragma once

#include <HtmlElement.h>

class CDictObj;
class CProjDoc;

// The program's own attribute elements ("atr") in an editor's page and the
// model objects they are bound to.
namespace HtmlOwnElement {

// The element itself, or its nearest ancestor, that is an own attribute
// element; null when there is none.
HtmlElement around(HtmlElement element);
// The project's object an own element is bound to; null when its link names
// no known type or no object of the project.
CDictObj *objectOf(const CProjDoc *doc, const HtmlElement &atr);

} // namespace HtmlOwnElement
