#include "data/src/repositories/mapper/subscription_data_mapper.h"

#include "data/src/repositories/mapper/field_copy.h"

namespace tavix {

TranslationModel TranslationsDataMapper::toModel(const std::optional<TranslationData>& data)
{
    if (!data) {
        return {};
    }
    TranslationModel translation = FieldCopy::byName<TranslationModel>(*data);
    for (const FeatureItemData& item : data->featuresItems) {
        translation.featuresItems.push_back(toFeatureModel(item));
    }
    return translation;
}

FeatureModel TranslationsDataMapper::toFeatureModel(const FeatureItemData& data)
{
    return FeatureModel{data.text, data.icon.value_or(QString())};
}

QList<TranslationModel> TranslationsDataMapper::toModels(const QList<TranslationData>& data)
{
    QList<TranslationModel> result;
    result.reserve(data.size());
    for (const TranslationData& translation : data) {
        result.push_back(toModel(translation));
    }
    return result;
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
    for (const SubscriptionOptionData& option : data.options) {
        group.options.push_back(SubscriptionOptionDataMapper::toModel(option));
    }
    return group;
}

}  // namespace tavix
