#pragma once

// Whether the code under test runs with AddressSanitizer, whose allocator
// keeps a heap of its own. Asked at run time: the tests' own code is compiled
// once, for the plain and the sanitized executables alike.
bool RunsUnderAddressSanitizer();
