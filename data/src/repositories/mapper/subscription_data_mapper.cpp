/*
 * Converts subscription groups, their options, plan durations and translated texts into domain
 * entities. Each level copies its plain fields by name and then maps its nested lists, so a group
 * reaches its options and they reach their translations. A nested list whose element type differs
 * is skipped by the name copy and stays empty unless mapped explicitly.
 */
#include "data/src/repositories/mapper/subscription_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/list_mapper.h"

namespace tavix {

TranslationModel TranslationsDataMapper::toModel(const std::optional<TranslationData>& data)
{
    if (!data) {
        return {};
    }
    TranslationModel translation = FieldCopy::byName<TranslationModel>(*data);
    // Feature items differ in type between the two sides, so they are converted separately.
    translation.featuresItems = ListMapper::map(data->featuresItems, &toFeatureModel);
    return translation;
}

FeatureModel TranslationsDataMapper::toFeatureModel(const FeatureItemData& data)
{
    return FeatureModel{data.text, data.icon.value_or(QString())};
}

QList<TranslationModel> TranslationsDataMapper::toModels(const QList<TranslationData>& data)
{
    // Elements are plain records here, yet they go through the optional overload of the
    // conversion, each wrapped as a present value.
    return ListMapper::map(data, &toModel);
}

SubDurationModel SubDurationDataMapper::toModel(const SubDurationData& data)
{
    SubDurationModel plan = FieldCopy::byName<SubDurationModel>(data);
    plan.translations = TranslationsDataMapper::toModels(data.translations);
    return plan;
}

SubscriptionOptionModel SubscriptionOptionDataMapper::toModel(const SubscriptionOptionData& data)
{
    SubscriptionOptionModel option = FieldCopy::byName<SubscriptionOptionModel>(data);
    option.translations = TranslationsDataMapper::toModels(data.translations);
    return option;
}

SubscriptionGroupModel SubscriptionGroupDataMapper::toModel(const SubscriptionGroupData& data)
{
    SubscriptionGroupModel group = FieldCopy::byName<SubscriptionGroupModel>(data);
    group.translations = TranslationsDataMapper::toModels(data.translations);
    // Each option brings its own translations along, separate from those of the group set above.
    group.options = ListMapper::map(data.options, &SubscriptionOptionDataMapper::toModel);
    return group;
}

}  // namespace tavix
