#pragma once

#include <QSizeF>
#include <QString>

#include <functional>

// Small helpers that several screens share.
namespace tavix::app_methods {

// Localized text of a key, as the navigation facade's current context gives it.
using TextLookup = std::function<QString(const QString& key)>;

inline constexpr int minPasswordLength = 8;
inline constexpr int maxPasswordLength = 30;

// "" when the password is acceptable, else the key of the message: "emptyField" or "passwordError".
QString validatePasswordKey(const QString& password);
// "" or the localized message of validatePasswordKey.
QString validatePassword(const QString& password, const TextLookup& text);

// The code without surrounding blanks, or "EUR" when nothing remains.
QString displayCurrencyCode(const QString& code);

// The size of the desktop shell's secondary panel and of its page area in a window of this
// logical size.
QSizeF fetchSizeChapterDesktop(const QSizeF& windowSize);

}  // namespace tavix::app_methods
