#pragma once

#include <QSizeF>
#include <QString>

// Small helpers that several screens share.
namespace tavix::app_methods {

inline constexpr int minPasswordLength = 8;
inline constexpr int maxPasswordLength = 30;

// "" when the password is acceptable, else the localization key of the message: "emptyField" or
// "passwordError". Forms keep the key; the view shows its text in the current language.
QString validatePassword(const QString& password);

// The code without surrounding blanks, or "EUR" when nothing remains.
QString displayCurrencyCode(const QString& code);

// The size of the desktop shell's secondary panel and of its page area in a window of this
// logical size.
QSizeF fetchSizeChapterDesktop(const QSizeF& windowSize);

}  // namespace tavix::app_methods
