#pragma once

#include <vector>

class CDictObj;
class CProjDoc;

// Deletes objects of the target project inside the open transaction after
// the user agreed once for the whole batch. Answers how many were deleted
// (0 when the user declined).
int DeleteTargetObjects(CProjDoc *doc, const std::vector<CDictObj *> &objects);
