#pragma once

#include "data/src/repositories/model/faq_data.h"
#include "domain/src/entity/faq_model.h"

namespace tavix {

class FaqDataMapper {
public:
    // The "EN" and "RU" texts of question and answer fall back to the default text only when
    // empty (blanks count as a text).
    static FaqModel toModel(const FaqData& data);
};

}  // namespace tavix
