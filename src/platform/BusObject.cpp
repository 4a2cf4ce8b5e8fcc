#include "BusObject.h"

#include "AutomationBus.h"

#include <QDBusMessage>

BusObject::BusObject(AutomationBus *bus, QObject *parent) : QObject(parent), m_bus(bus) {}

void BusObject::noteCaller()
{
    if (m_bus && calledFromDBus())
        m_bus->noteCaller(message().service());
}
