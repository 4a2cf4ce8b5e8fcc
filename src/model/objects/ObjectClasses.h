#pragma once

// Registers the model object classes (CObj, CDict, CDictObj, CDictRel) with
// the class registry, so that project archives create them by class name.
void registerObjectClasses();
