/*
 * Converts numbers that may arrive as JSON numbers or as text, and leaves the other members to
 * JsonModel. The field table names the two converters as readers, so they replace the strict
 * scalar path, which would throw on a text. An unusable value becomes 0 and cannot be told from a
 * real 0.
 */
#include "data/src/repositories/model/personal_info_data.h"

#include "data/src/repositories/mapper/lenient_number.h"

#include <cmath>

namespace tavix {

qint64 PersonalInfoData::_intFromJson(const QJsonValue& value)
{
    if (value.isDouble()) {
        // A number out of range gives no result, and value_or turns that into 0.
        return LenientNumber::truncated(value.toDouble()).value_or(0);
    }
    if (!value.isString()) {
        return 0;
    }
    const QString text = value.toString();
    // The literal is tried before the double, which holds every integer only up to 2^53: as a
    // double, 9007199254740993 would become 9007199254740992.
    if (const auto literal = LenientNumber::integerLiteral(text)) {
        return *literal;
    }
    bool ok = false;
    // Reached by texts such as " 12.7 ", which is trimmed, read as 12.7 and truncated to 12.
    const double number = text.trimmed().toDouble(&ok);
    return ok ? LenientNumber::truncated(number).value_or(0) : 0;
}

double PersonalInfoData::_doubleFromJson(const QJsonValue& value)
{
    if (value.isDouble()) {
        return value.toDouble();
    }
    if (!value.isString()) {
        return 0.0;
    }
    bool ok = false;
    const double number = value.toString().trimmed().toDouble(&ok);
    return ok && std::isfinite(number) ? number : 0.0;
}

PersonalInfoData PersonalInfoData::fromJson(const JsonReader& json)
{
    return JsonModel::read<PersonalInfoData>(json);
}

OrderedJson PersonalInfoData::toJson() const
{
    return JsonModel::write(*this);
}

}  // namespace tavix
