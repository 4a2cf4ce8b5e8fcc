#pragma once

// Registers the layout-template, symbol, drawing-technique and file-specification
// classes with the class registry (also declared in ModelClasses.h).
void registerLayoutClasses();
