#pragma once

class CIEFileSpec;

// The program-wide state of the text exchange: the file specification that
// text imports and exports use, chosen in the list of specifications.
namespace ExchangeState {
// The current specification; null when none is chosen or it is no longer in
// the dictionary's list (deleted, or the dictionary was replaced).
CIEFileSpec *currentFileSpec();
void setCurrentFileSpec(CIEFileSpec *spec);
} // namespace ExchangeState
