#pragma once

#include <QString>

#include <functional>

// Where the lines of an exchange go (the output bar while the program runs).
using ExchangeLog = std::function<void(const QString &line)>;
