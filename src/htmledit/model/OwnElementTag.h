#pragma once

#include <HtmlElement.h>

#include <QString>

// The opening tag of the own element that encloses a control selected whole
// (a picture inside the element), so that Copy and Cut can keep the binding
// of what they copy for the paste that follows: the text of the element's
// start tag through its ">", prolog dropped. Empty when the control lies in
// no own element, or is that element itself.
QString GetZunTagNodig(const HtmlElement &control);
