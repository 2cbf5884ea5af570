#pragma once

#include "domain/src/repositories/endpoint_connection_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockEndpointConnectionRepository : public EndpointConnectionRepository {
public:
    MOCK_METHOD(QCoro::Task<bool>, verifyAfterImport, (), (override));

    // A real channel: tests emit on it to play a change of the working API base.
    ApiBaseChanges& changes() override { return changesChannel; }
    ApiBaseChanges changesChannel;
};

}  // namespace tavix::testing
