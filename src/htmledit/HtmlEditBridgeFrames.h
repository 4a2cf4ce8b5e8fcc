#pragma once

// The part of the surface's bridge script that watches the borders of
// framesets: when the user has dragged one to new sizes, it reports the
// frameset and the size each of its frames took. Window resizes are not
// reported: they change no page. It runs after the bridge's own script and
// uses what that exposes.
extern const char *const BridgeFrameScript;
