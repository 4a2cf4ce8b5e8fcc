#pragma once

#include "SerialObject.h"

#include "DictRef.h"

#include <cstdint>
#include <memory>

class CDrawTech;
class CLayTempl;

// One layout template of a drawing technique; flag 1 marks the default template
// of its element type within the technique.
class CDrawTechLT : public SerialObject
{
    KALV_DECLARE_CLASS(CDrawTechLT)

public:
    enum Flag : uint32_t {
        FlagDefault = 0x01
    };

    void Serialize(Archive &ar) override;

    bool isDefault() const { return (m_flags & FlagDefault) != 0; }
    std::unique_ptr<CDrawTechLT> CopyTo() const;

    CDrawTech *m_owner = nullptr; // the technique holding the entry; not stored
    DictRef<CLayTempl> m_templ;   // looked up when read (templates come first)
    uint32_t m_flags = 0;
};
