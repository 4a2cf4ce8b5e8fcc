#pragma once

#include <memory>
#include <vector>

class CLayTempl;

// The changes the layout-template dialogs collect before they reach the type
// dictionary: new or edited templates (each an owned copy, with the
// dictionary's template it replaces, if any) and dictionary templates to
// delete. Apply hands them all to the dictionary at once.
class LayTemplEdits
{
public:
    LayTemplEdits();
    ~LayTemplEdits();
    LayTemplEdits(const LayTemplEdits &) = delete;
    LayTemplEdits &operator=(const LayTemplEdits &) = delete;

    bool empty() const { return m_pending.empty() && m_deleted.empty(); }

    // A new template (no original) joins the pending list; answers it.
    CLayTempl *addNew(std::unique_ptr<CLayTempl> templ);
    // An edited copy of a shown template (a dictionary template or a pending
    // copy) takes its place; answers the copy.
    CLayTempl *replace(CLayTempl *shown, std::unique_ptr<CLayTempl> copy);
    // The shown template leaves: a pending new one is dropped, a dictionary
    // template (or an edited copy of one) is recorded for deletion.
    void remove(CLayTempl *shown);
    // The dictionary's template a shown one stands for (itself, or the
    // original of an edited copy); null for a new template.
    CLayTempl *original(const CLayTempl *shown) const;
    bool isPending(const CLayTempl *shown) const;

    // Applies the changes to the current type dictionary and empties the
    // lists: deletions leave the template list and every technique (a
    // default link passes to another template of the same element type);
    // edited built-in templates take the copy's settings and their lines'
    // fonts and colours; user-defined ones are added or replaced with their
    // technique links.
    void Apply();
    void clear();

private:
    struct Pending
    {
        std::unique_ptr<CLayTempl> copy;
        CLayTempl *original = nullptr; // not owned; null for a new template
    };
    std::vector<Pending> m_pending;
    std::vector<CLayTempl *> m_deleted; // not owned: the dictionary's

    std::vector<Pending>::iterator find(const CLayTempl *shown);
    std::vector<Pending>::const_iterator find(const CLayTempl *shown) const;
};
