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
struct ProjectShape
{
    int objects = 1000; // rounded up to whole processes
    uint32_t seed = 1;
    bool hub = true;
};

QString GenerateProjectSource(const ProjectShape &shape);
