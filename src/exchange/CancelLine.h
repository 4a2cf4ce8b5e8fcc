#pragma once

#include <QString>

// The closing line of an exchange that the user stopped: text 8217 of the
// string table, "The processing is cancelled by a request of the user!".
QString UserCancelLine();
