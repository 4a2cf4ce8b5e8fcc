#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

class CObj;

// How many relations each dictionary object will hold in each of its
// relation lists, counted while a project's records are read, each relation
// at hand as it enters the object list. The linking walk that follows gives
// an object's lists their room just before the first relation enters them:
// one block of the right size per list, instead of a list grown step by step
// (a hub grows one by thousands). Counting and sizing ride on walks that have
// each object at hand anyway: a walk of its own would fetch every object of
// a large project from memory once more.
class RelationListSizes
{
public:
    // Ids beyond `largestId` are not counted: a file whose ids lie far
    // beyond its number of objects leaves those lists to grow. The table
    // takes room for ids up to `expectedIds` at once.
    explicit RelationListSizes(int32_t largestId = 0, std::size_t expectedIds = 0);

    // Counts the ends of a relation; other objects are passed over.
    void count(const CObj *obj);
    // Before a relation is linked: gives the lists it is about to enter,
    // and every relation counted for them, their room.
    void reserveFor(CObj *obj);

private:
    std::array<uint32_t, 3> *countsOf(int32_t id);

    std::vector<std::array<uint32_t, 3>> m_counts; // by id: outgoing, incoming, carried
    int32_t m_largestId;
};
