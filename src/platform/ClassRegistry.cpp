/*
 * Keeps one process-wide table from class name to RuntimeClass record, filled through add and read
 * by find, which create uses to make objects.
 */
#include "ClassRegistry.h"

#include "SerialObject.h"

#include <QByteArray>
#include <QHash>
#include <QtGlobal>

namespace {

// Filled at start-up, before any archive is read; read-only afterwards.
QHash<QByteArray, const RuntimeClass *> &classes()
{
    // Built on first use, so add does not depend on static initialisation order.
    static QHash<QByteArray, const RuntimeClass *> table;
    return table;
}

} // namespace

namespace ClassRegistry {

void add(const RuntimeClass *cls)
{
    if (!cls || !cls->className)
        return;
    const QByteArray name(cls->className);
    const RuntimeClass *&slot = classes()[name];
    // Adding the same record again is silent; a new name starts with a null slot.
    if (slot && slot != cls)
        qWarning("ClassRegistry: class %s registered twice; the later record wins", cls->className);
    slot = cls;
}

const RuntimeClass *find(QByteArrayView className)
{
    const auto &table = classes();
    const auto it = table.constFind(className.toByteArray());
    return it == table.constEnd() ? nullptr : it.value();
}

SerialObject *create(QByteArrayView className)
{
    const RuntimeClass *cls = find(className);
    return cls && cls->create ? cls->create() : nullptr;
}

} // namespace ClassRegistry
