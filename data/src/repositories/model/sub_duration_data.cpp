/*
 * Gives the plan types their JSON entry points, all built the same way. Each fromJson names its
 * own type as the template argument, because a JsonReader doesn't tell which model is wanted,
 * while toJson passes the object itself. The keys stand in the field tables of the header, so a
 * changed key is edited there and not here.
 */
#include "data/src/repositories/model/sub_duration_data.h"

namespace tavix {

FeatureItemData FeatureItemData::fromJson(const JsonReader& json)
{
    return JsonModel::read<FeatureItemData>(json);
}

OrderedJson FeatureItemData::toJson() const
{
    return JsonModel::write(*this);
}

TranslationData TranslationData::fromJson(const JsonReader& json)
{
    return JsonModel::read<TranslationData>(json);
}

OrderedJson TranslationData::toJson() const
{
    return JsonModel::write(*this);
}

SubDurationData SubDurationData::fromJson(const JsonReader& json)
{
    return JsonModel::read<SubDurationData>(json);
}

OrderedJson SubDurationData::toJson() const
{
    return JsonModel::write(*this);
}

SubscriptionOptionData SubscriptionOptionData::fromJson(const JsonReader& json)
{
    return JsonModel::read<SubscriptionOptionData>(json);
}

OrderedJson SubscriptionOptionData::toJson() const
{
    return JsonModel::write(*this);
}

SubscriptionGroupData SubscriptionGroupData::fromJson(const JsonReader& json)
{
    return JsonModel::read<SubscriptionGroupData>(json);
}

OrderedJson SubscriptionGroupData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
