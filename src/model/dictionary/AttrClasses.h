#pragma once

// Registers the attribute-type, value, definition and descriptor classes with
// the class registry; may be called repeatedly.
void registerAttrClasses();
