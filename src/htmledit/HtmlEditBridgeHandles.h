#pragma once

// The part of the surface's bridge script that lets the user resize a
// picture whose image map must follow it (one with a map, or one of the
// program's diagram pictures): while such a picture is selected whole, eight
// handles are drawn over it, and dragging one reports the start and the end
// of the resize. The handles live outside the page's body and never reach
// the program's documents. It runs after the bridge's own script.
extern const char *const BridgeHandleScript;
