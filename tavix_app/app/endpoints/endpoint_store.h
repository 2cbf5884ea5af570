#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

namespace tavix {

// The state of a recovery-code import and the endpoint set-up. Only what the views need so far;
// the store itself fills this in.
class EndpointStore : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

    // Sets the endpoints up again (after the developer switched the API server).
    virtual QCoro::Task<> initialize();
};

}  // namespace tavix
