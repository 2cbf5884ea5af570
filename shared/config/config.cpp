#include "shared/config/config.h"

namespace tavix {

QCoro::Task<> Config::init()
{
    // Named: GCC 12 frees a lambda written inside a co_await expression twice.
    SharedOp<>::Factory run = [this]() { return config(); };
    co_await m_memoizer.run(run);
}

}  // namespace tavix
