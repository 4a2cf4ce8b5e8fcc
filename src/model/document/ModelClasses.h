#pragma once

// Registers the persistent classes of the model with the class registry, so
// that archives can create them by class name. Each group lives with its
// classes; registerModelClasses() calls them all (these three, the objects',
// the view objects' and the document's) and may be called repeatedly.
void registerAttrClasses();   // attribute types, values, definitions, descriptors
void registerLayoutClasses(); // layout templates, symbols, drawing techniques, file specs
void registerTypeClasses();   // object, relation and symbol types
void registerModelClasses();
