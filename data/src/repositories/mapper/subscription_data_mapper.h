#pragma once

#include "data/src/repositories/model/sub_duration_data.h"
#include "domain/src/entity/subscription_model.h"

#include <optional>

namespace tavix {

class TranslationsDataMapper {
public:
    // Every field by name; no texts give "", language 0 and two empty lists.
    static TranslationModel toModel(const std::optional<TranslationData>& data);
    // An absent icon is "".
    static FeatureModel toFeatureModel(const FeatureItemData& data);
    static QList<TranslationModel> toModels(const QList<TranslationData>& data);
};

class SubDurationDataMapper {
public:
    // The read fields by name; the store fields "" or absent.
    static SubDurationModel toModel(const SubDurationData& data);
};

class SubscriptionOptionDataMapper {
public:
    static SubscriptionOptionModel toModel(const SubscriptionOptionData& data);
};

class SubscriptionGroupDataMapper {
public:
    // Adds, drops and reorders nothing.
    static SubscriptionGroupModel toModel(const SubscriptionGroupData& data);
};

}  // namespace tavix
