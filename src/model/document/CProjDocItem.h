#pragma once

#include "SerialObject.h"

#include <cstdint>

// The record of one embedded item of a project (the last list of the
// project archive). Items cannot be activated here; the record and the item's
// storage are kept so that saving writes them back unchanged.
//
// Record: DWORD item number, DWORD drawing aspect. The item's data is the
// storage "Embedding <number>" beside the "Contents" stream, copied whole
// with its class id.
class CProjDocItem : public SerialObject
{
    KALV_DECLARE_CLASS(CProjDocItem)

public:
    CProjDocItem() = default;
    CProjDocItem(uint32_t number, uint32_t aspect) : m_number(number), m_aspect(aspect) {}

    void Serialize(Archive &ar) override;

    uint32_t m_number = 0;
    uint32_t m_aspect = 1; // content
};
