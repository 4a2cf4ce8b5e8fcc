#pragma once

#include "SerialObject.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CDrawTechLT;
class CLayTempl;
class CObjType;
class CSymLine;
class CSymRect;

// A drawing technique: a named selection of layout templates, one of them the
// default for its element type, and of the symbols that may be used with it.
// A diagram works with one technique.
class CDrawTech : public SerialObject
{
    KALV_DECLARE_CLASS(CDrawTech)

public:
    CDrawTech();
    ~CDrawTech() override;
    CDrawTech(const CDrawTech &) = delete;
    CDrawTech &operator=(const CDrawTech &) = delete;

    void Serialize(Archive &ar) override;

    // Appends an entry (takes ownership) and makes this technique its owner.
    CDrawTechLT *addEntry(std::unique_ptr<CDrawTechLT> entry);
    // The entry for a template, or null.
    CDrawTechLT *findEntry(const CLayTempl *templ) const;

    // The template marked default for the element type under this technique:
    // what the type answers for its layout template (attribute 96) given this
    // technique's entries. Null when there is none.
    CLayTempl *DefaultTemplateFor(const CObjType *elementType) const;

    // Moves the default mark of the element type to the new template: true
    // when the current default and the new template are both entries here
    // and differ; otherwise nothing changes.
    bool MoveDefaultMark(const CLayTempl *newTempl, const CObjType *elementType);

    int32_t m_id = 0;     // diagrams name their technique by it
    uint32_t m_flags = 2; // stored and copied
    QString m_name;
    QString m_description;
    std::vector<std::unique_ptr<CDrawTechLT>> m_entries; // owned
    std::vector<CSymRect *> m_symRects;                  // not owned
    std::vector<CSymLine *> m_symLines;                  // not owned
};

CDrawTech *FindDrawTechById(int32_t id); // none for 0 or absent
void DeleteDrawTechList();
