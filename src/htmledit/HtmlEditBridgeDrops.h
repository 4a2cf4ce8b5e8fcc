#pragma once

// The part of the surface's bridge script that serves dragging and
// dropping: it reports when a drag of a document's selection (or of a
// picture) begins and ends, and puts the caret where something is dropped,
// telling where that is. It runs after the bridge's own script.
extern const char *const BridgeDropScript;
