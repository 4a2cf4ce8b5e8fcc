#pragma once

#include <QList>

#include <cstdint>
#include <optional>
#include <set>

class HtmlDocument;
struct _xmlNode;

// The elements of one document that the screen shows in another shape than
// the tree holds them: the engine's editing left content where HTML's rules
// read it elsewhere, the tree took that reading, and the screen is owed it.
//
// The screen is given the reading only while no input came after the report
// that was read (a patch then would take that input away); else it is given
// once the input stops. Until then the screen's element is in the engine's
// shape and the tree's in the reading's, so input reported inside it cannot
// be read where it is reported: the surface is asked for the whole element
// instead, which the tree reads as it read the first report. One settle of
// a document is on its way at a time; the surface answers each.
class HtmlSurfaceOwed
{
public:
    bool isEmpty() const { return m_owed.empty() && m_again.empty(); }

    // The screen shows the element otherwise than the tree holds it.
    void owe(uint64_t element) { m_owed.insert(element); }
    // The owed element strictly around `node`, 0 when none: input reported
    // there is read with the whole of it.
    uint64_t around(const _xmlNode *node) const;
    // Input inside the owed element was not read: the surface is to report
    // the element whole.
    void askAgain(uint64_t element) { m_again.insert(element); }
    // The element was read whole from the surface, or the surface was given
    // the tree's state of it: nothing in it is owed any more.
    void given(const HtmlDocument &doc, const _xmlNode *element);

    // What the surface is to do now for a document whose last report read
    // is `serial`: the owed elements to give the tree's state (unless input
    // came since) and those to report whole. None while a settle is on its
    // way, when nothing is owed, or when the last settle stood down at that
    // serial and no element is to be reported whole.
    struct Settle
    {
        int serial = 0;
        QList<uint64_t> give;
        QList<uint64_t> reportAgain;
    };
    std::optional<Settle> due(int serial);
    // The surface answered the settle of that serial; `given` when it gave
    // every element the tree's state.
    void answered(int serial, bool given);
    // The surface shows the documents anew: nothing is owed.
    void reset();

private:
    std::set<uint64_t> m_owed;
    std::set<uint64_t> m_again; // owed, with input not read
    std::optional<int> m_onItsWay;
    // The serial of the last settle that stood down: sent again only for a
    // later report (the input that made it stand down is on its way).
    std::optional<int> m_stoodDownAt;
    QList<uint64_t> m_sent; // given by the settle on its way
};
