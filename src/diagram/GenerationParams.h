#pragma once

class CDictObj;
class CDictVwObj;

// What the new-diagram wizard chose for a new diagram's first content: the
// levels of a tree (organisation chart or activity tree) with the chart's
// options, and the flow page's content with its activity and diagram.
struct GenerationParams
{
    enum Flow : int {
        FlowNone = 0,
        FlowChildren = 1,
        FlowOfDiagram = 2,
        FlowInputOutput = 3
    };

    int levels = 3;
    bool includeManager = false;
    bool addPositions = false;
    bool lastLevelVertical = false;
    int flow = FlowNone;
    CDictObj *activity1 = nullptr;  // not owned
    CDictVwObj *diagram1 = nullptr; // not owned
};
