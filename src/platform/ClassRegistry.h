#pragma once

#include <QByteArrayView>

struct RuntimeClass;
class SerialObject;

// Creates persistent objects by the class name stored in an archive. Each layer
// registers its classes explicitly at start-up (static libraries drop
// self-registering objects that nothing references).
namespace ClassRegistry {
void add(const RuntimeClass *cls);
const RuntimeClass *find(QByteArrayView className);
SerialObject *create(QByteArrayView className); // null when unknown or abstract
} // namespace ClassRegistry
