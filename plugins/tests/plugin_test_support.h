/*
 * Lets a test talk to a plugin through its channel: call() waits for a method's answer, and
 * EventLog records what the channel sends.
 */
#pragma once

#include "engine/include/veltra/engine.h"
#include "engine/include/veltra/plugin_registrar.h"
#include "shared/testing/support/async_test.h"

#include <QCoreApplication>

// Collects the events of one channel.
struct EventLog {
    // The listener keeps this, so the log must stay in place while events can arrive.
    EventLog(const veltra::MethodChannel& channel)
    {
        channel.addEventListener(nullptr, [this](const QString& event, const QVariant& arguments) {
            events.append(event);
            lastArguments = arguments;
        });
    }
    // Handles pending events first, so queued sends count; the list is emptied, lastArguments
    // stays.
    QStringList take()
    {
        QCoreApplication::processEvents();
        return std::exchange(events, {});
    }
    QStringList events;
    QVariant lastArguments;
};

inline QVariant call(const veltra::MethodChannel& channel, const QString& method, const QVariant& arguments = {})
{
    return tavix::testing::await(channel.invokeMethod(method, arguments));
}
