#pragma once

// The part of the surface's bridge script that serves the editing
// commands: it runs them in the document the user works in, reports the
// state of every command at the selection after each change of it, puts
// the glyph style sheet into every document and answers what lies at a
// point. It runs after the bridge's own script and uses what that exposes.
extern const char *const BridgeCommandScript;
