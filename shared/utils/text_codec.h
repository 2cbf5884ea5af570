#pragma once

#include <QByteArray>
#include <QString>

namespace tavix {

// Decodes UTF-8, failing with FormatError("Malformed UTF-8") on any malformed sequence
// instead of substituting replacement characters.
QString decodeUtf8Strict(const QByteArray& bytes);

// Decodes Base64 (or, with the option, its URL alphabet), failing with FormatError("Invalid Base64")
// on any character outside the alphabet instead of skipping it.
QByteArray decodeBase64Strict(const QString& text, QByteArray::Base64Options options = QByteArray::Base64Encoding);

// The text with every unpaired surrogate replaced by U+FFFD, the form UTF-8 can carry; stores
// apply it before writing so a text reads back exactly as it was kept.
QString replaceLoneSurrogates(const QString& text);

}  // namespace tavix
