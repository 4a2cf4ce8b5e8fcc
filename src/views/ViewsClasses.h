#pragma once

// Registers the views layer's persistent classes (the matrix and its row and
// column symbols) with the class registry; may be called repeatedly.
void registerViewsClasses();
