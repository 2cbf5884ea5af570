#include "shared/utils/text_codec.h"

#include "shared/errors/format_error.h"

#include <QStringDecoder>

namespace tavix {

QString decodeUtf8Strict(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("Malformed UTF-8"));
    }
    return text;
}

}  // namespace tavix
