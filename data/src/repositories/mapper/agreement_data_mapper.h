/*
 * Converts a received agreement page and its translations into domain entities, copying fields of
 * equal name and type and mapping the translation list one element at a time.
 */
#pragma once

#include "data/src/repositories/mapper/field_copy.h"
#include "data/src/repositories/mapper/list_mapper.h"
#include "data/src/repositories/model/agreement_data.h"
#include "domain/src/entity/agreement_model.h"

namespace tavix {

class AgreementTranslationDataMapper {
public:
    // All five fields; an absent logo stays absent.
    static AgreementTranslationModel toModel(const AgreementTranslationData& data)
    {
        return FieldCopy::byName<AgreementTranslationModel>(data);
    }
};

class AgreementDataMapper {
public:
    static AgreementModel toModel(const AgreementData& data)
    {
        AgreementModel page = FieldCopy::byName<AgreementModel>(data);
        // The two lists have different element types, so the copy by name passes this field over
        // and it must be filled here.
        page.translations = ListMapper::map(data.translations, &AgreementTranslationDataMapper::toModel);
        return page;
    }
};

}  // namespace tavix
