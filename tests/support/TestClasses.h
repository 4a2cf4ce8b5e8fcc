#pragma once

// The one class registration of the tests: the runtime classes of every layer
// the test executable is built on, as the program registers them at start-up,
// so that archives create objects by class name. A layer is taken when its
// registration header is on the executable's include path.

#include "ModelClasses.h"

#if __has_include("DiagramClasses.h")
#include "DiagramClasses.h"
#define KALV_TEST_CLASSES_DIAGRAM 1
#endif
#if __has_include("ViewsClasses.h")
#include "ViewsClasses.h"
#define KALV_TEST_CLASSES_VIEWS 1
#endif

namespace TestClasses {

// Registers them all; calling it again changes nothing.
inline void registerAll()
{
    registerModelClasses();
#ifdef KALV_TEST_CLASSES_DIAGRAM
    registerDiagramClasses();
#endif
#ifdef KALV_TEST_CLASSES_VIEWS
    registerViewsClasses();
#endif
}

} // namespace TestClasses
