#pragma once

class SerialObject;

// The class code of an element of the program, as the automation interface
// and the views tell elements apart: 10 project, 2 diagram, 11 matrix,
// 7 rectangle symbol, 8 line symbol, 9 embedded-object symbol, 12 matrix row
// or column, 13 simple symbol, 3 any other symbol; 0 for anything else. A
// subclass is asked before its base. The classes are looked up by name, so
// that this works for every layer's classes.
int GetElementClassCode(const SerialObject *object);
