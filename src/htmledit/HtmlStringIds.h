#pragma once

// Numbers of the string table's texts that several of the editor's windows show.
namespace HtmlStringId {
constexpr unsigned Pixels = 8245;  // "Pixels"
constexpr unsigned Percent = 8246; // "Percent"
constexpr unsigned Default = 8247; // "default"
} // namespace HtmlStringId
