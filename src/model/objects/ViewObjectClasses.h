#pragma once

// Registers the model's viewable-object and process-block classes with the
// class registry; may be called repeatedly.
void registerViewObjectClasses();
