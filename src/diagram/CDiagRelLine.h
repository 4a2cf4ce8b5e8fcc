#pragma once

#include "CDiagRel.h"

#include "CLijnstuk.h"

#include <optional>

class CDiagRelRect;

// The symbol of a relation on a diagram: a polyline from a source rectangle
// to a target rectangle, optionally tied to a third one, with up to two label
// rectangles. This file holds its data, records and links.
class CDiagRelLine : public CDiagRel
{
    KALV_DECLARE_CLASS(CDiagRelLine)

public:
    CDiagRelLine();
    ~CDiagRelLine() override;

    void Serialize(Archive &ar) override;
    void SerializeBody(Archive &ar) override;
    void LinkAfterLoad(CProjDoc *doc) override;
    void RelinkOnRestore(CProjDoc *doc) override;
    void Delete(int mode, CProjDoc *doc, bool cascade = false) override;
    void AddToDoc(CProjDoc *doc) override;
    void ResetValues() override;
    bool IsLineSymbol() const override { return true; }
    // The polyline's bounds, grown by the label rectangles.
    Rect GetRect() const override;

    // Ends: 1 source, 2 target, 3 third symbol. Moves the line between the
    // rectangles' lists.
    void setEnd(int role, CDiagRelRect *rect);
    CDiagRelRect *source() const { return m_source; }
    CDiagRelRect *target() const { return m_target; }
    CDiagRelRect *third() const { return m_third; }

    CLijnstuk &polyline() { return *m_polyline; }
    const CLijnstuk &polyline() const { return *m_polyline; }

    std::optional<Rect> m_label1; // 94
    std::optional<Rect> m_label2; // 95

private:
    void attachToEnds();
    void detachFromEnds();
    void serializeLabels(Archive &ar);

    CDiagRelRect *m_source = nullptr; // 87; not owned
    CDiagRelRect *m_target = nullptr; // 88
    CDiagRelRect *m_third = nullptr;  // 98
    int32_t m_endIds[3] = {0, 0, 0};  // while unlinked (compact records)
    std::unique_ptr<CLijnstuk> m_polyline = std::make_unique<CLijnstuk>(); // 92, owned
};
