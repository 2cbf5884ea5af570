/*
 * Passes reading and writing of both types to JsonModel; the JSON keys stay in the header's field
 * tables, so renaming one needs no change here.
 */
#include "data/src/repositories/model/agreement_data.h"

namespace tavix {

AgreementTranslationData AgreementTranslationData::fromJson(const JsonReader& json)
{
    return JsonModel::read<AgreementTranslationData>(json);
}

OrderedJson AgreementTranslationData::toJson() const
{
    return JsonModel::write(*this);
}

AgreementData AgreementData::fromJson(const JsonReader& json)
{
    return JsonModel::read<AgreementData>(json);
}

OrderedJson AgreementData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
