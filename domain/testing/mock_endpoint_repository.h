/*
 * Replaces endpoint import and lookup in tests.
 */
#pragma once

#include "domain/src/repositories/endpoint_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockEndpointRepository : public EndpointRepository {
public:
    MOCK_METHOD(QCoro::Task<>, initialize, (), (override));
    MOCK_METHOD(QCoro::Task<bool>, importCode, (QString), (override));
    // The const in the specifier list is part of the signature; without it the method would not
    // override the interface's const one.
    MOCK_METHOD(bool, canImport, (), (const, override));
    MOCK_METHOD(QString, panelOrigin, (), (const, override));
    MOCK_METHOD(QUrl, telegramUrl, (), (const, override));
};

}  // namespace tavix::testing
