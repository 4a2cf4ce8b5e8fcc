#include "Sanitizers.h"

// The support library is built once plain and once with the sanitizers of
// the readers' build, so the compiler's own mark answers here.
bool RunsUnderAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#else
    return false;
#endif
}
