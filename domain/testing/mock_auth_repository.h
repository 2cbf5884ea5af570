/*
 * Replaces the auth storage and requests in tests, with expectations set per method.
 */
#pragma once

#include "domain/src/repositories/auth_repository.h"

#include <gmock/gmock.h>

namespace tavix::testing {

class MockAuthRepository : public AuthRepository {
public:
    MOCK_METHOD(QCoro::Task<bool>, fetchIsAuth, (), (override));
    // Returns a plain value, not a task, so it is answered with ::testing::Return; the neighbours
    // need ReturnTask.
    MOCK_METHOD(StoredUsername, fetchUsername, (), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, requestLogin, (QString, QString), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, requestRegistration, (QString, QString, QString), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, forgotPassword, (QString), (override));
    MOCK_METHOD(QCoro::Task<Either<bool>>, requestLogout, (), (override));
    // The task carries a bare QString, so a test cannot hand back a RemoteException here.
    MOCK_METHOD(QCoro::Task<QString>, fetchSpParam, (QString), (override));
    MOCK_METHOD(QCoro::Task<bool>, saveSpParam, (QString, QString), (override));
};

}  // namespace tavix::testing
