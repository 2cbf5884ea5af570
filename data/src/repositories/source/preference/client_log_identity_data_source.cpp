/*
 * Stores the device id and a sequence number as one small JSON item in the secure store, and
 * accepts it back only if both fields are present and in range. Loading and saving handle the pair
 * as a unit, so neither part changes alone.
 */
#include "data/src/repositories/source/preference/client_log_identity_data_source.h"

#include "data/src/repositories/source/preference/client_log_local_data_source.h"
#include "data/src/repositories/source/preference/secure_store.h"
#include "shared/errors/format_error.h"
#include "shared/json/json_format_error.h"
#include "shared/json/json_reader.h"
#include "shared/json/json_writer.h"

#include <QVariant>

namespace tavix {

ClientLogIdentityDataSource::ClientLogIdentityDataSource(std::shared_ptr<SecureStore> secureStore)
    : m_secureStore(std::move(secureStore))
{
}

QCoro::Task<std::optional<ClientLogIdentityDataSource::Identity>> ClientLogIdentityDataSource::read()
{
    const std::optional<QString> text = co_await m_secureStore->read(itemName);
    if (!text) {
        co_return std::nullopt;
    }
    // Unparsable text and wrong fields end in this same error, unlike an absent item, which yields
    // nothing; the caller may create a new identity only in the latter case.
    const FormatError invalid(QStringLiteral("Invalid client log identity"));
    QJsonValue document;
    try {
        document = JsonReader::parseValue(text->toUtf8());
    } catch (const JsonFormatError&) {
        throw invalid;
    }
    const QJsonValue deviceId = document.toObject().value(QStringLiteral("device_id"));
    const QJsonValue seq = document.toObject().value(QStringLiteral("seq"));
    // An integer in JSON converts to a LongLong variant and a fraction to a double, so 7 passes
    // and 7.5 is refused. Both 0 and maxSeq are valid.
    if (!document.isObject() || !deviceId.isString() || deviceId.toString().isEmpty() || !seq.isDouble()
        || seq.toVariant().typeId() != QMetaType::LongLong || seq.toInteger() < 0
        || seq.toInteger() > ClientLogLocalDataSource::maxSeq) {
        throw invalid;
    }
    co_return Identity{deviceId.toString(), seq.toInteger()};
}

QCoro::Task<> ClientLogIdentityDataSource::save(QString deviceId, qint64 seq)
{
    OrderedJson json = OrderedJson::object();
    json.set(QStringLiteral("device_id"), deviceId).set(QStringLiteral("seq"), seq);
    // Replaces the whole item, so the caller must pass the current device id along with a new
    // number.
    co_await m_secureStore->write(itemName, QString::fromUtf8(json.toJson()));
}

}  // namespace tavix
