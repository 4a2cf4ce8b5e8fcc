#pragma once

// Registers the project document's persistent classes (the document itself,
// the undo record and the embedded-item record) with the class registry; may
// be called repeatedly.
void registerDocClasses();
