#pragma once

#include <QString>

#include <cstdint>

// Writes the readable source of a large synthetic project (the form
// tools/zundemo builds through the model, DemoBuilder.h) from a size and a
// seed, for the benchmarks of large projects.
//
// The project is made of processes of about 70 objects each: a process
// activity with 44 sub-activities in a flow (two flow relations each), a
// position involved in each, inputs and outputs, an organisation of units,
// positions and persons, and a flow diagram of the 44 activities with their
// flow lines. An organisation chart shows the first process's organisation.
// Objects have about four relations each. With a hub, every activity uses one
// information system, which thus carries thousands of relations.
//
// Shaped like the demonstration project (res/demo/DemoComp.txt), the project
// is made of small companies of 27 objects each, every one the demo's
// company under numbered names: its organisation of units, positions and
// persons drawn on an organisation chart with both kinds of organisation
// lines, and its sales process drawn as a flow from start through a decision
// to end, with products and an information system left off the diagrams.
// Most objects are on a diagram, relations are drawn as lines, some objects
// carry a short description, and the analysis finds what it finds in the
// demo for each company.
//
// Shaped as users' own large projects grow, the project is an activity tree
// of ten children each (half the objects), every activity with two inputs,
// two outputs, a system and an application it uses, every fifth activity a
// flow to the next with its flow object (a tenth of the objects), and an
// organisation; about four relations an object. Flow diagrams of 70
// activities each (14 per 1 000 objects) and one of 200 draw the activities,
// most of them twice, with the flows between them.
struct ProjectShape
{
    enum class Kind {
        Processes,
        Demo,
        Tree
    };
    int objects = 1000; // rounded up to whole processes (companies); a tree near it
    uint32_t seed = 1;
    bool hub = true; // processes only
    Kind kind = Kind::Processes;
};

QString GenerateProjectSource(const ProjectShape &shape);
