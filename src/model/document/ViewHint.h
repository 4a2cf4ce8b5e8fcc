#pragma once

// What a project document tells its views through UpdateAllViews: the hint,
// with the object concerned as the hint object where one is named. A change
// of the model reaches the views as notices of single objects, bracketed by
// the transaction's begin and end; a view that redraws as a whole does so
// once, at the end.
enum ViewHint : int {
    HintAll = 0,              // read the whole model anew
    HintPageSize = 5,         // the printer's page size changed
    HintTrxBegin = 1000,      // a transaction opened
    HintTrxEnd = 1001,        // the transaction ended (done, undone or rolled back)
    HintObjectAdded = 1002,   // the hint object was put into the project
    HintObjectRemoved = 1003, // the hint object is being taken out
    HintSelectObject = 1004,  // views that show the hint object select it
    HintDiagramSize = 1005,   // the hint object, a diagram, changed its size or scale
};
