/*
 * Both directions run through JsonModel and the key table in the struct.
 */
#include "data/src/repositories/model/faq_data.h"

namespace tavix {

FaqData FaqData::fromJson(const JsonReader& json)
{
    return JsonModel::read<FaqData>(json);
}

OrderedJson FaqData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
