#pragma once

#include <cstdint>

class CAtrType;
class CObj;
class CObjType;
class CProjDoc;
class QString;
class Variant;

// Checks hooked onto particular attributes: run on a new value before it is
// set. A hook may put the value into its stored form (a folder's "\" becomes
// "/"); false refuses it, with the reason in *error.
using AtrValidateFunc = bool (*)(CProjDoc *doc, CObj *obj, const CAtrType *atr, Variant &value,
                                 QString *error);
// Follow-up work hooked onto particular attributes, run after a stored change.
using AtrChangedFunc = void (*)(CProjDoc *doc, CObj *obj, const CAtrType *atr,
                                const Variant &value);

// Checks that a higher layer owns (the lengths of matrices): registered once
// at start-up by the layer that holds the class, and asked after the model's
// own. A null function removes the entry.
void RegisterAtrValidateFunc(int32_t atrId, AtrValidateFunc func);
// Follow-ups that a higher layer owns (the rulers of a diagram's window),
// registered the same way; asked after the model's own.
void RegisterAtrChangedFunc(int32_t atrId, AtrChangedFunc func);

// The check of an attribute, or null when it has none.
AtrValidateFunc GetAtrValidateFunc(const CObj *obj, const CAtrType *atr);
// The follow-up of an attribute, or null when it has none.
AtrChangedFunc GetAtrChangedFunc(const CObj *obj, const CAtrType *atr);

// Sets the object's value with undo and, when that changed it, runs the
// attribute's follow-up with the stored value; the answer is SetAtrValue's.
int SetAtrValueAndFollowUp(CProjDoc *doc, CObj *obj, const CAtrType *atr, const Variant &value);

// Deletes the type's default entry of that attribute and definition type:
// 1 when there was one, else 0.
int RemoveObjTypeAtrDefault(CObjType *type, int32_t atrId, int32_t defType);
