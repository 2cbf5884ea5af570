/*
 * Holds JSON as a tree of variant values and turns it into UTF-8 text. A tree is copied
 * recursively from a QJsonValue or grown through set and append. toJson starts write at depth 0,
 * which calls itself for nested values and sends member names and strings alike through jsonQuote.
 * The order of the Members vector is the order of the output.
 */
#include "shared/json/json_writer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>

#include <charconv>
#include <cmath>

namespace tavix {

OrderedJson::OrderedJson(const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        m_value = value.toBool();
        break;
    case QJsonValue::Double: {
        // A parsed integer keeps all its digits only as an integer (a double has 53 bits).
        const QVariant variant = value.toVariant();
        if (variant.typeId() == QMetaType::LongLong) {
            m_value = variant.toLongLong();
            break;
        }
        const double number = value.toDouble();
        // Whole doubles below 2^53 in size are exact, so they fit qint64 without loss, while 1.5
        // and 1e300 stay doubles. The size test also keeps the cast in range: infinity equals its
        // own trunc and is stopped only here.
        if (std::trunc(number) == number && std::fabs(number) < 9007199254740992.0) {
            m_value = static_cast<qint64>(number);
        } else {
            m_value = number;
        }
        break;
    }
    case QJsonValue::String:
        m_value = value.toString();
        break;
    case QJsonValue::Array: {
        Elements elements;
        for (const auto& element : value.toArray()) {
            elements.emplace_back(element);
        }
        m_value = std::move(elements);
        break;
    }
    case QJsonValue::Object: {
        Members members;
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            members.emplace_back(it.key(), OrderedJson(it.value()));
        }
        m_value = std::move(members);
        break;
    }
    // m_value keeps its default monostate, so an undefined value is written as null too.
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
}

// Searches the members one by one, so a key occurs at most once and a replaced member keeps its
// place: setting a, b, then a again leaves a first with the new value. A value that is not an
// object, null included, is dropped and becomes an empty object first.
OrderedJson& OrderedJson::set(const QString& key, OrderedJson value)
{
    if (!isObject()) {
        m_value = Members{};
    }
    auto& members = std::get<Members>(m_value);
    for (auto& member : members) {
        if (member.first == key) {
            member.second = std::move(value);
            return *this;
        }
    }
    members.emplace_back(key, std::move(value));
    return *this;
}

// As with set, a value of another kind is discarded: appending to a null or a string starts a new
// array.
OrderedJson& OrderedJson::append(OrderedJson value)
{
    if (!isArray()) {
        m_value = Elements{};
    }
    std::get<Elements>(m_value).push_back(std::move(value));
    return *this;
}

QByteArray jsonQuote(const QString& text)
{
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    // Runs of characters that need no escape are converted to UTF-8 whole, so surrogate pairs
    // stay together.
    qsizetype runStart = 0;
    const auto flush = [&](qsizetype end) {
        if (end > runStart) {
            out += QStringView(text).mid(runStart, end - runStart).toUtf8();
        }
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\') {
            continue;
        }
        // Writes the run before this character; the next run starts after it. For a"b the run a
        // goes out here, then the escaped quote, and the flush after the loop writes b.
        flush(i);
        runStart = i + 1;
        switch (c) {
        case u'"':
            out += "\\\"";
            break;
        case u'\\':
            out += "\\\\";
            break;
        case u'\n':
            out += "\\n";
            break;
        case u'\r':
            out += "\\r";
            break;
        case u'\t':
            out += "\\t";
            break;
        case u'\b':
            out += "\\b";
            break;
        case u'\f':
            out += "\\f";
            break;
        default:
            out += QByteArray("\\u00") + QByteArray::number(c, 16).rightJustified(2, '0');
        }
    }
    flush(text.size());
    out += '"';
    return out;
}

namespace {

// Does nothing for compact output, so write can call it without testing indent. With indent 2 and
// depth 3 it adds a line break and six blanks.
void newline(QByteArray& out, int indent, int depth)
{
    if (indent > 0) {
        out += '\n';
        out += QByteArray(indent * depth, ' ');
    }
}

}  // namespace

void OrderedJson::write(QByteArray& out, int indent, int depth) const
{
    if (std::holds_alternative<std::monostate>(m_value)) {
        out += "null";
    } else if (const bool* b = std::get_if<bool>(&m_value)) {
        out += *b ? "true" : "false";
    } else if (const qint64* i = std::get_if<qint64>(&m_value)) {
        out += QByteArray::number(*i);
    } else if (const double* d = std::get_if<double>(&m_value)) {
        // JSON has no literal for NaN or infinity.
        if (!std::isfinite(*d)) {
            out += "null";
        } else {
            char buffer[32];
            // Gives the shortest digits that read back as the same double, whatever the locale.
            // The longest such text has 24 characters, so the buffer suffices.
            const auto result = std::to_chars(buffer, buffer + sizeof buffer, *d);
            out.append(buffer, static_cast<qsizetype>(result.ptr - buffer));
        }
    } else if (const QString* s = std::get_if<QString>(&m_value)) {
        out += jsonQuote(*s);
    } else if (const Elements* elements = std::get_if<Elements>(&m_value)) {
        out += '[';
        for (std::size_t k = 0; k < elements->size(); ++k) {
            if (k > 0) {
                out += ',';
            }
            newline(out, indent, depth + 1);
            (*elements)[k].write(out, indent, depth + 1);
        }
        // The closing bracket goes on its own line at the parent's depth; an empty array stays []
        // even when indented.
        if (!elements->empty()) {
            newline(out, indent, depth);
        }
        out += ']';
    } else if (const Members* members = std::get_if<Members>(&m_value)) {
        out += '{';
        for (std::size_t k = 0; k < members->size(); ++k) {
            if (k > 0) {
                out += ',';
            }
            newline(out, indent, depth + 1);
            out += jsonQuote((*members)[k].first);
            out += indent > 0 ? ": " : ":";
            (*members)[k].second.write(out, indent, depth + 1);
        }
        if (!members->empty()) {
            newline(out, indent, depth);
        }
        out += '}';
    }
}

QByteArray OrderedJson::toJson(int indent) const
{
    QByteArray out;
    write(out, indent, 0);
    return out;
}

}  // namespace tavix
