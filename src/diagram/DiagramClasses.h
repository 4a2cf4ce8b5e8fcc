#pragma once

// Registers the diagram layer's persistent classes (the diagram and its
// symbols) with the class registry; may be called repeatedly.
void registerDiagramClasses();
