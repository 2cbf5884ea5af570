/*
 * Records sign-ins and sign-outs without any push traffic; each raises the generation, so one of
 * both takes it from 0 to 2.
 */
#include "tavix_app/app/logic/notification_service.h"

namespace tavix {

void NotificationService::onLogin()
{
    m_unregistered = false;
    ++m_generation;
}

QCoro::Task<> NotificationService::unregisterCurrentDevice()
{
    m_unregistered = true;
    ++m_generation;
    co_return;
}

QCoro::Task<> NotificationService::init()
{
    co_return;
}

QCoro::Task<> NotificationService::requestPermission()
{
    co_return;
}

}  // namespace tavix
