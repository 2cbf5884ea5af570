#pragma once

#include <QHostInfo>
#include <QString>

#include <functional>

namespace tavix {

// Name resolution that can be given up: start() hands back an id that abort() takes.
class HostLookup {
public:
    using Done = std::function<void(const QHostInfo&)>;

    virtual ~HostLookup() = default;
    // `done` runs once on the event loop, unless the look-up was aborted first.
    virtual int start(const QString& host, Done done) = 0;
    virtual void abort(int id) = 0;
};

}  // namespace tavix
