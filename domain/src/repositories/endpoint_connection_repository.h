#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

namespace tavix {

// Broadcast of the working API base: every listener gets each new base.
class ApiBaseChanges : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void changed(const QString& apiBase);
};

// The working API base of the failover.
class EndpointConnectionRepository {
public:
    virtual ~EndpointConnectionRepository() = default;

    virtual ApiBaseChanges& changes() = 0;
    virtual QCoro::Task<bool> verifyAfterImport() = 0;
};

}  // namespace tavix
