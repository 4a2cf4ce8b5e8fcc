/*
 * Starts a Call by noting the D-Bus sender and installing the bus's caller prompt; a direct
 * in-process call does neither.
 */
#include "BusObject.h"

#include "AutomationBus.h"

#include <QDBusMessage>

BusObject::BusObject(AutomationBus *bus, QObject *parent) : QObject(parent), m_bus(bus) {}

BusObject::Call::Call(BusObject &object)
{
    if (!object.m_bus || !object.calledFromDBus())
        return;
    object.m_bus->noteCaller(object.message().service());
    if (Prompt *prompt = object.m_bus->callerPrompt())
        m_prompt.emplace(prompt);
}
