#pragma once

// How many characters HtmlEscape gave as U+FFFD on this thread since the
// last call: control characters (other than tab and line breaks, and DEL,
// which no page shows), lone surrogates, U+FFFE and U+FFFF. An export asks
// after each object it wrote, so that the user learns which objects' texts
// did not go out as they are.
int TakeEscapeReplacements();
