#pragma once

#include "PackedText.h"

#include <QStringView>

#include <memory>

// While one lives, equal texts packed on its thread share one block: a
// project repeats its descriptions, remarks and groups across its objects,
// and reading it would otherwise keep a block for each copy. Short texts
// (names, mostly unique) are left alone, as looking them up costs more than
// it saves. The table of texts goes with the scope, so nothing of it stays
// after the reading; a scope opened within another leaves the outer one's
// table in force.
class PackedTextSharing
{
public:
    PackedTextSharing();
    ~PackedTextSharing();
    PackedTextSharing(const PackedTextSharing &) = delete;
    PackedTextSharing &operator=(const PackedTextSharing &) = delete;

    // For the packing of texts: whether a text of that length is shared
    // now, the text kept for it (empty if none), and keeping a text made.
    static bool shares(qsizetype length);
    static PackedText find(QStringView text);
    static void keep(QStringView text, PackedText packed) noexcept;

    struct Table; // defined where it is used

private:
    std::unique_ptr<Table> m_table; // null in a scope within another
};
