#pragma once

#include <QString>

#include <cstdint>

class CAtrType;
class CObj;
class CProjDoc;
class SerialObject;

// Elements that an attribute refers to, told apart by the attribute's id:
// 96 layout template, 112 drawing technique, 115 symbol (rectangle or line,
// by the class of the object that names it), 1095-1097 object and relation
// types, 1098 and 1100 attribute types; any other id names a project object.

// The element's id; its name (or, for a project object, its display name in
// style 4) into *name when asked for. 0 for no element.
int32_t GetDictElementIdName(const SerialObject *element, const CAtrType *atr, QString *name);
// The element with that id that the attribute of `obj` refers to, or none.
SerialObject *FindDictElement(CProjDoc *doc, int32_t id, const CObj *obj, const CAtrType *atr);
