#pragma once

#include "AutomationBus.h"

#include <QDBusContext>
#include <QObject>
#include <QPointer>

// The base of an object that other programs reach over the session bus: its
// public slots are its methods. Each method begins with noteCaller(), so that
// the bus knows who uses the program.
class BusObject : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    explicit BusObject(AutomationBus *bus, QObject *parent = nullptr);

protected:
    // The caller of the method being run, when it came over the bus, counts
    // as a user of the program until it leaves the bus.
    void noteCaller();
    AutomationBus *bus() const { return m_bus; }

private:
    QPointer<AutomationBus> m_bus;
};
