#pragma once
#include "standins/service/src/core/database.h"

namespace tavix::standin {

// Creates the tables when they are missing.
class Schema {
public:
    static void create(Database& db);
};

}  // namespace tavix::standin
