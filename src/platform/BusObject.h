#pragma once

#include "AutomationBus.h"

#include "Prompt.h"

#include <QDBusContext>
#include <QObject>
#include <QPointer>

#include <optional>

// The base of an object that other programs reach over the session bus: its
// public slots are its methods. Each method begins with a Call, so that the
// bus knows who uses the program and no question of the method waits for a
// person: a caller over the bus gets its answer, never a box on the screen.
class BusObject : public QObject, protected QDBusContext
{
    Q_OBJECT

public:
    explicit BusObject(AutomationBus *bus, QObject *parent = nullptr);

protected:
    // One method being run. When it came over the bus, its caller counts as
    // a user of the program until it leaves the bus, and the bus's caller
    // prompt answers the method's questions until the Call ends.
    class Call
    {
    public:
        explicit Call(BusObject &object);
        Call(const Call &) = delete;
        Call &operator=(const Call &) = delete;

    private:
        std::optional<ScopedPrompt> m_prompt;
    };

    AutomationBus *bus() const { return m_bus; }

private:
    QPointer<AutomationBus> m_bus;
};
