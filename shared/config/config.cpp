#include "shared/config/config.h"

namespace tavix {

QCoro::Task<> Config::init()
{
    co_await m_memoizer.run([this]() { return config(); });
}

}  // namespace tavix
