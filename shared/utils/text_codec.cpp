/*
 * Decodes UTF-8 and Base64, throwing FormatError rather than returning a partial result, and makes
 * UTF-16 text encodable by replacing unpaired surrogates.
 */
#include "shared/utils/text_codec.h"

#include "shared/errors/format_error.h"

#include <QStringDecoder>

namespace tavix {

QString decodeUtf8Strict(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error instead of keeping it for a next
    // call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on conversion to QString, so hasError() means something only after this
    // line.
    QString text = decoder.decode(bytes);
    if (decoder.hasError()) {
        throw FormatError(QStringLiteral("Malformed UTF-8"));
    }
    return text;
}

QByteArray decodeBase64Strict(const QString& text, QByteArray::Base64Options options)
{
    // Anything outside Latin-1 becomes '?', which the decoder refuses.
    auto result = QByteArray::fromBase64Encoding(text.toLatin1(), options | QByteArray::AbortOnBase64DecodingErrors);
    if (!result) {
        throw FormatError(QStringLiteral("Invalid Base64"));
    }
    return *result;
}

QString replaceLoneSurrogates(const QString& text)
{
    QString result = text;
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            // Steps over the low half of a valid pair, which the next pass would otherwise
            // replace.
            ++i;
        } else if (c.isSurrogate()) {
            result[i] = QChar::ReplacementCharacter;
        }
    }
    return result;
}

}  // namespace tavix
