#pragma once

#include <vector>

class CDictObj;
class CProjDoc;

// Deletes objects of the target project through the project's delete
// confirmation, asked once for the whole batch, inside the transaction the
// running import holds open. Answers how many of them are gone afterwards
// (0 when the user declined).
int DeleteTargetObjects(CProjDoc *doc, const std::vector<CDictObj *> &objects);
