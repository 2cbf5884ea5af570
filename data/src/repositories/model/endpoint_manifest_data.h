#pragma once

#include "shared/json/json_writer.h"

#include <QString>
#include <QStringList>

namespace tavix {

// The signed envelope in which mirrors serve the catalog and in which it is stored.
struct EndpointEnvelopeData {
    QString keyId;      // "key_id"
    QString payload;    // "payload": Base64 of the catalog's UTF-8 JSON bytes
    QString signature;  // "signature": Base64 of the Ed25519 signature over those bytes

    bool operator==(const EndpointEnvelopeData&) const = default;
    OrderedJson toJson() const;
};

// A verified catalog of alternative API origins, web-panel origins and mirrors.
struct EndpointManifestData {
    qint64 version = 0;
    QString updated;
    QString expiresAt;  // "expires"
    QStringList api;
    QStringList panel;
    QStringList sub;    // never taken from a payload; nothing reads it
    QStringList mirrors;

    bool operator==(const EndpointManifestData&) const = default;
    // Keys in declaration order, so the same catalog always gives the same text.
    OrderedJson toJson() const;
};

}  // namespace tavix
