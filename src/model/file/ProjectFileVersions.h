#pragma once

#include <cstdint>

// Version words of project files at which what a file holds, or what an older
// one needs on reading, changed. A file is "older than" a version when its
// version word is below it.
namespace ProjectFileVersions {
constexpr uint32_t V10000004 = 10000004;
constexpr uint32_t V10001001 = 10001001;
constexpr uint32_t V10100001 = 10100001;
constexpr uint32_t V10100003 = 10100003;
constexpr uint32_t V20100000 = 20100000;
constexpr uint32_t V30000000 = 30000000;
constexpr uint32_t V30100000 = 30100000;
constexpr uint32_t V30200000 = 30200000;
constexpr uint32_t V30400000 = 30400000;
} // namespace ProjectFileVersions
