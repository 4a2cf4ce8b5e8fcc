#pragma once

#include <QString>

class CProjDoc;

// The text form of a loaded project:
//   project "<name>" version <a.b.c.d> objects <n> items <m>
//   object <class> <id> <type id> "<name>"          (every object, in list order)
//   relation <id> <type id> <source id> -> <target id> via <intermediate id>
//   symbol <class> <id> <type id> shows <element id> in <view id>
// Ids of missing references are 0; names are quoted with \" and \\ escaped.
QString DumpProject(const CProjDoc &doc);
