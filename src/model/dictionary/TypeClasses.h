#pragma once

// Registers the object, relation and symbol type classes with the class
// registry; may be called repeatedly.
void registerTypeClasses();
