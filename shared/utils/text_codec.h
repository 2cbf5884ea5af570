#pragma once

#include <QByteArray>
#include <QString>

namespace tavix {

// Decodes UTF-8, failing with FormatError("Malformed UTF-8") on any malformed sequence
// instead of substituting replacement characters.
QString decodeUtf8Strict(const QByteArray& bytes);

}  // namespace tavix
