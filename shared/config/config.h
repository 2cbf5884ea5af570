#pragma once

#include "shared/async/shared_op.h"

#include <QCoro/QCoroTask>

namespace tavix {

// Base of every package configuration: init() runs config() exactly once; callers that overlap
// share the run, later callers get its outcome at once, and a failed run fails every init().
class Config {
public:
    virtual ~Config() = default;

    QCoro::Task<> init();

protected:
    virtual QCoro::Task<> config() = 0;

private:
    SharedOp<> m_memoizer{SharedOp<>::Keep::firstRun};
};

}  // namespace tavix
