#pragma once

#include "shared/platform/host_lookup.h"

#include <QObject>

namespace tavix {

// The system resolver through QHostInfo.
class QtHostLookup final : public HostLookup {
public:
    int start(const QString& host, Done done) override;
    void abort(int id) override;

private:
    QObject m_context;  // answers that come after this object is gone are dropped
};

}  // namespace tavix
